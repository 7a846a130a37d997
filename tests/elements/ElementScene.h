// A window of the test description "choices.xml" built by the real builder,
// opened on the stage with its rows and elements, with a clock the test moves
// and helpers to find and press the elements.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "DescriptionScene.h"

namespace elementtest {

using Bytes = std::vector<unsigned char>;

class ElementScene : public DescriptionScene {
 protected:
  explicit ElementScene(int windowIid) : DescriptionScene("choices.xml"), windowIid_(windowIid) {}
  void SetUp() override {
    DescriptionScene::SetUp();
    if (HasFatalFailure()) return;
    Open();
  }
  void Open() { OpenWindow(windowIid_); }
  HXWElement* Row(int i) { return win_->GetList()->GetRow(i); }
  template <class T>
  T* Control(int i) {
    return dynamic_cast<T*>(Row(i)->GetControl());
  }
  static BiInt Centre(const GLWindow* w) {
    const GLRect r = w->GetScreenRect();
    return BiInt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Moves the clock on and draws, so animations advance exactly.
  void Advance(int ms, int steps = 4) {
    for (int i = 0; i < steps; ++i) {
      clock_.Advance(ms / steps);
      Frame();
    }
  }
  template <class T>
  static std::vector<T*> Live() {
    std::vector<T*> out;
    GLWindow::LockWinMng();
    for (GLWindow* w : GLWindow::GetWindowsArray())
      if (T* t = dynamic_cast<T*>(w))
        if (t->GetPendingState() != GLWindow::kDestroyPending) out.push_back(t);
    GLWindow::UnlockWinMng();
    return out;
  }
  // Pixels of the last frame inside a window's screen rectangle that are
  // within `tol` of a colour.
  int CountColour(const FrameImage& f, const GLRect& r, VRGBA c, int tol = 40) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const uint8_t* p = f.At(x, y);
        if (std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol) ++n;
      }
    return n;
  }

  int windowIid_;
};

}  // namespace elementtest
