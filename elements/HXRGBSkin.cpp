/*
 * Turns the catalogue text into pixel rectangles and then into texture coordinates, and hands out
 * one Skin that the first GetSkin call builds. The atlas and the hue strip succeed or fail
 * separately, each with its own flag. A failed load is not tried again, because later calls return
 * the same object with its flags as they were left.
 */
#include "elements/HXRGBSkin.h"

#include <string>

#include "model/XMLString.h"
#include "model/vglobe.h"
#include "ui/HXFuncGfxTable.h"

namespace hxrgb {

namespace {
const char* const kNames[kPartCount] = {"preset_select", "preset_shadow",     "preset",         "preset_candy",
                                        "preset_void",   "saturation_cursor", "luminosity_min", "luminosity_max"};

// The content of <name>...</name> whose tag is exactly `name` (so "preset"
// never matches inside "preset_select").
std::string content(const std::string& text, const std::string& name) {
  const std::string open = "<" + name + ">", close = "</" + name + ">";
  const size_t b = text.find(open);
  if (b == std::string::npos) return std::string();
  const size_t e = text.find(close, b + open.size());
  if (e == std::string::npos) return std::string();
  return text.substr(b + open.size(), e - b - open.size());
}
}  // namespace

bool ParseCatalogue(const std::string& text, uint32_t rects[kPartCount][4]) {
  const std::string all = content(text, "gfx_elements");
  bool ok = !all.empty();
  for (int i = 0; i < kPartCount; ++i) {
    hxfunc::ReadRect(content(all, kNames[i]), rects[i]);
    // The values are unsigned, so a right edge left of the left one would make W() wrap; 10 to 10
    // is refused as empty too. The loop goes on after a bad part.
    if (rects[i][2] <= rects[i][0] || rects[i][3] <= rects[i][1]) ok = false;
  }
  return ok;
}

Skin& GetSkin() {
  static Skin* skin = [] {
    Skin* s = new Skin();  // for the whole run, like the other skin atlases
    const std::string dir = vglobe::gdata;
    XMLString cat;
    // The atlas has to be loaded before the loop below, which passes its sizes to RectToTex.
    if (cat.Load(dir + "rgb.xml") && ParseCatalogue(cat.GetXMLString(), s->rects) && s->atlas.Load(dir + "rgb.vpg")) {
      for (int i = 0; i < kPartCount; ++i)
        hxfunc::RectToTex(s->rects[i], s->atlas.GetTextureWidth(), s->atlas.GetTextureHeight(),
                          s->atlas.GetBitmapHeight(), s->tex[i]);
      s->ok = true;
    }
    s->spectrumOk = s->spectrum.Load(dir + "spectrum.vpg") && s->spectrumBits.Load(dir + "spectrum.vpg") &&
                    s->spectrumBits.Width() > 0;
    return s;
  }();
  return *skin;
}

}  // namespace hxrgb
