/*
 * Wraps one IPv4 TCP descriptor for either role: Connect for a client, or Bind, Listen and Accept
 * for a server. The calls share m_fd, where 0 means that no socket is held. Sending goes through
 * SendS and receiving through RecvS, with looping versions on top that differ in how they treat
 * errors and partial transfers; SendNow alone goes straight to the system. System failures are
 * mostly kept as an operation code plus errno in m_lastOp and m_errno, which GetErrorString and
 * PrintError later turn into text.
 */
#include "net/VTCPSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "net/obrLimits.h"
#include "net/obrResolver.h"

namespace {

// Indexed by the Op value, so the order must match the enum in the header; the empty first entry
// stands for opNone.
const char* const kOpNames[] = {"",       "socket", "bind",   "listen", "accept", "connect",
                                "recive", "send",   "option", "select", "close",  "resolve"};

}  // namespace

VTCPSocket::VTCPSocket(bool create) {
  if (create) this->create();
}

VTCPSocket::~VTCPSocket() {
  Disconnect();
}

// Overwrites m_fd without closing what it held, so Connect disconnects first and Bind calls this
// only when m_fd is 0.
bool VTCPSocket::create() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd == 0) {
    // 0 means "no descriptor" here; never hold descriptor 0 as a socket.
    const int other = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
    ::close(fd);
    fd = other;
  }
  if (fd < 0) {
    record(opSocket);
    return false;
  }
#ifdef SO_NOSIGPIPE
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
  m_fd = fd;
  return true;
}

bool VTCPSocket::Connect(const char* host, uint16_t port) {
  return Connect(host, port, obrin::obrTimeLimits::Current().connectMs, -1);
}

// Takes the error as an argument because the close below may change errno. It closes directly
// instead of through Disconnect, whose own record could replace the operation that really failed.
bool VTCPSocket::failConnect(Op op, int err, obrin::ConnectError why) {
  m_lastOp = op;
  m_errno = err;
  m_connectError = why;
  if (m_fd) ::close(m_fd);
  m_fd = 0;
  m_connected = false;
  return false;
}

namespace {

obrin::ConnectError connectErrorOf(int err) {
  switch (err) {
    case ECONNREFUSED:
      return obrin::ConnectError::kRefused;
    case ETIMEDOUT:
      return obrin::ConnectError::kTimedOut;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
      return obrin::ConnectError::kNetworkUnreachable;
    case ECANCELED:
      return obrin::ConnectError::kCancelled;
    default:
      return obrin::ConnectError::kOther;
  }
}

}  // namespace

