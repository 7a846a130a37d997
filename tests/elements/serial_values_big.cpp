// The value elements on a 480 × 800 stage (the large layout and the "_big"
// skin): the same window as the 320 × 480 reference, with each kind and one
// pending. Serial: the stage size is fixed once per process, so this suite has
// its own program and its own stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/HXDEF.h"
#include "model/HXData.h"
#include "model/HXInterface.h"
#include "model/vglobe.h"
#include "elements/HXElementKinds.h"
#include "gl/GLEventMng.h"
#include "gl/GLInclude.h"
#include "gl/GLWindow.h"
#include "support/GLScene.h"
#include "support/GoldenImage.h"
#include "ui/HXWElement.h"
#include "ui/HXWList.h"
#include "ui/HXWindow.h"
#include "ui/UiScene.h"

namespace {

constexpr int kW = 480, kH = 800;

// The process's GL stage at the large size, with the large layout metrics.
GLScene* bigStage() {
  HXDEF::hx_init(kW, kH);
  std::snprintf(vglobe::gdata, sizeof(vglobe::gdata), "%s", OXA_RESOURCES_DIR);
  return GLScene::Get(kW, kH);
}
void frame(GLScene* s) {
  s->Frame(0.12f, 0.14f, 0.17f);
}

TEST(ValuesBig, WindowWithEachKindOnePending) {
  GLScene* s = bigStage();
  ASSERT_GL_SCENE(s);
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
  frame(s);
  frame(s);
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
  GLEventMng* ev = &s->Events();
  ev->_fireMouseDown(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  ev->_fireMouseUp(vKEY_MOUSE::vMB_PRIMARY, p, 0);
  ASSERT_EQ(link.changes.size(), 1u);
  frame(s);
  EXPECT_TRUE(golden::MatchesGolden("elements", "window_value_rows_big", s->Read()));
  win->Destroy();
  frame(s);
  free_menu(root);
  HXData::SetLink(nullptr);
}

}  // namespace
