// A window of tests/data/ui/lamps.xml (an RGB lamp, a lamp with its own on/off
// parameter, a lamp whose on/off names no parameter, a weekly program) built by the real builder and opened through
// the real window manager, with a clock the test moves and helpers to press,
// drag and release at a child window's own pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DescriptionScene.h"

namespace lamptest {

using Bytes = std::vector<unsigned char>;
enum Window { kLamp = 100, kLampSwitch = 200, kWeek = 300, kLampBareOnOff = 400 };
enum Sid { kLampSid = 901, kCeilingSid = 902, kCeilingOnOff = 903, kPorchSid = 904, kWeekSid = 910 };

class Scene : public elementtest::DescriptionScene {
 protected:
  Scene() : DescriptionScene("lamps.xml") {}
  void Open(int iid) { OpenWindow(iid); }
  void Close() {
    win_->Destroy();
    Frames(2);
    win_ = nullptr;
  }
  template <class T>
  T* Control() {
    return dynamic_cast<T*>(win_->GetList()->GetRow(0)->GetControl());
  }
  // A point of a window in its own pixels (x, and y from its top; -1: the middle).
  static BiInt At(const GLWindow* w, int x, int y = -1) {
    const GLRect r = w->GetScreenRect();
    return BiInt(r.left + x, y < 0 ? (r.top + r.bottom) / 2 : r.top + y);
  }
  // Press at `from`, move in steps to `to`, release there.
  void Drag(const BiInt& from, const BiInt& to, int steps = 6) {
    Press(from);
    for (int i = 1; i <= steps; ++i)
      Move(BiInt(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
    Release(to);
  }
  // The changes sent to one parameter, in order.
  std::vector<Bytes> Sent(int sid) const {
    std::vector<Bytes> out;
    for (const auto& c : link_.changes)
      if (c.sid == sid) out.push_back(c.bytes);
    return out;
  }
  void Server(int sid, const Bytes& b) { HXData::DispatchServerValue(sid, b.data(), static_cast<long>(b.size())); }
};

}  // namespace lamptest
