// HXDEF — the layout metrics, thresholds, animation times and skin file names,
// all derived once from the stage size by hx_init before any window exists.
// Stage pixels unless a unit is given.
//
// Stages taller than 640 pixels get the big variant: larger fonts, icons and
// fixed heights, and the "_big" skin files. A landscape stage keeps the
// metrics of a portrait column of its height (hxcolumn_width); only the
// windows take the whole width.
#pragma once

#include <atomic>

namespace HXDEF {

extern int hxstage_width;
extern int hxstage_height;
// The portrait column elements, forms and the keyboard are sized for: the
// stage's width, or on a wider stage that of a portrait stage of its height
// (2/3 of it, at least 320).
extern int hxcolumn_width;
// The narrowest a window's column of rows may be: a portrait window's row.
// A window wide enough for two or more flows its rows into columns.
extern int hxrow_min_width;
// The least size of a touch target (stage pixels) the layout gives beyond
// its own sizes: 0 (none) unless a wall panel's scale could not make the
// targets large enough by itself (app/HXStagePlace.h hx_wall_target_px).
// Set before hx_init, which keeps it.
extern int hxtouch_min;
// The least height of the regular text on such a panel (0: none).
extern int hxtext_min;
extern int hxwindow_wsize;
extern int hxwindow_hsize;
extern int hxwindow_lpos;
extern int hxwindow_tpos;
extern int hxswitch_width;
extern int hxswitch_height;
extern int hxshutter_width;
extern int hxshutter_height;
extern int hxthermo_width;
extern int hxthermo_height;
extern int hxseeker_width;
extern int hxslider_width;
extern int hxslider_height;
extern int hxlabel_width;
extern int hxlabel_height;
extern int hxdropdown_width;
extern int hxdropdown_height;
extern int hxwinscene_width;
extern int hxwinscene_height;
extern int hxrgb_width;
extern int hxrgb_spectrum_width;
extern int hxrgb_saturation_width;
extern int hxrgb_luminosity_width;
extern int hxrgb_presetsarea_width;
extern int hxrgb_spectrum_height;
extern int hxrgb_saturation_height;
extern int hxrgb_luminosity_height;
extern int hxrgb_presetsarea_height;
extern int hxrgb_height;
extern int hxsettings_width;
extern int hxsettings_height;
extern int hxkeyboard_width;
extern int hxkeyboard_height;
extern int hxkey_width;
extern int hxkey_height;
extern int hxlogin_width;
extern int hxlogin_height;
extern int hxcheckbox_width;
extern int hxsize_left;
extern int hxicon_width;
extern int hxicon_height;
extern int hxmback_height;
extern int hxwtitle_height;    // regular font height (every text)
extern int hxfontbold_height;  // bold font size
extern int hxfunc_right;
extern int hxwfunc_right;     // always 0
extern int hxmove_threshold;  // pixels before a press becomes a drag
extern int hxsweep_threshold;
extern int hxsweep_over;
extern int hxanim_time;   // ms
extern int hxsweep_time;  // ms

extern const char* hxfont;
extern const char* hxfontbold;
extern const char* hxfuncxml;
extern const char* hxfuncgfx;
extern const char* hxwinxml;
extern const char* hxwingfx;
extern const char* hxmenu_icon_up;
extern const char* hxmenu_icon_down;

extern std::atomic<bool> hxwin_fx;  // window 3-D transition effect (settings)
// 0 Celsius, 1 Fahrenheit (settings). Atomic: the settings window changes it
// on the event thread while elements read it on the display and receive threads
// each time they format a temperature.
extern std::atomic<int> hxtemp_unit;

constexpr int kVersionLength = 256;
// UTF-32; the server version is appended later, on the display thread under
// the window lock (the settings window draws it there).
extern wchar_t hxversion[kVersionLength];

// Stages taller than this use the big variant.
constexpr int kBigStageHeight = 640;

// Fills the table for a width × height stage. Meant to run once, before any
// window exists; it starts from the start values each time, so calling it
// again recomputes the table rather than scaling it twice.
void hx_init(int width, int height);

}  // namespace HXDEF
