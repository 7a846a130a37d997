#include "net/obrSocket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "net/obrError.h"
#include "net/obrLimits.h"
#include "net/obrNetDataMessage.h"

namespace obrin {

namespace {
constexpr size_t kReadAhead = 64 * 1024;
// A blocking reader's wait may end this much later than asked before the
// system's receive time-out is set anew: a session reader asks for a little
// less each frame (the watchdog counts from the last frame), and one system
// call a frame to follow that would double the cost of reading it.
constexpr uint32_t kWaitSlackMs = 10;
}  // namespace

obrSocket::obrSocket() : m_tcp(new (std::nothrow) VTCPSocket(false)) {
  if (!m_tcp) OBR_LOG(eOutOfMemory, "Can not allocate memory for the VTCPSocket");
}

obrSocket::~obrSocket() {
  if (!Close()) OBR_LOG(eFailed, "Closing socket");
}

bool obrSocket::Connect(const obrString& host, uint16_t port) {
  if (!Close()) {
    OBR_LOG(eFailed, "Closing socket");
    return false;
  }
  if (!m_tcp) return false;
  m_kernelRecvMs = 0;  // a new socket: no receive time-out yet
  const bool ok =
      m_tcp->Connect(host.c_str(), port, obrTimeLimits::Current().connectMs, m_cancel ? m_cancel->Fd() : -1);
  if (!ok) OBR_LOG(eFailed, "Connecting to " + host + " " + m_tcp->GetErrorString());
  // Open after every attempt, so that Close releases whatever was made.
  m_status |= stOpen;
  return ok;
}

bool obrSocket::Close() {
  {
    // The descriptor is about to go: no interrupt may reach its number now,
    // and the next connection starts uninterrupted.
    std::lock_guard<std::mutex> l(m_interruptMutex);
    m_readFd = -1;
    m_interrupted = false;
  }
  if (!IsValid() || !m_tcp) return true;
  if (!m_tcp->Disconnect()) {
    OBR_LOG(eFailed, "Closing socket " + GetAddress());
    return false;
  }
  m_status &= ~static_cast<uint32_t>(stOpen);
  m_rxPos = m_rxLen = 0;
  m_decoder.Reset();
  return true;
}

obrString obrSocket::ReadFailure() const {
  switch (m_readEnd) {
    case ReadEnd::kTimedOut:
      return "timed out";
    case ReadEnd::kPeerClosed:
      return "the server closed the connection";
    case ReadEnd::kFailed: {
      char buf[200];
      return obrString(::strerror_r(m_readErrno, buf, sizeof buf));
    }
    case ReadEnd::kTooLarge:
      return "a frame over the size limit";
    case ReadEnd::kNone:
      break;
  }
  return IsValid() ? "no data" : "the connection is closed";
}

void obrSocket::OnExternallyClose() {
  OBR_LOG(eSuccess, "The socket closed connection externally.");
}

void obrSocket::peerClosed() {
  m_readEnd = ReadEnd::kPeerClosed;
  OnExternallyClose();
  if (m_onExternalClose) m_onExternalClose(this);
  Close();
}

long obrSocket::Recv2(void* buf, size_t len) {
  if (!IsValid() || !m_tcp) return 0;
  // Bytes read ahead for a frame are handed out first.
  if (!pendingEmpty()) {
    const size_t n = std::min(len, m_rxLen - m_rxPos);
    std::memcpy(buf, &m_rx[m_rxPos], n);
    m_rxPos += n;
    return static_cast<long>(n);
  }
  return m_tcp->Recv2(buf, len);
}

long obrSocket::Recv2(void* buf, size_t len, uint32_t waitMs) {
  if (!IsValid()) return 0;
  if (pendingEmpty() && !IsReadyToRecv(waitMs)) return 0;
  return Recv2(buf, len);
}

bool obrSocket::Recv(void* buf, size_t len) {
  if (!IsValid() || !m_tcp) {
    OBR_LOG(eFailed, "socket is not opened");
    return false;
  }
  char* p = static_cast<char*>(buf);
  size_t got = 0;
  for (;;) {
    if (pendingEmpty()) {
      // Once part of the block is in, its rest gets the frame time-out.
      const uint32_t t = got ? obrTimeLimits::Current().frameMs : m_recvTimeoutMs;
      if (t != 0 && !m_tcp->ReadyRecv(t)) {
        m_readEnd = ReadEnd::kTimedOut;
        break;
      }
    }
    const long n = Recv2(p + got, len - got);
    if (n == 0) {
      peerClosed();
      return false;
    }
    if (n < 0) {
      const int e = errno;
      m_readEnd = e == EAGAIN || e == EWOULDBLOCK ? ReadEnd::kTimedOut : ReadEnd::kFailed;
      m_readErrno = e;
      break;
    }
    got += static_cast<size_t>(n);
    if (got == len) return true;
  }
  if (got > 0) {
    OBR_LOG(eFailed, "Receiving from " + GetAddress() + ": " + ReadFailure() + " in the middle of a block");
    Close();
  }
  return false;
}

bool obrSocket::waitReadable(uint32_t waitMs) {
  if (!m_cancel || m_cancel->Fd() < 0) return waitMs == 0 || m_tcp->ReadyRecv(waitMs);
  using Clock = std::chrono::steady_clock;
  const auto due = Clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (m_cancel->Raised()) return false;
    int timeout = -1;
    if (waitMs != 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
      if (left <= 0) return false;
      timeout = static_cast<int>(left);
    }
    pollfd fds[2] = {{m_tcp->GetSocket(), POLLIN, 0}, {m_cancel->Fd(), POLLIN, 0}};
    const int n = ::poll(fds, 2, timeout);
    if (n < 0 && errno != EINTR) return false;
    if (n <= 0) continue;
    if (fds[1].revents & POLLIN) return false;
    // A hang-up or an error counts as readable: the receive reports it.
    if (fds[0].revents) return true;
  }
}

