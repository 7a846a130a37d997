/*
 * Formats into a larger scratch buffer first and copies to the caller's field only once the length
 * is known to fit.
 */
#include "elements/HXValueText.h"

#include <cmath>
#include <cstdio>

bool hx_format_value(wchar_t (&out)[kHXValueTextSize], float celsius, bool fahrenheit, bool withUnit) {
  if (!std::isfinite(celsius)) return false;
  // In double: the conversion of a float near its maximum must not overflow.
  const double shown = fahrenheit ? static_cast<double>(celsius) * 9.0 / 5.0 + 32.0 : celsius;
  const int unitLength = withUnit ? 2 : 0;
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%.1f", shown);
  // With a unit, 8 characters remain for the number: 123456.7 fits, while 1234567.8 becomes
  // dashes.
  if (n < 0 || n >= static_cast<int>(sizeof digits) || n + unitLength > kHXValueTextSize - 1)
    n = std::snprintf(digits, sizeof digits, "---");
  int i = 0;
  for (; i < n; ++i) out[i] = static_cast<wchar_t>(digits[i]);
  if (withUnit) {
    out[i++] = 0xB0;  // degree sign
    out[i++] = fahrenheit ? L'F' : L'C';
  }
  out[i] = 0;
  return true;
}
