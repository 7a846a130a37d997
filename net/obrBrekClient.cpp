#include "net/obrBrekClient.h"

#include <chrono>
#include <cstring>

#include "net/obrError.h"
#include "net/obrLimits.h"
#include "net/obrPayloadDispatch.h"
#include "net/obrSystemUtility.h"
#include "net/obrWire.h"

namespace obrin {

// Routes dispatched commands to the client's virtual method and then its
// callback pointer.
class obrBrekClient::Notifier : public obrIMarlotMessage {
 public:
  explicit Notifier(obrBrekClient& c) : c_(c) {}
  // These two events go through notify_auth and notify_info because the client raises them itself
  // too: Connect reports the login result and send_loop a failed heartbeat.
  void OnAuthenticate(bool ok, const wchar_t* t) override { c_.notify_auth(ok, t); }
  void OnInfo(const wchar_t* t, obrESeverity s) override { c_.notify_info(t, s); }
  void OnOxaDateTime(const wchar_t* t) override {
    c_.OnOxaDateTime(t);
    if (c_.m_onOxaDateTime) c_.m_onOxaDateTime(&c_, t);
  }
  void OnOxaVersion(const wchar_t* t) override {
    c_.OnOxaVersion(t);
    if (c_.m_onOxaVersion) c_.m_onOxaVersion(&c_, t);
  }
  void OnOxaType(int v) override {
    c_.OnOxaType(v);
    if (c_.m_onOxaType) c_.m_onOxaType(&c_, v);
  }
  void OnOxaProduct(const wchar_t* t) override {
    c_.OnOxaProduct(t);
    if (c_.m_onOxaProduct) c_.m_onOxaProduct(&c_, t);
  }
  void OnServerTerminated() override {
    c_.OnServerTerminated();
    if (c_.m_onServerTerminated) c_.m_onServerTerminated(&c_);
  }
  void OnReload() override {
    c_.OnReload();
    if (c_.m_onReload) c_.m_onReload(&c_);
  }
  void OnUnknownCommand() override {
    c_.OnUnknownCommand();
    if (c_.m_onUnknownCommand) c_.m_onUnknownCommand(&c_);
  }
  void OnData(EData k, const unsigned char* d, unsigned long n) override {
    c_.OnData(k, d, n);
    if (c_.m_onData) c_.m_onData(&c_, k, d, n);
  }
  void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    c_.OnMarlotParameterChanged(sid, d, n);
    if (c_.m_onMarlotParameterChanged) c_.m_onMarlotParameterChanged(&c_, sid, d, n);
  }
  void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* d, unsigned long n) override {
    c_.OnMarlotParameterValue(sid, d, n);
    if (c_.m_onMarlotParameterValue) c_.m_onMarlotParameterValue(&c_, sid, d, n);
  }
  void OnApplicationCommand(int code, const obrString& head, const obrString& rest) override {
    c_.OnApplicationCommand(code, head, rest);
    if (c_.m_onApplicationCommand) c_.m_onApplicationCommand(&c_, code, head, rest);
  }

 private:
  // The client owns its Notifier through m_notifier, so this reference cannot outlive the client.
  obrBrekClient& c_;
};

namespace {

// Reads the two-byte command code at the start of a payload. The size goes along so that a frame
// too short to hold a code can be told apart from a valid one.
bool codeOf(const std::vector<unsigned char>& payload, uint16_t* code) {
  return obrReadU16(payload.data(), payload.size(), 0, code);
}

}  // namespace

obrBrekClient::obrBrekClient() : m_notifier(new Notifier(*this)) {
  // Each socket gets its own signal because the reasons differ: kStopping is raised on the receive
  // side alone, while kCloseWaits and kCancelAttempt go to both.
  m_recv.SetCancel(&m_recvCancel);
  m_send.SetCancel(&m_sendCancel);  // only the handshake reads on the send connection
}

obrBrekClient::~obrBrekClient() {
  // The threads work on the members of this object, so they must have ended before any member is
  // destroyed.
  term_threads();
  vMutexLocker lock(m_lock);
  m_queue.clear();
  m_rest.clear();
}

// Takes m_lock itself. Code that already holds the lock, such as the clean-up in send_loop,
// changes m_state directly instead.
void obrBrekClient::set_bits(uint32_t b) {
  vMutexLocker lock(m_lock);
  m_state |= b;
}

void obrBrekClient::clear_bits(uint32_t b) {
  vMutexLocker lock(m_lock);
  m_state &= ~b;
}

uint32_t obrBrekClient::bits() {
  vMutexLocker lock(m_lock);
  return m_state;
}

// Returns a copy made under the lock, since a Connect on another thread may replace the host at
// that moment.
obrString obrBrekClient::GetHost() const {
  vMutexLocker lock(const_cast<vMutex&>(m_lock));
  return m_host;
}