int obrSocket::fill(uint32_t waitMs, bool midFrame) {
  if (!waitReadable(waitMs)) {
    m_readEnd = ReadEnd::kTimedOut;  // or cancelled: the owner knows which
    return -1;
  }
  if (m_rx.size() < kReadAhead) m_rx.resize(kReadAhead);
  long n;
  do {
    n = m_tcp->RecvS(m_rx.data(), m_rx.size(), true);
  } while (n < 0 && errno == EINTR);
  return took(n, midFrame);
}

int obrSocket::fillBlocking(uint32_t waitMs) {
  // The cancel signal is not looked at: its other reasons (an attempt
  // cancelled while a new session starts) do not concern a session's reader,
  // which would only spin on it; InterruptRead is how the owner stops it.
  const bool fits = m_kernelRecvMs != 0 && m_kernelRecvMs >= waitMs && m_kernelRecvMs - waitMs <= kWaitSlackMs;
  if (!fits) {
    if (!m_tcp->SetRecvTimeOut(waitMs)) return fill(waitMs, false);
    m_kernelRecvMs = waitMs;
  }
  {
    std::lock_guard<std::mutex> l(m_interruptMutex);
    if (m_interrupted) return -1;
    m_readFd = m_tcp->GetSocket();
  }
  if (m_rx.size() < kReadAhead) m_rx.resize(kReadAhead);
  long n;
  do {
    n = m_tcp->RecvS(m_rx.data(), m_rx.size(), true);
  } while (n < 0 && errno == EINTR);
  if (n == 0) {
    // Our own interrupt shut the reading side: not the peer's close.
    std::lock_guard<std::mutex> l(m_interruptMutex);
    if (m_interrupted) {
      m_readEnd = ReadEnd::kTimedOut;
      return -1;
    }
  }
  return took(n, false);
}

void obrSocket::InterruptRead() {
  std::lock_guard<std::mutex> l(m_interruptMutex);
  m_interrupted = true;
  // The reading side only: nothing goes to the peer until the socket closes.
  if (m_readFd >= 0) ::shutdown(m_readFd, SHUT_RD);
}

int obrSocket::took(long n, bool midFrame) {
  if (n == 0) {
    peerClosed();
    return 0;
  }
  if (n < 0) {
    const int e = errno;
    if (e == EAGAIN || e == EWOULDBLOCK) {
      m_readEnd = ReadEnd::kTimedOut;  // mid-frame: the caller ends the connection
      return -1;
    }
    // A reset or a broken stream: nothing more can be read from it.
    m_readEnd = ReadEnd::kFailed;
    m_readErrno = e;
    OBR_LOG(eFailed, "Receiving from " + GetAddress() + " failed: " + ReadFailure());
    Close();
    return 0;
  }
  m_rxPos = 0;
  m_rxLen = static_cast<size_t>(n);
  return 1;
}

