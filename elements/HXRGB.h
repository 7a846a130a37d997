// HXRGB — the RGB lamp element. It fills its row: a saturation bar, a hue
// strip, a luminosity slider between two pictures, twelve shared colour
// presets in two rows and an on/off switch. The colour is kept as bytes and
// as hue, luminosity, saturation and alpha, and goes to the server as four
// bytes (R, G, B, A) whenever a gesture ends with a different colour.
//
// Threads: gestures and drawing on the display thread (gl/GLWinMng.h), server
// colours on the session's receive thread with the data lock held. The colour
// fields live under the element's own lock. Sending takes the data lock, so
// the element's lock is always let go first; the window lock is never taken
// here (the receive thread holds the data lock and would wait for it).
//
// The switch: with an "onoff" parameter it is bound to that parameter and
// sends its byte there; without one it turns the lamp white or off.
#pragma once

#include <mutex>

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "elements/HXRGBColor.h"
#include "gl/GLObj.h"
#include "gl/GLTex.h"
#include "ui/HXWListElement.h"

class HXRGBPreset;
class HXRGBSaturation;
class HXRGBHueStrip;
class HXSlider;
class HXSwitch;

class HXRGB : public HXWListElement {
 public:
  HXRGB(int width, int height, GLWindow* parent, HXELEMENTDATA* element);
  ~HXRGB() override;

  static void hlsa_to_rgba(const float* hlsa, float* rgba) { hx_hlsa_to_rgba(hlsa, rgba); }
  static uint32_t _saturate(const VRGBA& c) { return hx_saturate(c); }

  VRGBA GetColor() const;
  HXHLSA GetHLSA() const;

  // Children (null until created).
  HXRGBSaturation* GetSaturation() const { return saturation_; }
  HXRGBHueStrip* GetSpectrum() const { return spectrum_; }
  HXSlider* GetSlider() const { return slider_; }
  HXSwitch* GetSwitch() const { return switch_; }
  HXRGBPreset* GetPreset(int i) const { return i >= 0 && i < kPresets ? presets_[i] : nullptr; }
  static constexpr int kPresets = 12;

  void OnSaturation(float v);
  void OnLuminosity(float v);
  void OnSpectrum(const VRGBA& p);
  void OnColor(const VRGBA& p);
  void OnPreset(const HXRGBPreset* preset, const VRGBA& c);
  void OnSavePreset(const HXRGBPreset* preset, VRGBA* out);
  void OnSwitch(bool on);
  void OnDataChange(const void* data, long size, HXELEMENTTYPE type, int sid);

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;

  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  static void _on_saturation(float v, void* user);
  static void _on_luminosity(float v, void* user);
  static void _on_spectrum(const VRGBA& p, void* user);
  static void _on_color(const VRGBA& p, void* user);
  static void _on_preset(HXRGBPreset* preset, const VRGBA& c, void* user);
  static void _on_save_preset(HXRGBPreset* preset, VRGBA* out, void* user);
  static void _on_switch(bool on, void* user);

  // Sends the colour when it differs from the binding's value; the switch
  // then follows the colour (when it is not on its own parameter).
  void send(const VRGBA& c, bool always);
  void followColour(const VRGBA& c);
  // Display thread: a colour from the server reaches the children.
  void applyServerColour();

  HXData* data_ = nullptr;    // the lamp's colour
  HXData* onoff_ = nullptr;   // the "onoff" parameter, when the description names one
  bool inertSwitch_ = false;  // an "onoff" that names no parameter: the switch does nothing
  HXData* presetData_[kPresets] = {};

  mutable std::mutex lock_;
  VRGBA colour_{0, 0, 0, 255};
  HXHLSA hlsa_;
  bool busy_ = false;
  bool serverChanged_ = false;

  GLTex pics_[8];
  GLObj lines_;
  bool built_ = false;
  HXRGBSaturation* saturation_ = nullptr;
  HXRGBHueStrip* spectrum_ = nullptr;
  HXSlider* slider_ = nullptr;
  HXSwitch* switch_ = nullptr;
  HXRGBPreset* presets_[kPresets] = {};
};
