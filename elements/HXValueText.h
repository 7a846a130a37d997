// The text of a stepper element (thermostat, tuner): one decimal, optionally the
// degree sign and unit, in a fixed field of 11 wide characters.
//
// Server values are always Celsius; `fahrenheit` converts the shown value. The
// output is bounded and always terminated: a value whose text would not fit
// (1e9, say) shows as "---" with the unit, and a non-finite value is refused.
#pragma once

constexpr int kHXValueTextSize = 11;  // terminator included

// False (and `out` untouched) for a NaN or infinite value.
bool hx_format_value(wchar_t (&out)[kHXValueTextSize], float celsius, bool fahrenheit, bool withUnit);
