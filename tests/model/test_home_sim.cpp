// The simulated home behind the demo and oxa-sim --simulate, driven by a test
// clock: every time below is a number the test chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/HomeSim.h"

using homesim::Bytes;
using homesim::Change;
using homesim::Home;
using homesim::Kind;
using homesim::StartValue;

namespace {

// Ends in a slash so that a bare file name can be appended to it.
const std::string kDemoDir = std::string(OXA_TEST_DATA_DIR) + "/../../resources/demo/";

// Reads in binary mode so the bytes, UTF-8 units and line ends included, arrive unchanged. A file
// that cannot be opened gives an empty string, not an error, so callers notice it through what
// they parse next.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Copies by length, so zero and control bytes survive. That lets a one-byte state be compared as a
// string too, as with '\x02' for the shutter.
std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// The braces build a list of one byte holding v, so byteOf(0) is one zero byte and not an empty
// value.
Bytes byteOf(unsigned char v) {
  return Bytes{v};
}

// A home with a few starting values of each kind and the given scenario.
struct Fixture {
  Home home;
  // Uses EXPECT_TRUE because ASSERT_TRUE returns from the enclosing function in a way a
  // constructor does not allow. A test therefore runs on after a failed load, with the error text
  // already reported.
  explicit Fixture(const std::string& scenario, std::vector<StartValue> start = {}) {
    // An empty list stands for the default set below, so a test cannot ask for a home without
    // starting values this way.
    if (start.empty())
      start = {
          {1, Kind::kByte, byteOf(0)},                    // a switch
          {2, Kind::kFloat, homesim::FloatBytes(0.5f)},   // a dimmer
          {3, Kind::kText, Bytes{'1', '8', '.', '0'}},    // a room temperature
          {4, Kind::kFloat, homesim::FloatBytes(21.5f)},  // its set point
          {5, Kind::kText, Bytes{'7'}},                   // outside
          {6, Kind::kByte, byteOf(2)},                    // a shutter, stopped
          {7, Kind::kByte, byteOf(0)},                    // the active scene
          {8, Kind::kText, Bytes{'0'}},                   // power now
          {9, Kind::kFloat, homesim::FloatBytes(19.0f)},  // a set point shown twice
          {10, Kind::kFloat, homesim::FloatBytes(19.0f)},
      };
    // The starting values must go in before Load, which checks parameter numbers in the scenario
    // against them: a room whose set point has no starting value is rejected.
    home.SetStartValues(start);
    std::string error;
    loaded = home.Load(scenario, &error);
    EXPECT_TRUE(loaded) << error;
  }
  // Initialised before the constructor body runs, although it is declared below it, so the result
  // stored there is kept.
  bool loaded = false;

  // Advances from `from` to `to` in steps, collecting every change with its time.
  std::vector<std::pair<uint64_t, Change>> run(uint64_t from, uint64_t to, uint64_t stepMs) {
    // Both ends are included: run(32000, 32000, 1000) calls Advance exactly once, and run(12000,
    // 13000, 1000) twice. stepMs must not be 0, or the loop would not end.
    std::vector<std::pair<uint64_t, Change>> all;
    for (uint64_t t = from; t <= to; t += stepMs)
      for (Change& c : home.Advance(t)) all.emplace_back(t, std::move(c));
    return all;
  }
  std::string shown(int sid) const {
    Bytes b;
    home.Value(sid, &b);
    return text(b);
  }
  float shownFloat(int sid) const {
    Bytes b;
    home.Value(sid, &b);
    return homesim::BytesFloat(b);
  }
};

// If a parameter changes more than once in the list, the later value replaces the earlier one, so
// the map holds the final state.
std::map<int, Bytes> byId(const std::vector<Change>& changes) {
  std::map<int, Bytes> m;
  for (const Change& c : changes) m[c.sid] = c.value;
  return m;
}

}  // namespace