bool obrSocket::RecvNetData(std::vector<unsigned char>& out) {
  return RecvNetData(out, m_recvTimeoutMs);
}

bool obrSocket::RecvNetData(std::vector<unsigned char>& out, uint32_t waitMs) {
  return recvFrame(out, waitMs, false);
}

bool obrSocket::RecvNetDataBlocking(std::vector<unsigned char>& out, uint32_t waitMs) {
  return recvFrame(out, waitMs, waitMs != 0);
}

bool obrSocket::recvFrame(std::vector<unsigned char>& out, uint32_t waitMs, bool blocking) {
  out.clear();
  if (!IsValid() || !m_tcp) {
    OBR_LOG(eFailed, "socket is not opened");
    return false;
  }
  m_decoder.Reset();
  m_readEnd = ReadEnd::kNone;
  for (;;) {
    if (!pendingEmpty()) {
      size_t used = 0;
      const auto st = m_decoder.Feed(&m_rx[m_rxPos], m_rxLen - m_rxPos, &used);
      m_rxPos += used;
      if (st == obrFrameDecoder::kFrame) {
        out = m_decoder.TakePayload();
        return true;
      }
      if (st == obrFrameDecoder::kTooLarge) {
        m_readEnd = ReadEnd::kTooLarge;
        OBR_LOG(eFailed, "Frame from " + GetAddress() + " exceeds the size limit; closing the connection");
        Close();
        return false;
      }
      continue;
    }
    const bool midFrame = m_decoder.InFrame();
    const uint32_t wait = midFrame ? obrTimeLimits::Current().frameMs : waitMs;
    const int got = blocking && !midFrame ? fillBlocking(wait) : fill(wait, midFrame);
    if (got == 0) return false;  // closed
    if (got < 0) {
      if (midFrame) {
        // The rest of a frame that never came: the stream cannot be trusted
        // to be in step any more.
        OBR_LOG(eFailed,
                "Receiving from " + GetAddress() + ": timed out in the middle of a frame; closing the connection");
        Close();
      }
      return false;
    }
  }
}

bool obrSocket::Send(const void* data, size_t len) {
  if (!IsValid() || !m_tcp) return false;
  return m_tcp->Send(data, len);
}

long obrSocket::SendNow(const void* data, size_t len) {
  if (!IsValid() || !m_tcp) return -1;
  return m_tcp->SendNow(data, len);
}

bool obrSocket::SendNetData(const void* data, size_t len) {
  obrNetDataMessage m(data, len);
  if (!m.GetBuffer()) return false;
  return Send(m.GetBuffer(), m.GetSize());
}

bool obrSocket::SetRecvTimeOut(uint32_t ms) {
  if (!m_tcp || !m_tcp->SetRecvTimeOut(ms)) return false;
  m_recvTimeoutMs = m_kernelRecvMs = ms;
  return true;
}

bool obrSocket::SetSendTimeOut(uint32_t ms) {
  return m_tcp && m_tcp->SetSendTimeOut(ms);
}
uint32_t obrSocket::GetRecvTimeOut() {
  return m_tcp ? m_tcp->GetRecvTimeOut() : 0;
}
uint32_t obrSocket::GetSendTimeOut() {
  return m_tcp ? m_tcp->GetSendTimeOut() : 0;
}
obrString obrSocket::GetAddress() const {
  return m_tcp ? obrString(m_tcp->GetAddressString()) : obrString();
}
bool obrSocket::SetKeepAlive(bool on) {
  return m_tcp && m_tcp->SetKeepAlive(on);
}
bool obrSocket::GetKeepAlive() {
  return m_tcp && m_tcp->GetKeepAlive();
}

bool obrSocket::IsReadyToRecv(uint32_t ms) {
  if (!IsValid() || !m_tcp) return false;
  return !pendingEmpty() || m_tcp->ReadyRecv(ms);
}

bool obrSocket::IsReadyToSend(uint32_t ms) {
  return IsValid() && m_tcp && m_tcp->ReadySend(ms);
}

}  // namespace obrin
