// Mesh storage: formats, inline versus heap data, index arrays, failure clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gl/GLInclude.h"
#include "gl/GLObj.h"
#include "gl/GLOffScreen.h"
#include "gl/GLTex.h"
#include "gl/VFont.h"

namespace {

// Each element equals its own index, so a test can tell from a value which float of the source it
// came from.
std::vector<float> floats(size_t n) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = float(i);
  return v;
}

TEST(GLObjStorage, FormatSizesAndInlineLimit) {
  struct Case {
    unsigned format;
    unsigned words;
  } cases[] = {{GL_V2F, 2},     {GL_V3F, 3},     {GL_C4UB_V2F, 3},     {GL_C4UB_V3F, 4},
               {GL_T2F_V3F, 5}, {GL_C3F_V3F, 6}, {GL_T2F_C4UB_V3F, 6}, {GL_T2F_C3F_V3F, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(GLObj::FormatWords(c.format), c.words);
    // The largest vertex count that still fits 256 bytes stays inline; one more
    // goes to the heap.
    const unsigned fit = 256 / (c.words * 4);
    // One buffer serves both calls, so it holds fit + 1 vertices. For GL_T2F_V3F a vertex is 5
    // words or 20 bytes: fit is 12 (240 bytes), and the 13th vertex makes 260 bytes.
    auto data = floats((fit + 1) * c.words);
    GLObj obj;
    ASSERT_TRUE(obj.SetVertex(data.data(), fit, GL_TRIANGLES, c.format));
    EXPECT_TRUE(obj.IsInline());
    ASSERT_TRUE(obj.SetVertex(data.data(), fit + 1, GL_TRIANGLES, c.format));
    EXPECT_FALSE(obj.IsInline());
    EXPECT_EQ(obj.GetVertex().count, fit + 1);
    // First word of the last vertex, which exists only in the larger mesh: for 5 words and fit 12
    // that is element 60, value 60.
    EXPECT_EQ(obj.GetVertex().data[c.words * fit], float(c.words * fit));
  }
}

TEST(GLObjStorage, RectanglesAndGlyphsAreInline) {
  // 20 floats take 80 bytes and 30 floats take 120, both below the 256-byte inline limit.
  auto quad = floats(4 * 5), glyph = floats(6 * 5);
  GLObj a, b;
  ASSERT_TRUE(a.SetVertex(quad.data(), 4, GL_TRIANGLE_STRIP, GL_T2F_V3F));
  ASSERT_TRUE(b.SetVertex(glyph.data(), 6, GL_TRIANGLES, GL_T2F_V3F));
  EXPECT_TRUE(a.IsInline());
  EXPECT_TRUE(b.IsInline());
}

TEST(GLObjStorage, ElementIndexTypeFollowsVertexCount) {
  auto data = floats(300 * 5);
  GLObj obj;
  // The highest index for 255 vertices is 254, which fits a byte; 300 vertices need indices up to
  // 299 and so shorts.
  ASSERT_TRUE(obj.SetVertexElements(data.data(), 255, GL_TRIANGLES, GL_T2F_V3F));
  EXPECT_TRUE(obj.HasIndices());
  EXPECT_EQ(obj.GetIndexType(), unsigned(GL_UNSIGNED_BYTE));
  ASSERT_TRUE(obj.SetVertexElements(data.data(), 300, GL_TRIANGLES, GL_T2F_V3F));
  EXPECT_EQ(obj.GetIndexType(), unsigned(GL_UNSIGNED_SHORT));
  // A plain SetVertex drops the index array.
  ASSERT_TRUE(obj.SetVertex(data.data(), 3, GL_TRIANGLES, GL_T2F_V3F));
  EXPECT_FALSE(obj.HasIndices());
}

TEST(GLObjStorage, RejectedInputKeepsNoData) {
  auto data = floats(40);
  GLObj obj;
  // Vertices and indices are stored first, so the failing call below has something to clear.
  ASSERT_TRUE(obj.SetVertexElements(data.data(), 4, GL_TRIANGLE_STRIP, GL_T2F_V3F));
  EXPECT_FALSE(obj.SetVertex(data.data(), 4, GL_TRIANGLE_STRIP, GL_RGBA));  // not a vertex format
  EXPECT_EQ(obj.GetVertex().data, nullptr);
  EXPECT_EQ(obj.GetVertex().count, 0u);
  EXPECT_FALSE(obj.HasIndices());
  EXPECT_FALSE(obj.SetVertex(nullptr, 4, GL_TRIANGLES, GL_V3F));
  EXPECT_FALSE(obj.SetVertex(data.data(), 0, GL_TRIANGLES, GL_V3F));
  EXPECT_FALSE(obj.SetVertex(static_cast<const vVertexInfo*>(nullptr)));
}

TEST(GLObjStorage, SetVertexAcceptsItsOwnData) {
  auto data = floats(100 * 5);
  GLObj obj;
  ASSERT_TRUE(obj.SetVertex(data.data(), 100, GL_TRIANGLES, GL_T2F_V3F));
  // This copies the description, not the floats: its data pointer still refers to the object's own
  // storage. SetVertex must therefore not release or overwrite that storage before it has read
  // from it.
  vVertexInfo self = obj.GetVertex();
  ASSERT_TRUE(obj.SetVertex(&self));
  EXPECT_EQ(obj.GetVertex().data[499], 499.0f);
}

TEST(GLObjStorage, ScaleResetsOnOneOrNonPositive) {
  GLObj obj;
  obj.SetScale(2, 3, 1);
  EXPECT_TRUE(obj.GetScaled());
  EXPECT_EQ(obj.GetScale()[1], 3.0f);
  obj.SetScale(1, 1, 1);
  EXPECT_FALSE(obj.GetScaled());
  // One zero axis resets all three, so x reads 1 afterwards and not 2.
  obj.SetScale(2, 0, 1);
  EXPECT_FALSE(obj.GetScaled());
  EXPECT_EQ(obj.GetScale()[0], 1.0f);
}

TEST(GLObjStorage, RotateTakesRadians) {
  GLTex tex;
  tex.Rotate(3.1415927f, 0, 0);
  EXPECT_EQ(tex.QueuedTransforms(), 1u);
  // Not enabled: nothing is drawn and the queue stays.
  tex.Draw();
  // A draw that goes through empties the queue, so a count of 1 shows that Draw stopped before
  // applying it.
  EXPECT_EQ(tex.QueuedTransforms(), 1u);
}

TEST(GLTexSizes, NextPowerOfTwo) {
  // Zero gives 1, exact powers stay as they are, and anything between goes up: 65 becomes 128.
  const unsigned in[] = {0, 1, 2, 3, 50, 64, 65, 100, 300};
  const unsigned out[] = {1, 1, 2, 4, 64, 64, 128, 128, 512};
  for (size_t i = 0; i < sizeof(in) / sizeof(in[0]); ++i) EXPECT_EQ(GLTex::NextPow2(in[i]), out[i]);
}

TEST(GLOffScreenSizes, DeferredCreateComputesExtentAndProjection) {
  GLOffScreen t;
  // The last argument defers creation, yet sizes and projection are ready at once. The sides round
  // up to 512 and 256, so the used parts are 300/512 and 200/256.
  ASSERT_TRUE(t.Create(300, 200, false, GL_RGBA, true));
  EXPECT_FALSE(t.IsCreated());
  EXPECT_EQ(t.GetTextureWidth(), 512u);
  EXPECT_EQ(t.GetTextureHeight(), 256u);
  EXPECT_FLOAT_EQ(t.GetTexU(), 0.5859375f);
  EXPECT_FLOAT_EQ(t.GetTexV(), 0.78125f);
  EXPECT_FLOAT_EQ(t.GetAspect(), 1.5f);
  const float* f = t.GetFrustumData();
  // Half of a 45 degree field of view at near distance 0.1, about 0.0414. The array runs left,
  // right, bottom, top, near, far, and the aspect of 1.5 widens only the first two.
  const float top = std::tan(22.5f * 3.14159265f / 180.0f) * 0.1f;
  EXPECT_NEAR(f[3], top, 1e-6);
  EXPECT_NEAR(f[2], -top, 1e-6);
  EXPECT_NEAR(f[1], top * 1.5f, 1e-6);
  EXPECT_NEAR(f[0], -top * 1.5f, 1e-6);
  EXPECT_FLOAT_EQ(f[4], 0.1f);
  EXPECT_FLOAT_EQ(f[5], 500.0f);
  // The context keeps the requested 300, not the rounded texture width.
  EXPECT_EQ(t.GetContextSize().width, 300u);
  EXPECT_FALSE(t.Create(0, 10, false, GL_RGBA, true));
}

TEST(VFontLayout, CodesTheTextsDraw) {
  EXPECT_TRUE(VFont::UsesAtlas(64));
  EXPECT_FALSE(VFont::UsesAtlas(65));
  // The text fields' euro sign at 128; the cells that once held marks draw nothing.
  EXPECT_EQ(VFont::DrawnChar(128), 0x20ACu);
  for (const uint32_t c : {0x85u, 0x92u, 0x96u, 0x97u}) EXPECT_EQ(VFont::DrawnChar(c), VFont::kNoChar) << c;
  // Other codes pass through unchanged, including 0x1F600, which needs more than 16 bits, and the
  // euro sign's own code point.
  for (const uint32_t c : {0x41u, 0xE9u, 0x141u, 0x5D0u, 0x4E2Du, 0x1F600u, 0x20ACu}) EXPECT_EQ(VFont::DrawnChar(c), c);
}

}  // namespace
