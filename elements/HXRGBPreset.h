// HXRGBPreset — one of the twelve colour presets that every RGB lamp shares
// (parameters 10001 to 10012). A short click applies its colour to the lamp;
// a press held for more than a second stores the lamp's colour into it.
//
// The colour arrives from the server on the receive thread: it is one atomic
// word, and the swatch is tinted with it when drawn.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/HXData.h"
#include "gl/GLTex.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"

// Space or Return acts as the primary button: a tap selects, holding it for a
// long press saves.
class HXRGBPreset : public GLWindow, public HXKeyControl {
 public:
  static constexpr uint32_t kLongPressMs = 1000;
  typedef void (*SaveEvent)(HXRGBPreset* preset, VRGBA* out, void* user);
  typedef void (*SelectEvent)(HXRGBPreset* preset, const VRGBA& colour, void* user);

  HXRGBPreset(int width, int height, int left, int top, GLTex* select, GLTex* shadow, GLTex* preset, GLTex* candy,
              GLTex* voidPicture, int index, HXData* data, GLWindow* parent);
  ~HXRGBPreset() override;

  void SetSavePresetEvent(SaveEvent fn, void* user) {
    save_ = fn;
    saveUser_ = user;
  }
  void SetSelectEvent(SelectEvent fn, void* user) {
    select_ = fn;
    selectUser_ = user;
  }
  int GetIndex() const { return index_; }
  VRGBA GetColor() const;
  // Sets the colour (and so the tint) without sending.
  void SetColorPreset(const VRGBA* c);
  bool GetPressed() const { return pressed_; }
  // An empty place (no parameter and no colour) is no stop of the focus ring.
  bool KeyFocusable() override;

  void OnCreate(GLWindow* sender, GLCamera* cam) override;
  void OnDraw(GLWindow* sender, GLCamera* cam, long arg) override;
  void OnPointerDown(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerUp(GLWindow* sender, const GLPointerEvent& e) override;
  void OnPointerClick(GLWindow* sender, const GLPointerEvent& e) override;

  void OnDataChange(const void* data, long size);
  static void _on_data_static(const void* data, long size, HXELEMENTTYPE type, int sid, void* user);

 private:
  void press();
  void click(bool touch);

  HXData* data_;
  GLTex *selectPic_, *shadowPic_, *presetPic_, *candyPic_, *voidPic_;
  bool complete_;
  GLTex swatch_;
  std::atomic<uint32_t> colour_{0};
  std::atomic<bool> pressed_{false};
  uint32_t pressTime_ = 0;
  SaveEvent save_ = nullptr;
  void* saveUser_ = nullptr;
  SelectEvent select_ = nullptr;
  void* selectUser_ = nullptr;
  int index_;
};
