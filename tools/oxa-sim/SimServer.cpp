/*
 * Plays a home server over TCP for clients that use two connections each: one to log in and send
 * commands, one to receive answers and changes. Start loads the files and opens the listener, and
 * Run then polls until it is told to stop. Bytes go from readFrom or readerLoop through feed and
 * onFrame to onHandshake or onCommand; replies leave through sendCode, sendFrame and flush. Once
 * logged in, a send connection moves from the loop to a thread of its own. Loop and threads share
 * the connections, clients and values under m_mutex, which the loop gives up while it polls and
 * while it joins the threads.
 */
#include "SimServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

#include "../common/HexText.h"
#include "net/obrNetDataMessage.h"
#include "net/obrString.h"
#include "net/obrTime.h"
#include "net/obrWire.h"

using namespace obrin;

namespace {

// A signal handler may do very little; setting a flag of this type is allowed. Run looks at it at
// the start of each round.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
  gStop = 1;
}

// Taken from the steady clock, so setting the system's time neither bunches nor delays heartbeats
// and the simulated home. It is good for differences only, not as a time of day.
uint64_t nowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const char* commandName(uint16_t code) {
  switch (code) {
    case cmdHeartBeat:
      return "heartbeat";
    case cmdParameterChange:
      return "parameter-change";
    case cmdGetParameterValue:
      return "get-parameter";
    case cmdDateTime:
      return "get-datetime";
    case cmdVersion:
      return "get-version";
    case cmdType:
      return "get-type";
    case cmdProduct:
      return "get-product";
    case cmdData:
      return "get-data";
    case cmdApplication:
      return "application";
    default:
      return "unknown";
  }
}

// A text from the client for the log: printable ASCII kept, the rest escaped.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // The backslash is escaped too, so an escape in the log can not be mistaken for text the
    // client sent: a newline becomes \x0A and a backslash \x5C. Reading the bytes as unsigned
    // keeps those from 0x80 up from turning negative.
    if (c >= 0x20 && c < 0x7F && c != '\\')
      out += static_cast<char>(c);
    else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    }
  }
  return out;
}

}  // namespace

SimServer::SimServer(const SimOptions& options) : m_opt(options) {}

// Copes with a server whose Start failed half-way: what was not opened is skipped. Reader threads
// must have ended before this, which Run sees to by joining them.
SimServer::~SimServer() {
  for (auto& kv : m_conns) ::close(kv.second->fd);
  for (int fd : m_wake)
    if (fd >= 0) ::close(fd);
  if (m_listen >= 0) ::close(m_listen);
  if (m_log && m_log != stdout) std::fclose(m_log);
}

// Flushed line by line, so a script waiting for a line such as "listening" gets it at once even
// through a pipe. While Run is going its callers hold m_mutex, which keeps lines of different
// threads apart.
void SimServer::log(const std::string& line) {
  std::fprintf(m_log, "%s\n", line.c_str());
  std::fflush(m_log);
}

// Names a connection for the log, for example "conn=3 client=2 send"; before login it is just
// "conn=3 new".
std::string SimServer::describe(const Conn& c) const {
  std::string s = "conn=" + std::to_string(c.no);
  if (c.clientId) s += " client=" + std::to_string(c.clientId);
  s += c.role == Role::Send ? " send" : c.role == Role::Recv ? " recv" : " new";
  return s;
}

