// HomeSim: starting values, the scenario parser and the simulation (see HomeSim.h).
#include "model/HomeSim.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>

namespace homesim {

namespace {

// A parameter changes at most once in this time: an idle demo then wakes and
// draws at most about once a second, whatever the scenario asks.
constexpr uint64_t kMinChangeMs = 1000;
// Drivers never run more often than the change limit allows.
constexpr double kMinEverySeconds = 1.0;
// Scenes may name scenes; a loop of them ends here.
constexpr int kMaxApplyDepth = 8;
// Largest parameter number that still fits a 32-bit int, so the casts from long to int after
// parseLong lose nothing.
constexpr long kMaxSid = 0x7fffffffL;

// --- encoding ----------------------------------------------------------------

Bytes textBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// Takes the text only if strtod consumed it to the end: "21.5" passes, "21.5x" does not. Overflow
// shows in errno, which is cleared first because strtod does not reset it, and isfinite refuses
// "inf" and "nan". On failure out keeps its old value, which callers use for defaults.
bool parseDouble(const std::string& t, double* out) {
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (errno != 0 || !end || *end != 0 || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Same whole-text rule as parseDouble, decimal only, with both limits included; out is written
// only on success.
bool parseLong(const std::string& t, long min, long max, long* out) {
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (errno != 0 || !end || *end != 0 || v < min || v > max) return false;
  *out = v;
  return true;
}

// Reads two hex digits per byte, so "FF8000" gives 255, 128, 0 and then 255 for the alpha that six
// digits leave out. The result always has four bytes.
bool parseHexColour(const std::string& t, Bytes* out) {
  if (t.size() != 6 && t.size() != 8) return false;
  Bytes b;
  for (size_t i = 0; i < t.size(); i += 2) {
    const std::string pair = t.substr(i, 2);
    // strtoul would quietly stop at a bad character and return what it had, so both digits are
    // tested first. The casts are needed because isxdigit must not get a negative char.
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      return false;
    b.push_back(static_cast<unsigned char>(std::strtoul(pair.c_str(), nullptr, 16)));
  }
  if (b.size() == 3) b.push_back(255);
  *out = b;
  return true;
}

// A weekly program: "[off] COMFORT HH-HH NIGHT", comfort from the first hour
// to the second on every day, the night set-back the rest of the time.
bool parseWeek(const std::string& t, Bytes* out) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    size_t j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    if (j > i) w.push_back(t.substr(i, j - i));
    i = j;
  }
  bool on = true;
  // The on/off word is optional and is removed here, so that three words remain in either case;
  // without it the program is on.
  if (!w.empty() && (w[0] == "off" || w[0] == "on")) {
    on = w[0] == "on";
    w.erase(w.begin());
  }
  double comfort = 0, night = 0;
  long from = 0, to = 0;
  // Hours run from 0 to 24, and the second one is exclusive: "21 6-22 17" gives 21 for the hours 6
  // to 21 and 17 for the others. "0-24" is comfort all day, and equal hours give no comfort at
  // all.
  if (w.size() != 3 || !parseDouble(w[0], &comfort) || !parseDouble(w[2], &night)) return false;
  const size_t dash = w[1].find('-');
  if (dash == std::string::npos || !parseLong(w[1].substr(0, dash), 0, 24, &from) ||
      !parseLong(w[1].substr(dash + 1), 0, 24, &to) || from > to)
    return false;
  Bytes b;
  // Layout: one on/off byte, then a four-byte float for each hour, day after day, which makes 1 +
  // 7 * 24 * 4 = 673 bytes.
  b.push_back(on ? 1 : 0);
  for (int d = 0; d < 7; ++d)
    for (int h = 0; h < 24; ++h) {
      const Bytes f = FloatBytes(static_cast<float>(h >= from && h < to ? comfort : night));
      b.insert(b.end(), f.begin(), f.end());
    }
  *out = b;
  return true;
}

// A value written as text, read as the given kind.
bool encode(Kind kind, const std::string& t, Bytes* out) {
  // Both the XML values and the scene values pass through here, so a parameter gets the same bytes
  // from either. False means the text does not fit the kind, and out is then unchanged.
  switch (kind) {
    case Kind::kByte: {
      long v = 0;
      if (!parseLong(t, 0, 255, &v)) return false;
      *out = Bytes{static_cast<unsigned char>(v)};
      return true;
    }
    case Kind::kFloat: {
      double v = 0;
      if (!parseDouble(t, &v)) return false;
      *out = FloatBytes(static_cast<float>(v));
      return true;
    }
    case Kind::kText:
      *out = textBytes(t);
      return true;
    case Kind::kRgba:
      return parseHexColour(t, out);
    case Kind::kWeek:
      return parseWeek(t, out);
    case Kind::kOther:
      return false;
  }
  return false;
}

// Completes the error messages that end in "is not ...", so each text must read well after those
// words.
const char* kindName(Kind k) {
  switch (k) {
    case Kind::kByte:
      return "a number 0 to 255";
    case Kind::kFloat:
      return "a number";
    case Kind::kText:
      return "a text";
    case Kind::kRgba:
      return "a colour RRGGBB or RRGGBBAA";
    case Kind::kWeek:
      return "a weekly program";
    case Kind::kOther:
      break;
  }
  return "nothing";
}

struct TagKind {
  const char* tag;
  Kind kind;
};
// Element names that may carry a value, with the kind it is read as. A tag not listed here becomes
// kOther, and StartValues then refuses a value on it.
const TagKind kTagKinds[] = {
    {"switch", Kind::kByte},  {"power", Kind::kByte},   {"pswswitch", Kind::kByte}, {"pulse", Kind::kByte},
    {"shutter", Kind::kByte}, {"gfxinfo", Kind::kByte}, {"labelinfo", Kind::kByte}, {"dropdown", Kind::kByte},
    {"scene", Kind::kByte},   {"thermo", Kind::kFloat}, {"slider", Kind::kFloat},   {"tuner", Kind::kFloat},
    {"info", Kind::kText},    {"rgb", Kind::kRgba},     {"chrthermo", Kind::kWeek}, {"onoff", Kind::kByte},
    {"icon", Kind::kByte},
};

Kind tagKind(const char* tag) {
  for (const TagKind& k : kTagKinds)
    if (std::strcmp(k.tag, tag) == 0) return k.kind;
  return Kind::kOther;
}

std::string lineOf(const TiXmlElement* e) {
  return "line " + std::to_string(e->Row());
}

// --- scenario words ----------------------------------------------------------------

// Splits a line into words: blanks separate, "..." keeps blanks, # starts a
// comment outside quotes.
bool splitWords(const std::string& line, std::vector<std::string>* out, std::string* why) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    // A quote opens a quoted text only at the start of a word. Inside a word it is an ordinary
    // character, so a scene value with blanks is quoted as a whole: "12=two words" is one word,
    // while 12="two words" falls into two.
    if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *why = "a quoted text has no closing quote";
        return false;
      }
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      // An unquoted word also ends at #, so "step#note" gives "step" and the next turn of the loop
      // drops the rest.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        word += line[i++];
    }
    out->push_back(word);
  }
  return true;
}

