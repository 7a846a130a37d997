// Textures: loading pictures into textures of their own size (plus a transparent
// guard edge where the size is no power of two) with their used extent,
// broken pictures, adopted textures, tinting and queued transforms, seen as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "gl/GLDrawState.h"
#include "gl/GLInclude.h"
#include "gl/GLTex.h"
#include "support/GLScene.h"

namespace {

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = GLScene::Get();
    ASSERT_GL_SCENE(scene_);
    scene_->Clear();
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  // A solid RGBA picture written as a PNG file in the build folder.
  static std::string Picture(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    FrameImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      img.rgba[i] = r;
      img.rgba[i + 1] = g;
      img.rgba[i + 2] = b;
      img.rgba[i + 3] = 255;
    }
    const std::string path = std::string(OXA_BUILD_DIR) + "/gl_test_" + name + ".png";
    EXPECT_TRUE(SavePng(img, path, nullptr));
    return path;
  }
  // The screen pixel at scene point (x, y) of the screen camera.
  static const uint8_t* PixelAt(const FrameImage& f, float x, float y) {
    const float H = GLScene::kHeight, W = GLScene::kWidth;
    return f.At(int(W / 2 + x * H / 2), int(H / 2 - y * H / 2));
  }
  static void Square(GLObj& obj, float half) {
    const float v[20] = {0, 0, -half, -half, 0, 0, 1, -half, half, 0, 1, 0, half, -half, 0, 1, 1, half, half, 0};
    ASSERT_TRUE(obj.SetVertex(v, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F));
  }

  GLScene* scene_ = nullptr;
};