// Having no interface file is not a failure. When the file can not be opened, the text read
// earlier stays in m_interface, which matters because this is called again on "reload" and on each
// request for the interface.
bool SimServer::loadInterface() {
  if (m_opt.interfaceFile.empty()) return true;
  std::ifstream in(m_opt.interfaceFile, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  m_interface = ss.str();
  return true;
}

bool SimServer::loadValues(std::string& error) {
  if (m_opt.valuesFile.empty()) return true;
  std::ifstream in(m_opt.valuesFile);
  if (!in) {
    error = "can not read values file " + m_opt.valuesFile;
    return false;
  }
  std::string sid, hex;
  // Words are read in pairs whatever the line breaks between them; a sid named twice keeps its
  // last value.
  while (in >> sid >> hex) {
    Bytes v;
    if (!ParseHexText(hex, v)) {
      error = "bad value for " + sid + " in " + m_opt.valuesFile;
      return false;
    }
    m_values[static_cast<uint32_t>(std::strtoul(sid.c_str(), nullptr, 10))] = v;
  }
  return true;
}

// Needs m_interface and m_values already loaded, so Start calls it after both. Trouble here is
// logged and does not stop the server: without a usable scenario the home still supplies its
// starting values.
void SimServer::startHome() {
  auto home = std::make_unique<homesim::Home>();
  std::vector<homesim::StartValue> start;
  std::string error;
  if (!homesim::StartValues(m_interface, &start, &error))
    log("simulate: " + m_opt.interfaceFile + ": " + error + " (the values after it are not set)");
  home->SetStartValues(start);
  std::string path = m_opt.scenarioFile;
  if (path.empty()) {
    // The default scenario is looked for beside the interface file: "/srv/home.xml" gives
    // "/srv/demo-scenario.txt", and a bare "home.xml" gives "demo-scenario.txt" in the working
    // directory.
    const size_t slash = m_opt.interfaceFile.rfind('/');
    path =
        (slash == std::string::npos ? std::string() : m_opt.interfaceFile.substr(0, slash + 1)) + "demo-scenario.txt";
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in)
    log("simulate: can not read scenario " + path + ": the starting values stay still");
  else if (!home->Load(text.str(), &error))
    log("simulate: scenario " + path + ", " + error + ": the starting values stay still");
  else
    log("simulate: scenario " + path);
  // A values file still has the last word on the values it names.
  for (const homesim::Change& c : home->Values())
    if (!m_values.count(static_cast<uint32_t>(c.sid))) m_values[static_cast<uint32_t>(c.sid)] = c.value;
  m_home = std::move(home);
}

// Each value is stored before it is sent, so a client that asks for it after the notice gets the
// new one. The frame body is the sid followed by the value's bytes, the same layout as a client's
// own change.
void SimServer::publish(const std::vector<homesim::Change>& changes) {
  for (const homesim::Change& c : changes) {
    const uint32_t sid = static_cast<uint32_t>(c.sid);
    m_values[sid] = c.value;
    Bytes rest;
    obrPutU32(rest, sid);
    rest.insert(rest.end(), c.value.begin(), c.value.end());
    toAllReceivers(cmdParameterChange, rest);
  }
}

bool SimServer::Start(std::string& error) {
  m_log = stdout;
  if (!m_opt.logFile.empty()) {
    m_log = std::fopen(m_opt.logFile.c_str(), "a");
    if (!m_log) {
      // Back to standard output, so that log and the destructor never meet a null m_log.
      m_log = stdout;
      error = "can not open log file " + m_opt.logFile;
      return false;
    }
  }
  if (!LoadSimUsers(m_opt.usersFile, m_users, error)) return false;
  if (!loadInterface()) {
    error = "can not read interface file " + m_opt.interfaceFile;
    return false;
  }
  if (!loadValues(error)) return false;
  if (m_opt.simulate) startHome();

  // Non-blocking at both ends: a reader thread writes to it while holding the lock and must not
  // wait, and the loop reads it until it is empty, which would otherwise hang on the last read.
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("can not make a pipe: ") + std::strerror(errno);
    return false;
  }
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // Lets a restarted server bind its port while connections of the previous run are still in
  // TIME_WAIT.
  int one = 1;
  ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(m_opt.port);
  if (::inet_pton(AF_INET, m_opt.bind.c_str(), &a.sin_addr) != 1) {
    error = "bad bind address " + m_opt.bind;
    return false;
  }
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0) {
    error = "can not listen on " + m_opt.bind + ":" + std::to_string(m_opt.port) + ": " + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof a;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
  // Asked back from the socket, because with port 0 the system chose the number. The line is
  // logged only after listen succeeded, so whoever reads it can connect right away.
  m_port = ntohs(a.sin_port);
  log("listening " + m_opt.bind + ":" + std::to_string(m_port));
  return true;
}

// Takes one connection; if more are waiting, the next poll reports the listener again. The
// listener is non-blocking, so a peer that gave up in the meantime gives an error here and not a
// wait.
void SimServer::acceptOne() {
  int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto c = std::make_unique<Conn>();
  c->fd = fd;
  c->no = m_nextConn++;
  // The reference stays good after the move: only the pointer changes hands, the Conn itself stays
  // where it is on the heap.
  Conn& ref = *c;
  m_conns[c->no] = std::move(c);
  log("accept " + describe(ref));
  // The server speaks first: a client answers this request with its login or with the id it was
  // given.
  sendCode(ref, cmdAuthRequest);
}