// Rounds by scaling: 21.349 with one decimal becomes 213.49, then 213, then 21.3. Float displays
// need this, as their bytes carry no number of decimals.
double roundTo(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

}  // namespace

// Copies the float as it lies in memory, in the byte order of the machine; BytesFloat is the exact
// reverse.
Bytes FloatBytes(float v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

float BytesFloat(const Bytes& b) {
  // An empty or short value reads as zero, so a parameter that has no bytes yet can still be used
  // in a calculation.
  if (b.size() < 4) return 0.0f;
  float v;
  std::memcpy(&v, b.data(), 4);
  return v;
}

// Walks the direct children of <main> and appends one entry per value, in document order. The
// first bad value ends the walk with its line in error; entries found before it stay in out.
bool StartValues(const std::string& xml, std::vector<StartValue>* out, std::string* error) {
  TiXmlDocument doc;
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) {
    *error = std::string("not XML: ") + doc.ErrorDesc();
    return false;
  }
  const TiXmlElement* root = doc.FirstChildElement("uinterface");
  const TiXmlElement* main = root ? root->FirstChildElement("main") : nullptr;
  if (!main) {
    *error = "no <uinterface><main>";
    return false;
  }
  // Reads the parameter number and encodes the text by kind. It is shared by the elements
  // themselves and by the <onoff> inside an <rgb>, which has a number and a value of its own.
  auto add = [&](const TiXmlElement* e, const char* sidAttr, Kind kind, const char* text) {
    long sid = 0;
    const char* s = e->Attribute(sidAttr);
    if (!s || !parseLong(s, 0, kMaxSid, &sid)) {
      *error = lineOf(e) + ": <" + e->Value() + "> has a value but no \"" + sidAttr + "\"";
      return false;
    }
    Bytes b;
    if (!encode(kind, text, &b)) {
      *error = lineOf(e) + ": value \"" + text + "\" of <" + e->Value() + "> is not " + kindName(kind);
      return false;
    }
    out->push_back(StartValue{static_cast<int>(sid), kind, b});
    return true;
  };
  for (const TiXmlElement* e = main->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* tag = e->Value();
    const Kind kind = tagKind(tag);
    if (const char* v = e->Attribute("value")) {
      // A value on an unlisted tag is an error rather than ignored, since there is no kind to
      // encode it by.
      if (kind == Kind::kOther) {
        *error = lineOf(e) + ": <" + tag + "> takes no value";
        return false;
      }
      if (!add(e, "sid", kind, v)) return false;
    }
    if (std::strcmp(tag, "rgb") == 0) {
      if (const TiXmlElement* onoff = e->FirstChildElement("onoff"))
        if (const char* v = onoff->Attribute("value"))
          if (!add(onoff, "sid", Kind::kByte, v)) return false;
      // The twelve presets every lamp shares, in their fixed parameters.
      if (const char* p = e->Attribute("presets")) {
        std::vector<std::string> colours;
        std::string why;
        splitWords(p, &colours, &why);
        if (colours.size() > 12) {
          *error = lineOf(e) + ": more than 12 presets";
          return false;
        }
        for (size_t i = 0; i < colours.size(); ++i) {
          Bytes b;
          if (!parseHexColour(colours[i], &b)) {
            *error = lineOf(e) + ": preset \"" + colours[i] + "\" is not a colour RRGGBB or RRGGBBAA";
            return false;
          }
          // Numbered by place in the list: the first colour goes to 10001, a twelfth to 10012. A
          // shorter list gives the later numbers no entry.
          out->push_back(StartValue{10001 + static_cast<int>(i), Kind::kRgba, b});
        }
      }
    }
  }
  return true;
}

