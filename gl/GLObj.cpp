#include "gl/GLObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/VRedraw.h"
#include "gl/GLDrawState.h"
#include "gl/GLStats.h"

namespace {
constexpr float kRadToDeg = 180.0f / 3.1415927f;
}

unsigned GLObj::FormatWords(unsigned format) {
  switch (format) {
    case GL_V2F:
      return 2;
    case GL_V3F:
    case GL_C4UB_V2F:
      return 3;
    case GL_C4UB_V3F:
      return 4;
    case GL_T2F_V3F:
      return 5;
    case GL_C3F_V3F:
    case GL_T2F_C4UB_V3F:
      return 6;
    case GL_T2F_C3F_V3F:
      return 8;
    default:
      return 0;
  }
}

GLObj::GLObj() : indexType_(GL_UNSIGNED_BYTE) {}

GLObj::~GLObj() = default;

void GLObj::Dispose() {
  clearMesh();
}

void GLObj::clearMesh() {
  heap_.reset();
  indices_.reset();
  indexType_ = GL_UNSIGNED_BYTE;
  vertex_ = vVertexInfo();
}

bool GLObj::store(const float* data, unsigned count, unsigned mode, unsigned format, bool indexed) {
  const unsigned words = FormatWords(format);
  if (!data || count == 0 || words == 0) {
    // The previous mesh is not kept either: a failed update must not leave stale
    // geometry that looks like the new one.
    clearMesh();
    return false;
  }
  const size_t bytes = size_t(count) * words * sizeof(float);
  // Copy first: `data` may point into our own buffers.
  std::unique_ptr<float[]> heap;
  alignas(float) uint8_t staged[kInlineBytes];
  if (bytes > kInlineBytes) {
    heap.reset(new (std::nothrow) float[bytes / sizeof(float)]);
    if (!heap) {
      clearMesh();
      return false;
    }
    std::memcpy(heap.get(), data, bytes);
  } else {
    std::memcpy(staged, data, bytes);
  }
  std::unique_ptr<uint8_t[]> indices;
  unsigned indexType = GL_UNSIGNED_BYTE;
  if (indexed) {
    if (count > 255) {
      indexType = GL_UNSIGNED_SHORT;
      indices.reset(new (std::nothrow) uint8_t[size_t(count) * sizeof(uint16_t)]);
      if (indices) {
        auto* p = reinterpret_cast<uint16_t*>(indices.get());
        for (unsigned i = 0; i < count; ++i) p[i] = static_cast<uint16_t>(i);
      }
    } else {
      indices.reset(new (std::nothrow) uint8_t[count]);
      if (indices) {
        for (unsigned i = 0; i < count; ++i) indices[i] = static_cast<uint8_t>(i);
      }
    }
    if (!indices) {
      clearMesh();
      return false;
    }
  }
  clearMesh();
  if (heap) {
    heap_ = std::move(heap);
    vertex_.data = heap_.get();
  } else {
    std::memcpy(inline_, staged, bytes);
    vertex_.data = reinterpret_cast<float*>(inline_);
  }
  indices_ = std::move(indices);
  indexType_ = indexType;
  vertex_.count = count;
  vertex_.format = format;
  vertex_.mode = mode;
  return true;
}

bool GLObj::SetVertex(const float* data, unsigned count, unsigned mode, unsigned format) {
  VRedraw::Mark();
  return store(data, count, mode, format, false);
}

bool GLObj::SetVertex(const vVertexInfo* info) {
  if (!info) return false;
  return store(info->data, info->count, info->mode, info->format, false);
}

bool GLObj::SetVertexElements(const float* data, unsigned count, unsigned mode, unsigned format) {
  return store(data, count, mode, format, true);
}

void GLObj::Translate(float x, float y, float z) {
  transforms_.push_back({false, x, y, z});
}

void GLObj::RotateDeg(float x, float y, float z) {
  transforms_.push_back({true, x, y, z});
}

void GLObj::Rotate(float x, float y, float z) {
  RotateDeg(x * kRadToDeg, y * kRadToDeg, z * kRadToDeg);
}