TEST(HomeSim, DriftStaysWithinItsBoundsAndMoves) {
  Fixture f("seed 3\ndrift 5 min 2 max 12 step 3 every 1 decimals 1 unit °C\n");
  std::set<std::string> seen;
  // Ten simulated minutes polled four times a second. The drift is the scenario's sole driver, so
  // a change to another parameter ends the test.
  for (const auto& tc : f.run(0, 600000, 250)) {
    ASSERT_EQ(tc.second.sid, 5);
    const std::string s = text(tc.second.value);
    // stod stops at the blank before the unit, so "7.3 °C" reads as 7.3.
    const double v = std::stod(s);
    EXPECT_GE(v, 2.0) << s;
    EXPECT_LE(v, 12.0) << s;
    EXPECT_NE(s.find(" °C"), std::string::npos) << s;
    seen.insert(s);
  }
  // With one decimal between 2.0 and 12.0 there are 101 possible texts. More than ten different
  // ones show movement without fixing the random sequence.
  EXPECT_GT(seen.size(), 10u) << "a drift that never moves keeps the demo still";
}

TEST(HomeSim, RoomsMoveTowardsTheirSetPoint) {
  Fixture f("room 3 toward 4 step 0.5 every 1 decimals 1 unit °C\n");
  // The gap of 3.5 degrees takes seven steps of 0.5, one a second, so ten seconds leave time to
  // arrive and to show that the value does not overshoot.
  f.run(0, 10000, 500);
  EXPECT_EQ(f.shown(3), "21.5 °C") << "18.0 moves 0.5 a second towards 21.5";
  // The set point changes (a user on the thermostat): the room follows, down now.
  const float lower = 20.0f;
  // Apply takes the raw bytes of the value with their length: here the four bytes of a float, the
  // kind parameter 4 was started with.
  f.home.Apply(4, reinterpret_cast<const unsigned char*>(&lower), 4, 11000);
  // Two steps, at 12 and 13 seconds: 21.5 to 21.0 to 20.5. The next one reaches 20.0, and the long
  // run after it checks that the room holds there.
  f.run(12000, 13000, 1000);
  EXPECT_EQ(f.shown(3), "20.5 °C");
  f.run(14000, 30000, 1000);
  EXPECT_EQ(f.shown(3), "20.0 °C") << "and stays there";
}

TEST(HomeSim, ShutterTakesItsTimeAndReportsItsPosition) {
  Fixture f("shutter 6 travel 10 position 60 start 100\n");
  Bytes b;
  ASSERT_TRUE(f.home.Value(60, &b)) << "the position parameter has a value from the start";
  EXPECT_EQ(b, byteOf(100));
  f.home.Advance(0);
  const unsigned char down = 1;
  // Apply returns the changes that follow from a command, without echoing the command itself, so a
  // plain shutter command returns nothing.
  EXPECT_TRUE(f.home.Apply(6, &down, 1, 0).empty()) << "the command itself is the user's";
  struct Case {
    uint64_t at;
    int state, position;
  };
  const Case cases[] = {{1000, 1, 90}, {5000, 1, 50}, {9000, 1, 10}, {10000, 2, 0}, {15000, 2, 0}};
  // t lives outside the loop over the cases, so each case continues from where the last one
  // stopped and the clock does not run backwards. A full travel of 10 seconds moves the position
  // by 10 a second: 100 at the start, 50 after five seconds.
  uint64_t t = 0;
  for (const Case& c : cases) {
    for (; t <= c.at; t += 500) f.home.Advance(t);
    SCOPED_TRACE(c.at);
    ASSERT_TRUE(f.home.Value(6, &b));
    EXPECT_EQ(b[0], c.state) << "1 while it travels down, 2 once it has arrived";
    ASSERT_TRUE(f.home.Value(60, &b));
    EXPECT_NEAR(b[0], c.position, 6) << "reported at most once a second";
  }
  // Up again, stopped half-way.
  const unsigned char up = 3, stop = 2;
  f.home.Apply(6, &up, 1, 20000);
  for (t = 20000; t <= 25000; t += 1000) f.home.Advance(t);
  // Five seconds upwards from 0 give about 50. The clock then runs on for 15 seconds, long enough
  // for a shutter that missed the stop to reach 100.
  f.home.Apply(6, &stop, 1, 25000);
  for (t = 26000; t <= 40000; t += 1000) f.home.Advance(t);
  ASSERT_TRUE(f.home.Value(60, &b));
  EXPECT_NEAR(b[0], 50, 5);
}