// --- the simulation ----------------------------------------------------------------

namespace {

// Drivers write only wanted, and publish copies it to shown when the change limit allows. While
// the two differ, a change is waiting. lastChange means something only once changedOnce is set, so
// the first change never has to wait.
struct Param {
  Kind kind = Kind::kOther;
  Bytes shown;   // the value everyone has seen
  Bytes wanted;  // the value the simulation wants it to have
  bool changedOnce = false;
  uint64_t lastChange = 0;
};

// A number shown as text ("21.3 °C") or as a float.
struct Display {
  int decimals = 1;
  std::string unit;
  bool asFloat = false;

  // With asFloat the unit is not used and the decimals have no effect here; the callers in step
  // round the number beforehand.
  Bytes bytes(double v) const {
    if (asFloat) return FloatBytes(static_cast<float>(v));
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    std::string s = b;
    if (!unit.empty()) s += " " + unit;
    return textBytes(s);
  }
};

// Timer for drivers that act at intervals; start sets the first due time.
struct Periodic {
  uint64_t everyMs = 1000;
  uint64_t next = 0;
  bool due(uint64_t now) {
    if (now < next) return false;
    // Counted from now, not from the missed time, so a late call acts once instead of catching up.
    // With 10 s and a due time of 10000, a call at 35000 fires once and the next is due at 45000.
    next = now + everyMs;
    return true;
  }
};

// A random walk between min and max. value keeps full precision; only what is shown is rounded,
// otherwise steps smaller than the last decimal would vanish.
struct Drift {
  int sid;
  double value, min, max, step;
  Periodic when;
  Display show;
};

// Follows the number in the parameter toward, by at most step each time it is due.
struct Room {
  int sid;
  int toward;
  double value, step;
  Periodic when;
  Display show;
};

// The position is not moved by a timer but worked out from direction and the time since last, so
// last must be brought up to date whenever either changes.
struct Shutter {
  int sid;
  int positionSid = 0;  // 0: not reported
  double travelMs;
  double position = 100.0;  // percent open
  int direction = 0;        // -1 closing, +1 opening
  uint64_t last = 0;
};

// Stays open for exactly openMs at the least, and closed for a random time around everyMs.
struct Door {
  int sid;
  uint64_t openMs, everyMs;
  uint64_t next = 0;
  bool open = false;
};

// Has no parameter of its own: it switches on and off by the clock and shows only through the
// power and energy readings.
struct Appliance {
  std::string name;
  double kw;
  uint64_t onMs, offMs, phaseMs = 0;
  bool on = false;
  uint64_t next = 0;
};

// Ties a parameter to a load in kW; fraction tells how much of it counts.
struct Consumer {
  int sid;
  double kw;
  bool inverted = false;
};

// The values are encoded while the scenario is loaded, so running a scene cannot fail on a bad
// text.
struct Scene {
  int sid;
  std::vector<Change> sets;
};

}  // namespace

// Everything a Home knows. Time enters by two ways: Advance runs step, which moves the drivers and
// writes wanted values, and then publish, which releases them under the change limit. Apply takes
// a value set from outside and carries it on at once to shutters, scenes and mirrored parameters,
// without that limit. Both call start first if it has not run. The map keeps parameters in
// ascending number, so publish and Values list them in that order.
struct Home::State {
  std::map<int, Param> params;
  uint64_t seed = 1;
  std::vector<Drift> drifts;
  std::vector<Room> rooms;
  std::vector<Shutter> shutters;
  std::vector<Door> doors;
  std::vector<Appliance> appliances;
  std::vector<Consumer> loads;
  std::vector<Scene> scenes;
  std::vector<std::pair<int, int>> mirrors;
  // Zero means there is no such reading, which works because readSid accepts numbers from 1 only.
  // The same holds for energySid.
  int powerSid = 0;
  double powerBase = 0;
  Display powerShow;
  int energySid = 0;
  double energy = 0;
  Display energyShow;
  bool started = false;
  uint64_t lastEnergy = 0;

