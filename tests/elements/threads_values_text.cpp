// Server values reach a thermostat and a tuner on another thread (as the
// session's receive thread delivers them) while this thread draws frames that
// show their text, and the unit setting changes in between: every frame reads
// a whole text, never one being rewritten (ThreadSanitizer runs this suite).
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "elements/HXStepper.h"
#include "ValuesScene.h"

namespace {

using namespace valuestest;

class ValuesText : public valuestest::Scene {};

TEST_F(ValuesText, FramesNeverSeeAHalfWrittenText) {
  HXStepper* t = Control<HXStepper>(kThermo);
  HXStepper* u = Control<HXStepper>(kTuner);
  ASSERT_TRUE(t && u);
  std::atomic<bool> stop{false};
  std::thread receiver([&] {
    const float values[] = {20.0f, 30.0f};
    for (int i = 0; !stop.load(); ++i) {
      const float v = values[i % 2];
      HXData::DispatchServerValue(603, &v, 4);
      HXData::DispatchServerValue(604, &v, 4);
      std::this_thread::yield();
    }
  });
  const std::set<std::wstring> thermo = {L"20.0\u00B0C", L"30.0\u00B0C", L"68.0\u00B0F", L"86.0\u00B0F"};
  const std::set<std::wstring> tuner = {L"20.0", L"30.0", L"68.0", L"86.0"};
  // The first value may not have arrived before the first frame.
  const std::wstring initial = t->GetText(), initialTuner = u->GetText();
  for (int i = 0; i < 60; ++i) {
    if (i % 10 == 0) HXDEF::hxtemp_unit = (i / 10) % 2;
    Frame();
    const std::wstring a = t->GetText(), b = u->GetText();
    EXPECT_TRUE(thermo.count(a) || a == initial) << std::string(a.begin(), a.end());
    EXPECT_TRUE(tuner.count(b) || b == initialTuner) << std::string(b.begin(), b.end());
  }
  stop = true;
  receiver.join();
}

}  // namespace