uint16_t obrBrekClient::GetPort() const {
  vMutexLocker lock(const_cast<vMutex&>(m_lock));
  return m_port;
}

// Runs the handlers on the calling thread: that of Connect for a login result, the receive thread
// for a dispatched message.
void obrBrekClient::notify_auth(bool ok, const wchar_t* text) {
  OnAuthenticate(ok, text);
  if (m_onAuthenticate) m_onAuthenticate(this, ok, text);
}

void obrBrekClient::notify_info(const wchar_t* text, obrESeverity sev) {
  OnInfo(text, sev);
  if (m_onInfo) m_onInfo(this, text, sev);
}

// Both session threads can find the loss at the same time. Testing and setting the flag in one
// locked section lets only the first of them notify; the lock is released before the handlers run.
// connect_attempt clears the flag for the next session.
void obrBrekClient::report_lost() {
  {
    vMutexLocker lock(m_lock);
    if (m_lostReported) return;
    m_lostReported = true;
  }
  OnConnectionLost();
  if (m_onConnectionLost) m_onConnectionLost(this);
}

// True on either session thread. Such a caller must not join the threads or wait for
// m_connectLock, whose holder may be joining this very thread. Running is tested first so that the
// id of a thread that has ended is not compared.
bool obrBrekClient::on_own_thread() const {
  const VThreadID self = VThread::GetCurrentThreadID();
  return (m_sendThread.Running() && VThread::EqualThread(self, m_sendThread.GetThreadID())) ||
         (m_recvThread.Running() && VThread::EqualThread(self, m_recvThread.GetThreadID()));
}

namespace {

// "10 s"; a shortened limit under a second reads "300 ms".
std::string seconds(uint32_t ms) {
  // Rounds to the nearest second: 1499 ms reads "1 s", 1500 ms reads "2 s", and 999 ms stays "999
  // ms".
  return ms < 1000 ? std::to_string(ms) + " ms" : std::to_string((ms + 500) / 1000) + " s";
}

}  // namespace

// Code and sentence change under one lock, so they always belong together. Without a text of its
// own an error gets the general sentence from ConnectErrorText; kNone clears the text.
void obrBrekClient::set_error(ConnectError error, std::string text) {
  vMutexLocker lock(m_lock);
  m_lastError = error;
  if (error == ConnectError::kNone)
    m_lastErrorText.clear();
  else
    m_lastErrorText = text.empty() ? std::string(ConnectErrorText(error)) : std::move(text);
}

ConnectError obrBrekClient::LastConnectError() const {
  vMutexLocker lock(const_cast<vMutex&>(m_lock));
  return m_lastError;
}

std::string obrBrekClient::LastConnectErrorText() const {
  vMutexLocker lock(const_cast<vMutex&>(m_lock));
  return m_lastErrorText;
}

// Asking the send signal alone is enough, because Close and CancelConnect raise their reasons on
// both signals.
bool obrBrekClient::attempt_cancelled() const {
  return m_sendCancel.Raised(kCloseWaits | kCancelAttempt);
}

void obrBrekClient::set_read_error(const obrSocket& s) {
  if (attempt_cancelled())
    set_error(ConnectError::kCancelled);
  else if (s.LastReadTimedOut())
    set_error(ConnectError::kTimedOut,
              "The server did not answer the login within " + seconds(obrTimeLimits::Current().handshakeMs) + ".");
  else
    set_error(ConnectError::kClosedInHandshake);
}

// Raises the cancel bit for the attempt now running and moves the epoch on for those still waiting
// at m_connectLock. Both happen under m_attemptMutex, so an attempt that is just entering sees
// either none or all of it.
void obrBrekClient::CancelConnect() {
  std::lock_guard<std::mutex> l(m_attemptMutex);
  if (m_attempts == 0) return;
  ++m_cancelEpoch;
  m_sendCancel.Raise(kCancelAttempt);
  m_recvCancel.Raise(kCancelAttempt);
}

