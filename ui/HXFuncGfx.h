// HXFuncGfx: the element atlas (a texture) with the class-wide tables of its
// 27 pictures, as rectangles and as texture coordinates. One instance,
// gFuncGfx, loaded by the first element that needs it (HXFuncObj::Init).
#pragma once

#include "ui/HXFuncGfxTable.h"
#include "gl/GLTex.h"

#include <cstdint>
#include <string>

class HXFuncGfx : public GLTex {
 public:
  // Table indexes (see HXFuncGfxTable.h).
  enum : int {
    kPlusOff = hxfunc::kPlusOff,
    kPlusOn = hxfunc::kPlusOn,
    kMinusOff = hxfunc::kMinusOff,
    kMinusOn = hxfunc::kMinusOn,
    kHandOff = hxfunc::kHandOff,
    kHandOn = hxfunc::kHandOn,
    kSwitchOff = hxfunc::kSwitchOff,
    kSwitchOn = hxfunc::kSwitchOn,
    kPowerOff = hxfunc::kPowerOff,
    kPowerOn = hxfunc::kPowerOn,
    kPswSwitchOn = hxfunc::kPswSwitchOn,
    kPswSwitchOff = hxfunc::kPswSwitchOff,
    kPulseOff = hxfunc::kPulseOff,
    kPulseOn = hxfunc::kPulseOn,
    kGfxInfoOff = hxfunc::kGfxInfoOff,
    kGfxInfoOn = hxfunc::kGfxInfoOn,
    kArrowDownOff = hxfunc::kArrowDownOff,
    kArrowDownOn = hxfunc::kArrowDownOn,
    kArrowUpOff = hxfunc::kArrowUpOff,
    kArrowUpOn = hxfunc::kArrowUpOn,
    kSliderCursor = hxfunc::kSliderCursor,
    kSliderBar = hxfunc::kSliderBar,
    kSceneOn = hxfunc::kSceneOn,
    kSceneOff = hxfunc::kSceneOff,
    kSeekerOn = hxfunc::kSeekerOn,
    kSeekerOff = hxfunc::kSeekerOff,
    kLoadVideo = hxfunc::kLoadVideo,
    kGfxCount = hxfunc::kPartCount,
  };

  static uint32_t gGfxData[kGfxCount][4];
  static float gGfxTexData[kGfxCount][4];
  // Lives until exit (never destroyed, so no GL call runs after the context is gone).
  static HXFuncGfx& gFuncGfx;

  // Clears both tables, loads the catalogue text and the atlas; fills the
  // tables only when both loaded. On failure the atlas is released too, so
  // the next element creation tries again. Display thread only.
  bool Load(const char* atlas_path, const char* catalogue_path);
  bool Load(const std::string& atlas_path, const std::string& catalogue_path) {
    return Load(atlas_path.c_str(), catalogue_path.c_str());
  }
  using GLTex::Load;
};
