// What one parameter value means for its history: a number (a level, a set
// point, a reading such as "21.3 °C"), a step (on/off, a state, a choice),
// a text event, or nothing worth keeping (commands, cameras, schedules).
// Pure: the recorder and its tests call it with the value's raw bytes.
#pragma once

#include <string>

#include "model/HXInterface.h"

namespace history {

enum class SampleKind { None = 0, Number = 1, Step = 2, Text = 3 };

struct Sample {
  SampleKind kind = SampleKind::None;
  double value = 0.0;  // Number and Step
  std::string text;    // Text: the value as sent (UTF-8)
  std::string unit;    // Number: the unit a reading carried ("°C", "kW", "%")
};

// The sample a value of an element kind gives; kind None when the kind keeps
// no history or the bytes do not make a value of it.
Sample SampleOf(HXELEMENTTYPE type, const void* data, long size);

// A reading's number and unit: "21.3 °C" -> 21.3 and "°C", "1.20 kW",
// "-4,5 °C" (a decimal comma), "48 %", "7". False for a text that is not a
// number followed by at most a short unit ("12:30", "open", "3 of 4").
bool ParseReading(const std::string& text, double& value, std::string& unit);

// Whether series of this kind are steps (drawn as bars of time on).
bool IsStepKind(HXELEMENTTYPE type);

}  // namespace history