// Serialises attempts, prepares the cancel state for this one and leaves the work to
// connect_attempt. The result is also kept for LastConnectError.
bool obrBrekClient::Connect(const obrString& user, const obrString& password, const obrString& address, uint16_t port) {
  uint64_t epoch;
  {
    std::lock_guard<std::mutex> l(m_attemptMutex);
    ++m_attempts;
    // The epoch is noted before the wait for m_connectLock, so a cancel during that wait is not
    // lost. An attempt that entered at epoch 4 and finds 5 once it holds the lock starts out
    // cancelled; one that entered after the cancel notes 5 and runs normally.
    epoch = m_cancelEpoch;
  }
  std::lock_guard<std::recursive_mutex> serial(m_connectLock);
  {
    // This attempt's own cancel state, whatever an attempt before it left.
    std::lock_guard<std::mutex> l(m_attemptMutex);
    if (m_cancelEpoch != epoch) {
      m_sendCancel.Raise(kCancelAttempt);
      m_recvCancel.Raise(kCancelAttempt);
    } else {
      m_sendCancel.Lower(kCancelAttempt);
      m_recvCancel.Lower(kCancelAttempt);
    }
  }
  // Undoes the entry on every way out, also when a logged failure throws. It is declared after the
  // lock and so runs before the lock is released: the bits it lowers cannot belong to the next
  // attempt, which sets its own from the epoch.
  struct Done {
    obrBrekClient& c;
    ~Done() {
      std::lock_guard<std::mutex> l(c.m_attemptMutex);
      --c.m_attempts;
      c.m_sendCancel.Lower(kCancelAttempt);
      c.m_recvCancel.Lower(kCancelAttempt);
    }
  } done{*this};
  set_error(ConnectError::kNone);
  const bool ok = connect_attempt(user, password, address, port);
  // A cancel makes whichever step was running fail with its own error, so the cause is put right
  // here. A Close that waits counts as a cancel too.
  if (!ok && attempt_cancelled()) set_error(ConnectError::kCancelled);
  return ok;
}

// Does one attempt from start to end: closes the old session, runs both handshakes, starts the
// threads, then reports the login result. Every failure after the first handshake begins ends in
// close_session, so no half-open session remains.
bool obrBrekClient::connect_attempt(const obrString& user, const obrString& password, const obrString& address,
                                    uint16_t port) {
  obrArray<obrString> pieces;
  address.GetSplit(&pieces, ":");
  obrString host = address;
  // A port in the address wins over the argument: "home:9000" gives host "home" and port 9000,
  // while plain "home" keeps the port passed in.
  if (pieces.size() >= 2) {
    host = pieces[0].GetShrink(" ", true).GetShrink(" ", false);
    port = static_cast<uint16_t>(obrString::AsULong(pieces[1], 10));
  }
  {
    vMutexLocker lock(m_lock);
    m_host = host;
    m_port = port;
  }
  // The old threads must be gone before the handshakes, because they use the same two sockets.
  // This also zeroes the state bits, so the bits read below come from this attempt alone.
  if (!close_session()) {
    OBR_LOG(eFailed, "Can not close the previous connection");
    set_error(ConnectError::kOther);
    return false;
  }
  // close_session has just raised kStopping. Left up, it would end the new receive loop on its
  // first pass.
  m_recvCancel.Lower(kStopping);
  if (attempt_cancelled()) {  // a Close or a Cancel came while this attempt waited for the lock
    OBR_LOG(eFailed, "Connection closed while connecting");
    set_error(ConnectError::kCancelled);
    return false;
  }
  const int sendResult = connect_send_socket(user, password);
  if (sendResult == 1) {
    OBR_LOG(eFailed, "Send obrSocket connection failed");
    close_session();
    return false;
  }
  int last = sendResult;
  // The second connection needs the id that the first login returned, so a refusal (2) skips it
  // and goes on to the notifications below.
  if (sendResult == 0) {
    last = connect_recv_socket();
    if (last == 1) {
      OBR_LOG(eFailed, "Receive obrSocket connection failed");
      close_session();
      return false;
    }
  }
  // Taken before the threads start and before any close_session below, since the threads can add
  // stop bits and close_session zeroes them all.
  const uint32_t state = bits();
  if (last == 0) {
    {
      // Set before either thread starts: a loop that found an old stop bit would end at once, and
      // a loss found early must not meet the flag of the session before.
      vMutexLocker lock(m_lock);
      m_sessionActive = true;
      m_lostReported = false;
      m_state &= ~static_cast<uint32_t>(stStopSender | stStopReceiver);
    }
    m_sendThread.SetWork(&obrBrekClient::thread_send, this);
    if (!m_sendThread.Start(kThreadStack)) {
      OBR_LOG(eFailed, "Can not start send thread");
      set_error(ConnectError::kOther);
      close_session();
      return false;
    }
    m_recvThread.SetWork(&obrBrekClient::thread_recv, this);
    if (!m_recvThread.Start(kThreadStack)) {
      OBR_LOG(eFailed, "Can not start recv thread");
      set_error(ConnectError::kOther);
      close_session();
      return false;
    }
  }
  // These branches come after a refused handshake, in which case no thread was started. The
  // handler is told first and the connections are closed afterwards.
  if (state & stDisabled) {
    notify_auth(false, L"User is temporary disabled");
    close_session();
    return false;
  }
  if (state & stMaxConnections) {
    notify_auth(false, L"Max connections reach");
    close_session();
    return false;
  }
  if (state & stAuthenticated) {
    // The session already runs here, so the handler can send commands at once. For the same reason
    // the receive thread may deliver a frame before this notification.
    notify_auth(true, L"Authentication success!");
    return true;
  }
  notify_auth(false, L"Authentication failed!");
  close_session();  // nothing of a refused login stays open
  return false;
}

