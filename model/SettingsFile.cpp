#include "model/SettingsFile.h"

#include "model/XMLString.h"

const char kSettingsFileName[] = "settings.xml";

namespace {

// A value other than the exact word that flips the default keeps it.
bool readFlag(XMLString& xml, const char* key, bool def) {
  std::string v = xml.ExtractTAG(key);
  if (def) return v != "false";
  return v == "true";
}

const char* word(bool v) {
  return v ? "true" : "false";
}

}  // namespace

HXSettings hx_parse_settings(const std::string& text) {
  XMLString outer;
  outer.Assign(text);
  XMLString inner;
  inner.Assign(outer.ExtractTAG("settings"));
  HXSettings s;
  s.show_login = readFlag(inner, "show_login", true);
  s.win_fx = readFlag(inner, "win_fx", false);
  s.show_welcome = readFlag(inner, "show_welcome", true);
  s.fahrenheit = readFlag(inner, "fahrenheit", false);
  return s;
}

bool hx_read_settings(const std::string& path, HXSettings& out) {
  XMLString xml;
  if (!xml.LoadCrypt(path)) {
    out = HXSettings();
    return false;
  }
  out = hx_parse_settings(xml.GetXMLString());
  return true;
}

bool hx_write_settings(const std::string& path, const HXSettings& s) {
  XMLString xml;
  xml.OpenTAG("settings");
  xml.AddTAG("show_login", word(s.show_login));
  xml.AddTAG("win_fx", word(s.win_fx));
  xml.AddTAG("show_welcome", word(s.show_welcome));
  xml.AddTAG("fahrenheit", word(s.fahrenheit));
  xml.CloseTAG("settings");
  return xml.SaveCrypt(path);
}