TEST(HomeSim, ScenesSwitchWhatTheyName) {
  Fixture f(
      "shutter 6 travel 10\n"
      "scene 70 1=1 2=0.25 6=1 7=3   # a scene\n"
      "same 9 10\n");
  f.home.Advance(0);
  const unsigned char press = 1;
  // The scene's numbers are written according to the kind of each target: 2=0.25 becomes a
  // four-byte float because parameter 2 started as one, while 1=1 becomes a single byte. Parameter
  // 70 needs no starting value, since it is just the trigger.
  const std::map<int, Bytes> got = byId(f.home.Apply(70, &press, 1, 100));
  struct Case {
    int sid;
    Bytes value;
  };
  const Case cases[] = {{1, byteOf(1)}, {2, homesim::FloatBytes(0.25f)}, {6, byteOf(1)}, {7, byteOf(3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sid);
    ASSERT_TRUE(got.count(c.sid));
    EXPECT_EQ(got.at(c.sid), c.value);
  }
  // The shutter the scene closed travels and arrives.
  f.run(1000, 12000, 1000);
  // Pressed at 100 ms with a travel of 10 seconds, the shutter arrives at about 10.1 seconds, well
  // before the run ends at 12.
  EXPECT_EQ(f.shown(6), std::string(1, '\x02'));
  // A set point shown in two windows: changing one changes the other.
  const float warmer = 20.5f;
  // The mirrored value must come back from Apply itself, without waiting for the next Advance.
  const std::map<int, Bytes> mirrored =
      byId(f.home.Apply(9, reinterpret_cast<const unsigned char*>(&warmer), 4, 14000));
  ASSERT_TRUE(mirrored.count(10));
  EXPECT_EQ(mirrored.at(10), homesim::FloatBytes(20.5f));
}

TEST(HomeSim, AppliancesCycleAndPowerFollowsWhatIsOn) {
  Fixture f(
      "appliance fridge kw 0.1 on 2 off 3\n"
      "load 1 kw 2\n"
      "load 2 kw 1      # a dimmer at half: half its power\n"
      "power 8 base 0.3 decimals 2 unit kW\n");
  f.home.Advance(0);
  // The dimmer stands at 0.5 of its 1 kW. The switch is off and adds nothing, and the fridge is
  // not drawing power yet.
  EXPECT_EQ(f.shown(8), "0.80 kW") << "base 0.3 + the dimmer's 0.5";
  // Nothing touched: the fridge alone moves the reading, every few seconds.
  std::vector<uint64_t> at;
  for (const auto& tc : f.run(1000, 30000, 500))
    if (tc.second.sid == 8) at.push_back(tc.first);
  // The fridge is on for 2 seconds and off for 3, so the reading changes about twice in every 5
  // seconds, roughly eleven times in this run. Eight leaves room for the phase, and 4 seconds
  // exceeds the longer of the two waits.
  ASSERT_GE(at.size(), 8u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 4000u);
  // A switch turned on adds its load at the next step.
  const unsigned char on = 1;
  f.home.Apply(1, &on, 1, 31000);
  f.run(32000, 32000, 1000);
  const double kw = std::stod(f.shown(8));
  // 0.3 + 2 + 0.5 gives 2.8, or 2.9 while the fridge runs. Both are accepted, so the test does not
  // depend on the fridge's phase at 32 seconds.
  EXPECT_TRUE(std::fabs(kw - 2.8) < 0.01 || std::fabs(kw - 2.9) < 0.01) << f.shown(8);
}

TEST(HomeSim, EachValueChangesAtMostOnceASecond) {
  // The real demo, polled ten times a second for five minutes.
  std::vector<StartValue> start;
  std::string error;
  ASSERT_TRUE(homesim::StartValues(readFile(kDemoDir + "demo.xml"), &start, &error)) << error;
  Home home;
  home.SetStartValues(start);
  ASSERT_TRUE(home.Load(readFile(kDemoDir + "demo-scenario.txt"), &error)) << error;
  std::map<int, uint64_t> last;
  std::vector<uint64_t> power;
  const unsigned char press = 1;
  // Polling every 100 ms is finer than the one-second limit, so the spacing must come from the
  // simulation and not from the poll.
  for (uint64_t t = 0; t <= 300000; t += 100) {
    std::vector<Change> changes = home.Advance(t);
    // The changes returned by this Apply are not collected: the spacing rule is checked on what
    // Advance reports.
    if (t == 60000) home.Apply(811, &press, 1, t);  // a scene starts a shutter and switches lights
    for (const Change& c : changes) {
      // The first change of a parameter has no predecessor, so it is just recorded.
      if (last.count(c.sid)) {
        EXPECT_GE(t - last[c.sid], 1000u) << "sid " << c.sid << " at " << t;
      }
      last[c.sid] = t;
      if (c.sid == 821) power.push_back(t);
    }
  }
  // "Power now" moves by itself, never still for long.
  ASSERT_FALSE(power.empty());
  EXPECT_LE(power.front(), 12000u);
  for (size_t i = 1; i < power.size(); ++i) EXPECT_LE(power[i] - power[i - 1], 12000u) << power[i];
}

TEST(HomeSim, DemoStartsWithPlausibleValues) {
  std::vector<StartValue> start;
  std::string error;
  const std::string xml = readFile(kDemoDir + "demo.xml");
  ASSERT_TRUE(homesim::StartValues(xml, &start, &error)) << error;
  Home home;
  home.SetStartValues(start);
  ASSERT_TRUE(home.Load(readFile(kDemoDir + "demo-scenario.txt"), &error)) << error;
  home.Advance(0);  // what the scenario derives at the start agrees with demo.xml
  // A lambda that returns a value cannot use ASSERT_TRUE, so a parameter without a value is
  // reported and the comparison that follows works on b as it is.
  auto value = [&](int sid) {
    Bytes b;
    EXPECT_TRUE(home.Value(sid, &b)) << sid;
    return b;
  };
  struct TextCase {
    int sid;
    const char* shown;
  };
  for (const TextCase& c : {TextCase{107, "21.3 °C"}, {604, "7.0 °C"}, {305, "48 %"}, {821, "1.20 kW"}})
    EXPECT_EQ(text(value(c.sid)), c.shown) << c.sid;
  EXPECT_FLOAT_EQ(homesim::BytesFloat(value(601)), 21.5f);
  EXPECT_EQ(value(603), byteOf(1)) << "heating in Comfort";
  for (int door : {703, 704}) EXPECT_EQ(value(door), byteOf(0)) << "doors closed";
  EXPECT_EQ(value(104), (Bytes{0xe0, 0xa7, 0x52, 0xff})) << "a warm white lamp";
  EXPECT_EQ(value(105), byteOf(1));
  // These twelve numbers are the ones an rgb row binds for its presets, as the interface builder's
  // tests list them.
  for (int preset = 10001; preset <= 10012; ++preset) EXPECT_EQ(value(preset)[3], 255) << "preset " << preset;
  const Bytes week = value(607);
  // One leading byte, then a four-byte float for each of the 7 × 24 = 168 hours: 1 + 168 × 4 =
  // 673.
  ASSERT_EQ(week.size(), 673u);
  EXPECT_EQ(week[0], 1);
  // Hour h starts at byte 1 + 4h, so hour 3 takes bytes 13 to 16 and hour 12 bytes 49 to 52.
  const Bytes hour3(week.begin() + 1 + 3 * 4, week.begin() + 1 + 4 * 4);
  const Bytes hour12(week.begin() + 1 + 12 * 4, week.begin() + 1 + 13 * 4);
  EXPECT_LT(homesim::BytesFloat(hour3), homesim::BytesFloat(hour12)) << "a night set-back";
  // Every row that names a parameter has a value (the camera plays its clip,
  // the seeker's keys only send).
  const std::regex row("<(\\w+) [^>]*\\bsid=\"(\\d+)\"");
  // The pattern needs "=" right after "sid", so sid1 and sid2 do not match. The iterator refers to
  // both row and xml, which must outlive the loop.
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), row); it != std::sregex_iterator(); ++it) {
    const std::string tag = (*it)[1];
    if (tag == "camera" || tag == "icon") continue;
    Bytes b;
    EXPECT_TRUE(home.Value(std::stoi((*it)[2]), &b)) << "<" << tag << " sid=" << (*it)[2] << "> has no value";
  }
}