// The connect's own failure: the socket layer knows whether the lookup or the
// connect failed, and why.
void obrBrekClient::set_connect_error(const obrSocket& s) {
  const ConnectError e = s.LastConnectError();
  if (e == ConnectError::kTimedOut) {
    const std::string limit = seconds(obrTimeLimits::Current().connectMs);
    set_error(e, s.LastConnectFailedInLookup() ? "The name lookup got no answer within " + limit + "."
                                               : "The server did not answer the connection within " + limit + ".");
  } else {
    set_error(e);
  }
}

int obrBrekClient::connect_send_socket(const obrString& user, const obrString& password) {
  const uint32_t hs = obrTimeLimits::Current().handshakeMs;
  m_send.Close();
  if (!m_send.Connect(GetHost(), GetPort())) {
    OBR_LOG(eFailed, "Send obrSocket not connected");
    set_connect_error(m_send);
    clear_bits(stAuthenticated);
    return 1;
  }
  m_send.SetNoDelay(true);
  m_send.SetSendTimeOut(hs);
  m_send.SetRecvTimeOut(hs);
  m_send.SetKeepAlive(true);
  auto closeSend = [this] {
    if (!m_send.Close()) OBR_LOG(eFailed, "obrSocket send can not be closed");
  };

  std::vector<unsigned char> frame;
  if (!m_send.RecvNetData(frame)) {
    // A time-out leaves the socket open; a close or a reset closes it.
    OBR_LOG(eFailed, obrString("No login request from the server: ") + m_send.ReadFailure());
    set_read_error(m_send);
    return 1;
  }
  uint16_t code = 0;
  if (!codeOf(frame, &code) || code != cmdAuthRequest) {
    OBR_LOG(eFailed, "Marlot can not authenticate others clients");
    set_error(ConnectError::kOther, "The server did not ask for a login.");
    closeSend();
    clear_bits(stAuthenticated);
    return 2;
  }
  obrString credentials = user + "|" + password;
  credentials.push_back('\0');
  credentials.SetCrypt(obrString());
  const bool sent = m_send.SendNetData(credentials.data(), credentials.size());
  // The enciphered credentials do not outlive the send.
  std::fill(credentials.begin(), credentials.end(), '\0');
  if (!sent) {
    OBR_LOG(eFailed, "Send Can not send authentication data");
    set_error(attempt_cancelled() ? ConnectError::kCancelled : ConnectError::kClosedInHandshake);
    closeSend();
    clear_bits(stAuthenticated);
    return 1;
  }
  if (!m_send.RecvNetData(frame)) {
    OBR_LOG(eFailed, obrString("No answer to the login: ") + m_send.ReadFailure());
    set_read_error(m_send);
    closeSend();
    clear_bits(stAuthenticated);
    return 1;
  }
  code = 0;
  codeOf(frame, &code);
  uint32_t id = 0;
  if (code == cmdAuthRequest) {
    OBR_LOG(eFailed, "The server refused the login: authentication refused, the user is disabled for now");
    set_error(ConnectError::kLoginRefused, "The user is disabled for now.");
    closeSend();
    set_bits(stDisabled);
    return 2;
  }
  if (code == cmdAuthAccepted && obrReadU32(frame.data(), frame.size(), 2, &id)) {
    m_id = id;
    set_bits(stAuthenticated);
    return 0;
  }
  OBR_LOG(eFailed, "The server refused the login: authentication failed (wrong user name or password)");
  set_error(ConnectError::kLoginRefused, "Wrong user name or password.");
  closeSend();
  clear_bits(stAuthenticated);
  return 2;
}

