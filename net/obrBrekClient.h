#pragma once
// The client side of the home server protocol: two connections (send and
// receive) with their handshakes, a send thread that drains a queue of frames
// and keeps the heartbeat, and a receive thread that reads frames, watches for
// silence and notifies the application.
//
// Notifications call the virtual method first, then the callback pointer of
// the same event (client first). They are made with the client lock released,
// so a handler may take its own locks and send commands. Close and Connect must
// not be called from a notification: they stop and join the client's threads.
//
// Frames are queued only while a session runs; Close discards the queue, so a
// later session (or another user's) never writes them.
//
// A derived class that overrides notifications calls Close() in its own
// destructor: the base destructor runs after the derived part is gone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/VThread.h"
#include "base/vMutex.h"
#include "net/obrCancel.h"
#include "net/obrConnectError.h"
#include "net/obrIMarlotMessage.h"
#include "net/obrNetDataMessage.h"
#include "net/obrSocket.h"
#include "net/obrString.h"

namespace obrin {

class obrIBrekClient : public obrIMarlotMessage {
 public:
  virtual unsigned long GetID() const = 0;
  virtual bool Connect(const obrString& user, const obrString& password, const obrString& address, uint16_t port) = 0;
  virtual bool Close() = 0;
};

class obrBrekClient : public obrIBrekClient {
 public:
  static constexpr unsigned long kNoId = 0xFFFFFFFFul;
  static constexpr uint16_t kDefaultPort = 16548;
  static constexpr size_t kThreadStack = 1024 * 1024;

  enum StateBits : uint32_t {
    stStopSender = 0x01,
    stStopReceiver = 0x04,
    stAuthenticated = 0x10,
    stDisabled = 0x20,
    stMaxConnections = 0x40,
  };

  obrBrekClient();
  ~obrBrekClient() override;
  obrBrekClient(const obrBrekClient&) = delete;
  obrBrekClient& operator=(const obrBrekClient&) = delete;

  unsigned long GetID() const override { return m_id.load(); }
  bool Connect(const obrString& user, const obrString& password, const obrString& address, uint16_t port) override;
  // Connect and Close never run at once: a Close during an attempt ends the
  // attempt at once (lookup, connect or handshake), then closes.
  bool Close() override;

  // Any thread: a Connect running now returns false at once, with
  // kCancelled. Does nothing when no Connect runs. Does not wait.
  void CancelConnect();
  // Why the last Connect returned false (kNone after a success), and the same
  // in a sentence for the user, as exact as known: which step timed out, or
  // what the server refused.
  ConnectError LastConnectError() const;
  std::string LastConnectErrorText() const;

  bool Send_GetMarlotParameterValue(const unsigned long& sid, bool immediate = false);
  bool Send_MarlotParameterChange(const unsigned long& sid, const void* value, unsigned long count,
                                  bool immediate = false);
  bool Send_GetData(EData kind, bool immediate = false);
  bool Send_GetOxaVersion(bool immediate = false);
  bool Send_GetOxaDateTime(bool immediate = false);
  bool Send_GetOxaType(bool immediate = false);
  bool Send_GetOxaProduct(bool immediate = false);
  bool Send_ApplicationCommand(const obrString& text, bool immediate = false);

  // Waits, at most `ms` milliseconds, until every frame queued so far has been
  // written (or the session ended, which discards them). True when nothing is
  // left to write. Lets a caller that is about to Close() keep the last changes.
  bool WaitSent(unsigned ms);

  // The address and port of the last Connect.
  obrString GetHost() const;
  uint16_t GetPort() const;

  // Empty notifications; derived classes override what they need.
  void OnAuthenticate(bool, const wchar_t*) override {}
  void OnInfo(const wchar_t*, obrESeverity) override {}
  void OnOxaDateTime(const wchar_t*) override {}
  void OnOxaVersion(const wchar_t*) override {}
  void OnOxaType(int) override {}
  void OnOxaProduct(const wchar_t*) override {}
  void OnServerTerminated() override {}
  void OnReload() override {}
  void OnUnknownCommand() override {}
  void OnData(EData, const unsigned char*, unsigned long) override {}
  void OnMarlotParameterChanged(const unsigned long&, const unsigned char*, unsigned long) override {}
  void OnMarlotParameterValue(const unsigned long&, const unsigned char*, unsigned long) override {}
  void OnApplicationCommand(int, const obrString&, const obrString&) override {}
  virtual void OnConnectionLost() {}