  // xorshift64*: the same scenario and seed move the same way every run.
  double random01() {
    // The state must not be zero, or the shifts would keep it zero for ever; it starts at 1 and
    // the seed keyword takes nothing below 1.
    seed ^= seed >> 12;
    seed ^= seed << 25;
    seed ^= seed >> 27;
    const uint64_t r = seed * 2685821657736338717ULL;
    // The upper 53 bits divided by 2^53 fill a double exactly, so the result can be 0 but never 1.
    return static_cast<double>(r >> 11) / static_cast<double>(1ULL << 53);
  }

  // Reads wanted, not shown, so that drivers see the newest value even while the change limit
  // holds it back. A text gives its leading number, "21.5 °C" for example 21.5, or 0 if it has
  // none. Unknown parameters, colours and weekly programs give 0.
  double number(int sid) const {
    auto it = params.find(sid);
    if (it == params.end()) return 0;
    const Param& p = it->second;
    if (p.kind == Kind::kFloat) return BytesFloat(p.wanted);
    if (p.kind == Kind::kByte) return p.wanted.empty() ? 0 : p.wanted[0];
    if (p.kind == Kind::kText) return std::strtod(std::string(p.wanted.begin(), p.wanted.end()).c_str(), nullptr);
    return 0;
  }

  void want(int sid, const Bytes& v) {
    // Creates the parameter if it has no entry yet; its empty shown value then differs from the
    // new one, so publish will send it.
    Param& p = params[sid];
    p.wanted = v;
  }

  // How much of a load is on: a switch on or off, a dimmer's level, a lamp's brightness.
  double fraction(const Consumer& l) const {
    auto it = params.find(l.sid);
    if (it == params.end()) return 0;
    const Param& p = it->second;
    // A float is taken as a level and held within 0 to 1. For a colour, the mean of the strongest
    // and weakest channel counts: white gives 510 / 510 = 1, pure red 255 / 510 = 0.5. For the
    // other kinds the first byte decides, zero or missing being off.
    double f = 0;
    if (p.kind == Kind::kFloat)
      f = std::min(1.0, std::max(0.0, static_cast<double>(BytesFloat(p.wanted))));
    else if (p.kind == Kind::kRgba && p.wanted.size() >= 3)
      f = (std::max({p.wanted[0], p.wanted[1], p.wanted[2]}) + std::min({p.wanted[0], p.wanted[1], p.wanted[2]})) /
          510.0;
    else
      f = (!p.wanted.empty() && p.wanted[0] != 0) ? 1.0 : 0.0;
    return l.inverted ? 1.0 - f : f;
  }

  // The base plus the running part of each load plus the appliances that are on. A 0.1 kW lamp in
  // pure red adds 0.05 kW to it.
  double power() const {
    double kw = powerBase;
    for (const Consumer& l : loads) kw += l.kw * fraction(l);
    for (const Appliance& a : appliances)
      if (a.on) kw += a.kw;
    return kw;
  }

  // Runs once, at the first Advance or Apply after loading, because the due times need a clock
  // reading that Load does not get.
  void start(uint64_t now) {
    started = true;
    lastEnergy = now;
    for (Drift& d : drifts) d.when.next = now + d.when.everyMs;
    for (Room& r : rooms) r.when.next = now + r.when.everyMs;
    for (Shutter& s : shutters) s.last = now;
    // Between half and one and a half times everyMs, so 60 s gives 30 to 90 s and doors with the
    // same setting do not open together.
    for (Door& d : doors) d.next = now + static_cast<uint64_t>(d.everyMs * (0.5 + random01()));
    // Appliances begin switched off, so the first run comes after phase and off together: a phase
    // of 60 s and an off time of 600 s give 660 s.
    for (Appliance& a : appliances) a.next = now + a.phaseMs + (a.on ? a.onMs : a.offMs);
  }

