// The trim after a burst of work: once per burst, never without one.
#include <gtest/gtest.h>

#include "base/VMemoryTrim.h"

namespace {

TEST(MemoryTrim, TrimsOncePerBurstOfWork) {
  vmemory::TrimIfChurned();  // whatever an earlier test left
  EXPECT_FALSE(vmemory::TrimIfChurned());
  vmemory::Churned();
  vmemory::Churned();
  EXPECT_TRUE(vmemory::TrimIfChurned());
  EXPECT_FALSE(vmemory::TrimIfChurned());
}

}  // namespace
