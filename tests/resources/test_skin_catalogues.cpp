// Every catalogue entry the program reads is present, non-empty and inside
// its atlas, in both layouts, and fits where the program draws it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/HXDEF.h"
#include "ui/HXFuncGfxTable.h"
#include "tests/resources/SkinAtlas.h"
#include "ui/HXWinSkin.h"

using skintest::Atlas;
using skintest::LoadCatalogue;
using skintest::ReadRect;
using skintest::Rect;
using skintest::Tag;

namespace {

struct Layout {
  const char* name;
  int width, height;  // the stage this layout is made for
  const char* keyboard_gfx;
  const char* keyboard_atlas;
};

const Layout kLayouts[] = {
    {"normal", 320, 480, "keyboard_gfx.xml", "keyboard.vpg"},
    {"large", 480, 800, "keyboard_gfx_big.xml", "keyboard_big.vpg"},
};

// Entry names of the element catalogue, for messages.
const char* const kFuncNames[hxfunc::kPartCount] = {
    "plus/off",     "plus/on",     "minus/off",         "minus/on",       "hand/off",       "hand/on",
    "switch/off",   "switch/on",   "power/off",         "power/on",       "psw_switch/on",  "psw_switch/off",
    "pulse/off",    "pulse/on",    "gfxinfo/off",       "gfxinfo/on",     "arrow_down/off", "arrow_down/on",
    "arrow_up/off", "arrow_up/on", "slider/sli_cursor", "slider/sli_bar", "scene/on",       "scene/off",
    "seeker/on",    "seeker/off",  "load_video"};

std::vector<Rect> ReadFunc(const std::string& text) {
  uint32_t rects[hxfunc::kPartCount][4];
  hxfunc::ParseCatalogue(text, rects);
  std::vector<Rect> out;
  for (const auto& r : rects)
    out.push_back(Rect{static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]), static_cast<int>(r[3])});
  return out;
}

// Texture rectangle as the program computes it for a power-of-two texture.
void ExpectTextureRectSound(const Atlas& a, const Rect& r) {
  auto pow2 = [](int n) {
    unsigned p = 1;
    while (p < static_cast<unsigned>(n)) p <<= 1;
    return p;
  };
  const uint32_t px[4] = {static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y), static_cast<uint32_t>(r.x1),
                          static_cast<uint32_t>(r.y1)};
  float t[4];
  hxfunc::RectToTex(px, pow2(a.W()), pow2(a.H()), static_cast<unsigned>(a.H()), t);
  EXPECT_GE(t[0], 0.0f);
  EXPECT_LT(t[0], t[2]);
  EXPECT_LE(t[2], 1.0f);
  EXPECT_GE(t[1], 0.0f);
  EXPECT_LT(t[1], t[3]);
  EXPECT_LE(t[3], 1.0f);
}

void ExpectEntrySound(const Atlas& a, const Rect& r) {
  ASSERT_FALSE(r.Empty()) << "entry missing from the catalogue";
  ASSERT_TRUE(a.Inside(r)) << "(" << r.x << ", " << r.y << ", " << r.x1 << ", " << r.y1 << ") outside the " << a.W()
                           << "x" << a.H() << " atlas";
  EXPECT_GT(a.VisiblePixels(r), 0) << "the picture is blank";
  ExpectTextureRectSound(a, r);
}

}  // namespace