int obrBrekClient::connect_recv_socket() {
  const uint32_t hs = obrTimeLimits::Current().handshakeMs;
  m_recv.Close();
  // The address the send connection reached: no second lookup, and both
  // connections surely reach the same server.
  const obrString reached = m_send.GetAddress();
  if (!m_recv.Connect(reached.empty() ? GetHost() : reached, GetPort())) {
    OBR_LOG(eFailed, "Receive obrSocket not connected");
    set_connect_error(m_recv);
    if (!m_send.Close()) OBR_LOG(eFailed, "obrSocket send can not be closed");
    clear_bits(stAuthenticated);
    return 1;
  }
  m_recv.SetSendTimeOut(hs);
  m_recv.SetRecvTimeOut(hs);
  m_recv.SetKeepAlive(true);
  m_recv.SetNoDelay(true);

  std::vector<unsigned char> frame;
  if (!m_recv.RecvNetData(frame)) {
    OBR_LOG(eFailed, obrString("No login request on the second connection: ") + m_recv.ReadFailure());
    set_read_error(m_recv);
    close_session();
    return 1;
  }
  uint16_t code = 0;
  if (!codeOf(frame, &code) || code != cmdAuthRequest) {
    OBR_LOG(eFailed, "Recv Oxa can not authenticate others clients");
    set_error(ConnectError::kOther, "The server did not ask for the session.");
    close_session();
    return 1;
  }
  const unsigned long id = m_id.load();
  if (id == kNoId) {
    OBR_LOG(eFailed, "Oxa send an invalid id client");
    set_error(ConnectError::kOther);
    close_session();
    return 1;
  }
  obrString ident = "||";
  ident.AddFormat(32, "%i", static_cast<int>(static_cast<uint32_t>(id)));
  ident += "|";
  ident += obrSystemUtility::GetDescription();
  ident.push_back('\0');
  ident.SetCrypt(obrString());
  if (!m_recv.SendNetData(ident.data(), ident.size())) {
    OBR_LOG(eFailed, "Recv Can not send Client ID to Oxa");
    set_error(attempt_cancelled() ? ConnectError::kCancelled : ConnectError::kClosedInHandshake);
    close_session();
    return 1;
  }
  if (!m_recv.RecvNetData(frame)) {
    OBR_LOG(eFailed, obrString("No answer to the session's second connection: ") + m_recv.ReadFailure());
    set_read_error(m_recv);
    close_session();
    return 1;
  }
  code = 0;
  codeOf(frame, &code);
  if (code == cmdMaxConnections) {
    OBR_LOG(eFailed, "The server refused the session: too many connections");
    set_error(ConnectError::kLoginRefused, "The server has too many connections.");
    close_session();
    set_bits(stMaxConnections);
    return 2;
  }
  if (code == cmdAuthFailed) {
    OBR_LOG(eFailed, "The server refused the session: authentication failed");
    set_error(ConnectError::kLoginRefused, "The server refused the session.");
    close_session();
    return 2;
  }
  set_bits(stAuthenticated);
  return 0;
}

// Stop bits first, then the wake-ups, then the joins: a thread woken before its bit is set could
// go back to sleep and hold up the join.
void obrBrekClient::term_threads() {
  set_bits(stStopSender | stStopReceiver);
  wake_sender();
  stop_receiver();
  if (on_own_thread()) {
    // Joining our own thread would never return; the stop bits end it.
    OBR_LOG(eFailed, "Close called from a notification; the session threads end on their own");
    return;
  }
  m_sendThread.Stop();
  m_recvThread.Stop();
}

bool obrBrekClient::Close() {
  // No wait for m_connectLock here, because its holder may be joining this thread. close_session
  // then returns false, as the sockets stay open until a later close from another thread.
  if (on_own_thread()) return close_session();  // a handler: the stop bits end the threads
  // Raised before the lock is requested: a running Connect holds m_connectLock for its whole
  // attempt, and these signals make it give up and release it.
  m_sendCancel.Raise(kCloseWaits);
  m_recvCancel.Raise(kCloseWaits);
  stop_receiver();
  std::lock_guard<std::recursive_mutex> serial(m_connectLock);
  const bool ok = close_session();
  m_sendCancel.Lower(kCloseWaits);
  m_recvCancel.Lower(kCloseWaits);
  return ok;
}

// Ends the threads, discards what was queued, closes both sockets and resets state and id, in that
// order. Safe to repeat when no session runs, which connect_attempt relies on.
bool obrBrekClient::close_session() {
  term_threads();
  {
    vMutexLocker lock(m_lock);
    m_sessionActive = false;
    m_queue.clear();  // frames of this session never go out under another
    m_rest.clear();
  }
  // The session flag is down now, so a caller in WaitSent need not wait out its time limit.
  sent_changed();
  // On a session thread the work stops here: the other thread may still use its socket, and
  // zeroing m_state would wipe the stop bits before the loops have read them.
  if (on_own_thread()) return false;
  if (!m_send.Close()) {
    OBR_LOG(eFailed, "obrSocket send can not be closed");
    return false;
  }
  if (!m_recv.Close()) {
    OBR_LOG(eFailed, "obrSocket receive can not be closed");
    return false;
  }
  {
    vMutexLocker lock(m_lock);
    m_state = 0;
  }
  m_id = kNoId;
  return true;
}

