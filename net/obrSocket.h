#pragma once
// A server-link connection: exact-length receives, frame reading and writing
// with time-outs, and logging of every failure.
//
// Frames are read through an obrFrameDecoder over a small read-ahead buffer.
// A plain time-out before the first byte of a frame keeps the connection; once
// a frame has begun, its rest must arrive within the frame time-out, and a
// stall, a close or an oversized frame part-way closes the connection (the
// stream could no longer be trusted).
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "net/VTCPSocket.h"
#include "net/obrCancel.h"
#include "net/obrConnectError.h"
#include "net/obrFrameDecoder.h"
#include "net/obrISocket.h"

namespace obrin {

class obrSocket : public obrISocket {
 public:
  typedef void (*ExternalCloseFn)(obrSocket* socket);
  enum Status : uint32_t { stOpen = 1 };

  obrSocket();
  ~obrSocket() override;
  obrSocket(const obrSocket&) = delete;
  obrSocket& operator=(const obrSocket&) = delete;

  bool Connect(const obrString& host, uint16_t port) override;
  bool Close() override;
  bool GetStatus(uint32_t mask) const override { return (m_status & mask) != 0; }
  long Recv2(void* buf, size_t len, uint32_t waitMs) override;
  long Recv2(void* buf, size_t len) override;
  bool Recv(void* buf, size_t len) override;
  bool RecvNetData(std::vector<unsigned char>& out) override;
  // As above, waiting at most waitMs for a frame's first byte (0: no limit)
  // instead of the receive time-out.
  bool RecvNetData(std::vector<unsigned char>& out, uint32_t waitMs);
  // The session reader's form (one thread, waitMs > 0): the wait for a frame's
  // first byte is the receive itself, bounded by waitMs through the socket's
  // own receive time-out, so a frame costs one system call instead of a poll
  // and a receive. The cancel signal does not end this wait: InterruptRead()
  // does. The rest of a frame that has begun is waited for as RecvNetData
  // does (there the cancel counts again).
  bool RecvNetDataBlocking(std::vector<unsigned char>& out, uint32_t waitMs);
  // Any thread: a RecvNetDataBlocking wait, now or later on this connection,
  // ends at once as if it timed out (no more data is read from it). Close
  // ends that.
  void InterruptRead();
  bool SendNetData(const void* data, size_t len) override;
  bool Send(const void* data, size_t len) override;
  bool SetRecvTimeOut(uint32_t ms) override;
  bool SetSendTimeOut(uint32_t ms) override;
  uint32_t GetRecvTimeOut() override;
  uint32_t GetSendTimeOut() override;
  obrString GetAddress() const override;
  bool IsValid() const override { return GetStatus(stOpen); }
  bool SetKeepAlive(bool on) override;
  bool GetKeepAlive() override;
  bool IsReadyToRecv(uint32_t ms) override;
  bool IsReadyToSend(uint32_t ms) override;

  virtual void OnExternallyClose();
  void SetExternalCloseCallback(ExternalCloseFn fn) { m_onExternalClose = fn; }

  // The frame cap of this connection (tests use a small one).
  void SetMaxFramePayload(size_t bytes) { m_decoder = obrFrameDecoder(bytes); }
  // While the signal is raised, connects and waits for data end at once as if
  // they timed out: the owner can stop a reader that waits out a long frame
  // time-out, or an attempt to connect.
  void SetCancel(const obrCancel* cancel) { m_cancel = cancel; }
  // Why the last Connect failed (kNone after a success).
  ConnectError LastConnectError() const { return m_tcp ? m_tcp->GetConnectError() : ConnectError::kOther; }
  bool LastConnectFailedInLookup() const { return m_tcp && m_tcp->FailedInLookup(); }
  bool SetNoDelay(bool on) { return m_tcp && m_tcp->SetNoDelay(on); }
  // Writes what the socket takes now, without waiting: the bytes written, or
  // -1 when it took nothing (full, or failed; a blocking Send reports which).
  long SendNow(const void* data, size_t len);
  // Why the last receive gave no frame, in words for the log: "timed out",
  // "the server closed the connection", the system's error of a failed
  // receive, or an oversized frame. Only what happened: a time-out is never
  // called a close, whoever closed the socket after it.
  obrString ReadFailure() const;
  bool LastReadTimedOut() const { return m_readEnd == ReadEnd::kTimedOut; }

 private:
  enum class ReadEnd { kNone, kTimedOut, kPeerClosed, kFailed, kTooLarge };
  bool pendingEmpty() const { return m_rxPos >= m_rxLen; }
  bool recvFrame(std::vector<unsigned char>& out, uint32_t waitMs, bool blocking);
  // Reads what the peer has into the read-ahead buffer. 1: got bytes; 0: the
  // peer closed (already handled); -1: time-out or error (connection kept).
  int fill(uint32_t waitMs, bool midFrame);
  // The same, waiting in the receive itself (see RecvNetDataBlocking).
  int fillBlocking(uint32_t waitMs);
  // What one receive into the read-ahead buffer returned (n, with errno).
  int took(long n, bool midFrame);
  // Waits until readable (waitMs 0: no limit); false on time-out or cancel.
  // The wait is one poll() on the socket and the cancel descriptor: an idle
  // reader sleeps until data, a close or a cancel, never on a polling period.
  bool waitReadable(uint32_t waitMs);
  void peerClosed();

  ReadEnd m_readEnd = ReadEnd::kNone;
  int m_readErrno = 0;  // for kFailed
  ExternalCloseFn m_onExternalClose = nullptr;
  const obrCancel* m_cancel = nullptr;
  uint32_t m_status = 0;
  std::unique_ptr<VTCPSocket> m_tcp;
  uint32_t m_recvTimeoutMs = 0;
  obrFrameDecoder m_decoder;
  std::vector<unsigned char> m_rx;
  size_t m_rxPos = 0, m_rxLen = 0;
  uint32_t m_kernelRecvMs = 0;  // the receive time-out the system holds now (0: none)
  // A blocking reader's descriptor, published for InterruptRead; Close takes
  // it back before the descriptor is closed, so a shutdown never reaches a
  // descriptor number that was reused.
  std::mutex m_interruptMutex;
  int m_readFd = -1;           // under m_interruptMutex
  bool m_interrupted = false;  // under m_interruptMutex
};

}  // namespace obrin
