#pragma once
// An ordered list of untyped pointers. The list never owns what they point to;
// duplicates are allowed.
#include <vector>

class TList {
 public:
  unsigned Count() const { return static_cast<unsigned>(items_.size()); }
  // The entry at index, or null when index >= Count().
  void* Get(unsigned index) const { return index < items_.size() ? items_[index] : nullptr; }
  bool IsIn(const void* p) const;
  void Add(void* p) { items_.push_back(p); }
  void Push(void* p) { items_.insert(items_.begin(), p); }
  // Removes the first entry equal to p; the others keep their order.
  void Remove(const void* p);
  void RemoveIndex(unsigned index);
  void Clear();
  // The entries themselves (null when empty), valid until the next change.
  void** GetBuffer() { return items_.empty() ? nullptr : items_.data(); }

 private:
  std::vector<void*> items_;
};
