// A test scene for windows, lists and menus on the shared hidden stage
// (support/StageScene.h).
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

#include "model/HXData.h"
#include "model/HXInterface.h"
#include "support/StageScene.h"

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

using stagetest::Stage;

// Windows, lists and menus over the stage's slate backdrop, with their
// bindings recorded.
class Scene : public stagetest::StageScene {
 protected:
  Scene() : StageScene({0.12f, 0.14f, 0.17f}) {}
  void SetUp() override {
    StageScene::SetUp();
    if (HasFatalFailure()) return;  // no stage
    // Drawn as the program draws: on a stage whose frames repaint only what
    // changed (each test's frames after its first are partial), so every
    // frame read here also checks that nothing changed is missed.
    GLEnv& env = Stage::Get().Scene().Env();
    GLStageGeometry g;
    g.logicalWidth = g.deviceWidth = g.windowWidth = stagetest::kStageWidth;
    g.logicalHeight = g.deviceHeight = g.windowHeight = stagetest::kStageHeight;
    env.SetStage(g);
    env.SetPartialRedraw(true);
    vglobe::gdemo = false;
    HXData::SetLink(&link_);
  }
  void TearDown() override {
    StageScene::TearDown();
    if (Stage::Get().Ok()) Stage::Get().Scene().Env().SetPartialRedraw(false);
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