void GLObj::SetScale(float x, float y, float z) {
  if (x <= 0.0f || y <= 0.0f || z <= 0.0f || (x == 1.0f && y == 1.0f && z == 1.0f)) {
    scale_[0] = scale_[1] = scale_[2] = 1.0f;
    scaled_ = false;
    return;
  }
  scale_[0] = x;
  scale_[1] = y;
  scale_[2] = z;
  scaled_ = true;
}

void GLObj::Draw() {
  if (!vertex_.data || !vertex_.format || !vertex_.count) return;
  gls::Texture2D(false);
  drawMesh();
}

namespace {
constexpr uint64_t kFnvOffset = 14695981039346656037ull;

struct Fnv {
  uint64_t hash = kFnvOffset;
  void add(const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
  }
};

// One open record: what the draws so far would have drawn, and their hash
// (FNV-1a). `on` is false for a suspension (an off-screen target renders).
// Display thread only.
struct Record {
  bool on = false;
  Fnv fnv;
  std::vector<GLObj::RecordedDraw> draws;
};
std::vector<Record> gRecords;

Record* openRecord() {
  return !gRecords.empty() && gRecords.back().on ? &gRecords.back() : nullptr;
}

// Where the vertices land in the target, as GL's rasteriser will place them:
// clip coordinates through the viewport, then the viewport and scissor as
// bounds. A vertex at or behind the eye (a turned quad) gives the whole
// viewport.
void drawBounds(GLObj::RecordedDraw& d, const float* data, unsigned count) {
  const int* vp = d.viewport;
  // Lines and points reach beyond their vertices, a pixel wide on either
  // side of an edge between two pixels, and past the viewport's edge.
  const bool thin = d.mode == GL_LINES || d.mode == GL_LINE_STRIP || d.mode == GL_LINE_LOOP || d.mode == GL_POINTS;
  const int margin = thin ? 2 : 0;
  int x0 = vp[0] - margin, y0 = vp[1] - margin, x1 = vp[0] + vp[2] + margin, y1 = vp[1] + vp[3] + margin;
  // Reused: every draw of every frame passes here.
  thread_local std::vector<float> points;
  const bool behind = count == 0 || !GLObj::WindowPoints(d, data, count, points);
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (size_t i = 0; !behind && i + 1 < points.size(); i += 2) {
    minX = std::min(minX, points[i]);
    maxX = std::max(maxX, points[i]);
    minY = std::min(minY, points[i + 1]);
    maxY = std::max(maxY, points[i + 1]);
  }
  if (!behind && minX < 1e9f && maxX > -1e9f && minY < 1e9f && maxY > -1e9f) {
    if (thin) {
      x0 = std::max(x0, int(std::floor(minX)) - margin);
      y0 = std::max(y0, int(std::floor(minY)) - margin);
      x1 = std::min(x1, int(std::ceil(maxX)) + margin);
      y1 = std::min(y1, int(std::ceil(maxY)) + margin);
    } else {
      // A filled shape draws the pixels whose centres it covers: those
      // with a centre between min and max, and a hair beyond for the
      // rasteriser's snapping of the vertices.
      constexpr float kSnap = 1.0f / 64.0f;
      x0 = std::max(x0, int(std::ceil(minX - 0.5f - kSnap)));
      y0 = std::max(y0, int(std::ceil(minY - 0.5f - kSnap)));
      x1 = std::min(x1, int(std::floor(maxX - 0.5f + kSnap)) + 1);
      y1 = std::min(y1, int(std::floor(maxY - 0.5f + kSnap)) + 1);
    }
  }
  if (d.scissor) {
    x0 = std::max(x0, d.scissorBox[0]);
    y0 = std::max(y0, d.scissorBox[1]);
    x1 = std::min(x1, d.scissorBox[0] + d.scissorBox[2]);
    y1 = std::min(y1, d.scissorBox[1] + d.scissorBox[3]);
  }
  if (x1 < x0) x1 = x0;
  if (y1 < y0) y1 = y0;
  d.bounds[0] = x0;
  d.bounds[1] = y0;
  d.bounds[2] = x1;
  d.bounds[3] = y1;
}

// Whether the draw leaves alpha 1 wherever it draws and its pixels do not
// depend on what was under them: filled (no lines, no multisampled edges),
// one colour of alpha 1 or an opaque texture under a mode that keeps the
// alpha, and no blending or a blend that then copies the source.
bool drawsOpaque(const GLObj::RecordedDraw& d, bool textureOpaque) {
  const bool filled = d.mode == GL_TRIANGLES || d.mode == GL_TRIANGLE_STRIP || d.mode == GL_TRIANGLE_FAN ||
                      d.mode == GL_QUADS || d.mode == GL_QUAD_STRIP || d.mode == GL_POLYGON;
  const bool oneColour = d.format == GL_V2F || d.format == GL_V3F || d.format == GL_T2F_V3F;
  if (!filled || !oneColour || d.antialias || d.colour[3] < 1.0f) return false;
  if (d.texturing && (!textureOpaque || (d.envMode != float(GL_MODULATE) && d.envMode != float(GL_REPLACE))))
    return false;
  if (!d.blend) return true;
  const bool src = d.blendFunc[0] == GL_SRC_ALPHA || d.blendFunc[0] == GL_ONE;
  const bool srcAlpha = d.blendFunc[2] == GL_SRC_ALPHA || d.blendFunc[2] == GL_ONE;
  // With a source alpha of 1 the destination's alpha adds nothing or, with
  // GL_ONE, is clamped away (the targets are 8-bit unsigned normalised).
  const bool dstAlpha =
      d.blendFunc[3] == GL_ONE_MINUS_SRC_ALPHA || d.blendFunc[3] == GL_ZERO || d.blendFunc[3] == GL_ONE;
  return src && srcAlpha && d.blendFunc[1] == GL_ONE_MINUS_SRC_ALPHA && dstAlpha;
}

// The pixels a four-corner rectangle square to the screen certainly fills
// (their centres inside it), within its viewport and scissor; left empty for
// any other shape.
void coveredRect(GLObj::RecordedDraw& d, const float* data) {
  d.covered[0] = d.covered[1] = d.covered[2] = d.covered[3] = 0;
  const bool strip = d.mode == GL_TRIANGLE_STRIP;
  if (d.count != 4 || !(strip || d.mode == GL_TRIANGLE_FAN || d.mode == GL_QUADS)) return;
  thread_local std::vector<float> p;  // every opaque draw of every frame passes here
  if (!GLObj::WindowPoints(d, data, 4, p)) return;
  const float wx[4] = {p[0], p[2], p[4], p[6]}, wy[4] = {p[1], p[3], p[5], p[7]};
  const int* vp = d.viewport;
  const float minX = std::min({wx[0], wx[1], wx[2], wx[3]}), maxX = std::max({wx[0], wx[1], wx[2], wx[3]});
  const float minY = std::min({wy[0], wy[1], wy[2], wy[3]}), maxY = std::max({wy[0], wy[1], wy[2], wy[3]});
  constexpr float kEps = 1e-3f;
  auto near = [](float a, float b) { return std::fabs(a - b) <= kEps; };
  // Each corner on one of the two x and one of the two y edges...
  for (int i = 0; i < 4; ++i)
    if (!(near(wx[i], minX) || near(wx[i], maxX)) || !(near(wy[i], minY) || near(wy[i], maxY))) return;
  // ...and the corners in an order that fills it: a strip's first and last
  // are opposite; a fan's or quad's first and third.
  const int o = strip ? 3 : 2;
  if (near(wx[0], wx[o]) || near(wy[0], wy[o])) return;
  if (strip ? (near(wx[1], wx[2]) || near(wy[1], wy[2])) : (near(wx[1], wx[3]) || near(wy[1], wy[3]))) return;
  // A pixel is filled when its centre lies inside.
  int x0 = int(std::ceil(minX - 0.5f + kEps)), x1 = int(std::floor(maxX - 0.5f - kEps)) + 1;
  int y0 = int(std::ceil(minY - 0.5f + kEps)), y1 = int(std::floor(maxY - 0.5f - kEps)) + 1;
  x0 = std::max(x0, vp[0]);
  y0 = std::max(y0, vp[1]);
  x1 = std::min(x1, vp[0] + vp[2]);
  y1 = std::min(y1, vp[1] + vp[3]);
  if (d.scissor) {
    x0 = std::max(x0, d.scissorBox[0]);
    y0 = std::max(y0, d.scissorBox[1]);
    x1 = std::min(x1, d.scissorBox[0] + d.scissorBox[2]);
    y1 = std::min(y1, d.scissorBox[1] + d.scissorBox[3]);
  }
  if (x1 <= x0 || y1 <= y0) return;
  d.covered[0] = x0;
  d.covered[1] = y0;
  d.covered[2] = x1;
  d.covered[3] = y1;
}

bool contains(const int* outer, const int* inner) {
  return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
}

bool vertexColours(unsigned format) {
  return format == GL_C4UB_V2F || format == GL_C4UB_V3F || format == GL_C3F_V3F || format == GL_T2F_C4UB_V3F ||
         format == GL_T2F_C3F_V3F;
}

void applyState(const GLObj::RecordedDraw& d, bool recordedBlend, const int* clip) {
  glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
  if (clip) {
    int x0 = clip[0], y0 = clip[1], x1 = clip[2], y1 = clip[3];
    if (d.scissor) {
      x0 = std::max(x0, d.scissorBox[0]);
      y0 = std::max(y0, d.scissorBox[1]);
      x1 = std::min(x1, d.scissorBox[0] + d.scissorBox[2]);
      y1 = std::min(y1, d.scissorBox[1] + d.scissorBox[3]);
    }
    gls::ScissorTest(true);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  } else {
    gls::ScissorTest(d.scissor);
    if (d.scissor) glScissor(d.scissorBox[0], d.scissorBox[1], d.scissorBox[2], d.scissorBox[3]);
  }
  if (recordedBlend) {
    if (d.blend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFuncSeparate(GLenum(d.blendFunc[0]), GLenum(d.blendFunc[1]), GLenum(d.blendFunc[2]), GLenum(d.blendFunc[3]));
  }
}
}  // namespace

void GLObj::BeginRecord() {
  gRecords.emplace_back();
  gRecords.back().on = true;
}

uint64_t GLObj::EndRecord(std::vector<RecordedDraw>* draws) {
  if (gRecords.empty()) return kFnvOffset;
  Record r = std::move(gRecords.back());
  gRecords.pop_back();
  if (draws) draws->swap(r.draws);
  return r.fnv.hash;
}

bool GLObj::Recording() {
  return openRecord() != nullptr;
}

void GLObj::SuspendRecord() {
  gRecords.emplace_back();  // off: draws go to the GL
}

void GLObj::ResumeRecord() {
  if (!gRecords.empty() && !gRecords.back().on) gRecords.pop_back();
}

void GLObj::RecordClear(unsigned mask) {
  Record* r = openRecord();
  if (!r) return;
  RecordedDraw d{};
  d.clear = true;
  d.clearMask = mask;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, d.colour);
  glGetIntegerv(GL_VIEWPORT, d.viewport);
  d.bounds[0] = d.viewport[0];
  d.bounds[1] = d.viewport[1];
  d.bounds[2] = d.viewport[0] + d.viewport[2];
  d.bounds[3] = d.viewport[1] + d.viewport[3];
  Fnv f;
  f.add(&d.clearMask, sizeof d.clearMask);
  f.add(d.colour, sizeof d.colour);
  f.add(d.viewport, sizeof d.viewport);
  d.hash = f.hash;
  r->fnv.add(&d.hash, sizeof d.hash);
  r->draws.push_back(std::move(d));
}

