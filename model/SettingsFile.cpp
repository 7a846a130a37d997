/*
 * Turns preferences into tag text and back, using XMLString for the search and the encoded file.
 * Reading decodes the file, puts the content of its "settings" element into a second XMLString and
 * looks up each value there; a value that does not read leaves the default set in HXSettings.
 * Elements with names outside the list below travel as raw text from parse to write, so reading
 * and then saving keeps them. The check looks only for a decodable file with a "settings" element
 * and judges no values.
 */
#include "model/SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "model/XMLString.h"

const char kSettingsFileName[] = "settings.xml";

namespace {

// Must hold each name that hx_write_settings writes. A written name missing here would count as
// unknown too, so each read and save would add one more copy of it.
const char* const kKnownTags[] = {"show_login",
                                  "win_fx",
                                  "show_welcome",
                                  "fahrenheit",
                                  "scale",
                                  "fullscreen",
                                  "win_x",
                                  "win_y",
                                  "win_width",
                                  "win_height",
                                  "win_monitor",
                                  "reconnect",
                                  "keep_passwords_in_file",
                                  "wall_distance"};

// A value other than the exact word that flips the default keeps it.
bool readFlag(XMLString& xml, const char* key, bool def) {
  std::string v = xml.ExtractTAG(key);
  // A missing element reads as an empty string, so it keeps the default as well.
  if (def) return v != "false";
  return v == "true";
}

// A whole decimal number within [lo, hi]; anything else keeps `def`.
bool readInt(XMLString& xml, const char* key, int lo, int hi, int* out) {
  const std::string v = xml.ExtractTAG(key);
  if (v.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would refuse a
  // good number.
  errno = 0;
  const long n = std::strtol(v.c_str(), &end, 10);
  // "150" passes; "150%" stops at the '%', "abc" has no digits, and a number too big for long sets
  // errno. In each refused case *out is untouched.
  if (errno != 0 || end == v.c_str() || *end != '\0' || n < lo || n > hi) return false;
  *out = static_cast<int>(n);
  return true;
}

const char* word(bool v) {
  return v ? "true" : "false";
}

// The top-level elements of `inner` whose names this version does not know,
// verbatim and in their order. Stray text between elements is dropped.
std::string unknownElements(const std::string& inner) {
  static const std::set<std::string> known(std::begin(kKnownTags), std::end(kKnownTags));
  std::string kept;
  size_t pos = 0;
  while ((pos = inner.find('<', pos)) != std::string::npos) {
    const size_t close = inner.find('>', pos);
    if (close == std::string::npos) break;
    const std::string name = inner.substr(pos + 1, close - pos - 1);
    // Only a plain opening tag starts an element here. An end tag, "<a/>" or a tag with blanks or
    // attributes is stepped over by itself, and the scan goes on right behind it.
    if (name.empty() || name[0] == '/' || name.find_first_of("<> /\t\r\n") != std::string::npos) {
      pos = close + 1;
      continue;
    }
    const std::string endTag = "</" + name + ">";
    const size_t end = inner.find(endTag, close + 1);
    if (end == std::string::npos) break;  // an element cut short: nothing trustworthy follows
    const size_t next = end + endTag.size();
    // The copy runs from '<' through the end tag, so elements nested in an unknown one go along
    // with it and are not looked at separately.
    if (!known.count(name)) kept += inner.substr(pos, next - pos) + "\r\n";
    pos = next;
  }
  return kept;
}

}  // namespace

HXSettings hx_parse_settings(const std::string& text) {
  XMLString outer;
  outer.Assign(text);
  XMLString inner;
  // Without a complete "settings" element this is empty, and every field ends up with its default.
  inner.Assign(outer.ExtractTAG("settings"));
  HXSettings s;
  s.show_login = readFlag(inner, "show_login", true);
  s.win_fx = readFlag(inner, "win_fx", false);
  s.show_welcome = readFlag(inner, "show_welcome", true);
  s.fahrenheit = readFlag(inner, "fahrenheit", false);

  int scale = 0;
  // The range check lets 1 to 49 through, so they are refused here: "30" leaves 0, while "50" and
  // "400" are taken.
  if (readInt(inner, "scale", 0, 400, &scale) && (scale == 0 || scale >= 50)) s.scale_percent = scale;
  s.fullscreen = readFlag(inner, "fullscreen", false);
  HXSettings g;
  // All four numbers must read or none is used. They go into a scratch object because a failure at
  // win_width comes after win_x and win_y were already stored.
  const bool placed =
      readInt(inner, "win_x", -100000, 100000, &g.win_x) && readInt(inner, "win_y", -100000, 100000, &g.win_y) &&
      readInt(inner, "win_width", 1, 100000, &g.win_width) && readInt(inner, "win_height", 1, 100000, &g.win_height);
  if (placed) {
    s.has_geometry = true;
    s.win_x = g.win_x;
    s.win_y = g.win_y;
    s.win_width = g.win_width;
    s.win_height = g.win_height;
    s.win_monitor = inner.ExtractTAG("win_monitor");
  }
  s.reconnect = readFlag(inner, "reconnect", true);
  s.keep_passwords_in_file = readFlag(inner, "keep_passwords_in_file", false);
  s.wall_distance = readFlag(inner, "wall_distance", false);
  s.unknown_tags = unknownElements(inner.GetXMLString());
  return s;
}

bool hx_read_settings(const std::string& path, HXSettings& out) {
  XMLString xml;
  // A file that decodes but holds no "settings" element still returns true, with defaults;
  // hx_check_settings tells that case apart.
  if (!xml.LoadCrypt(path)) {
    out = HXSettings();
    return false;
  }
  out = hx_parse_settings(xml.GetXMLString());
  return true;
}

bool hx_write_settings(const std::string& path, const HXSettings& s, int* error) {
  XMLString xml;
  xml.OpenTAG("settings");
  xml.AddTAG("show_login", word(s.show_login));
  xml.AddTAG("win_fx", word(s.win_fx));
  xml.AddTAG("show_welcome", word(s.show_welcome));
  xml.AddTAG("fahrenheit", word(s.fahrenheit));
  xml.AddTAG("scale", std::to_string(s.scale_percent));
  xml.AddTAG("fullscreen", word(s.fullscreen));
  // Leaving the elements out is how "no geometry" is stored: the parser then finds no win_x and
  // has_geometry stays false.
  if (s.has_geometry) {
    xml.AddTAG("win_x", std::to_string(s.win_x));
    xml.AddTAG("win_y", std::to_string(s.win_y));
    xml.AddTAG("win_width", std::to_string(s.win_width));
    xml.AddTAG("win_height", std::to_string(s.win_height));
    // The tag notation has no escaping: a name is kept without its brackets.
    std::string monitor = s.win_monitor;
    for (char& c : monitor)
      if (c == '<' || c == '>') c = ' ';
    xml.AddTAG("win_monitor", monitor);
  }
  xml.AddTAG("reconnect", word(s.reconnect));
  xml.AddTAG("keep_passwords_in_file", word(s.keep_passwords_in_file));
  xml.AddTAG("wall_distance", word(s.wall_distance));
  xml.CloseTAG("settings");
  std::string text = xml.GetXMLString();
  if (!s.unknown_tags.empty()) {
    // The kept elements go inside, before the last end tag, because the parser looks at nothing
    // outside "settings".
    const size_t close = text.rfind("</settings>");
    if (close != std::string::npos) text.insert(close, s.unknown_tags);
  }
  XMLString out;
  out.Assign(text);
  return out.SaveCrypt(path, error);
}

OwnFileRead hx_check_settings(const std::string& path, std::string* why) {
  std::string text;
  const OwnFileRead r = XMLString::CheckCrypt(path, text, why);
  if (r != OwnFileRead::kOk) return r;
  const size_t open = text.find("<settings>");
  // The end tag is searched from the opening one onwards, so a pair in the wrong order does not
  // count. An empty pair does.
  if (open != std::string::npos && text.find("</settings>", open) != std::string::npos) return OwnFileRead::kOk;
  if (why) *why = "it holds no settings";
  return OwnFileRead::kUnreadable;
}
