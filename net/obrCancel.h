#pragma once
// A cancel signal that a blocking wait on a socket can watch: raised for one
// or more reasons, it makes its descriptor readable, so a poll() on the
// socket and this descriptor ends at once, without a polling period. It stays
// raised until every reason is lowered again.
#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace obrin {

class obrCancel {
 public:
  obrCancel();
  ~obrCancel();
  obrCancel(const obrCancel&) = delete;
  obrCancel& operator=(const obrCancel&) = delete;

  // Any thread.
  void Raise(uint32_t reason);
  void Lower(uint32_t reason);
  bool Raised() const { return m_reasons.load(std::memory_order_acquire) != 0; }
  bool Raised(uint32_t reason) const { return (m_reasons.load(std::memory_order_acquire) & reason) != 0; }
  // Readable while raised; -1 if the descriptor could not be made (then only
  // Raised() tells, and waits are not ended early).
  int Fd() const { return m_fd; }

 private:
  // Keeps the reasons and the descriptor's readiness in step. A plain POSIX
  // mutex, destroyed with the object: std::mutex never tells the thread
  // checker it is gone, and a later mutex at the same address (the next
  // client on a stack) would inherit its lock order.
  pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
  std::atomic<uint32_t> m_reasons{0};
  int m_fd = -1;
};

}  // namespace obrin