// Accepts one payload for the running session. True means written, partly written or queued, not
// that the server has it; a later loss shows up as a lost connection.
bool obrBrekClient::add_message(const void* data, size_t count) {
  if (!data || count == 0) {
    OBR_LOG(eOutOfMemory, "Can not allocate obrNetDataMessage");
    return false;
  }
  std::unique_ptr<obrNetDataMessage> m(new (std::nothrow) obrNetDataMessage(data, count));
  if (!m || !m->GetBuffer()) {
    OBR_LOG(eOutOfMemory, "Can not allocate obrNetDataMessage");
    return false;
  }
  vMutexLocker lock(m_lock);
  // Tested under the same lock that close_session and send_loop take to end the session, so no
  // frame can slip into the queue after it was emptied.
  if (!m_sessionActive) {
    OBR_LOG(eFailed, "No session runs; the command is dropped");
    return false;
  }
  // Nothing waits to go out before this frame: write it here, without
  // blocking, and save the hand-over to the send thread (the larger part of a
  // change's round trip). What the socket does not take at once, and every
  // frame behind it, goes to the send thread, in order.
  if (m_queue.empty() && m_rest.empty() && m_inFlight == 0) {
    // Only tried, never waited for: m_lock is held here, and waiting for a blocked network write
    // would stall every user of the state.
    std::unique_lock<vMutex> writing(m_writeLock, std::try_to_lock);
    if (writing.owns_lock()) {
      const long n = m_send.SendNow(m->GetBuffer(), m->GetSize());
      if (n > 0) m_lastWrite = std::chrono::steady_clock::now().time_since_epoch().count();
      if (n == static_cast<long>(m->GetSize())) return true;
      // With 60 of 100 bytes taken, m_rest keeps the last 40. The non-empty m_rest then sends the
      // next frames to the queue, behind these bytes.
      if (n > 0) {
        m_rest.assign(m->GetBuffer() + n, m->GetBuffer() + m->GetSize());
        wake_sender();
        return true;
      }
    }
  }
  // Reached when others wait, another write is under way or the socket took nothing. No byte of
  // this frame has gone out, so it is queued whole.
  m_queue.push_back(std::move(m));
  wake_sender();
  return true;
}

// The reason is raised before the interrupt, so a receive loop that wakes finds it and does not
// start another wait.
void obrBrekClient::stop_receiver() {
  m_recvCancel.Raise(kStopping);
  m_recv.InterruptRead();  // the receive thread waits in the receive itself
}

// The flag keeps a wake-up that comes while the sender is still writing; a bare notify would be
// lost. Several wake-ups merge into one, which is enough because send_loop takes the whole queue
// each time.
void obrBrekClient::wake_sender() {
  {
    std::lock_guard<std::mutex> l(m_wakeMutex);
    m_wake = true;
  }
  m_wakeCv.notify_one();
}

void obrBrekClient::stop_sender() {
  set_bits(stStopSender);
  wake_sender();
}

void obrBrekClient::sent_changed() {
  m_sentCv.notify_all();
}

// A `due` already in the past returns at once. The flag is cleared under its mutex before the
// caller looks at the queue, so a frame queued after that look sets it again and ends the next
// sleep.
bool obrBrekClient::sleep_until(VThread* thread, std::chrono::steady_clock::time_point due) {
  {
    std::unique_lock<std::mutex> l(m_wakeMutex);
    m_wakeCv.wait_until(l, due, [this] { return m_wake; });
    m_wake = false;
  }
  return thread->WaitContinue(0u);  // false once Close stops the thread
}

// Puts the two-byte code in front of the data. A command without data therefore still has a
// payload of 2 bytes and passes the check for empty input.
bool obrBrekClient::add_message(uint16_t code, const void* data, size_t count) {
  std::vector<unsigned char> payload;
  payload.reserve(2 + count);
  obrPutU16(payload, code);
  if (data && count) {
    const auto* p = static_cast<const unsigned char*>(data);
    payload.insert(payload.end(), p, p + count);
  }
  return add_message(payload.data(), payload.size());
}

bool obrBrekClient::write_frame(const obrNetDataMessage& m) {
  return write_bytes(m.GetBuffer(), m.GetSize());
}

// Blocks until the socket has taken the bytes or fails. The time noted here postpones the next
// heartbeat, whichever thread made the write.
bool obrBrekClient::write_bytes(const void* data, size_t size) {
  vMutexLocker lock(m_writeLock);
  const bool ok = m_send.Send(data, size);
  m_lastWrite = std::chrono::steady_clock::now().time_since_epoch().count();
  return ok;
}

// A queued command returns true once it is accepted. An immediate one is written on the caller's
// thread, which waits for the socket, and returns true only when the write succeeded.
bool obrBrekClient::send_command(uint16_t code, const void* data, size_t count, bool immediate) {
  if (!immediate) return add_message(code, data, count);
  std::vector<unsigned char> payload;
  obrPutU16(payload, code);
  if (data && count) {
    const auto* p = static_cast<const unsigned char*>(data);
    payload.insert(payload.end(), p, p + count);
  }
  obrNetDataMessage m(payload.data(), payload.size());
  if (!m.GetBuffer() || !write_frame(m)) {
    OBR_LOG(eFailed, "obrNetDataMessage lost for server.");
    return false;
  }
  return true;
}