  // Sets one value and follows what hangs on it. record is false only for the value that came in
  // through Apply: its sender has it already, so it is not put into out. Values set by scenes and
  // mirrors are recorded. lastChange is set in both cases, so a driver's next change to this
  // parameter waits its time.
  void apply(int sid, const Bytes& v, uint64_t now, int depth, std::vector<Change>* out, bool record) {
    Param& p = params[sid];
    p.wanted = v;
    if (record) {
      // A value already shown triggers nothing further, which ends most loops between scenes
      // before the depth limit does.
      if (p.shown == v) return;
      p.shown = v;
      p.changedOnce = true;
      p.lastChange = now;
      out->push_back(Change{sid, v});
    } else {
      p.shown = v;
      p.changedOnce = true;
      p.lastChange = now;
    }
    // At the limit the value itself is still stored and reported; only its consequences are
    // dropped.
    if (depth >= kMaxApplyDepth) return;
    for (Shutter& s : shutters) {
      if (s.sid != sid || v.empty()) continue;
      // Where it is now, before it turns or stops.
      if (now > s.last) s.position += s.direction * 100.0 * static_cast<double>(now - s.last) / s.travelMs;
      s.position = std::min(100.0, std::max(0.0, s.position));
      s.last = now;
      // 1 closes, 3 opens and any other value stops. The position was settled with the old
      // direction above, so this order matters: with 20 s of travel, 5 s of closing from 100 gives
      // 75 before the shutter turns.
      s.direction = v[0] == 1 ? -1 : v[0] == 3 ? 1 : 0;
      // Already at the end it would move to, so it does not start.
      if ((s.direction < 0 && s.position <= 0) || (s.direction > 0 && s.position >= 100)) s.direction = 0;
    }
    // Any value but zero runs the scene; zero does not undo it.
    for (const Scene& sc : scenes)
      if (sc.sid == sid && !v.empty() && v[0] != 0)
        for (const Change& c : sc.sets) apply(c.sid, c.value, now, depth + 1, out, true);
    // A pair works both ways. The partner is set only if it shows something else, so the call for
    // the partner does not come back here. Zero marks a pair that does not contain sid.
    for (const auto& m : mirrors) {
      const int other = m.first == sid ? m.second : m.second == sid ? m.first : 0;
      if (other && params[other].shown != v) apply(other, v, now, depth + 1, out, true);
    }
  }

  // Moves each driver to now. The order counts: rooms read their set point after the drifts have
  // moved, and power is summed after all the others, so the readings fit the state of this same
  // step. Only wanted values are written; publish decides what becomes visible.
  void step(uint64_t now) {
    for (Drift& d : drifts) {
      if (!d.when.due(now)) continue;
      // The random factor lies between -1 and 1, so one move is at most step in either direction,
      // and the limits then cut it.
      d.value = std::min(d.max, std::max(d.min, d.value + d.step * (2.0 * random01() - 1.0)));
      want(d.sid, d.show.bytes(roundTo(d.value, d.show.decimals)));
    }
    for (Room& r : rooms) {
      if (!r.when.due(now)) continue;
      const double target = number(r.toward);
      const double diff = target - r.value;
      // Goes the whole way when the target is nearer than step, so it lands on it without swinging
      // past: from 20.0 to 20.3 with a step of 0.5 it moves 0.3.
      r.value += std::max(-r.step, std::min(r.step, diff));
      want(r.sid, r.show.bytes(roundTo(r.value, r.show.decimals)));
    }
    for (Shutter& s : shutters) {
      const double dt = static_cast<double>(now - s.last);
      // Updated for a resting shutter too, so that idle time is never counted as travel.
      s.last = now;
      if (s.direction == 0) continue;
      s.position += s.direction * 100.0 * dt / s.travelMs;
      if ((s.direction < 0 && s.position <= 0) || (s.direction > 0 && s.position >= 100)) {
        s.position = std::min(100.0, std::max(0.0, s.position));
        s.direction = 0;
        want(s.sid, Bytes{2});  // arrived: the stop picture shows again
      }
      // Reached on arrival as well, so the last report is exactly 0 or 100.
      if (s.positionSid) want(s.positionSid, Bytes{static_cast<unsigned char>(std::lround(s.position))});
    }
    for (Door& d : doors) {
      if (now < d.next) continue;
      d.open = !d.open;
      // An open door closes after the fixed time; a closed one draws a new random wait.
      d.next = now + (d.open ? d.openMs : static_cast<uint64_t>(d.everyMs * (0.5 + random01())));
      want(d.sid, Bytes{static_cast<unsigned char>(d.open ? 1 : 0)});
    }
    for (Appliance& a : appliances) {
      if (now < a.next) continue;
      a.on = !a.on;
      a.next = now + (a.on ? a.onMs : a.offMs);
    }
    const double kw = power();
    if (energySid) {
      // kW times milliseconds, divided by the 3600000 ms of an hour, gives kWh: 2 kW over 1800000
      // ms add 1. The whole time since the last step counts at the present power. The sum stays
      // unrounded, since a single step often adds less than the last decimal shown.
      energy += kw * static_cast<double>(now - lastEnergy) / 3600000.0;
      want(energySid, energyShow.bytes(roundTo(energy, energyShow.decimals)));
    }
    lastEnergy = now;
    if (powerSid) want(powerSid, powerShow.bytes(roundTo(kw, powerShow.decimals)));
  }

  // Releases waiting values, at most one per parameter in each kMinChangeMs. A value changed at
  // 5000 and wanted anew at 5400 goes out at the first call from 6000 on, with whatever is wanted
  // by then; values in between are never seen.
  std::vector<Change> publish(uint64_t now) {
    std::vector<Change> out;
    for (auto& kv : params) {
      Param& p = kv.second;
      if (p.wanted == p.shown) continue;
      if (p.changedOnce && now - p.lastChange < kMinChangeMs) continue;  // shows on a later call
      p.shown = p.wanted;
      p.changedOnce = true;
      p.lastChange = now;
      out.push_back(Change{kv.first, p.shown});
    }
    return out;
  }
};