TEST(SkinCatalogues, ElementPicturesArePresentAndFitTheirElements) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    HXDEF::hx_init(l.width, l.height);
    const std::string text = LoadCatalogue(HXDEF::hxfuncxml);
    ASSERT_FALSE(text.empty()) << HXDEF::hxfuncxml;
    Atlas a;
    ASSERT_TRUE(a.Load(HXDEF::hxfuncgfx)) << HXDEF::hxfuncgfx;
    const std::vector<Rect> r = ReadFunc(text);
    for (int i = 0; i < hxfunc::kPartCount; ++i) {
      SCOPED_TRACE(kFuncNames[i]);
      ExpectEntrySound(a, r[i]);
    }

    // Two-state pictures are drawn at the "off" size and must look
    // different at a glance, also in grey scale.
    using namespace hxfunc;
    const std::pair<int, int> pairs[] = {
        {kPlusOff, kPlusOn},           {kMinusOff, kMinusOn},         {kHandOff, kHandOn},   {kSwitchOff, kSwitchOn},
        {kPowerOff, kPowerOn},         {kPswSwitchOff, kPswSwitchOn}, {kPulseOff, kPulseOn}, {kGfxInfoOff, kGfxInfoOn},
        {kArrowDownOff, kArrowDownOn}, {kArrowUpOff, kArrowUpOn},     {kSceneOff, kSceneOn}, {kSeekerOff, kSeekerOn}};
    for (const auto& pair : pairs) {
      SCOPED_TRACE(kFuncNames[pair.first]);
      const Rect& off = r[pair.first];
      const Rect& on = r[pair.second];
      ASSERT_EQ(on.W(), off.W());
      ASSERT_EQ(on.H(), off.H());
      EXPECT_GT(a.GreyDistance(on, a, off), skintest::kDistinctGrey);
    }

    // Each picture fits the element window that draws it, with the
    // right margin the elements keep.
    const int m = HXDEF::hxfunc_right;
    for (int part : {kSwitchOff, kPowerOff, kPswSwitchOff, kPulseOff, kGfxInfoOff}) {
      SCOPED_TRACE(kFuncNames[part]);
      const Rect& p = r[part];
      EXPECT_LE(p.W() + m, HXDEF::hxswitch_width);
      EXPECT_LE(p.H(), HXDEF::hxswitch_height);
    }
    const Rect& scene = r[kSceneOff];
    EXPECT_LE(scene.W() + m, HXDEF::hxwinscene_width);
    EXPECT_LE(scene.H(), HXDEF::hxwinscene_height);
    // The shutter's three keys share its width in three zones.
    for (int part : {kArrowDownOff, kHandOff, kArrowUpOff}) {
      EXPECT_LE(r[part].W(), HXDEF::hxshutter_width / 3) << kFuncNames[part];
      EXPECT_LE(r[part].H(), HXDEF::hxshutter_height) << kFuncNames[part];
    }
    // The thermostat keeps at least half its width for the set-point.
    EXPECT_LE(r[kMinusOff].W() + r[kPlusOff].W() + m, HXDEF::hxthermo_width / 2);
    // The seeker draws its key twice, once mirrored.
    EXPECT_LE(2 * r[kSeekerOff].W() + m, HXDEF::hxseeker_width);
    const Rect& cursor = r[kSliderCursor];
    const Rect& bar = r[kSliderBar];
    EXPECT_LE(cursor.H(), HXDEF::hxslider_height);
    EXPECT_LT(bar.H(), cursor.H());
    EXPECT_GT(bar.H(), 2) << "the dimmer's fill sits one pixel inside the bar";
    // The bar's middle repeats the left end's last column: it must be
    // the dark trough, not the rim.
    EXPECT_LT(skintest::Grey(a.Px(bar.x1 - 1, (bar.y + bar.y1) / 2)), 60.0);
  }
}

TEST(SkinCatalogues, WindowSkinReadsThroughTheWindowLoaderAndFits) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    HXDEF::hx_init(l.width, l.height);
    const std::string text = LoadCatalogue(HXDEF::hxwinxml);
    ASSERT_FALSE(text.empty()) << HXDEF::hxwinxml;
    Atlas a;
    ASSERT_TRUE(a.Load(HXDEF::hxwingfx)) << HXDEF::hxwingfx;
    uint32_t d[hxwin::kDataCount];
    ASSERT_TRUE(hxwin::ParseCatalogue(text.c_str(), d));
    auto rect = [&](hxwin::Part p) {
      const uint32_t* v = d + hxwin::DataOffset(p);
      return Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    };
    for (int p = 0; p < hxwin::kPartCount; ++p) {
      SCOPED_TRACE(p);
      ExpectEntrySound(a, rect(static_cast<hxwin::Part>(p)));
    }
    const int title_bar = rect(hxwin::kUpCorner).H();
    const int corner_w = rect(hxwin::kUpCorner).W();
    EXPECT_GT(title_bar, HXDEF::hxwtitle_height + 4) << "the title must fit its bar";
    EXPECT_EQ(rect(hxwin::kUpStrip).H(), title_bar);
    EXPECT_EQ(rect(hxwin::kDownStrip).H(), rect(hxwin::kDownCorner).H());

    // Every element row is as tall as the first row picture: elements
    // must fit in it.
    const int row_h = rect(hxwin::kRow1).H();
    EXPECT_EQ(rect(hxwin::kRow2).H(), row_h);
    EXPECT_GE(row_h, HXDEF::hxswitch_height);

    // The close mark lies in the title bar, left of where the title starts.
    const uint32_t* close_pos = d + hxwin::kOffClosePos;
    EXPECT_LE(static_cast<int>(close_pos[1]) + rect(hxwin::kClose).H(), title_bar);
    EXPECT_LE(static_cast<int>(close_pos[0]) + rect(hxwin::kClose).W(), 5 * corner_w / 2);
    // The row arrow lies inside the row.
    const uint32_t* expand_pos = d + hxwin::kOffExpandPos;
    EXPECT_LE(static_cast<int>(expand_pos[1]) + rect(hxwin::kExpand).H(), row_h);
    EXPECT_GT((d[hxwin::kOffScrollColor] >> 24) & 0xff, 0u) << "an invisible scroll thumb";
    EXPECT_GE(rect(hxwin::kScroll).H(), 2) << "the thumb stretches a row above its bottom";

    // Widgets: marks cover the box, title-bar keys fit the bar, the
    // drop-down arrow fits the drop-down.
    for (hxwin::Part p : {hxwin::kRadio, hxwin::kCheck, hxwin::kCheckStar}) {
      EXPECT_EQ(rect(p).W(), rect(hxwin::kBox).W());
      EXPECT_EQ(rect(p).H(), rect(hxwin::kBox).H());
    }
    EXPECT_LE(rect(hxwin::kBox).W(), HXDEF::hxcheckbox_width);
    for (hxwin::Part p : {hxwin::kArrowUp, hxwin::kArrowDown, hxwin::kPlusUp, hxwin::kPlusDown})
      EXPECT_LE(rect(p).H(), title_bar);
    EXPECT_LE(rect(hxwin::kComboUp).H(), HXDEF::hxdropdown_height);
    // Push buttons carry black captions: their face must be light, also
    // in the column the button stretches across its middle.
    const Rect button = rect(hxwin::kButton);
    EXPECT_GT(a.MeanGrey(button), 150.0);
    EXPECT_GT(skintest::Grey(a.Px(button.x1 - 1, (button.y + button.y1) / 2)), 150.0);
    // Pressed widget faces differ from the released ones.
    EXPECT_GT(a.GreyDistance(rect(hxwin::kArrowUp), a, rect(hxwin::kArrowDown)), skintest::kDistinctGrey);
    EXPECT_GT(a.GreyDistance(rect(hxwin::kPlusUp), a, rect(hxwin::kPlusDown)), skintest::kDistinctGrey);
    EXPECT_GT(a.GreyDistance(rect(hxwin::kComboUp), a, rect(hxwin::kComboDown)), skintest::kDistinctGrey);
  }
}