// The lookup and the connect share one deadline. The connect runs on a
// non-blocking descriptor and waits in poll() beside the cancel descriptor,
// so a Cancel ends it at once instead of after the system's own time-out.
bool VTCPSocket::Connect(const char* host, uint16_t port, uint32_t timeoutMs, int cancelFd) {
  using Clock = std::chrono::steady_clock;
  // An object can be reused: a socket still held is closed before the new attempt.
  if (m_fd) Disconnect();
  m_connectError = obrin::ConnectError::kOther;
  if (!host || !*host || port == 0) return false;
  // A fixed point in time, not a duration: with 5000 ms allowed and 3000 spent on the lookup, the
  // connect has 2000 left.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  m_addr = sockaddr_in{};
  m_addr.sin_family = AF_INET;
  m_addr.sin_port = htons(port);
  m_port = port;
  const obrin::obrLookup found = obrin::obrResolveIPv4(host, &m_addr.sin_addr, deadline, cancelFd);
  if (found.error != obrin::ConnectError::kNone) {
    m_resolveDetail = found.detail;
    // Clearing the address makes GetAddressString return an empty string after a failed lookup.
    m_addr = sockaddr_in{};
    return failConnect(opResolve, static_cast<int>(found.error), found.error);
  }
  if (!create()) {
    m_connectError = obrin::ConnectError::kOther;
    return false;
  }
  // The original flags are kept so that the descriptor can be made blocking again once connected.
  const int flags = ::fcntl(m_fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) != 0)
    return failConnect(opOption, errno, obrin::ConnectError::kOther);
  int rc;
  do {
    rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&m_addr), sizeof m_addr);
  } while (rc != 0 && errno == EINTR);
  // EINPROGRESS is the normal answer of a non-blocking connect and leads to the wait below; an rc
  // of 0 means it finished at once and skips the loop.
  if (rc != 0 && errno != EINPROGRESS) return failConnect(opConnect, errno, connectErrorOf(errno));
  while (rc != 0) {
    // Computed anew on each pass, so interrupted waits do not extend the deadline. The cast drops
    // fractions: 0.4 ms left becomes 0 and counts as timed out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return failConnect(opConnect, ETIMEDOUT, obrin::ConnectError::kTimedOut);
    pollfd fds[2] = {{m_fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
    const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failConnect(opSelect, errno, obrin::ConnectError::kOther);
    // Looked at before the socket, so a cancel wins when both become ready in the same poll.
    if (cancelFd >= 0 && (fds[1].revents & POLLIN))
      return failConnect(opConnect, ECANCELED, obrin::ConnectError::kCancelled);
    // Nothing happened on the socket; after a poll time-out the next pass finds no time left and
    // fails with ETIMEDOUT.
    if (fds[0].revents == 0) continue;
    // A failed connect also wakes the poll, so readiness alone proves nothing; SO_ERROR holds the
    // real outcome, 0 meaning connected.
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) return failConnect(opConnect, err, connectErrorOf(err));
    rc = 0;
  }
  // Later sends and receives count on a blocking descriptor, so failing to restore the flags fails
  // the whole connect.
  if (::fcntl(m_fd, F_SETFL, flags) != 0) return failConnect(opOption, errno, obrin::ConnectError::kOther);
  m_connectError = obrin::ConnectError::kNone;
  m_connected = true;
  return true;
}

// Succeeds when there is nothing to close, so repeated calls are harmless. Only a connected socket
// is shut down first, and m_fd is cleared even if close reports an error, so the number is not
// closed twice.
bool VTCPSocket::Disconnect() {
  if (!m_fd) return true;
  if (m_connected) ::shutdown(m_fd, SHUT_WR);
  const int rc = ::close(m_fd);
  if (rc != 0) record(opClose);
  m_fd = 0;
  m_connected = false;
  return rc == 0;
}

// Opens the socket if none is held. A null address keeps INADDR_ANY, meaning all interfaces, while
// text that is not a dotted IPv4 address is refused before bind is tried.
bool VTCPSocket::Bind(const char* address, uint16_t port) {
  if (port == 0) return false;
  if (!m_fd && !create()) return false;
  int one = 1;
  ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  m_addr = sockaddr_in{};
  m_addr.sin_family = AF_INET;
  m_addr.sin_port = htons(port);
  m_addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (address && ::inet_pton(AF_INET, address, &m_addr.sin_addr) != 1) return false;
  m_port = port;
  if (::bind(m_fd, reinterpret_cast<sockaddr*>(&m_addr), sizeof m_addr) != 0) {
    record(opBind);
    return false;
  }
  return true;
}

bool VTCPSocket::Listen(int backlog) {
  if (!m_fd) return false;
  if (::listen(m_fd, backlog) != 0) {
    record(opListen);
    return false;
  }
  return true;
}

// The caller owns the returned object and must delete it. It is built without a socket of its own,
// takes over the accepted descriptor, and carries the peer's address and port; this socket goes on
// listening.
VTCPSocket* VTCPSocket::Accept() {
  if (!m_fd) return nullptr;
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
  if (fd < 0) {
    record(opAccept);
    return nullptr;
  }
  auto* s = new VTCPSocket(false);
  s->m_fd = fd;
  s->m_addr = peer;
  s->m_port = ntohs(peer.sin_port);
  s->m_connected = true;
  return s;
}