bool obrBrekClient::Send_GetMarlotParameterValue(const unsigned long& sid, bool immediate) {
  std::vector<unsigned char> d;
  obrPutU32(d, static_cast<uint32_t>(sid));
  return send_command(cmdGetParameterValue, d.data(), d.size(), immediate);
}

// The id goes out as 32 bits, then the raw value. A value of 3 bytes makes a payload of 2 + 4 + 3
// = 9 bytes; a null or empty value sends the id alone.
bool obrBrekClient::Send_MarlotParameterChange(const unsigned long& sid, const void* value, unsigned long count,
                                               bool immediate) {
  std::vector<unsigned char> d;
  obrPutU32(d, static_cast<uint32_t>(sid));
  if (value && count) {
    const auto* p = static_cast<const unsigned char*>(value);
    d.insert(d.end(), p, p + count);
  }
  return send_command(cmdParameterChange, d.data(), d.size(), immediate);
}

bool obrBrekClient::Send_GetData(EData kind, bool immediate) {
  std::vector<unsigned char> d;
  obrPutU32(d, static_cast<uint32_t>(kind));
  return send_command(cmdData, d.data(), d.size(), immediate);
}

bool obrBrekClient::Send_GetOxaVersion(bool immediate) {
  return send_command(cmdVersion, nullptr, 0, immediate);
}
bool obrBrekClient::Send_GetOxaDateTime(bool immediate) {
  return send_command(cmdDateTime, nullptr, 0, immediate);
}
bool obrBrekClient::Send_GetOxaType(bool immediate) {
  return send_command(cmdType, nullptr, 0, immediate);
}
bool obrBrekClient::Send_GetOxaProduct(bool immediate) {
  return send_command(cmdProduct, nullptr, 0, immediate);
}

bool obrBrekClient::Send_ApplicationCommand(const obrString& text, bool immediate) {
  // The text travels with a closing zero, so an empty text still sends one byte.
  std::vector<unsigned char> d(text.begin(), text.end());
  d.push_back(0);
  return send_command(cmdApplication, d.data(), d.size(), immediate);
}

// With the log level's throw bit set, a logged failure throws an obrError. On
// the session's own threads nobody could catch it, so it ends the session
// there as a lost connection instead of ending the program.
void obrBrekClient::thread_send(VThread* thread, void* user) {
  auto* self = static_cast<obrBrekClient*>(user);
  // Named for top -H, debuggers and the tests that watch the thread sleep.
  pthread_setname_np(pthread_self(), "oxa-link-send");
  try {
    self->send_loop(thread);
  } catch (const obrError&) {
    {
      // The throw skipped the clean-up at the end of send_loop, so it is done here. A leftover
      // m_inFlight would keep add_message from writing directly.
      vMutexLocker lock(self->m_lock);
      self->m_state |= stStopReceiver;
      self->m_sessionActive = false;
      self->m_queue.clear();
      self->m_rest.clear();
      self->m_inFlight = 0;
    }
    self->sent_changed();
    self->report_lost();
  }
}

void obrBrekClient::thread_recv(VThread* thread, void* user) {
  auto* self = static_cast<obrBrekClient*>(user);
  pthread_setname_np(pthread_self(), "oxa-link-recv");
  try {
    self->recv_loop(thread);
  } catch (const obrError&) {
    // The sender may sleep until its next heartbeat; stopping it also ends the session for new
    // frames, through the clean-up in send_loop.
    self->stop_sender();
    self->report_lost();
  }
}

// The wait releases m_lock, so the send thread can drain the queue meanwhile. Written means handed
// to the socket, not received by the server. With `ms` 0 it only tests the present state.
bool obrBrekClient::WaitSent(unsigned ms) {
  const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<vMutex> lock(m_lock);
  // A session that ended has discarded its queue: nothing is left to write.
  return m_sentCv.wait_until(
      lock, due, [this] { return !m_sessionActive || (m_queue.empty() && m_rest.empty() && m_inFlight == 0); });
}

