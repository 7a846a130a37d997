// The stepper text: one decimal, the unit sign when asked for, Fahrenheit
// converted from the Celsius value, and never more than its 11-character field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "elements/HXValueText.h"

namespace {

TEST(ValueText, FormatsWithinItsField) {
  struct Case {
    float v;
    bool f, unit;
    const wchar_t* text;
  } cases[] = {
      {20.0f, false, true, L"20.0\u00B0C"},
      {20.0f, true, true, L"68.0\u00B0F"},
      {20.1f, true, true, L"68.2\u00B0F"},
      {-40.0f, true, true, L"-40.0\u00B0F"},
      {98.7f, false, false, L"98.7"},
      {100.0f, true, false, L"212.0"},
      {-0.04f, false, true, L"-0.0\u00B0C"},
      {9999999.0f, false, false, L"9999999.0"},
      {99999999.0f, false, false, L"---"},
      {1e9f, false, true, L"---\u00B0C"},
      {1e9f, false, false, L"---"},
      {-1e9f, true, true, L"---\u00B0F"},
      {std::numeric_limits<float>::max(), true, true, L"---\u00B0F"},
      {-std::numeric_limits<float>::max(), false, false, L"---"},
  };
  // Fahrenheit is the Celsius value times 1.8 plus 32, to one decimal: 20.1 gives 68.18 and shows
  // as 68.2. A number too long for the field becomes three dashes, still followed by the sign if
  // it was asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    wchar_t out[kHXValueTextSize];
    // With no zero left in the buffer, the text read back below ends in the right place only if
    // the formatter writes its own terminator.
    for (wchar_t& w : out) w = L'#';
    // The rows that show dashes return true as well; false is kept for values that are not finite.
    ASSERT_TRUE(hx_format_value(out, c.v, c.f, c.unit));
    EXPECT_EQ(std::wstring(out), c.text);
  }
}

TEST(ValueText, RefusesNonFiniteValuesAndLeavesTheTextAlone) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    wchar_t out[kHXValueTextSize] = L"21.0";
    EXPECT_FALSE(hx_format_value(out, bad, true, true));
    EXPECT_EQ(std::wstring(out), L"21.0");
  }
}

}  // namespace