Home::Home() : s_(new State) {}
Home::~Home() = default;

// Call this before Load, which needs the kinds to encode scene values and the numbers to start its
// drivers. shown and wanted become equal, so a starting value is not reported as a change. If a
// number occurs twice, the later entry wins.
void Home::SetStartValues(const std::vector<StartValue>& values) {
  for (const StartValue& v : values) {
    Param& p = s_->params[v.sid];
    p.kind = v.kind;
    p.shown = p.wanted = v.value;
  }
}

// Loads are left out on purpose of the test: alone they change no parameter and only feed the
// power and energy readings.
bool Home::HasDrivers() const {
  const State& s = *s_;
  return !s.drifts.empty() || !s.rooms.empty() || !s.shutters.empty() || !s.doors.empty() || !s.appliances.empty() ||
         !s.scenes.empty() || s.powerSid || s.energySid || !s.mirrors.empty();
}

std::vector<Change> Home::Values() const {
  std::vector<Change> out;
  // An empty value belongs to a parameter that was created for a driver and has nothing to show
  // yet.
  for (const auto& kv : s_->params)
    if (!kv.second.shown.empty()) out.push_back(Change{kv.first, kv.second.shown});
  return out;
}

bool Home::Value(int sid, Bytes* out) const {
  auto it = s_->params.find(sid);
  if (it == s_->params.end() || it->second.shown.empty()) return false;
  *out = it->second.shown;
  return true;
}

// Returns only what changed in this call. The time must not run backwards between calls, as the
// elapsed times are unsigned differences.
std::vector<Change> Home::Advance(uint64_t nowMs) {
  State& s = *s_;
  if (!s.started) s.start(nowMs);
  s.step(nowMs);
  return s.publish(nowMs);
}

// Returns the changes that follow from the value, not the value itself. Empty input changes
// nothing and does not start the clock. Power and energy react at the next Advance.
std::vector<Change> Home::Apply(int sid, const unsigned char* data, size_t size, uint64_t nowMs) {
  std::vector<Change> out;
  if (!data || size == 0) return out;
  State& s = *s_;
  if (!s.started) s.start(nowMs);
  s.apply(sid, Bytes(data, data + size), nowMs, 0, &out, false);
  return out;
}

// --- the scenario parser ----------------------------------------------------------------

namespace {

// The words after "KEYWORD SID": "key value" pairs and single flags.
class Options {
 public:
  // A word listed in flags stands alone; any other word is a key and takes the next word as its
  // value, whatever that is, so "unit float" sets the unit to "float". Reading stops at the first
  // error, which is why callers test error() before they ask for options.
  Options(const std::vector<std::string>& w, size_t from, std::set<std::string> flags) : flags_(std::move(flags)) {
    for (size_t i = from; i < w.size(); ++i) {
      if (flags_.count(w[i])) {
        set_.insert(w[i]);
        continue;
      }
      if (i + 1 >= w.size()) {
        error_ = "\"" + w[i] + "\" needs a value";
        return;
      }
      if (values_.count(w[i])) {
        error_ = "\"" + w[i] + "\" is given twice";
        return;
      }
      values_[w[i]] = w[i + 1];
      ++i;
    }
  }
  const std::string& error() const { return error_; }
  bool flag(const std::string& k) const { return set_.count(k) != 0; }
  bool has(const std::string& k) const { return values_.count(k) != 0; }

  // Marks the option as known even when it is absent. A missing optional one leaves out as it was,
  // so callers put the default there beforehand.
  bool number(const std::string& k, double* out, bool required, double min, double max) {
    used_.insert(k);
    auto it = values_.find(k);
    if (it == values_.end()) {
      if (required) error_ = "\"" + k + "\" is missing";
      return !required;
    }
    if (!parseDouble(it->second, out) || *out < min || *out > max) {
      error_ = "\"" + k + "\" must be a number from " + trim(min) + " to " + trim(max) + ", not \"" + it->second + "\"";
      return false;
    }
    return true;
  }
  bool text(const std::string& k, std::string* out) {
    used_.insert(k);
    auto it = values_.find(k);
    if (it != values_.end()) *out = it->second;
    return true;
  }
  // Every option was one this keyword knows.
  bool allUsed() {
    // Call this last: an option counts as unknown when no number or text call has asked for it
    // before.
    for (const auto& kv : values_)
      if (!used_.count(kv.first)) {
        error_ = "unknown option \"" + kv.first + "\"";
        return false;
      }
    return true;
  }

