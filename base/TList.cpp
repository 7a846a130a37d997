#include "base/TList.h"

#include <algorithm>

bool TList::IsIn(const void* p) const {
  return std::find(items_.begin(), items_.end(), p) != items_.end();
}

void TList::Remove(const void* p) {
  auto it = std::find(items_.begin(), items_.end(), p);
  if (it != items_.end()) items_.erase(it);
  if (items_.empty()) Clear();
}

void TList::RemoveIndex(unsigned index) {
  if (index >= items_.size()) return;
  items_.erase(items_.begin() + index);
  if (items_.empty()) Clear();
}

void TList::Clear() {
  // Release the storage, not just the entries: an emptied list holds nothing.
  std::vector<void*>().swap(items_);
}