// A stalled connection gets nothing more, since any byte would go towards completing the frame
// that "stall" left open. Otherwise the frame is added behind output still waiting, which keeps
// frames whole and in order.
void SimServer::sendFrame(Conn& c, const Bytes& payload) {
  if (c.stalled) return;
  Bytes f;
  obrNetDataMessage::Transform(payload, &f);
  c.out.insert(c.out.end(), f.begin(), f.end());
  flush(c);
}

void SimServer::sendCode(Conn& c, uint16_t code, const Bytes& rest) {
  Bytes p;
  p.reserve(2 + rest.size());
  obrPutU16(p, code);
  p.insert(p.end(), rest.begin(), rest.end());
  sendFrame(c, p);
}

// Sends what the socket takes and keeps the rest: of 1000 bytes with 600 taken, the last 400 stay
// in out. It never closes the connection, even on an error, and toAllReceivers relies on that, as
// it walks m_clients while it sends.
void SimServer::flush(Conn& c) {
  while (!c.out.empty()) {
    const long n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n <= 0) return;  // the poll loop retries when the socket is writable again
    c.out.erase(c.out.begin(), c.out.begin() + n);
  }
  if (!c.out.empty()) m_outPending = true;
}

// Null when the client is unknown, has not opened its receive connection yet, or has lost it.
// Connection number 0 stands for "none" in a client's entry.
SimServer::Conn* SimServer::receiverOf(uint32_t id) {
  auto it = m_clients.find(id);
  if (it == m_clients.end() || !it->second.recvConn) return nullptr;
  auto c = m_conns.find(it->second.recvConn);
  return c == m_conns.end() ? nullptr : c->second.get();
}

void SimServer::toAllReceivers(uint16_t code, const Bytes& rest) {
  for (auto& kv : m_clients)
    if (Conn* r = receiverOf(kv.first)) sendCode(*r, code, rest);
}

// Without a reader thread this destroys the Conn, so callers must not touch it afterwards; they
// keep its number in a copy. With a reader it only notes the first reason and shuts the socket,
// and the thread calls again once it has cleared the reader flag.
void SimServer::closeConn(int no, const char* why) {
  auto it = m_conns.find(no);
  if (it == m_conns.end()) return;
  Conn& c = *it->second;
  if (c.reader) {
    // Its thread may be in the receive: shutting the socket ends that, and
    // the thread closes it (a descriptor closed under a waiting receive could
    // be reused by the next accept).
    if (c.closeWhy.empty()) {
      c.closeWhy = why;
      ::shutdown(c.fd, SHUT_RDWR);
    }
    return;
  }
  log("close " + describe(c) + " (" + why + ")");
  if (c.clientId) {
    auto cl = m_clients.find(c.clientId);
    if (cl != m_clients.end()) {
      if (cl->second.sendConn == no) cl->second.sendConn = 0;
      if (cl->second.recvConn == no) cl->second.recvConn = 0;
      // The client's entry lasts as long as either of its two connections; the last to close
      // removes it, and its id is then unknown to new receive connections.
      if (!cl->second.sendConn && !cl->second.recvConn) m_clients.erase(cl);
    }
  }
  ::close(c.fd);
  m_conns.erase(it);
}

void SimServer::dropClient(uint32_t id) {
  auto it = m_clients.find(id);
  if (it == m_clients.end()) return;
  // Both numbers are copied first, because closing one connection may erase the client's entry and
  // with it the iterator.
  const int s = it->second.sendConn, r = it->second.recvConn;
  if (s) closeConn(s, "dropped");
  if (r) closeConn(r, "dropped");
}

void SimServer::readFrom(Conn& c) {
  unsigned char buf[16384];
  const int no = c.no;
  for (;;) {
    const long n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n == 0) {
      closeConn(no, "peer closed");
      return;
    }
    if (n < 0) {
      // The first two codes mean there is nothing to read now, the third that a signal came in
      // between. None of them ends the connection, and poll reports it again when data is there.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) closeConn(no, std::strerror(errno));
      return;
    }
    const bool drained = static_cast<size_t>(n) < sizeof buf;
    if (!feed(c, buf, static_cast<size_t>(n))) return;
    // A short read took all there was: asking again would only answer "nothing
    // more" and cost each frame a second system call. Whatever arrives later
    // (the peer's close too) wakes the poll loop again.
    if (drained) return;
  }
}

