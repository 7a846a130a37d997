#include "model/HXData.h"

#include "model/vglobe.h"
#include "base/VRedraw.h"
#include "base/vMutex.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// The registry: every binding that names a parameter sits in the chain of its
// sid, an intrusive list in creation order, so a server value reaches just
// the bindings of its sid, in the order they were made, and removal is O(1).
// A chain lives while it has a binding; a value for a sid without one finds
// nothing and leaves the index as it was.
struct SidChain {
  HXData* head = nullptr;
  HXData* tail = nullptr;
};

struct Registry {
  vMutex mutex;
  std::unordered_map<int, SidChain> bySid;
  int count = 0;
  HXDataLink* link = nullptr;
  HXValueObserver observer = nullptr;
  void* observerContext = nullptr;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives until exit, after every binding
  return *r;
}

}  // namespace

void HXData::SetLink(HXDataLink* link) {
  std::lock_guard<vMutex> lock(registry().mutex);
  registry().link = link;
}

void HXData::SetValueObserver(HXValueObserver observer, void* context) {
  std::lock_guard<vMutex> lock(registry().mutex);
  registry().observer = observer;
  registry().observerContext = context;
}

bool HXData::IsDemoMode() {
  return vglobe::gdemo;
}

void HXData::LockData() {
  registry().mutex.Lock();
}
void HXData::UnlockData() {
  registry().mutex.UnLock();
}

int HXData::LiveCount() {
  std::lock_guard<vMutex> lock(registry().mutex);
  return registry().count;
}

void HXData::DispatchServerValue(int sid, const void* data, long size) {
  Registry& r = registry();
  std::lock_guard<vMutex> lock(r.mutex);
  auto chain = r.bySid.find(sid);
  if (chain == r.bySid.end()) return;
  if (r.observer && data && size > 0) {
    // Once for each kind of element bound to the sid, before any handler
    // runs (a handler may destroy bindings).
    HXELEMENTTYPE seen[8];
    int kinds = 0;
    for (HXData* d = chain->second.head; d; d = d->m_sidNext) {
      bool known = false;
      for (int i = 0; i < kinds && !known; ++i) known = seen[i] == d->m_type;
      if (known || kinds == 8) continue;
      seen[kinds++] = d->m_type;
      r.observer(sid, d->m_type, data, size, r.observerContext);
    }
  }
  // A control's handler may create or destroy bindings (the lock is
  // recursive), which can rehash the index or drop this chain: follow the
  // links, never the map entry, as the linear scan did.
  for (HXData* d = chain->second.head; d;) {
    d->SetDataServer(data, size);
    d = d->m_sidNext;
  }
}

void HXData::_on_data_value(obrin::obrBrekClient*, const unsigned long& sid, const unsigned char* data,
                            unsigned long size) {
  DispatchServerValue(static_cast<int>(sid), data, static_cast<long>(size));
}

void HXData::_on_data_changed(obrin::obrBrekClient*, const unsigned long& sid, const unsigned char* data,
                              unsigned long size) {
  DispatchServerValue(static_cast<int>(sid), data, static_cast<long>(size));
}

HXData::HXData(HXELEMENTTYPE type, int sid) : HXData(type, sid, true) {}

HXData::HXData(HXELEMENTTYPE type, int sid, bool hasSid) : m_type(type), m_sid(sid), m_hasSid(hasSid) {
  Registry& r = registry();
  HXDataLink* link;
  {
    std::lock_guard<vMutex> lock(r.mutex);
    if (m_hasSid) {  // an inert binding takes no value, so it needs no chain
      SidChain& chain = r.bySid[sid];
      m_sidPrev = chain.tail;
      if (chain.tail)
        chain.tail->m_sidNext = this;
      else
        chain.head = this;
      chain.tail = this;
    }
    ++r.count;
    link = r.link;
  }
  // Outside the lock: the request only queues a frame.
  if (link && m_hasSid) link->RequestValue(sid);
}

HXData::~HXData() {
  Registry& r = registry();
  std::lock_guard<vMutex> lock(r.mutex);
  if (m_hasSid) {
    auto at = r.bySid.find(m_sid);
    SidChain& chain = at->second;
    if (m_sidPrev)
      m_sidPrev->m_sidNext = m_sidNext;
    else
      chain.head = m_sidNext;
    if (m_sidNext)
      m_sidNext->m_sidPrev = m_sidPrev;
    else
      chain.tail = m_sidPrev;
    if (!chain.head) r.bySid.erase(at);
  }
  --r.count;
  delete[] m_data;
}