// The send thread sleeps until its next heartbeat is due, a frame is queued
// (add_message wakes it) or the session stops (stop_sender, Close): an idle
// session wakes it once per heartbeat period and never in between. Times are
// on the monotonic clock, so a step of the wall clock neither fires nor holds
// back a heartbeat.
void obrBrekClient::send_loop(VThread* thread) {
  using Clock = std::chrono::steady_clock;
  const obrTimeLimits limits = obrTimeLimits::Current();
  const auto heartbeatPeriod = std::chrono::milliseconds(limits.heartbeatMs);
  const unsigned char hbPayload[] = {0x04, 0x00};
  const obrNetDataMessage heartbeat(hbPayload, sizeof hbPayload);
  m_send.SetSendTimeOut(limits.handshakeMs);
  // Starts the heartbeat period now; the time of an earlier session's last write would make the
  // first heartbeat due at once.
  m_lastWrite = Clock::now().time_since_epoch().count();
  // Any write counts as traffic, also one made on the caller's thread.
  auto lastSend = [this] { return Clock::time_point(Clock::duration(m_lastWrite.load())); };
  bool lost = false, heartbeatFailed = false;

  for (;;) {
    // The batch leaves the queue under the lock; the writes happen outside it,
    // so threads that enqueue never wait for the network. The rest of a frame
    // that a caller began to write goes first.
    obrArray<std::unique_ptr<obrNetDataMessage>> batch;
    std::vector<unsigned char> rest;
    {
      vMutexLocker lock(m_lock);
      batch.swap(m_queue);
      rest.swap(m_rest);
      // Counted in the same locked section as the swaps, so add_message cannot see an empty queue
      // while frames are still to be written. Three frames and a rest count as 4.
      m_inFlight = batch.size() + (rest.empty() ? 0 : 1);
    }
    if (!batch.empty() || !rest.empty()) {
      // The server has already received the start of this frame, so its remaining bytes must come
      // before any other.
      if (!rest.empty() && !write_bytes(rest.data(), rest.size())) {
        OBR_LOG(eFailed, "obrNetDataMessage lost for server.");
        lost = true;
      }
      for (auto& m : batch) {
        if (lost) break;
        if (!write_frame(*m)) {
          OBR_LOG(eFailed, "obrNetDataMessage lost for server.");
          lost = true;
        }
      }
      {
        // Changed under m_lock and before the notification, so that WaitSent cannot test the old
        // count and then miss the wake-up.
        vMutexLocker lock(m_lock);
        m_inFlight = 0;
      }
      sent_changed();
      if (lost) break;
    } else if (Clock::now() - lastSend() >= heartbeatPeriod) {
      if (!write_frame(heartbeat)) {
        OBR_LOG(eFailed, "Can not send HeartBeat to server.");
        heartbeatFailed = lost = true;
        break;
      }
    }
    // Tested after the writes, so a batch already taken off the queue still goes out before the
    // loop ends.
    if (bits() & stStopSender) break;
    if (!sleep_until(thread, lastSend() + heartbeatPeriod)) break;
  }
  {
    vMutexLocker lock(m_lock);
    m_state |= stStopReceiver;
    // Nothing queued from now on could be written in this session.
    m_sessionActive = false;
    m_queue.clear();
    m_rest.clear();
    m_inFlight = 0;
  }
  sent_changed();
  if (heartbeatFailed) notify_info(L"Can not send HeartBeat to server.", sevError);
  // Reported last: a handler that queues a command now gets false, because the session is already
  // marked as ended.
  if (lost) report_lost();
}

// The receive thread blocks in the receive itself until a frame, a close, a
// Close (which interrupts the receive), or the watchdog's deadline (the
// socket's receive time-out): an idle session costs it no wake-up at all
// between the server's heartbeats, and a frame costs it one system call. Times
// are on the monotonic clock.
void obrBrekClient::recv_loop(VThread*) {
  using Clock = std::chrono::steady_clock;
  const obrTimeLimits limits = obrTimeLimits::Current();
  const auto watchdog = std::chrono::milliseconds(limits.watchdogMs);
  Clock::time_point lastRecv = Clock::now();
  std::vector<unsigned char> payload;
  bool lost = false;

  for (;;) {
    // Both are needed: the send thread announces its end through the bit alone, while Close raises
    // the signal before any bit is set.
    if ((bits() & stStopReceiver) || m_recvCancel.Raised(kStopping)) break;
    // What remains of the watchdog period becomes the limit of the next receive. With 30000 ms and
    // the last frame 12000 ms ago, 18000 are left. Zero or less must end the loop here, since a
    // negative value would turn into a huge unsigned limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(lastRecv + watchdog - Clock::now());
    if (left.count() <= 0) {
      OBR_LOG(eFailed, "No heartbeat from the server: timed out");
      lost = true;
      break;
    }
    if (m_recv.RecvNetDataBlocking(payload, static_cast<uint32_t>(left.count()))) {
      // Any complete frame restarts the watchdog, not just a heartbeat.
      lastRecv = Clock::now();
      // The handlers run on this thread, inside this call. A termination by the server leaves
      // `lost` false, so no lost connection is reported for it.
      if (obrDispatchPayload(*m_notifier, payload.data(), payload.size()) == obrDispatchResult::kTerminated) break;
    } else if (!m_recv.IsValid()) {
      // Not when Close cut a frame short: its cancel can arrive before the
      // stop bits, and the wait now ends the moment it does.
      lost = !(bits() & stStopReceiver) && !m_recvCancel.Raised();
      break;
    }
  }
  stop_sender();  // the sender sleeps until a heartbeat is due: wake it to end
  if (lost) report_lost();
}

}  // namespace obrin