void GLObj::Replay(const std::vector<RecordedDraw>& draws, bool recordedBlend, const int* clip) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const bool scissor = GLG::gLScissor_test;
  const bool blendOn = glIsEnabled(GL_BLEND) == GL_TRUE;
  GLint blend[4] = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  if (recordedBlend) {
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
  }
  GLfloat clearColour[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
  // Within a clip, the draws a later opaque draw hides there (the few
  // nearest opaque rectangles are enough: a picture, a row's background).
  std::vector<char> hidden;
  if (clip) {
    hidden.assign(draws.size(), 0);
    constexpr int kCovers = 8;
    int covers[kCovers][4];
    int n = 0;
    for (size_t i = draws.size(); i-- > 0;) {
      const RecordedDraw& d = draws[i];
      const int b[4] = {std::max(d.bounds[0], clip[0]), std::max(d.bounds[1], clip[1]), std::min(d.bounds[2], clip[2]),
                        std::min(d.bounds[3], clip[3])};
      if (b[2] <= b[0] || b[3] <= b[1]) continue;
      for (int k = 0; k < n && !hidden[i]; ++k) hidden[i] = contains(covers[k], b);
      if (hidden[i] || !d.opaque || d.covered[2] <= d.covered[0] || n == kCovers) continue;
      covers[n][0] = std::max(d.covered[0], clip[0]);
      covers[n][1] = std::max(d.covered[1], clip[1]);
      covers[n][2] = std::min(d.covered[2], clip[2]);
      covers[n][3] = std::min(d.covered[3], clip[3]);
      ++n;
    }
  }
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  for (size_t i = 0; i < draws.size(); ++i) {
    const RecordedDraw& d = draws[i];
    if (clip && (d.bounds[2] <= clip[0] || d.bounds[0] >= clip[2] || d.bounds[3] <= clip[1] || d.bounds[1] >= clip[3]))
      continue;
    if (clip && hidden[i]) continue;
    if (d.clear) {
      glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
      if (clip) {
        gls::ScissorTest(true);
        glScissor(clip[0], clip[1], clip[2] - clip[0], clip[3] - clip[1]);
      } else {
        gls::ScissorTest(false);
      }
      glClearColor(d.colour[0], d.colour[1], d.colour[2], d.colour[3]);
      glClear(d.clearMask);
      GLStats::Clear(clip ? uint64_t(clip[2] - clip[0]) * uint64_t(clip[3] - clip[1])
                          : uint64_t(d.viewport[2]) * uint64_t(d.viewport[3]));
      continue;
    }
    applyState(d, recordedBlend, clip);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(d.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(d.modelview);
    glColor4fv(d.colour);
    gls::Texture2D(d.texturing);
    if (d.texturing) {
      gls::BindTexture(d.texture);
      gls::TexEnvMode(d.envMode);
    }
    glInterleavedArrays(d.format, 0, d.data.data());
    if (d.antialias) glEnable(GL_MULTISAMPLE);
    GLStats::DrawCall();
    glDrawArrays(d.mode, 0, static_cast<GLsizei>(d.count));
    if (d.antialias) glDisable(GL_MULTISAMPLE);
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  if (recordedBlend) {
    if (blendOn)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFuncSeparate(GLenum(blend[0]), GLenum(blend[1]), GLenum(blend[2]), GLenum(blend[3]));
  }
  gls::ScissorTest(scissor);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

bool GLObj::WindowPoints(const RecordedDraw& d, const float* data, unsigned count, std::vector<float>& out) {
  out.clear();
  const unsigned words = FormatWords(d.format);
  if (words == 0) return false;
  float mvp[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0.0f;
      for (int k = 0; k < 4; ++k) v += d.projection[k * 4 + r] * d.modelview[c * 4 + k];
      mvp[c * 4 + r] = v;
    }
  // The position is the last two or three words of a vertex.
  const bool xy = d.format == GL_V2F || d.format == GL_C4UB_V2F;
  const unsigned at = words - (xy ? 2u : 3u);
  const int* vp = d.viewport;
  out.reserve(size_t(count) * 2);
  for (unsigned i = 0; i < count; ++i) {
    const float* p = data + size_t(i) * words + at;
    const float x = p[0], y = p[1], z = xy ? 0.0f : p[2];
    const float cw = mvp[3] * x + mvp[7] * y + mvp[11] * z + mvp[15];
    if (!(cw > 1e-6f)) return false;
    const float cx = (mvp[0] * x + mvp[4] * y + mvp[8] * z + mvp[12]) / cw;
    const float cy = (mvp[1] * x + mvp[5] * y + mvp[9] * z + mvp[13]) / cw;
    out.push_back(float(vp[0]) + (cx + 1.0f) * 0.5f * float(vp[2]));
    out.push_back(float(vp[1]) + (cy + 1.0f) * 0.5f * float(vp[3]));
  }
  return true;
}

void GLObj::MoveRecorded(RecordedDraw& d, int dx, int dy, const int* box) {
  d.viewport[0] += dx;
  d.viewport[1] += dy;
  int b[4] = {box[0], box[1], box[2], box[3]};
  if (d.scissor) {
    b[0] = std::max(b[0], d.scissorBox[0] + dx);
    b[1] = std::max(b[1], d.scissorBox[1] + dy);
    b[2] = std::min(b[2], d.scissorBox[0] + dx + d.scissorBox[2]);
    b[3] = std::min(b[3], d.scissorBox[1] + dy + d.scissorBox[3]);
  }
  b[2] = std::max(b[2], b[0]);
  b[3] = std::max(b[3], b[1]);
  d.scissor = true;
  d.scissorBox[0] = b[0];
  d.scissorBox[1] = b[1];
  d.scissorBox[2] = b[2] - b[0];
  d.scissorBox[3] = b[3] - b[1];
  for (int* r : {d.bounds, d.covered}) {
    if (r == d.covered && (r[2] <= r[0] || r[3] <= r[1])) continue;
    r[0] = std::max(r[0] + dx, b[0]);
    r[1] = std::max(r[1] + dy, b[1]);
    r[2] = std::min(r[2] + dx, b[2]);
    r[3] = std::min(r[3] + dy, b[3]);
    if (r[2] < r[0]) r[2] = r[0];
    if (r[3] < r[1]) r[3] = r[1];
  }
  Fnv f;
  f.add(&d.hash, sizeof d.hash);
  f.add(d.viewport, sizeof d.viewport);
  f.add(d.scissorBox, sizeof d.scissorBox);
  d.hash = f.hash;
}

uint64_t GLObj::HashDraws(const std::vector<RecordedDraw>& draws) {
  Fnv f;
  for (const RecordedDraw& d : draws) f.add(&d.hash, sizeof d.hash);
  return f.hash;
}

void GLObj::Emit(const RecordedDraw& draw) {
  if (Record* r = openRecord()) {
    r->fnv.add(&draw.hash, sizeof draw.hash);
    r->draws.push_back(draw);
    return;
  }
  Replay(std::vector<RecordedDraw>{draw}, true);
}

void GLObj::applyQueuedTransforms() {
  // The first transform queued is the first applied to the vertices, so the
  // matrix takes them in reverse order.
  for (auto it = transforms_.rbegin(); it != transforms_.rend(); ++it) {
    if (!it->rotation) {
      glTranslatef(it->x, it->y, it->z);
    } else {
      if (it->x != 0.0f) glRotatef(it->x, 1.0f, 0.0f, 0.0f);
      if (it->y != 0.0f) glRotatef(it->y, 0.0f, 1.0f, 0.0f);
      if (it->z != 0.0f) glRotatef(it->z, 0.0f, 0.0f, 1.0f);
    }
  }
  transforms_.clear();
}

void GLObj::recordMesh() {
  Record* r = openRecord();
  // The matrix as the draw would see it: the queued transforms applied.
  glPushMatrix();
  if (scaled_) glScalef(scale_[0], scale_[1], scale_[2]);
  applyQueuedTransforms();
  RecordedDraw d;
  glGetFloatv(GL_MODELVIEW_MATRIX, d.modelview);
  glPopMatrix();
  glGetFloatv(GL_PROJECTION_MATRIX, d.projection);
  glGetFloatv(GL_CURRENT_COLOR, d.colour);
  if (vertexColours(vertex_.format)) {
    // The vertices' own colours are drawn: the current colour is whatever
    // drew last left (a fading scroll bar's), and must not make the same
    // mesh count as changed.
    d.colour[0] = d.colour[1] = d.colour[2] = d.colour[3] = 1.0f;
  }
  glGetIntegerv(GL_VIEWPORT, d.viewport);
  d.scissor = GLG::gLScissor_test;
  if (d.scissor)
    glGetIntegerv(GL_SCISSOR_BOX, d.scissorBox);
  else
    d.scissorBox[0] = d.scissorBox[1] = d.scissorBox[2] = d.scissorBox[3] = 0;
  d.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
  glGetIntegerv(GL_BLEND_SRC_RGB, &d.blendFunc[0]);
  glGetIntegerv(GL_BLEND_DST_RGB, &d.blendFunc[1]);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &d.blendFunc[2]);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &d.blendFunc[3]);
  // The texture state counts only while texturing is on: the texture left
  // bound by whatever drew before does not change an untextured draw. What
  // the texture holds counts through its object's version and the number of
  // times anything wrote into that texture id.
  d.texturing = GLG::gLTex2DEnabled;
  d.texture = d.texturing ? GLG::gLTex2D : 0u;
  d.envMode = d.texturing ? GLG::gLTexEnvMode : 0.0f;
  const uint64_t version = d.texturing ? contentVersion() : 0u;
  const uint64_t written = d.texturing ? gls::TextureGeneration(d.texture) : 0u;
  d.format = vertex_.format;
  d.mode = vertex_.mode;
  d.count = vertex_.count;  // an index array is always 0 .. count - 1
  d.antialias = antialias_;
  const size_t words = size_t(vertex_.count) * FormatWords(vertex_.format);
  d.data.assign(vertex_.data, vertex_.data + words);
  // Field by field: a struct's padding would hash garbage. Everything but
  // the modelview first, so that the hash without the matrix's translation
  // (below) costs one more matrix, not a second pass over the vertices.
  Fnv f;
  f.add(d.projection, sizeof d.projection);
  f.add(d.colour, sizeof d.colour);
  f.add(d.viewport, sizeof d.viewport);
  f.add(&d.scissor, sizeof d.scissor);
  f.add(d.scissorBox, sizeof d.scissorBox);
  f.add(&d.blend, sizeof d.blend);
  f.add(d.blendFunc, sizeof d.blendFunc);
  f.add(&d.texture, sizeof d.texture);
  f.add(&d.texturing, sizeof d.texturing);
  f.add(&d.envMode, sizeof d.envMode);
  f.add(&version, sizeof version);
  f.add(&written, sizeof written);
  const unsigned mesh[4] = {vertex_.count, vertex_.format, vertex_.mode, antialias_ ? 1u : 0u};
  f.add(mesh, sizeof mesh);
  f.add(vertex_.data, words * sizeof(float));
  const uint64_t rest = f.hash;
  Fnv whole;
  whole.add(d.modelview, sizeof d.modelview);
  whole.add(&rest, sizeof rest);
  d.hash = whole.hash;
  drawBounds(d, vertex_.data, vertex_.count);
  d.opaque = drawsOpaque(d, opaqueContent());
  if (d.opaque) coveredRect(d, vertex_.data);
  d.live = liveContent();
  {
    // The same draw anywhere in its plane: a scrolled list's rows match the
    // last frame's by this (gl/GLFrameShift).
    float still[16];
    std::memcpy(still, d.modelview, sizeof still);
    still[12] = still[13] = 0.0f;
    Fnv shape;
    shape.add(still, sizeof still);
    shape.add(&rest, sizeof rest);
    d.shapeHash = shape.hash;
  }
  r->fnv.add(&d.hash, sizeof d.hash);
  r->draws.push_back(std::move(d));
}

void GLObj::drawMesh() {
  if (!vertex_.data || !vertex_.format || !vertex_.count) {
    transforms_.clear();
    return;
  }
  if (openRecord()) {
    recordMesh();
    return;
  }
  glPushMatrix();
  if (scaled_) {
    gls::Normalize(true);
    glScalef(scale_[0], scale_[1], scale_[2]);
  }
  applyQueuedTransforms();
  glInterleavedArrays(vertex_.format, 0, vertex_.data);
  if (antialias_) glEnable(GL_MULTISAMPLE);
  GLStats::DrawCall();
  if (indices_)
    glDrawElements(vertex_.mode, static_cast<GLsizei>(vertex_.count), indexType_, indices_.get());
  else
    glDrawArrays(vertex_.mode, 0, static_cast<GLsizei>(vertex_.count));
  if (antialias_) glDisable(GL_MULTISAMPLE);
  glPopMatrix();
  if (scaled_) gls::Normalize(false);
}