long VTCPSocket::SendS(const void* data, size_t len) {
  m_lastOp = opSend;
  // MSG_NOSIGNAL: a write to a closed peer fails instead of raising SIGPIPE.
  long n = ::send(m_fd, data, len, MSG_NOSIGNAL);
  if (n < 0) record(opSend);
  return n;
}

// MSG_DONTWAIT affects this one call and leaves the descriptor blocking for the others. A full
// send buffer therefore gives -1 with EAGAIN in m_errno, and fewer bytes than asked may be taken.
long VTCPSocket::SendNow(const void* data, size_t len) {
  if (!m_fd) return -1;
  long n;
  do {
    n = ::send(m_fd, data, len, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0) record(opSend);
  return n < 0 ? -1 : n;
}

// Reports progress rather than plain success: if 300 of 1000 bytes went out before an error, it
// returns 300; the error value itself comes back only when nothing was sent.
long VTCPSocket::Send2(const void* data, size_t len) {
  const char* p = static_cast<const char*>(data);
  size_t sent = 0;
  while (sent < len) {
    long n = SendS(p + sent, len - sent);
    // SendS only reads errno when it records a failure, so the value is still valid here.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return sent == 0 ? n : static_cast<long>(sent);
    sent += static_cast<size_t>(n);
  }
  return static_cast<long>(sent);
}

bool VTCPSocket::Send(const void* data, size_t len) {
  if (!m_fd) return false;
  const char* p = static_cast<const char*>(data);
  size_t sent = 0;
  while (sent < len) {
    long n = SendS(p + sent, len - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Counts failures in a row, not in total: with retries at 2, the third consecutive failure gives
// up.
bool VTCPSocket::Send(const void* data, size_t len, int retries) {
  if (!m_fd) return false;
  const char* p = static_cast<const char*>(data);
  size_t sent = 0;
  int failures = 0;
  while (sent < len) {
    long n = SendS(p + sent, len - sent);
    if (n <= 0) {
      if (++failures > retries) return false;
      continue;
    }
    // Any progress restores the full allowance of retries.
    failures = 0;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// With remove false the bytes are only peeked at and stay queued, so the next receive returns them
// again.
long VTCPSocket::RecvS(void* buf, size_t size, bool remove) {
  m_lastOp = opRecv;
  long n = ::recv(m_fd, buf, size, remove ? 0 : MSG_PEEK);
  if (n < 0) record(opRecv);
  return n;
}

long VTCPSocket::Recv2(void* buf, size_t size) {
  char* p = static_cast<char*>(buf);
  long first;
  do {
    first = RecvS(p, size, true);
  } while (first < 0 && errno == EINTR);
  if (first <= 0) return first;
  size_t got = static_cast<size_t>(first);
  while (got < size) {
    long n = RecvS(p + got, size - got, true);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return 0;
    if (n < 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(got);
}

// True only when the buffer was filled completely; a peer that closes early makes it false, though
// part of the buffer may already be written.
bool VTCPSocket::Recv(void* buf, size_t size) {
  char* p = static_cast<char*>(buf);
  size_t got = 0;
  while (got < size) {
    long n = RecvS(p + got, size - got, true);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool VTCPSocket::Recv(void* buf, size_t size, int retries) {
  char* p = static_cast<char*>(buf);
  size_t got = 0;
  int failures = 0;
  while (got < size) {
    long n = RecvS(p + got, size - got, true);
    // An orderly close by the peer is final, so it is not retried as an error would be.
    if (n == 0) return false;
    if (n < 0) {
      if (++failures > retries) return false;
      continue;
    }
    failures = 0;
    got += static_cast<size_t>(n);
  }
  return true;
}

// A time-out returns false without recording anything, which leaves the last error as it was; only
// a failed poll records opSelect.
bool VTCPSocket::ready(uint32_t ms, bool forWrite) {
  if (!m_fd) return false;
  pollfd pfd{m_fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  int rc;
  do {
    rc = ::poll(&pfd, 1, static_cast<int>(ms));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    record(opSelect);
    return false;
  }
  // A hang-up or error counts as readable: the next receive reports it.
  return rc > 0;
}

bool VTCPSocket::ReadyRecv(uint32_t ms) {
  return ready(ms, false);
}
bool VTCPSocket::ReadySend(uint32_t ms) {
  return ready(ms, true);
}

bool VTCPSocket::setTimeout(int option, uint32_t ms) {
  // Zero is refused because the system reads a zero timeval as no time-out at all.
  if (!m_fd || ms == 0) return false;
  timeval tv{};
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
  tv.tv_sec = ms / 1000;
  tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
  if (::setsockopt(m_fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) {
    record(opOption);
    return false;
  }
  return true;
}

// Returns 0 when there is no socket, when the query fails, and also when no time-out is set.
uint32_t VTCPSocket::getTimeout(int option) {
  if (!m_fd) return 0;
  timeval tv{};
  socklen_t len = sizeof tv;
  if (::getsockopt(m_fd, SOL_SOCKET, option, &tv, &len) != 0) return 0;
  return static_cast<uint32_t>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

bool VTCPSocket::SetRecvTimeOut(uint32_t ms) {
  return setTimeout(SO_RCVTIMEO, ms);
}
bool VTCPSocket::SetSendTimeOut(uint32_t ms) {
  return setTimeout(SO_SNDTIMEO, ms);
}
uint32_t VTCPSocket::GetRecvTimeOut() {
  return getTimeout(SO_RCVTIMEO);
}
uint32_t VTCPSocket::GetSendTimeOut() {
  return getTimeout(SO_SNDTIMEO);
}

bool VTCPSocket::SetKeepAlive(bool on) {
  if (!m_fd) return false;
  int v = on ? 1 : 0;
  if (::setsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &v, sizeof v) != 0) {
    record(opOption);
    return false;
  }
  return true;
}

bool VTCPSocket::SetNoDelay(bool on) {
  if (!m_fd) return false;
  int v = on ? 1 : 0;
  if (::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) != 0) {
    record(opOption);
    return false;
  }
  return true;
}

bool VTCPSocket::GetKeepAlive() {
  if (!m_fd) return false;
  int v = 0;
  socklen_t len = sizeof v;
  return ::getsockopt(m_fd, SOL_SOCKET, SO_KEEPALIVE, &v, &len) == 0 && v != 0;
}

std::string VTCPSocket::GetAddressString() const {
  // The family stays zero until an address has been filled in by Connect, Bind or Accept.
  if (m_addr.sin_family != AF_INET) return std::string();
  char buf[INET_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET, &m_addr.sin_addr, buf, sizeof buf)) return std::string();
  return buf;
}

// The text lives in a buffer of this object, so the next call overwrites it and it ends with the
// object; longer text is cut to fit.
const char* VTCPSocket::GetErrorString() {
  if (m_lastOp == opResolve) {
    std::snprintf(m_errorText, sizeof m_errorText, "error number: %i\n%s", m_errno, m_resolveDetail.c_str());
  } else if (m_lastOp >= opSocket && m_lastOp <= opClose) {
    char sys[200];
    // This form of strerror_r may return a fixed string and leave the buffer untouched, so the
    // returned pointer is the one to print.
    const char* msg = ::strerror_r(m_errno, sys, sizeof sys);
    std::snprintf(m_errorText, sizeof m_errorText, "error number: %i\n%s", m_errno, msg);
  } else {
    std::snprintf(m_errorText, sizeof m_errorText, "no error\n");
  }
  return m_errorText;
}

void VTCPSocket::PrintError() {
  if (m_lastOp == opResolve) {
    std::printf("%s\n", m_resolveDetail.c_str());
  } else if (m_lastOp >= opSocket && m_lastOp <= opClose) {
    std::printf("error number: %i\n", m_errno);
    // Flushed so that this line comes out before the one perror writes to stderr.
    std::fflush(stdout);
    // The stored code is put back because perror reads errno, which the printing above may have
    // changed.
    errno = m_errno;
    std::perror(kOpNames[m_lastOp]);
  } else {
    std::printf("no error\n");
  }
}
