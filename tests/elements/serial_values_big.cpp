// The value elements on a 480 × 800 stage (the large layout and the "_big"
// skin): the same window as the 320 × 480 reference, with each kind and one
// pending. Serial: the stage size is fixed once per process, so this suite has
// its own program and its own stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/model/HXDEF.h"
#include "app/model/HXData.h"
#include "app/model/HXInterface.h"
#include "app/model/vglobe.h"
#include "elements/HXElementKinds.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "support/FrameCapture.h"
#include "support/GLTestContext.h"
#include "support/GoldenImage.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/UiScene.h"

namespace {

constexpr int kW = 480, kH = 800;

struct BigStage {
  std::unique_ptr<GLCamera> camera;
  std::unique_ptr<GLTestContext> ctx;
  std::unique_ptr<GLEnv> env;
  BigStage() {
    HXDEF::hx_init(kW, kH);
    std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
    camera.reset(new GLCamera());
    ctx.reset(new GLTestContext(kW, kH));
    if (!ctx->Ok()) return;
    env.reset(new GLEnv());
    env->SetWindow(ctx.get());
    env->SetClearMode(GL_COLOR_BUFFER_BIT);
    env->SetDepthTest(false);
    camera->Setup();
  }
  bool Ok() const { return ctx && ctx->Ok(); }
  void Frame() {
    glClearColor(0.12f, 0.14f, 0.17f, 1.0f);
    env->Clear();
    GLWindow::gWinMng.DoWindowsWork();
  }
};

BigStage& stage() {
  static BigStage* s = new BigStage();  // lives with the process, like the GL context
  return *s;
}

TEST(ValuesBig, WindowWithEachKindOnePending) {
  BigStage& s = stage();
  ASSERT_TRUE(s.Ok()) << "no GL context: " << s.ctx->Error();
  ASSERT_GT(HXDEF::hxstage_height, HXDEF::kBigStageHeight);
  vglobe::gdemo = false;
  uitest::RecordingLink link;
  HXData::SetLink(&link);
  HXDEF::hxtemp_unit = 0;
  hx_register_elements();
  const std::string xml = uitest::ReadText(std::string(OXA_TEST_DATA_DIR) + "/ui/values.xml");
  HXMENUDESC* root = hx_build_tree(xml.c_str());
  ASSERT_NE(root, nullptr);
  HXWINDOWDESC* desc = root->icons[0].window;
  ASSERT_NE(desc, nullptr);
  HXWindow* win = new HXWindow(desc, HXDEF::hxwindow_wsize, HXDEF::hxwindow_hsize, HXDEF::hxwindow_lpos,
                               HXDEF::hxwindow_tpos, nullptr, nullptr);
  s.Frame();
  s.Frame();
  float f = 0.6f;
  HXData::DispatchServerValue(601, &f, 4);
  const unsigned char stop = 2;
  HXData::DispatchServerValue(602, &stop, 1);
  f = 21.5f;
  HXData::DispatchServerValue(603, &f, 4);
  f = 98.7f;
  HXData::DispatchServerValue(604, &f, 4);
  f = 19.0f;
  HXData::DispatchServerValue(607, &f, 4);
  // Shutter down, awaiting the server.
  const GLRect r = win->GetList()->GetRow(1)->GetControl()->GetScreenRect();
  const BiInt p(r.left + 3, (r.top + r.bottom) / 2);
  GLEventMng* ev = s.env->GetEventManager();
  ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  ASSERT_EQ(link.changes.size(), 1u);
  s.Frame();
  glFinish();
  EXPECT_TRUE(golden::MatchesGolden("elements", "window_value_rows_big", CaptureFrame(0, 0, kW, kH)));
  win->Destroy();
  s.Frame();
  free_menu(root);
  HXData::SetLink(nullptr);
}

}  // namespace