bool HXData::IsStale() const {
  std::lock_guard<vMutex> lock(registry().mutex);
  return m_stale;
}

void HXData::MarkAllStale() {
  {
    Registry& r = registry();
    std::lock_guard<vMutex> lock(r.mutex);
    for (auto& chain : r.bySid)
      for (HXData* d = chain.second.head; d; d = d->m_sidNext) d->m_stale = true;
  }
  VRedraw::Mark();  // the rows show it in the next frame
}

bool HXData::IsPending() const {
  std::lock_guard<vMutex> lock(registry().mutex);
  return m_pending;
}

namespace {
template <typename T>
T leading(const unsigned char* data, long size) {
  if (!data || size < static_cast<long>(sizeof(T))) return T(0);
  T v;
  std::memcpy(&v, data, sizeof(T));
  return v;
}
}  // namespace

unsigned char HXData::GetByte() const {
  return leading<unsigned char>(m_data, m_size);
}
signed char HXData::GetSByte() const {
  return leading<signed char>(m_data, m_size);
}
short HXData::GetShort() const {
  return leading<short>(m_data, m_size);
}
int HXData::GetInt() const {
  return leading<int>(m_data, m_size);
}
float HXData::GetFloat() const {
  return leading<float>(m_data, m_size);
}

void HXData::SetServerChangeEvent(HXDataEvent callback, void* context) {
  std::lock_guard<vMutex> lock(registry().mutex);
  m_onServer = callback;
  m_serverContext = callback ? context : nullptr;
}

void HXData::SetUserChangeEvent(HXDataEvent callback, void* context) {
  std::lock_guard<vMutex> lock(registry().mutex);
  m_onUser = callback;
  m_userContext = callback ? context : nullptr;
}

namespace {
// A value that reached its control shows on the next frame: marked once the
// control's handler has taken it (and the binding lock is released).
struct RedrawOnExit {
  ~RedrawOnExit() { VRedraw::Mark(); }
};
}  // namespace

void HXData::setValue(const void* data, long size) {
  delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  if (!data || size <= 0) return;
  m_data = new unsigned char[static_cast<size_t>(size)];
  std::memcpy(m_data, data, static_cast<size_t>(size));
  m_size = size;
}

void HXData::SetDataUser(const void* data, long size, bool force) {
  RedrawOnExit redraw;  // the pending bar
  Registry& r = registry();
  std::lock_guard<vMutex> lock(r.mutex);
  if (!data || size <= 0 || !m_hasSid) return;
  if (!force && m_size == size && std::memcmp(m_data, data, static_cast<size_t>(size)) == 0) return;
  setValue(data, size);
  if (!IsDemoMode()) m_pending = true;
  if (m_onUser) m_onUser(m_data, m_size, m_type, m_sid, m_userContext);
  if (r.link && m_size > 0) {
    int sid = m_sid;
    r.link->SendChange(sid, m_data, m_size);
  }
}

void HXData::SetDataUser(float v) {
  SetDataUser(&v, sizeof v, false);
}
void HXData::SetDataUser(char v) {
  SetDataUser(&v, sizeof v, false);
}
void HXData::SetDataUser(unsigned char v) {
  SetDataUser(&v, sizeof v, false);
}
void HXData::SetDataUser(short v) {
  SetDataUser(&v, sizeof v, false);
}
void HXData::SetDataUser(int v) {
  SetDataUser(&v, sizeof v, false);
}

void HXData::SetDataServer(const void* data, long size) {
  RedrawOnExit redraw;
  Registry& r = registry();
  std::lock_guard<vMutex> lock(r.mutex);
  setValue(data, size);
  m_stale = false;  // read again
  if (m_size == 0) return;
  if (!IsDemoMode()) m_pending = false;
  if (m_onServer) m_onServer(m_data, m_size, m_type, m_sid, m_serverContext);
}

void HXData::SetDataServer(float v) {
  SetDataServer(&v, sizeof v);
}
void HXData::SetDataServer(char v) {
  SetDataServer(&v, sizeof v);
}
void HXData::SetDataServer(unsigned char v) {
  SetDataServer(&v, sizeof v);
}
void HXData::SetDataServer(short v) {
  SetDataServer(&v, sizeof v);
}
void HXData::SetDataServer(int v) {
  SetDataServer(&v, sizeof v);
}