 private:
  static std::string trim(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  std::set<std::string> flags_;
  std::set<std::string> set_;
  std::map<std::string, std::string> values_;
  std::set<std::string> used_;
  std::string error_;
};

// Starts at 1 because 0 means "none" for the shutter position, the power and energy readings and
// the mirror lookup.
bool readSid(const std::string& t, int* out) {
  long v = 0;
  if (!parseLong(t, 1, kMaxSid, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

bool readDisplay(Options& o, Display* d) {
  double dec = 1;
  // Fractions are cut by the cast below, so 2.7 counts as 2 decimals.
  if (!o.number("decimals", &dec, false, 0, 3)) return false;
  d->decimals = static_cast<int>(dec);
  o.text("unit", &d->unit);
  d->asFloat = o.flag("float");
  return true;
}

// Rounds instead of cutting, so a product that falls just short of a whole millisecond does not
// lose one.
uint64_t ms(double seconds) {
  return static_cast<uint64_t>(std::llround(seconds * 1000.0));
}

}  // namespace

// Reads the scenario line by line into next and replaces the state only when every line was good.
// The parameters are carried over with their present values, the drivers are not, so an empty text
// removes them all. The new state counts as not started, and the next Advance or Apply sets its
// due times.
bool Home::Load(const std::string& text, std::string* error) {
  State& s = *s_;
  // Parsed into a copy: a malformed scenario leaves no driver behind.
  State next;
  next.params = s.params;
  // Parameters that already have a driver. A second one would overwrite the first one's values at
  // every step, so once refuses it.
  std::set<int> driven;
  size_t pos = 0;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  // A text without a final line end still gives its last line, since nl then becomes the text size
  // and pos moves past it.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    std::vector<std::string> w;
    std::string why;
    if (!splitWords(line, &w, &why)) return fail(why);
    if (w.empty()) continue;
    const std::string& key = w[0];
    if (key == "seed") {
      long v = 0;
      if (w.size() != 2 || !parseLong(w[1], 1, kMaxSid, &v)) return fail("seed takes one number from 1");
      next.seed = static_cast<uint64_t>(v);
      continue;
    }
    if (key == "appliance") {
      if (w.size() < 2) return fail("appliance needs a name");
      Options o(w, 2, {});
      Appliance a;
      a.name = w[1];
      double kw = 0, on = 0, off = 0, phase = 0;
      // The chain stops at the first check that fails, so error() holds the message for just that
      // option.
      if (!o.error().empty() || !o.number("kw", &kw, true, 0, 100) || !o.number("on", &on, true, 1, 86400) ||
          !o.number("off", &off, true, 1, 86400) || !o.number("phase", &phase, false, 0, 86400) || !o.allUsed())
        return fail("appliance " + a.name + ": " + o.error());
      a.kw = kw;
      a.onMs = ms(on);
      a.offMs = ms(off);
      a.phaseMs = ms(phase);
      next.appliances.push_back(a);
      continue;
    }
    if (key == "same") {
      int a = 0, b = 0;
      if (w.size() != 3 || !readSid(w[1], &a) || !readSid(w[2], &b) || a == b)
        return fail("same takes two different parameter numbers");
      next.mirrors.emplace_back(a, b);
      continue;
    }
    int sid = 0;
    if (w.size() < 2 || !readSid(w[1], &sid)) {
      static const std::set<std::string> known = {"drift", "room",  "shutter", "door",
                                                  "load",  "power", "energy",  "scene"};
      // Tells a known keyword with a bad number from a word that is no keyword. A new keyword that
      // takes a number belongs in this set as well as in the branches below.
      if (!known.count(key)) return fail("unknown keyword \"" + key + "\"");
      return fail(key + " needs a parameter number (1 or more) after it");
    }
    const std::string what = key + " " + w[1] + ": ";
    auto once = [&](int id) {
      if (driven.count(id)) return false;
      driven.insert(id);
      return true;
    };
    if (key == "drift") {
      Options o(w, 2, {"float"});
      Drift d{};
      d.sid = sid;
      double every = 0;
      if (!o.error().empty() || !o.number("min", &d.min, true, -1e9, 1e9) ||
          !o.number("max", &d.max, true, -1e9, 1e9) || !o.number("step", &d.step, true, 0, 1e9) ||
          !o.number("every", &every, true, kMinEverySeconds, 86400) || !readDisplay(o, &d.show) || !o.allUsed())
        return fail(what + o.error());
      if (d.min > d.max) return fail(what + "min is above max");
      if (!once(sid)) return fail(what + "the parameter is already driven");
      d.when.everyMs = ms(every);
      // Begins at the present value, pulled into the range: 25 with limits 18 and 22 starts at 22.
      d.value = std::min(d.max, std::max(d.min, next.number(sid)));
      next.drifts.push_back(d);
    } else if (key == "room") {
      Options o(w, 2, {"float"});
      Room r{};
      r.sid = sid;
      double every = 0, toward = 0;
      if (!o.error().empty() || !o.number("toward", &toward, true, 1, kMaxSid) ||
          !o.number("step", &r.step, true, 0, 100) || !o.number("every", &every, true, kMinEverySeconds, 86400) ||
          !readDisplay(o, &r.show) || !o.allUsed())
        return fail(what + o.error());
      if (!once(sid)) return fail(what + "the parameter is already driven");
      // Every number up to kMaxSid is exact in a double, so reading it through number() changes
      // nothing.
      r.toward = static_cast<int>(toward);
      // An entry made by an earlier shutter or door line counts too, so the order of lines can
      // matter.
      if (!next.params.count(r.toward))
        return fail(what + "the set point " + std::to_string(r.toward) + " has no starting value");
      r.when.everyMs = ms(every);
      r.value = next.number(sid);
      next.rooms.push_back(r);
    } else if (key == "shutter") {
      Options o(w, 2, {});
      Shutter sh{};
      sh.sid = sid;
      double travel = 0, position = 0, start = 100;
      if (!o.error().empty() || !o.number("travel", &travel, true, 1, 3600) ||
          !o.number("position", &position, false, 1, kMaxSid) || !o.number("start", &start, false, 0, 100) ||
          !o.allUsed())
        return fail(what + o.error());
      if (!once(sid)) return fail(what + "the parameter is already driven");
      sh.travelMs = travel * 1000.0;
      sh.position = start;
      sh.positionSid = static_cast<int>(position);
      // The position parameter begins at the start value, whatever the XML gave it, so that the
      // report and the simulated shutter agree from the outset.
      if (sh.positionSid) {
        Param& p = next.params[sh.positionSid];
        p.kind = Kind::kByte;
        p.shown = p.wanted = Bytes{static_cast<unsigned char>(std::lround(start))};
      }
      // Gives a parameter without a starting value a kind, so that later scene lines can encode a
      // value for it.
      if (next.params[sid].kind == Kind::kOther) next.params[sid].kind = Kind::kByte;
      next.shutters.push_back(sh);
    } else if (key == "door") {
      Options o(w, 2, {});
      Door d{};
      d.sid = sid;
      double open = 0, every = 0;
      if (!o.error().empty() || !o.number("open", &open, true, kMinEverySeconds, 86400) ||
          !o.number("every", &every, true, kMinEverySeconds, 86400) || !o.allUsed())
        return fail(what + o.error());
      if (!once(sid)) return fail(what + "the parameter is already driven");
      d.openMs = ms(open);
      d.everyMs = ms(every);
      if (next.params[sid].kind == Kind::kOther) next.params[sid].kind = Kind::kByte;
      next.doors.push_back(d);
    } else if (key == "load") {
      Options o(w, 2, {"inverted"});
      Consumer l{};
      l.sid = sid;
      if (!o.error().empty() || !o.number("kw", &l.kw, true, 0, 100) || !o.allUsed()) return fail(what + o.error());
      l.inverted = o.flag("inverted");
      next.loads.push_back(l);
    } else if (key == "power" || key == "energy") {
      Options o(w, 2, {"float"});
      Display d;
      double base = 0;
      // The base is asked for only with power; on an energy line it stays unasked and allUsed
      // reports it as unknown.
      if (!o.error().empty() || (key == "power" && !o.number("base", &base, false, 0, 1000)) || !readDisplay(o, &d) ||
          !o.allUsed())
        return fail(what + o.error());
      if (!once(sid)) return fail(what + "the parameter is already driven");
      if (key == "power") {
        next.powerSid = sid;
        next.powerBase = base;
        next.powerShow = d;
      } else {
        next.energySid = sid;
        // The count goes on from the starting value, so a text "1234.5 kWh" begins at 1234.5.
        next.energy = next.number(sid);
        next.energyShow = d;
      }
    } else if (key == "scene") {
      Scene sc;
      sc.sid = sid;
      for (size_t i = 2; i < w.size(); ++i) {
        // Split at the first =, so a text value may contain further ones.
        const size_t eq = w[i].find('=');
        int target = 0;
        if (eq == std::string::npos || !readSid(w[i].substr(0, eq), &target))
          return fail(what + "\"" + w[i] + "\" is not PARAMETER=VALUE");
        auto p = next.params.find(target);
        if (p == next.params.end() || p->second.kind == Kind::kOther)
          return fail(what + std::to_string(target) + " has no starting value, so its kind is unknown");
        Bytes v;
        // The kind of the target decides how the text is read: "7=FF0000" is a colour for an rgb
        // parameter and an error for a switch.
        if (!encode(p->second.kind, w[i].substr(eq + 1), &v))
          return fail(what + "\"" + w[i].substr(eq + 1) + "\" for " + std::to_string(target) + " is not " +
                      kindName(p->second.kind));
        sc.sets.push_back(Change{target, v});
      }
      if (sc.sets.empty()) return fail(what + "a scene names at least one PARAMETER=VALUE");
      next.scenes.push_back(sc);
    } else {
      return fail("unknown keyword \"" + key + "\"");
    }
  }
  *s_ = std::move(next);
  return true;
}

}  // namespace homesim
