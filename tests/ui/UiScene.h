// A test scene for windows, lists and menus: the 320 × 480 layout metrics, the
// build's Resources/ folder as the resource folder, a hidden GL context bound to
// the screen environment, and frames run on the test thread (which is then both
// the display thread and the event thread). Input goes in through the event
// manager's entry points, exactly where the platform feeds it.
//
// Bindings send through a recording link, so a test sees every parameter change
// the interface makes, in order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/GLTestContext.h"
#include "support/FrameCapture.h"
#include "support/GoldenImage.h"
#include "app/HXDEF.h"
#include "app/HXData.h"
#include "app/HXInterface.h"
#include "app/vglobe.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"

namespace uitest {

// Every change a binding sends, and every value request.
struct RecordingLink : HXDataLink {
  struct Change {
    int sid;
    std::vector<unsigned char> bytes;
  };
  std::vector<Change> changes;
  std::vector<int> requests;
  void RequestValue(int sid) override { requests.push_back(sid); }
  void SendChange(int sid, const void* data, long size) override {
    const unsigned char* b = static_cast<const unsigned char*>(data);
    changes.push_back(Change{sid, std::vector<unsigned char>(b, b + size)});
  }
};

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// One GL context, environment and screen camera for the whole test program.
class Stage {
 public:
  // Never torn down: the GL context and its X connection go with the process,
  // not in static destruction after the test threads have stopped.
  static Stage& Get() {
    static Stage* s = new Stage();
    return *s;
  }
  bool Ok() const { return ctx_ && ctx_->Ok(); }
  std::string Error() const { return ctx_ ? ctx_->Error() : "no context"; }
  GLEventMng* Events() { return env_->GetEventManager(); }

 private:
  Stage() {
    HXDEF::hx_init(320, 480);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    camera_.reset(new GLCamera());  // the screen camera comes first
    ctx_.reset(new GLTestContext(320, 480));
    if (!ctx_->Ok()) return;
    env_.reset(new GLEnv());
    env_->SetWindow(ctx_.get());
    env_->SetClearMode(GL_COLOR_BUFFER_BIT);
    env_->SetDepthTest(false);
    camera_->Setup();
  }
  std::unique_ptr<GLCamera> camera_;
  std::unique_ptr<GLTestContext> ctx_;
  std::unique_ptr<GLEnv> env_;
};

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    Stage& s = Stage::Get();
    if (!s.Ok()) GTEST_SKIP() << "no GL context: " << s.Error();
    vglobe::gdemo = false;
    HXData::SetLink(&link_);
  }
  void TearDown() override {
    for (GLWindow* w : GLWindow::GetWindowsArray()) w->Destroy();
    Frame();
    if (root_) free_menu(root_);
    root_ = nullptr;
    HXData::SetLink(nullptr);
  }

  // Builds the tree of a description in tests/data/ui/.
  HXMENUDESC* Build(const char* file) {
    const std::string xml = ReadText(std::string(OXA_TEST_DATA_DIR) + "/ui/" + file);
    root_ = hx_build_tree(xml.c_str());
    return root_;
  }
  HXWINDOWDESC* FindWindow(int iid) { return findWindow(root_, iid); }

  // One display pass: clear, then create, destroy and draw the windows.
  void Frame() {
    glClearColor(0.12f, 0.14f, 0.17f, 1.0f);
    GLEnv::GetMainEnv()->Clear();
    GLWindow::gWinMng.DoWindowsWork();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  FrameImage Read() { return CaptureFrame(0, 0, 320, 480); }

  GLEventMng* Ev() { return Stage::Get().Events(); }
  void Click(int x, int y) {
    Ev()->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
    Ev()->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, BiInt(x, y), 0);
  }
  // Server value of one byte, as the receive thread delivers it.
  void ServerByte(int sid, unsigned char v) { HXData::DispatchServerValue(sid, &v, 1); }

  RecordingLink link_;
  HXMENUDESC* root_ = nullptr;

 private:
  static HXWINDOWDESC* findIn(HXWINDOWDESC* w, int iid) {
    if (!w) return nullptr;
    if (w->iid == iid) return w;
    for (int i = 0; i < w->element_count; ++i)
      if (HXWINDOWDESC* f = findIn(w->elements[i].window, iid)) return f;
    return nullptr;
  }
  static HXWINDOWDESC* findWindow(HXMENUDESC* m, int iid) {
    if (!m) return nullptr;
    for (int i = 0; i < m->icon_count; ++i) {
      if (HXWINDOWDESC* f = findIn(m->icons[i].window, iid)) return f;
      if (HXWINDOWDESC* f = findWindow(m->icons[i].submenu, iid)) return f;
    }
    return nullptr;
  }
};

}  // namespace uitest
