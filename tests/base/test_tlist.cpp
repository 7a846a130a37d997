// TList: order, removal and bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/TList.h"

namespace {

// The list only stores these values, and nothing here dereferences them. The 0x1000 offset keeps
// P(0) non-null, so a stored entry cannot be mistaken for the nullptr that Get gives past the end.
void* P(intptr_t v) {
  return reinterpret_cast<void*>(v + 0x1000);
}

std::vector<void*> entries(TList& l) {
  std::vector<void*> v;
  for (unsigned i = 0; i < l.Count(); ++i) v.push_back(l.Get(i));
  return v;
}

TEST(TList, AddPushRemoveKeepOrder) {
  TList l;
  l.Add(P(1));
  l.Add(P(2));
  l.Add(P(3));
  l.Push(P(0));
  EXPECT_EQ(entries(l), (std::vector<void*>{P(0), P(1), P(2), P(3)}));
  l.Remove(P(2));
  EXPECT_EQ(entries(l), (std::vector<void*>{P(0), P(1), P(3)}));
  // Three entries remain, so index 5 is out of range and must change nothing.
  l.RemoveIndex(5);
  l.Remove(P(9));  // absent: nothing happens
  EXPECT_EQ(l.Count(), 3u);
  EXPECT_EQ(l.Get(4), nullptr);
  EXPECT_TRUE(l.IsIn(P(3)));
  EXPECT_FALSE(l.IsIn(P(2)));
  l.RemoveIndex(0);
  EXPECT_EQ(entries(l), (std::vector<void*>{P(1), P(3)}));
  // Removal closes the gap in the buffer itself: P(3) has moved down to index 1.
  EXPECT_EQ(l.GetBuffer()[1], P(3));
}

TEST(TList, DuplicatesRemoveTheFirstOnly) {
  TList l;
  l.Add(P(1));
  l.Add(P(2));
  l.Add(P(1));
  // The survivor is the later P(1), behind P(2).
  l.Remove(P(1));
  EXPECT_EQ(entries(l), (std::vector<void*>{P(2), P(1)}));
}

TEST(TList, EmptiedListHasNoBuffer) {
  TList l;
  EXPECT_EQ(l.GetBuffer(), nullptr);
  l.Add(P(1));
  EXPECT_NE(l.GetBuffer(), nullptr);
  l.Remove(P(1));
  EXPECT_EQ(l.Count(), 0u);
  EXPECT_EQ(l.GetBuffer(), nullptr);
  l.Add(P(1));
  l.Add(nullptr);
  l.Clear();
  EXPECT_EQ(l.Count(), 0u);
  EXPECT_EQ(l.Get(0), nullptr);
}

}  // namespace