// Splits a run of bytes into frames and acts on each. The decoder belongs to the connection, so a
// frame may be spread over several reads and one read may hold several frames. False means stop:
// the connection is closed or closing, the bytes left over are dropped, and c may no longer exist.
bool SimServer::feed(Conn& c, const unsigned char* bytes, size_t n) {
  const int no = c.no;
  size_t pos = 0;
  while (pos < n) {
    size_t used = 0;
    const auto st = c.decoder.Feed(bytes + pos, n - pos, &used);
    pos += used;
    if (st == obrFrameDecoder::kTooLarge) {
      closeConn(no, "frame too large");
      return false;
    }
    if (st == obrFrameDecoder::kFrame) {
      // The number is looked up before c is read again, since c is valid only as long as the map
      // holds it.
      onFrame(c, c.decoder.TakePayload());
      // The frame closed it (a reader's connection stays until its thread ends).
      if (!m_conns.count(no) || !c.closeWhy.empty()) return false;
    }
  }
  return true;
}

void SimServer::wakeLoop() {
  const char b = 1;
  if (::write(m_wake[1], &b, 1) < 0) {
    // Full: the loop has not drained it yet and will wake anyway.
  }
}

// Called by the loop with the lock held, so the new thread can not touch the Conn before the loop
// lets go. The socket becomes blocking because the thread is to sleep in recv; if that can not be
// set, the loop just keeps reading it.
void SimServer::startReader(Conn& c) {
  const int flags = ::fcntl(c.fd, F_GETFL);
  if (flags < 0 || ::fcntl(c.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return;  // stays with the loop
  c.reader = true;
  // Signals go to the loop, whose poll they interrupt.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits the mask of the one that starts it, so signals are blocked around the
  // start and the loop's own mask is put back after it.
  pthread_sigmask(SIG_SETMASK, &all, &old);
  m_readers.emplace(c.no, std::thread(&SimServer::readerLoop, this, c.no, c.fd));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void SimServer::readerLoop(int no, int fd) {
  unsigned char buf[16384];
  for (;;) {
    const long n = ::recv(fd, buf, sizeof buf, 0);
    // Saved before the lock is taken, because locking may change errno.
    const int err = errno;
    if (n < 0 && err == EINTR) continue;
    // Taken only after recv has returned: the thread waits for data without the lock, so a quiet
    // client holds up nobody.
    std::lock_guard<std::mutex> lock(m_mutex);
    Conn& c = *m_conns.at(no);  // only this thread takes it out of the map
    if (n > 0 && c.closeWhy.empty() && feed(c, buf, static_cast<size_t>(n))) {
      if (m_outPending) wakeLoop();
      continue;
    }
    if (m_outPending) wakeLoop();
    // A copy, since closeConn destroys the Conn that holds closeWhy. A reason noted by someone
    // else comes first; the end of the receive is then only its result.
    const std::string why = !c.closeWhy.empty() ? c.closeWhy : n == 0 ? "peer closed" : std::strerror(err);
    // Cleared first, or closeConn would only shut the socket again and leave the connection in the
    // map.
    c.reader = false;
    closeConn(no, why.c_str());
    // A thread can not join itself, so it leaves its number for the loop to do so.
    m_finishedReaders.push_back(no);
    return;
  }
}

void SimServer::onFrame(Conn& c, const Bytes& payload) {
  if (c.role == Role::Pending)
    onHandshake(c, payload);
  else if (c.role == Role::Send)
    onCommand(c, payload);
  else
    log("frame " + describe(c) + " unexpected on the receive connection: " + HexText(payload.data(), payload.size()));
}

// Handles the frames of a connection that has no role yet. A refusal leaves the role as it is, so
// the client may try again on the same connection.
void SimServer::onHandshake(Conn& c, const Bytes& payload) {
  obrString text(reinterpret_cast<const char*>(payload.data()), payload.size());
  text.SetDeCrypt("");
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.erase(nul);

  if (text.compare(0, 2, "||") == 0) {
    // Receive connection: "||ID|description".
    obrArray<obrString> parts;
    // "||7|panel" gives the parts "7" and "panel". The id must come from an earlier login on
    // another connection, and each client can have one receive connection at a time: a second is
    // refused like an unknown id.
    obrString(text.substr(2)).GetSplit(&parts, "|");
    const uint32_t id = parts.empty() ? 0 : static_cast<uint32_t>(obrString::AsULong(parts[0], 10));
    const std::string system = parts.size() > 1 ? parts[1] : "";
    auto it = m_clients.find(id);
    if (it == m_clients.end() || it->second.recvConn) {
      log("handshake " + describe(c) + " id=" + std::to_string(id) + " -> refused (unknown id)");
      sendCode(c, cmdAuthFailed);
      return;
    }
    // Only clients with a receive connection count, so a login alone takes no place. With a limit
    // of 8 the ninth session is refused, while its login stays valid for a later try.
    unsigned sessions = 0;
    for (auto& kv : m_clients) sessions += kv.second.recvConn != 0;
    if (sessions >= m_opt.maxClients) {
      log("handshake " + describe(c) + " id=" + std::to_string(id) + " -> max connections");
      sendCode(c, cmdMaxConnections);
      return;
    }
    c.role = Role::Recv;
    c.clientId = id;
    it->second.recvConn = c.no;
    log("handshake " + describe(c) + " system=\"" + printable(system) + "\" -> accepted");
    sendCode(c, cmdAuthAccepted);
    log("session client=" + std::to_string(id) + " user=" + it->second.user + " ready");
    return;
  }

  // Send connection: "user|password". The password is checked, never logged.
  const size_t bar = text.find('|');
  // Split at the first bar only, so a password may contain bars: "user|a|b" means password "a|b".
  // Without a bar the whole text is the name and the password is empty.
  const std::string user = bar == std::string::npos ? text : text.substr(0, bar);
  const std::string password = bar == std::string::npos ? "" : text.substr(bar + 1);
  auto u = m_users.find(user);
  // An unknown name and a wrong password get the same answer, so a client can not tell which it
  // was.
  if (u == m_users.end() || u->second.password != password) {
    log("login " + describe(c) + " user=" + printable(user) + " -> authentication failed");
    sendCode(c, cmdAuthFailed);
    return;
  }
  if (u->second.disabled) {
    log("login " + describe(c) + " user=" + user + " -> disabled");
    sendCode(c, cmdAuthRequest);
    return;
  }
  const uint32_t id = m_nextClient++;
  c.role = Role::Send;
  c.clientId = id;
  // The client starts with its send connection only; the 0 is filled in when the receive
  // connection comes with this id.
  m_clients[id] = Client{user, c.no, 0};
  Bytes idBytes;
  obrPutU32(idBytes, id);
  log("login " + describe(c) + " user=" + user + " -> accepted");
  sendCode(c, cmdAuthAccepted, idBytes);
}

// A payload is a 16-bit code and the command's data. In the switch, return means the command was
// dealt with, and break means its data was too short, which leads to the log line at the end.
void SimServer::onCommand(Conn& c, const Bytes& payload) {
  uint16_t code = 0;
  if (!obrReadU16(payload.data(), payload.size(), 0, &code)) {
    log("frame " + describe(c) + " short payload " + HexText(payload.data(), payload.size()));
    return;
  }
  const unsigned char* p = payload.data() + 2;
  const size_t n = payload.size() - 2;
  uint32_t word = 0;
  // Several commands start with a 32-bit word. With fewer than 4 bytes hasWord is false, and the
  // commands that need the word refuse the frame; the others ignore it.
  const bool hasWord = obrReadU32(p, n, 0, &word);
  // Made when it is logged: a change's echo leaves before any of it.
  const auto line = [&] { return "frame " + describe(c) + " cmd=" + std::to_string(code) + " " + commandName(code); };
  // Quiet, a well-formed command makes no line (nor its text); a malformed or
  // unknown one is still logged.
  const bool logFrame = !m_opt.quiet;
  // Answers go to the client's other connection. If that is not there the answer is dropped,
  // though the command itself is still carried out.
  Conn* reply = receiverOf(c.clientId);

  switch (code) {
    case cmdHeartBeat:
      if (logFrame) log(line());
      return;
    case cmdParameterChange: {
      if (!hasWord) break;
      // The echo carries the sid and the value as they came, and it leaves
      // before the value is kept and the log line is written: a change's round
      // trip does not wait for either, nor for whoever reads the log.
      Bytes rest(p, p + n);
      if (!m_holdEchoes) toAllReceivers(cmdParameterChange, rest);
      // The word was checked above, so at least 4 bytes are there. In a payload of 10 bytes, 2 are
      // the code, 4 the sid and 4 the value; an empty value is allowed.
      Bytes value(p + 4, p + n);
      m_values[word] = value;
      if (logFrame) log(line() + " sid=" + std::to_string(word) + " value=" + HexText(value.data(), value.size()));
      if (m_holdEchoes) {
        m_heldEchoes.push_back(std::move(rest));
        log("echo held sid=" + std::to_string(word));
      }
      // What follows from it in the simulated home (a scene's lights, a
      // shutter setting off) goes out after the echo.
      if (m_home) publish(m_home->Apply(static_cast<int>(word), value.data(), value.size(), nowMs()));
      return;
    }
    case cmdGetParameterValue: {
      if (!hasWord) break;
      if (logFrame) log(line() + " sid=" + std::to_string(word));
      Bytes rest;
      obrPutU32(rest, word);
      auto v = m_values.find(word);
      // For a sid without a value the answer still goes out, with the sid and nothing after it.
      if (v != m_values.end()) rest.insert(rest.end(), v->second.begin(), v->second.end());
      if (reply) sendCode(*reply, cmdParameterValue, rest);
      return;
    }
    case cmdDateTime:
    case cmdVersion:
    case cmdProduct: {
      if (logFrame) log(line());
      std::string text = code == cmdVersion ? m_opt.version : code == cmdProduct ? m_opt.product : "";
      if (code == cmdDateTime) {
        text = obrTime::GetDateTime();
        if (!text.empty() && text.back() == '\n') text.pop_back();
      }
      Bytes rest(text.begin(), text.end());
      rest.push_back(0);
      if (reply) sendCode(*reply, code, rest);
      return;
    }
    case cmdType: {
      if (logFrame) log(line());
      Bytes rest;
      obrPutU32(rest, static_cast<uint32_t>(m_opt.type));
      if (reply) sendCode(*reply, cmdType, rest);
      return;
    }
    case cmdData: {
      if (!hasWord) break;
      if (logFrame) log(line() + " kind=" + std::to_string(word));
      if (word != 1) {
        log("no data block of kind " + std::to_string(word));
        return;
      }
      if (m_withholdInterface) {
        log("interface withheld");
        return;
      }
      // Read afresh for each request, so an edited file is served without "reload". If it can not
      // be read, the text loaded before is sent.
      if (!loadInterface()) log("can not read interface file " + m_opt.interfaceFile);
      Bytes block;
      obrPutU32(block, word);
      block.insert(block.end(), m_interface.begin(), m_interface.end());
      // Runs over the whole block, the kind word included, so it has to come after both parts are
      // in place.
      obrString::DataCrypt(block.data(), block.size(), "");
      if (reply) sendCode(*reply, cmdData, block);
      return;
    }
    case cmdApplication: {
      const char* s = reinterpret_cast<const char*>(p);
      // The text ends at the first zero byte or, without one, at the end of the payload; the
      // search never goes past n.
      const void* nul = std::memchr(s, 0, n);
      const std::string text(s, nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : n);
      if (logFrame) log(line() + " text=\"" + printable(text) + "\"");
      return;
    }
    default:
      log(line() + " payload=" + HexText(payload.data(), payload.size()));
      return;
  }
  log(line() + " short payload " + HexText(payload.data(), payload.size()));
}

void SimServer::onControl(const std::string& raw) {
  std::istringstream words(raw);
  std::string cmd;
  if (!(words >> cmd)) return;
  std::string arg;
  // Collects the ids first and returns them as a list, because dropping a client can erase it from
  // m_clients during the walk. An id that matches nobody gives an empty list, and the command then
  // does nothing.
  auto targets = [&](const std::string& which) {
    std::vector<uint32_t> ids;
    for (auto& kv : m_clients)
      if (which == "all" || which == std::to_string(kv.first)) ids.push_back(kv.first);
    return ids;
  };
  log("control " + raw);
  if (cmd == "info") {
    int sev = 0;
    words >> sev;
    std::string text;
    std::getline(words, text);
    // getline keeps the space after the number: "info 2 Hello there" leaves " Hello there". Just
    // that one space is cut, so further ones reach the client.
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    Bytes rest;
    obrPutU32(rest, static_cast<uint32_t>(sev));
    rest.insert(rest.end(), text.begin(), text.end());
    rest.push_back(0);
    toAllReceivers(cmdInfo, rest);
  } else if (cmd == "flood") {
    // "flood SEV N TEXT": N notices in one burst, TEXT followed by each one's number.
    int sev = 0;
    long count = 0;
    words >> sev >> count;
    std::string text;
    std::getline(words, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    for (long i = 1; i <= count; ++i) {
      Bytes rest;
      obrPutU32(rest, static_cast<uint32_t>(sev));
      const std::string one = text + " " + std::to_string(i);
      rest.insert(rest.end(), one.begin(), one.end());
      rest.push_back(0);
      toAllReceivers(cmdInfo, rest);
    }
    log("flood sent " + std::to_string(count));
  } else if (cmd == "reload") {
    loadInterface();
    toAllReceivers(cmdReload, {});
  } else if (cmd == "shutdown") {
    // Only tells the clients; the server itself runs on until "quit" or a signal.
    toAllReceivers(cmdServerTerminated, {});
  } else if (cmd == "drop") {
    words >> arg;
    for (uint32_t id : targets(arg.empty() ? "all" : arg)) dropClient(id);
  } else if (cmd == "stall") {
    words >> arg;
    // The start of a frame that never ends: a length byte announcing more than follows.
    for (uint32_t id : targets(arg.empty() ? "all" : arg))
      if (Conn* r = receiverOf(id)) {
        // Put into the output directly, since sendFrame would wrap the bytes as a complete frame.
        r->out.insert(r->out.end(), {0x06, 0x08, 0x00});
        flush(*r);
        r->stalled = true;
      }
  } else if (cmd == "hold") {
    // Keeps the echoes of clients' changes back (a slow server), so a client's
    // waiting state can be seen; "hold off" sends them all, in order.
    words >> arg;
    m_holdEchoes = arg != "off";
    if (!m_holdEchoes) {
      for (const Bytes& rest : m_heldEchoes) toAllReceivers(cmdParameterChange, rest);
      m_heldEchoes.clear();
    }
  } else if (cmd == "interface") {
    // "interface off": logins still succeed, but requests for the interface
    // description go unanswered (a server that stops half-way); "on" again.
    words >> arg;
    m_withholdInterface = arg == "off";
  } else if (cmd == "heartbeats") {
    words >> arg;
    m_heartbeats = arg != "off";
  } else if (cmd == "set") {
    std::string sid, hex;
    Bytes v;
    if (!(words >> sid >> hex) || !ParseHexText(hex, v)) {
      log("control error: set SID HEX");
      return;
    }
    const uint32_t id = static_cast<uint32_t>(std::strtoul(sid.c_str(), nullptr, 10));
    // Clients see this as an ordinary change, but it is not handed to the simulated home, so no
    // scenario reaction follows from it.
    m_values[id] = v;
    Bytes rest;
    obrPutU32(rest, id);
    rest.insert(rest.end(), v.begin(), v.end());
    toAllReceivers(cmdParameterChange, rest);
  } else if (cmd == "raw") {
    // The bytes are framed as they stand, with no command code added, so the hex has to begin with
    // one to be understood; this allows malformed commands to be tried.
    Bytes payload;
    if (!(words >> arg) || !ParseHexText(arg, payload)) {
      log("control error: raw HEX");
      return;
    }
    for (auto& kv : m_clients)
      if (Conn* r = receiverOf(kv.first)) sendFrame(*r, payload);
  } else if (cmd == "clients") {
    for (auto& kv : m_clients)
      log("client " + std::to_string(kv.first) + " user=" + kv.second.user +
          (kv.second.recvConn ? " session" : " logging-in"));
  } else if (cmd == "quit") {
    m_quit = true;
  } else {
    log("control error: unknown command " + cmd);
  }
}

int SimServer::Run() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);
  bool stdinOpen = true;
  uint64_t lastBeat = nowMs();
  // Kept across rounds: a round allocates nothing for its poll set.
  std::vector<pollfd> fds;
  // Runs parallel to fds and tells whose descriptor each is: 0 the listener, -2 the wake pipe, -1
  // standard input, otherwise a connection's number. The two must be filled in step.
  std::vector<int> nos;
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_quit && !gStop) {
    for (int no : m_finishedReaders) {
      // Joining with the lock held can not deadlock: a thread adds its number under the lock and
      // does not take the lock again after that.
      m_readers[no].join();
      m_readers.erase(no);
    }
    m_finishedReaders.clear();
    fds.clear();
    nos.clear();
    fds.push_back({m_listen, POLLIN, 0});
    nos.push_back(0);
    fds.push_back({m_wake[0], POLLIN, 0});
    nos.push_back(-2);
    if (stdinOpen) {
      fds.push_back({0, POLLIN, 0});
      nos.push_back(-1);
    }
    m_outPending = false;  // every waiting output is in this round's set
    for (auto& kv : m_conns) {
      if (kv.second->reader) continue;
      short ev = POLLIN;
      if (!kv.second->out.empty()) ev |= POLLOUT;
      fds.push_back({kv.second->fd, ev, 0});
      nos.push_back(kv.first);
    }
    // At most 200 ms, so the simulated home moves on and a stop signal that arrived just before
    // poll is noticed soon. A shorter heartbeat period shortens the wait: 50 gives 50, 10000 gives
    // 200.
    const int wait = m_opt.heartbeatMs ? static_cast<int>(std::min<uint64_t>(m_opt.heartbeatMs, 200)) : 200;
    lock.unlock();
    const int ready = ::poll(fds.data(), fds.size(), wait);
    const int err = errno;
    lock.lock();
    if (ready < 0 && err != EINTR) break;

    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      if (nos[i] == 0) {
        acceptOne();
      } else if (nos[i] == -2) {
        char b[64];
        while (::read(m_wake[0], b, sizeof b) > 0) {
        }
      } else if (nos[i] == -1) {
        char buf[4096];
        const long n = ::read(0, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {  // end of input (or none at all): serve on without control lines
          stdinOpen = false;
          if (m_opt.exitOnStdinEof) m_quit = true;
          continue;
        }
        // A read may end in the middle of a line; the part stays in the buffer until its newline
        // comes.
        m_stdinBuf.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = m_stdinBuf.find('\n')) != std::string::npos) {
          std::string line = m_stdinBuf.substr(0, nl);
          m_stdinBuf.erase(0, nl + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          onControl(line);
        }
      } else {
        // Looked up by number, not by a kept pointer: an earlier entry of this round, such as a
        // "drop" line, may have closed the connection.
        auto it = m_conns.find(nos[i]);
        if (it == m_conns.end()) continue;
        if (fds[i].revents & POLLOUT) flush(*it->second);
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) readFrom(*it->second);
        // Logged in, the send connection gets its reader (once its replies
        // have left: the loop no longer writes to it).
        it = m_conns.find(nos[i]);
        if (it != m_conns.end() && it->second->role == Role::Send && !it->second->reader && it->second->out.empty())
          startReader(*it->second);
      }
    }
    // The simulated home moves on its own time; it changes each value at
    // most once a second however often it is asked.
    if (m_home) publish(m_home->Advance(nowMs()));
    if (m_heartbeats && m_opt.heartbeatMs && nowMs() - lastBeat >= m_opt.heartbeatMs) {
      // Counted from now and not from when it was due, so a delayed round sends one heartbeat and
      // not a burst to catch up.
      lastBeat = nowMs();
      toAllReceivers(cmdHeartBeat, {});
    }
  }
  // The readers end as their connections are shut; the lock is theirs meanwhile.
  for (auto& kv : m_conns)
    if (kv.second->reader) closeConn(kv.first, "server stopping");
  // The threads need the lock to close their connections, so joining them while holding it would
  // never end.
  lock.unlock();
  for (auto& kv : m_readers) kv.second.join();
  lock.lock();
  m_readers.clear();
  log("stopped");
  return 0;
}
