#include "model/HXDEF.h"

#include <algorithm>
#include <cwchar>

namespace HXDEF {

int hxstage_width = 0;
int hxstage_height = 0;
int hxcolumn_width = 0;
int hxrow_min_width = 0;
int hxtouch_min = 0;
int hxtext_min = 0;
int hxwindow_wsize = 0;
int hxwindow_hsize = 0;
int hxwindow_lpos = 52;
int hxwindow_tpos = 2;
int hxswitch_width = 0;
int hxswitch_height = 0;
int hxshutter_width = 0;
int hxshutter_height = 0;
int hxthermo_width = 0;
int hxthermo_height = 0;
int hxseeker_width = 0;
int hxslider_width = 0;
int hxslider_height = 0;
int hxlabel_width = 0;
int hxlabel_height = 0;
int hxdropdown_width = 0;
int hxdropdown_height = 20;
int hxwinscene_width = 0;
int hxwinscene_height = 0;
int hxrgb_width = 0;
int hxrgb_spectrum_width = 0;
int hxrgb_saturation_width = 0;
int hxrgb_luminosity_width = 0;
int hxrgb_presetsarea_width = 0;
int hxrgb_spectrum_height = 0;
int hxrgb_saturation_height = 41;
int hxrgb_luminosity_height = 64;
int hxrgb_presetsarea_height = 132;
int hxrgb_height = 0;
int hxsettings_width = 0;
int hxsettings_height = 250;
int hxkeyboard_width = 0;
int hxkeyboard_height = 0;
int hxkey_width = 0;
int hxkey_height = 0;
int hxlogin_width = 0;
int hxlogin_height = 250;
int hxcheckbox_width = 26;
int hxsize_left = 49;
int hxicon_width = 100;
int hxicon_height = 102;
int hxmback_height = 45;
int hxwtitle_height = 14;
int hxfontbold_height = 22;
int hxfunc_right = 4;
int hxwfunc_right = 0;
int hxmove_threshold = 10;
int hxsweep_threshold = 5;
int hxsweep_over = 75;
int hxanim_time = 2000;
int hxsweep_time = 1000;

const char* hxfont = "Helvetica.ttf";
const char* hxfontbold = "HelveticaBold.ttf";
const char* hxfuncxml = "func.xml";
const char* hxfuncgfx = "icons_func.vpg";
const char* hxwinxml = "win.xml";
const char* hxwingfx = "win_elements.vpg";
const char* hxmenu_icon_up = "icons_menu_up.vpg";
const char* hxmenu_icon_down = "icons_menu_down.vpg";

// hx_init leaves these two settings alone, so calling it again does not reset them.
std::atomic<bool> hxwin_fx{false};
std::atomic<int> hxtemp_unit{0};

wchar_t hxversion[kVersionLength] = {0};

namespace {

// Single-precision product, truncated toward zero.
int scaled(float factor, int value) {
  // The fraction is dropped, not rounded: 0.125 of 300 is 37.5 and gives 37.
  return static_cast<int>(factor * static_cast<float>(value));
}
int scale(int value, float factor) {
  return static_cast<int>(static_cast<float>(value) * factor);
}

// The rows that the big variant scales go back to their start values, so a
// second call cannot scale them twice.
void resetScaledRows() {
  hxwindow_lpos = 52;
  hxdropdown_height = 20;
  hxsettings_height = 250;
  hxlogin_height = 250;
  hxcheckbox_width = 26;
  hxsize_left = 49;
  hxicon_width = 100;
  hxicon_height = 102;
  hxmback_height = 45;
  hxwtitle_height = 14;
  hxfontbold_height = 22;
  hxfunc_right = 4;
  hxfuncxml = "func.xml";
  hxfuncgfx = "icons_func.vpg";
  hxwinxml = "win.xml";
  hxwingfx = "win_elements.vpg";
  hxmenu_icon_up = "icons_menu_up.vpg";
  hxmenu_icon_down = "icons_menu_down.vpg";
}

}  // namespace

void hx_init(int stageWidth, int h) {
  resetScaledRows();

  // The portrait column every element, form and keyboard is sized for: the
  // stage's width, but on a landscape or square stage no wider than a
  // portrait stage of its height (windows then take the rest of the width
  // and flow their rows into columns of at least a portrait row).
  const int w = std::min(stageWidth, std::max(320, h * 2 / 3));
  hxcolumn_width = w;
  hxstage_width = stageWidth;
  hxstage_height = h;
  hxwindow_wsize = stageWidth - 54;
  hxwindow_hsize = h - 4;
  hxswitch_width = scaled(0.2f, w);
  const int h8 = scaled(0.125f, h);
  hxswitch_height = h8;
  const int sw = w < 320 ? scaled(0.39375f, w) : 126;
  hxshutter_width = sw;
  hxshutter_height = h8;
  hxthermo_width = 142;
  hxthermo_height = h8;
  hxslider_width = scaled(0.39375f, w);
  hxslider_height = h8;
  hxlabel_width = sw;
  hxlabel_height = h8;
  hxdropdown_width = scaled(0.5f, w);
  hxwinscene_width = hxswitch_width;
  hxwinscene_height = h8;
  hxrgb_width = w - 58;
  hxrgb_spectrum_width = w - 58;
  hxrgb_saturation_width = w - 58;
  hxrgb_luminosity_width = w - 58;
  hxrgb_presetsarea_width = w - 58;
  hxrgb_spectrum_height = scaled(0.267f, h);
  hxrgb_height =
      hxrgb_saturation_height + hxrgb_luminosity_height + hxrgb_spectrum_height + hxrgb_presetsarea_height + 54;
  hxsettings_width = scaled(0.975f, w);
  hxkeyboard_width = w;
  hxkeyboard_height = scaled(0.625f, w);
  hxkey_width = w / 10;
  hxkey_height = scaled(0.24f, hxkeyboard_height);
  hxlogin_width = w - 8;

  int thermoBase = 142;
  if (h > kBigStageHeight) {
    hxwtitle_height = scale(hxwtitle_height, 1.3f);
    hxfontbold_height = scale(hxfontbold_height, 1.3f);
    hxfunc_right = scale(hxfunc_right, 1.5f);
    hxfuncxml = "func_big.xml";
    hxfuncgfx = "icons_func_big.vpg";
    hxwinxml = "win_big.xml";
    hxwingfx = "win_elements_big.vpg";
    hxmenu_icon_up = "icons_menu_up_big.vpg";
    hxmenu_icon_down = "icons_menu_down_big.vpg";
    hxdropdown_height = scale(hxdropdown_height, 1.5f);
    hxsettings_height = scale(hxsettings_height, 1.5f);
    hxsize_left = scale(hxsize_left, 1.5f);
    hxicon_width = scale(hxicon_width, 1.5f);
    hxicon_height = scale(hxicon_height, 1.5f);
    hxwindow_lpos = scale(hxwindow_lpos, 1.5f);
    hxwindow_wsize = stageWidth - hxwindow_lpos - 4;
    hxrgb_width = w - hxwindow_lpos - 8;
    hxmback_height = scale(hxmback_height, 1.5f);
    hxlogin_height = scale(hxlogin_height, 1.5f);
    hxcheckbox_width = scale(hxcheckbox_width, 1.5f);
    thermoBase = 184;
    hxthermo_width = thermoBase;
    hxshutter_width = scale(sw, 1.3f);
  }
  // A wall panel's least touch target and text: the drop-down's field, the
  // shutter's keys and the regular text grow to them.
  hxdropdown_height = std::max(hxdropdown_height, hxtouch_min);
  hxwtitle_height = std::max(hxwtitle_height, hxtext_min);
  // The shutter's three keys are thirds of its width.
  hxshutter_width = std::max(hxshutter_width, 3 * hxtouch_min);
  // The settings window's five rows stand a least target apart, with its
  // title above and its buttons below.
  // With the title bar a least target tall, both windows take that more.
  if (hxtouch_min > 0) {
    hxsettings_height = std::min(std::max(hxsettings_height, 5 * hxtouch_min + 120), h - 8);
    // The login window stands above the keyboard.
    hxlogin_height = std::max(hxlogin_height, std::min(hxlogin_height + hxtouch_min, h - hxkeyboard_height));
  }
  hxseeker_width = static_cast<int>(static_cast<float>(thermoBase) / 1.5f);
  hxrow_min_width = w - hxwindow_lpos - 4;

  std::wmemset(hxversion, 0, kVersionLength);
  const wchar_t* version = L"v" OXA_VERSION;
  std::wcsncpy(hxversion, version, kVersionLength - 1);
}

}  // namespace HXDEF
