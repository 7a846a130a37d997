/*
 * Describes a network connection purely through abstract methods, so code that holds an obrISocket
 * works with any implementation; it has no state of its own.
 */
#pragma once
// The socket interface of the server link.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/obrString.h"

namespace obrin {

class obrISocket {
 public:
  // Virtual, so that deleting an implementation through an obrISocket pointer runs the
  // implementation's destructor too.
  virtual ~obrISocket() = default;
  virtual bool Connect(const obrString& host, uint16_t port) = 0;
  virtual bool Close() = 0;
  virtual bool GetStatus(uint32_t mask) const = 0;
  virtual long Recv2(void* buf, size_t len, uint32_t waitMs) = 0;
  virtual long Recv2(void* buf, size_t len) = 0;
  virtual bool Recv(void* buf, size_t len) = 0;
  // Returns its bytes through a vector, so the caller need not know the size beforehand, unlike
  // with Recv and Recv2.
  virtual bool RecvNetData(std::vector<unsigned char>& out) = 0;
  virtual bool SendNetData(const void* data, size_t len) = 0;
  virtual bool Send(const void* data, size_t len) = 0;
  virtual bool SetRecvTimeOut(uint32_t ms) = 0;
  virtual bool SetSendTimeOut(uint32_t ms) = 0;
  virtual uint32_t GetRecvTimeOut() = 0;
  virtual uint32_t GetSendTimeOut() = 0;
  virtual obrString GetAddress() const = 0;
  virtual bool IsValid() const = 0;
  virtual bool SetKeepAlive(bool on) = 0;
  virtual bool GetKeepAlive() = 0;
  virtual bool IsReadyToRecv(uint32_t ms) = 0;
  virtual bool IsReadyToSend(uint32_t ms) = 0;
};

}  // namespace obrin
