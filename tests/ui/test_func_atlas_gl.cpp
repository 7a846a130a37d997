// The element atlas through a real GL context: loading, its failure, the
// texture coordinates of a padded atlas, and an element's place in its row.
#include "model/HXDEF.h"
#include "ui/HXFuncGfx.h"
#include "ui/HXFuncObj.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/GLScene.h"

namespace {
const std::string kDir = std::string(OXA_TEST_DATA_DIR) + "/app/";
// The ui tests' stage size (support/StageScene.h): one stage per process.
GLScene* Stage() {
  return GLScene::Get(320, 480);
}
}  // namespace

TEST(FuncAtlasGL, LoadsAtlasAndCatalogueTogether) {
  GLScene* scene = Stage();
  ASSERT_GL_SCENE(scene);
  HXFuncGfx& gfx = HXFuncGfx::gFuncGfx;

  // A missing half leaves both tables zero and no texture, so the next
  // element creation tries again.
  EXPECT_FALSE(gfx.Load(kDir + "func_atlas.vpg", kDir + "missing.xml"));
  EXPECT_EQ(gfx.GetTexture(), 0u);
  EXPECT_FALSE(gfx.Load(kDir + "missing.vpg", kDir + "func_catalogue.xml"));
  EXPECT_EQ(HXFuncGfx::gGfxData[HXFuncGfx::kSwitchOn][2], 0u);

  // 256 x 200 image in a 256 x 201 texture (a transparent guard row above it).
  ASSERT_TRUE(gfx.Load(kDir + "func_atlas.vpg", kDir + "func_catalogue.xml"));
  EXPECT_NE(gfx.GetTexture(), 0u);
  ASSERT_EQ(gfx.GetTextureHeight(), 201u);
  const uint32_t on[4] = {64, 0, 128, 32};
  EXPECT_EQ(std::memcmp(HXFuncGfx::gGfxData[HXFuncGfx::kSwitchOn], on, sizeof on), 0);
  const float* off = HXFuncGfx::gGfxTexData[HXFuncGfx::kSwitchOff];
  EXPECT_FLOAT_EQ(off[0], 0.0f);
  EXPECT_FLOAT_EQ(off[1], 168.0f / 201.0f);
  EXPECT_FLOAT_EQ(off[2], 0.25f);
  EXPECT_FLOAT_EQ(off[3], 200.0f / 201.0f);
  EXPECT_TRUE(HXFuncObj::Init());  // already loaded: only the texture is tested
  gfx.Dispose();
}

TEST(FuncAtlasGL, PlacesTheElementAtTheRightEndOfItsRow) {
  GLScene* scene = Stage();
  ASSERT_GL_SCENE(scene);
  scene->Clear();
  HXFuncGfx& gfx = HXFuncGfx::gFuncGfx;
  ASSERT_TRUE(gfx.Load(kDir + "func_atlas.vpg", kDir + "func_catalogue.xml"));

  EXPECT_FALSE(HXFuncObj::Init(nullptr));
  auto* row = new GLWindow;
  row->Create(200, 41);
  row->SetPositionLT(0, 0);
  auto* element = new GLWindow;
  element->Create(60, 20, row);
  ASSERT_TRUE(HXFuncObj::Init(element));
  scene->Frame();
  EXPECT_EQ(element->GetRect().left, 200 - 60 - HXDEF::hxwfunc_right);
  EXPECT_EQ(element->GetRect().top, (41 - 20) / 2);
  scene->Clear();
  gfx.Dispose();
}