TEST(SkinCatalogues, KeyboardPicturesArePresentAndKeysLight) {
  static const char* kParts[] = {"background", "key",        "key_large", "key_space",
                                 "icon_shift", "icon_func",  "icon_canc", "icon_backspace",
                                 "icon_enter", "icon_right", "icon_left"};
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    const std::string gfx = Tag(LoadCatalogue(l.keyboard_gfx), "gfx_elements");
    ASSERT_FALSE(gfx.empty()) << l.keyboard_gfx;
    Atlas a;
    ASSERT_TRUE(a.Load(l.keyboard_atlas)) << l.keyboard_atlas;
    for (const char* p : kParts) {
      SCOPED_TRACE(p);
      ExpectEntrySound(a, ReadRect(Tag(gfx, p)));
    }
    // Captions are drawn black over the key faces.
    for (const char* p : {"key", "key_large", "key_space"}) EXPECT_GT(a.MeanGrey(ReadRect(Tag(gfx, p))), 140.0) << p;
  }
}

TEST(SkinCatalogues, RgbPicturesFitTheLampElement) {
  const std::string gfx = Tag(LoadCatalogue("rgb.xml"), "gfx_elements");
  ASSERT_FALSE(gfx.empty());
  Atlas a;
  ASSERT_TRUE(a.Load("rgb.vpg"));
  for (const char* p : {"preset_select", "preset_shadow", "preset", "preset_candy", "preset_void", "saturation_cursor",
                        "luminosity_min", "luminosity_max"}) {
    SCOPED_TRACE(p);
    ExpectEntrySound(a, ReadRect(Tag(gfx, p)));
  }
  const Rect preset = ReadRect(Tag(gfx, "preset_select"));
  for (const char* p : {"preset_shadow", "preset", "preset_candy", "preset_void"}) {
    EXPECT_EQ(ReadRect(Tag(gfx, p)).W(), preset.W()) << p;
    EXPECT_EQ(ReadRect(Tag(gfx, p)).H(), preset.H()) << p;
  }
  // One picture set serves both layouts; the areas it sits in keep their
  // pixel heights in the large layout, only the preset row gets wider.
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    HXDEF::hx_init(l.width, l.height);
    EXPECT_LE(preset.W(), HXDEF::hxrgb_presetsarea_width / 6 - 4) << "six presets a row";
    EXPECT_LE(preset.H(), HXDEF::hxrgb_presetsarea_height / 2) << "two rows of presets";
    EXPECT_LE(ReadRect(Tag(gfx, "saturation_cursor")).H(), HXDEF::hxrgb_saturation_height);
    EXPECT_LE(ReadRect(Tag(gfx, "luminosity_min")).H(), HXDEF::hxrgb_luminosity_height);
  }
  // The right-hand picture is drawn at the left one's size.
  EXPECT_EQ(ReadRect(Tag(gfx, "luminosity_max")).W(), ReadRect(Tag(gfx, "luminosity_min")).W());
  EXPECT_EQ(ReadRect(Tag(gfx, "luminosity_max")).H(), ReadRect(Tag(gfx, "luminosity_min")).H());
}