TEST_F(TextureTest, PicturesGoIntoTexturesOfTheirOwnSizeWithAGuardEdge) {
  // A picture's texture holds the picture and, where a side is no power of
  // two, one transparent column or row beyond it (what filtering at the edge
  // meets, as with the padding of a power-of-two texture), never more: a
  // 1000 x 306 icon atlas no longer takes a 1024 x 512 texture.
  struct Case {
    int w, h;
    unsigned tw, th;
    float u, v;
  } cases[] = {{100, 50, 101, 51, 100.0f / 101.0f, 50.0f / 51.0f},
               {64, 64, 64, 64, 1.0f, 1.0f},
               {1, 1, 1, 1, 1.0f, 1.0f},
               {3, 200, 4, 201, 0.75f, 200.0f / 201.0f},
               {1000, 306, 1001, 307, 1000.0f / 1001.0f, 306.0f / 307.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    GLTex tex;
    ASSERT_TRUE(tex.Load(Picture("pow2", c.w, c.h, 255, 255, 255)));
    EXPECT_TRUE(tex.GetEnabled());
    EXPECT_TRUE(tex.OwnsTexture());
    EXPECT_EQ(tex.GetBitmapWidth(), unsigned(c.w));
    EXPECT_EQ(tex.GetTextureWidth(), c.tw);
    EXPECT_EQ(tex.GetTextureHeight(), c.th);
    EXPECT_FLOAT_EQ(tex.GetTexU(), c.u);
    EXPECT_FLOAT_EQ(tex.GetTexV(), c.v);
    GLint w = 0;
    gls::BindTexture(tex.GetTexture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(unsigned(w), c.tw);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, BrokenPicturesLeaveTheObjectEmpty) {
  const std::string garbage = std::string(OXA_BUILD_DIR) + "/gl_test_garbage.png";
  {
    std::ofstream f(garbage, std::ios::binary);
    f << "\x89PNG\r\n\x1a\n not really a picture";
  }
  const std::string good = Picture("good", 8, 8, 255, 0, 0);
  for (const std::string& path :
       {std::string("/nonexistent/x.png"), garbage, std::string(OXA_BUILD_DIR) + "/picture.gif"}) {
    SCOPED_TRACE(path);
    GLTex tex;
    ASSERT_TRUE(tex.Load(good));
    const GLuint before = tex.GetTexture();
    EXPECT_FALSE(tex.Load(path));
    EXPECT_FALSE(tex.GetEnabled());
    EXPECT_EQ(tex.GetTexture(), 0u);
    EXPECT_FALSE(glIsTexture(before));  // the old picture's texture went too
    tex.Draw();                         // draws nothing, and does not fail
  }
  GLTex none;
  EXPECT_FALSE(none.Load(static_cast<const char*>(nullptr)));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, AdoptedTexturesAreNotDeleted) {
  GLTex owner;
  ASSERT_TRUE(owner.Load(Picture("owner", 4, 4, 255, 255, 255)));
  {
    GLTex user;
    user.AssignTexture(owner.GetTexture());
    EXPECT_TRUE(user.GetEnabled());
    EXPECT_FALSE(user.OwnsTexture());
    user.Dispose();
  }
  EXPECT_TRUE(glIsTexture(owner.GetTexture()));
  const GLuint id = owner.GetTexture();
  owner.Dispose();
  EXPECT_FALSE(glIsTexture(id));
}

TEST_F(TextureTest, TintAndUsedExtentShowOnScreen) {
  GLTex tex;
  // Light grey picture tinted red: modulated to (200, 0, 0).
  ASSERT_TRUE(tex.Load(Picture("tint", 100, 50, 200, 200, 200)));
  // Only the used extent is mapped; the padding (transparent black) must not show.
  const float u = tex.GetTexU(), v = tex.GetTexV();
  const float verts[20] = {0, 0, -0.5f, -0.25f, 0, 0, v, -0.5f, 0.25f, 0, u, 0, 0.5f, -0.25f, 0, u, v, 0.5f, 0.25f, 0};
  ASSERT_TRUE(tex.SetVertex(verts, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F));
  tex.SetColor(255, 0, 0, 255);
  // A new mesh keeps the picture.
  ASSERT_TRUE(tex.GetEnabled());
  scene_->Frame();
  tex.Draw();
  const FrameImage f = scene_->Read();
  for (auto p : {std::make_pair(0.0f, 0.0f), std::make_pair(0.48f, 0.23f), std::make_pair(-0.48f, -0.23f)}) {
    const uint8_t* px = PixelAt(f, p.first, p.second);
    EXPECT_NEAR(px[0], 200, 2) << p.first << "," << p.second;
    EXPECT_EQ(px[1], 0);
  }
  EXPECT_EQ(PixelAt(f, 0.6f, 0.0f)[0], 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureTest, QueuedTransformsApplyFirstQueuedFirst) {
  GLObj obj;
  Square(obj, 0.1f);
  // Translated to (0.5, 0), then turned 90 degrees about the origin: ends at (0, 0.5).
  obj.Translate(0.5f, 0, 0);
  obj.RotateDeg(0, 0, 90);
  scene_->Frame();
  glColor4ub(0, 255, 0, 255);
  obj.Draw();
  EXPECT_EQ(obj.QueuedTransforms(), 0u);  // one draw only
  const FrameImage f = scene_->Read();
  EXPECT_EQ(PixelAt(f, 0.0f, 0.5f)[1], 255);
  EXPECT_EQ(PixelAt(f, 0.5f, 0.0f)[1], 0);
  EXPECT_EQ(PixelAt(f, 0.0f, 0.0f)[1], 0);
}

// A dense picture ("name@2x", "name@3x") beside the normal one is taken at the
// density asked for, and every size the layout reads stays the normal
// picture's: texture coordinates computed from them pick the same parts.
TEST_F(TextureTest, DensePicturesKeepTheNormalPicturesSizes) {
  struct Case {
    int density;      // asked for
    bool dense;       // the dense file exists
    unsigned loaded;  // density taken
    uint8_t green;    // which picture shows
  } cases[] = {{1, true, 1, 0}, {2, true, 2, 255}, {3, true, 3, 255}, {2, false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("density " + std::to_string(c.density) + (c.dense ? "" : " (no dense file)"));
    const std::string name = std::string("dense") + std::to_string(c.density) + (c.dense ? "" : "none");
    const std::string normal = Picture(name.c_str(), 100, 50, 255, 0, 0);
    // At density 1 a @2x picture is there but not taken.
    const int made = std::max(2, c.density);
    std::remove(GLTex::DensityPath(normal, made).c_str());
    if (c.dense) {
      const std::string dense =
          Picture((name + "@" + std::to_string(made) + "x").c_str(), 100 * made, 50 * made, 0, 255, 0);
      ASSERT_EQ(dense, GLTex::DensityPath(normal, made));
    }
    GLTex::SetPictureDensity(c.density);
    GLTex tex;
    const bool loaded = tex.Load(normal);
    GLTex::SetPictureDensity(1);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(tex.GetDensity(), c.loaded);
    EXPECT_EQ(tex.GetBitmapWidth(), 100u);
    EXPECT_EQ(tex.GetBitmapHeight(), 50u);
    EXPECT_EQ(tex.GetTextureWidth(), 101u);
    EXPECT_EQ(tex.GetTextureHeight(), 51u);
    EXPECT_FLOAT_EQ(tex.GetTexU(), 100.0f / 101.0f);
    EXPECT_FLOAT_EQ(tex.GetTexV(), 50.0f / 51.0f);
    const float u = tex.GetTexU(), v = tex.GetTexV();
    const float q[20] = {0, 0, -0.5f, -0.5f, 0, 0, v, -0.5f, 0.5f, 0, u, 0, 0.5f, -0.5f, 0, u, v, 0.5f, 0.5f, 0};
    ASSERT_TRUE(tex.SetVertex(q, 4, GL_TRIANGLE_STRIP, GL_T2F_V3F));
    scene_->Frame();
    tex.Draw();
    const FrameImage f = scene_->Read();
    const uint8_t* p = PixelAt(f, 0.0f, 0.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[1], c.green);
    EXPECT_EQ(p[0], 255 - c.green);
  }
  EXPECT_EQ(GLTex::DensityPath("/a.b/win_elements.vpg", 2), "/a.b/win_elements@2x.vpg");
  EXPECT_EQ(GLTex::DensityPath("/a.b/plain", 3), "/a.b/plain@3x");
}

}  // namespace
