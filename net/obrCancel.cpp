/*
 * Couples a set of reason bits to the readiness of an eventfd: setting the first bit writes to the
 * descriptor, clearing the last one reads it empty, and a mutex makes each such pair a single
 * step.
 */
#include "net/obrCancel.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace obrin {

obrCancel::obrCancel() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

obrCancel::~obrCancel() {
  if (m_fd >= 0) ::close(m_fd);
  pthread_mutex_destroy(&m_mutex);
}

namespace {

class Hold {
 public:
  explicit Hold(pthread_mutex_t& m) : m_(m) { pthread_mutex_lock(&m_); }
  ~Hold() { pthread_mutex_unlock(&m_); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  pthread_mutex_t& m_;
};

}  // namespace

void obrCancel::Raise(uint32_t reason) {
  Hold l(m_mutex);
  const uint32_t before = m_reasons.fetch_or(reason, std::memory_order_acq_rel);
  // Only the change from no reason to some reason writes, so raising 1 and then 2 leaves the
  // counter at 1, and the single read in Lower empties it.
  if (before == 0 && reason != 0 && m_fd >= 0) {
    const uint64_t one = 1;
    (void)!::write(m_fd, &one, sizeof one);
  }
}

void obrCancel::Lower(uint32_t reason) {
  Hold l(m_mutex);
  const uint32_t before = m_reasons.fetch_and(~reason, std::memory_order_acq_rel);
  if (before != 0 && (before & ~reason) == 0 && m_fd >= 0) {
    uint64_t count = 0;
    (void)!::read(m_fd, &count, sizeof count);
  }
}

}  // namespace obrin
