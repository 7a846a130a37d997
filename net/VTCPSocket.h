#pragma once
// A thin IPv4 TCP socket over POSIX: connect or listen/accept, time-outs,
// readiness waits, and the error text of the last system call.
#include <netinet/in.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/obrConnectError.h"

class VTCPSocket {
 public:
  // Codes of the last system call attempted; PrintError names them.
  enum Op {
    opNone = 0,
    opSocket,
    opBind,
    opListen,
    opAccept,
    opConnect,
    opRecv,
    opSend,
    opOption,
    opSelect,
    opClose,
    opResolve  // the host name was not found; the error is the resolver's code
  };

  explicit VTCPSocket(bool create = false);
  ~VTCPSocket();
  VTCPSocket(const VTCPSocket&) = delete;
  VTCPSocket& operator=(const VTCPSocket&) = delete;

  // Resolves the host (a dotted address needs no lookup) and connects, both
  // within the connect time-out. The second form takes the time-out, and a
  // descriptor that, once readable, ends the attempt at once (-1: none).
  bool Connect(const char* host, uint16_t port);
  bool Connect(const char* host, uint16_t port, uint32_t timeoutMs, int cancelFd);
  // Why the last Connect failed (kNone after a success).
  obrin::ConnectError GetConnectError() const { return m_connectError; }
  // True when the last Connect failed in the name lookup, not the connect.
  bool FailedInLookup() const { return m_lastOp == opResolve; }
  // Small frames leave at once instead of waiting for more (Nagle off).
  bool SetNoDelay(bool on);
  bool Disconnect();
  bool Bind(const char* address, uint16_t port);
  bool Listen(int backlog);
  VTCPSocket* Accept();

  bool Send(const void* data, size_t len);
  bool Send(const void* data, size_t len, int retries);
  long SendS(const void* data, size_t len);
  long Send2(const void* data, size_t len);
  // One send that never blocks: the bytes taken, or -1.
  long SendNow(const void* data, size_t len);
  long Recv2(void* buf, size_t size);
  long RecvS(void* buf, size_t size, bool remove);
  bool Recv(void* buf, size_t size);
  bool Recv(void* buf, size_t size, int retries);

  bool ReadyRecv(uint32_t ms);
  bool ReadySend(uint32_t ms);
  bool SetRecvTimeOut(uint32_t ms);
  bool SetSendTimeOut(uint32_t ms);
  uint32_t GetRecvTimeOut();
  uint32_t GetSendTimeOut();
  bool SetKeepAlive(bool on);
  bool GetKeepAlive();

  std::string GetAddressString() const;
  const char* GetErrorString();
  void PrintError();

  int GetSocket() const { return m_fd; }
  uint16_t GetPort() const { return m_port; }
  const sockaddr_in& GetAddress() const { return m_addr; }
  int GetError() const { return m_errno; }

 private:
  bool create();
  void record(Op op) {
    m_lastOp = op;
    m_errno = errno;
  }
  bool setTimeout(int option, uint32_t ms);
  uint32_t getTimeout(int option);
  bool ready(uint32_t ms, bool forWrite);
  bool failConnect(Op op, int err, obrin::ConnectError why);

  char m_errorText[256] = {};
  std::string m_resolveDetail;  // the resolver's words when m_lastOp is opResolve
  obrin::ConnectError m_connectError = obrin::ConnectError::kNone;
  bool m_connected = false;
  Op m_lastOp = opNone;
  int m_errno = 0;
  int m_fd = 0;  // 0: none (as the rest of the link expects)
  sockaddr_in m_addr{};
  uint16_t m_port = 0;
};