  // Callback pointers; install them before Connect.
  void (*m_onAuthenticate)(obrBrekClient*, bool, const wchar_t*) = nullptr;
  void (*m_onInfo)(obrBrekClient*, const wchar_t*, obrESeverity) = nullptr;
  void (*m_onServerTerminated)(obrBrekClient*) = nullptr;
  void (*m_onConnectionLost)(obrBrekClient*) = nullptr;
  void (*m_onReload)(obrBrekClient*) = nullptr;
  void (*m_onUnknownCommand)(obrBrekClient*) = nullptr;
  void (*m_onData)(obrBrekClient*, EData, const unsigned char*, unsigned long) = nullptr;
  void (*m_onMarlotParameterChanged)(obrBrekClient*, const unsigned long&, const unsigned char*,
                                     unsigned long) = nullptr;
  void (*m_onMarlotParameterValue)(obrBrekClient*, const unsigned long&, const unsigned char*, unsigned long) = nullptr;
  void (*m_onApplicationCommand)(obrBrekClient*, int, const obrString&, const obrString&) = nullptr;
  void (*m_onOxaDateTime)(obrBrekClient*, const wchar_t*) = nullptr;
  void (*m_onOxaVersion)(obrBrekClient*, const wchar_t*) = nullptr;
  void (*m_onOxaType)(obrBrekClient*, int) = nullptr;
  void (*m_onOxaProduct)(obrBrekClient*, const wchar_t*) = nullptr;

 protected:
  // Handshakes: 0 accepted, 1 connection failed, 2 refused.
  int connect_send_socket(const obrString& user, const obrString& password);
  int connect_recv_socket();
  static void thread_send(VThread* thread, void* user);
  static void thread_recv(VThread* thread, void* user);
  bool add_message(const void* data, size_t count);
  bool add_message(uint16_t code, const void* data, size_t count);
  bool close_session();  // Close without the serialisation (Connect holds it)
  void term_threads();

 private:
  class Notifier;
  friend class Notifier;

  bool send_command(uint16_t code, const void* data, size_t count, bool immediate);
  bool write_frame(const obrNetDataMessage& m);
  bool write_bytes(const void* data, size_t size);
  void send_loop(VThread* thread);
  void recv_loop(VThread* thread);
  void report_lost();
  // The send thread sleeps until `due` (its next heartbeat) and wakes at once
  // for a new frame or a stop; false once the thread is stopped.
  void wake_sender();
  void stop_sender();
  // The session stops: the receive thread ends its wait at once.
  void stop_receiver();
  bool sleep_until(VThread* thread, std::chrono::steady_clock::time_point due);
  // Wakes WaitSent: the queue drained or the session ended.
  void sent_changed();
  void notify_auth(bool ok, const wchar_t* text);
  void notify_info(const wchar_t* text, obrESeverity sev);
  void set_error(ConnectError error, std::string text = std::string());
  // The failure of a handshake read on `s`: cancelled, timed out or closed.
  void set_read_error(const obrSocket& s);
  void set_connect_error(const obrSocket& s);
  bool connect_attempt(const obrString& user, const obrString& password, const obrString& address, uint16_t port);
  bool attempt_cancelled() const;
  void set_bits(uint32_t bits);
  void clear_bits(uint32_t bits);
  uint32_t bits();
  bool on_own_thread() const;

  std::atomic<unsigned long> m_id{kNoId};
  uint32_t m_state = 0;            // under m_lock
  bool m_sessionActive = false;    // under m_lock: frames may be queued
  bool m_lostReported = false;     // under m_lock: one lost report per session
  obrString m_host = "localhost";  // under m_lock
  uint16_t m_port = kDefaultPort;
  obrSocket m_send;
  obrSocket m_recv;
  VThread m_sendThread;
  VThread m_recvThread;
  vMutex m_lock;       // state bits, queue
  vMutex m_writeLock;  // writes on the send connection never interleave
  obrArray<std::unique_ptr<obrNetDataMessage>> m_queue;
  size_t m_inFlight = 0;                // under m_lock: frames taken off the queue, not yet written
  std::vector<unsigned char> m_rest;    // under m_lock: what a caller's write left of its frame
  std::atomic<int64_t> m_lastWrite{0};  // steady clock ticks of the last write on the send connection
  std::unique_ptr<Notifier> m_notifier;
  std::condition_variable_any m_sentCv;  // with m_lock: WaitSent
  std::mutex m_wakeMutex;
  std::condition_variable m_wakeCv;
  bool m_wake = false;                 // under m_wakeMutex
  std::recursive_mutex m_connectLock;  // serialises Connect and Close
  // Reasons on the two connections' cancel signals.
  enum : uint32_t {
    kCloseWaits = 1,     // a Close waits for the attempt: it gives up
    kStopping = 2,       // the session stops: the receiver stops waiting out a frame
    kCancelAttempt = 4,  // CancelConnect
  };
  obrCancel m_sendCancel;
  obrCancel m_recvCancel;
  // CancelConnect cancels every Connect entered before it; an attempt is
  // cancelled when the epoch moved on since it entered.
  std::mutex m_attemptMutex;
  unsigned m_attempts = 0;                         // under m_attemptMutex: Connect calls under way
  uint64_t m_cancelEpoch = 0;                      // under m_attemptMutex
  ConnectError m_lastError = ConnectError::kNone;  // under m_lock
  std::string m_lastErrorText;                     // under m_lock
};

}  // namespace obrin
