#include <gtest/gtest.h>

#include "app/HXReconnect.h"

// The wait before each reconnect attempt: doubling from the base, capped at
// 30 steps, spread ±20 % and never past the cap.
TEST(ReconnectBackoff, DoublesUpToTheCapWithJitter) {
  struct Case {
    int attempt, base;
    double unit;
    int expected;
  };
  const Case cases[] = {
      {0, 1000, 0.5, 1000},  {1, 1000, 0.5, 2000},  {2, 1000, 0.5, 4000},   {3, 1000, 0.5, 8000},
      {4, 1000, 0.5, 16000}, {5, 1000, 0.5, 30000}, {40, 1000, 0.5, 30000}, {100000, 1000, 0.5, 30000},
      {0, 1000, 0.0, 800},   {0, 1000, 1.0, 1200},  {4, 1000, 1.0, 19200},  {6, 1000, 1.0, 30000},
      {6, 1000, 0.0, 24000}, {0, 50, 0.5, 50},      {9, 50, 0.5, 1500},     {0, 0, 0.5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hx_backoff_ms(c.attempt, c.base, c.unit), c.expected)
        << "attempt " << c.attempt << " base " << c.base << " unit " << c.unit;
}
