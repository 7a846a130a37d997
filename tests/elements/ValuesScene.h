// A window of value elements (tests/data/ui/values.xml) built by the real
// builder and shown through the real window manager, with the helpers the value
// element tests share: where a control is on screen, server floats, the bytes
// of a float.
#pragma once

#include <cstring>
#include <vector>

#include "DescriptionScene.h"

namespace valuestest {

using Bytes = std::vector<unsigned char>;

// Rows of the "Living room" window, in order.
enum Row { kSlider, kShutter, kThermo, kTuner, kSeeker, kFloor, kSliderNoSid, kSeekerNoSid1, kThermoNoSid, kRowCount };

inline Bytes FloatBytes(float f) {
  Bytes b(4);
  std::memcpy(b.data(), &f, 4);
  return b;
}

class Scene : public elementtest::DescriptionScene {
 protected:
  Scene() : DescriptionScene("values.xml") {}
  void SetUp() override {
    DescriptionScene::SetUp();
    if (HasFatalFailure()) return;
    OpenWindow(100, 2);
    ASSERT_EQ(win_->GetList()->GetRowCount(), static_cast<size_t>(kRowCount));
  }

  HXWElement* RowAt(int i) { return win_->GetList()->GetRow(i); }
  template <class T>
  T* Control(int i) {
    return dynamic_cast<T*>(RowAt(i)->GetControl());
  }
  GLRect ControlRect(int i) { return RowAt(i)->GetControl()->GetScreenRect(); }
  // A point of a control: x in the control's own pixels, at its middle height.
  BiInt At(int i, int x) {
    const GLRect r = ControlRect(i);
    return BiInt(r.left + x, (r.top + r.bottom) / 2);
  }

  void ServerFloat(int sid, float v) { HXData::DispatchServerValue(sid, &v, 4); }
  bool PendingBar(int i) {
    Frame();
    const GLRect r = RowAt(i)->GetScreenRect();
    const FrameImage f = Read();
    const uint8_t* p = f.At(r.left, (r.top + r.bottom) / 2);
    return p[0] == 255 && p[1] == 200 && p[2] == 0;
  }
  // The pixels of a control's area in the last frame drawn.
  std::vector<uint8_t> Pixels(int i, int x0, int x1) {
    Frame();
    const FrameImage f = Read();
    const GLRect r = ControlRect(i);
    std::vector<uint8_t> px;
    for (int y = r.top + 4; y < r.bottom - 4; y += 2)
      for (int x = r.left + x0; x < r.left + x1; x += 2) {
        const uint8_t* c = f.At(x, y);
        if (c) px.insert(px.end(), c, c + 3);
      }
    return px;
  }
};

}  // namespace valuestest
