#pragma once
// A cancel signal that a blocking wait on a socket can watch: raised for one
// or more reasons, it makes its descriptor readable, so a poll() on the
// socket and this descriptor ends at once, without a polling period. It stays
// raised until every reason is lowered again.
#include <atomic>
#include <cstdint>
#include <mutex>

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
  std::mutex m_mutex;  // keeps the reasons and the descriptor's readiness in step
  std::atomic<uint32_t> m_reasons{0};
  int m_fd = -1;
};

}  // namespace obrin