TEST(HomeSim, MalformedStartValuesAreNamed) {
  struct Case {
    const char* element;
    const char* why;
  };
  const Case cases[] = {
      {"<thermo iid='2' pid='1' sid='5' value='warm'/>", "is not a number"},
      {"<switch iid='2' pid='1' sid='5' value='300'/>", "is not a number 0 to 255"},
      {"<rgb iid='2' pid='1' sid='5' value='fff'/>", "is not a colour"},
      {"<rgb iid='2' pid='1' sid='5' presets='ffffff nope'/>", "preset \"nope\""},
      {"<chrthermo iid='2' pid='1' sid='5' value='21 22-6 17'/>", "is not a weekly program"},
      {"<info iid='2' pid='1' value='x'/>", "has a value but no \"sid\""},
      {"<window iid='2' pid='1' value='x'/>", "takes no value"},
  };
  for (const Case& c : cases) {
    const std::string xml = std::string("<uinterface><main iid='1'>\n") + c.element + "\n</main></uinterface>";
    std::vector<StartValue> out;
    std::string error;
    EXPECT_FALSE(homesim::StartValues(xml, &out, &error)) << c.element;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(HomeSim, MalformedScenarioLinesAreRejectedWithTheirLine) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"wobble 5", "unknown keyword \"wobble\""},
      {"drift x min 1 max 2 step 1 every 1", "needs a parameter number"},
      {"drift 5 min 1 max 2 step 1", "\"every\" is missing"},
      {"drift 5 min 3 max 2 step 1 every 1", "min is above max"},
      {"drift 5 min 1 max 2 step 1 every 0.1", "\"every\" must be a number from 1"},
      {"drift 5 min 1 max 2 step one every 1", "\"step\" must be a number"},
      {"drift 5 min 1 max 2 step 1 every 1 colour red", "unknown option \"colour\""},
      {"drift 5 min 1 max 2 step 1 every", "\"every\" needs a value"},
      {"room 3 toward 4 step 0.1 every 1 unit \"°C", "no closing quote"},
      {"room 3 toward 99 step 0.1 every 1", "the set point 99 has no starting value"},
      {"shutter 6 travel 0", "\"travel\" must be a number from 1"},
      {"door 1 open 2", "\"every\" is missing"},
      {"appliance fridge kw 0.1 on 2", "\"off\" is missing"},
      {"scene 70 1=1 nothing", "\"nothing\" is not PARAMETER=VALUE"},
      {"scene 70 99=1", "99 has no starting value"},
      {"scene 70 2=bright", "\"bright\" for 2 is not a number"},
      {"scene 70", "at least one"},
      {"same 9 9", "two different"},
      {"seed 0", "seed takes one number"},
  };
  for (const Case& c : cases) {
    Home home;
    // Just parameters 1 and 2 have starting values, which is what makes the lines that name 99
    // fail.
    home.SetStartValues({{1, Kind::kByte, byteOf(0)}, {2, Kind::kFloat, homesim::FloatBytes(0.5f)}});
    std::string error;
    // A good line first: the bad one is on line 3, after a comment.
    const std::string scenario = std::string("load 1 kw 1\n# a comment\n") + c.line + "\n";
    EXPECT_FALSE(home.Load(scenario, &error)) << c.line;
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    // The valid load line before the bad one must be dropped as well: a scenario is taken whole or
    // not at all.
    EXPECT_FALSE(home.HasDrivers()) << "a malformed scenario keeps no driver";
    EXPECT_TRUE(home.Advance(5000).empty()) << "the starting values stay still";
    Bytes b;
    EXPECT_TRUE(home.Value(2, &b));
    EXPECT_EQ(b, homesim::FloatBytes(0.5f));
  }
}
