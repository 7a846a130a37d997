#include "gl/GLObj.h"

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
// The hash of the drawing recorded so far (FNV-1a); display thread only.
struct Record {
  bool on = false;
  uint64_t hash = 0;
  std::vector<GLObj::RecordedDraw> draws;
  void add(const void* data, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
  }
};
Record gRecord;
}  // namespace

void GLObj::BeginRecord() {
  gRecord.on = true;
  gRecord.hash = 14695981039346656037ull;
  gRecord.draws.clear();
}

uint64_t GLObj::EndRecord(std::vector<RecordedDraw>* draws) {
  gRecord.on = false;
  if (draws) draws->swap(gRecord.draws);
  gRecord.draws.clear();
  return gRecord.hash;
}

void GLObj::Replay(const std::vector<RecordedDraw>& draws) {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  const bool scissor = GLG::gLScissor_test;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  for (const RecordedDraw& d : draws) {
    glViewport(d.viewport[0], d.viewport[1], d.viewport[2], d.viewport[3]);
    gls::ScissorTest(d.scissor);
    if (d.scissor) glScissor(d.scissorBox[0], d.scissorBox[1], d.scissorBox[2], d.scissorBox[3]);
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
  gls::ScissorTest(scissor);
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

bool GLObj::Recording() {
  return gRecord.on;
}

void GLObj::recordMesh() {
  // The matrix as the draw would see it: the queued transforms applied.
  glPushMatrix();
  if (scaled_) glScalef(scale_[0], scale_[1], scale_[2]);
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
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Field by field: a struct's padding would hash garbage.
  // The texture state counts only while texturing is on: the texture left
  // bound by whatever drew before does not change an untextured draw.
  const bool texturing = GLG::gLTex2DEnabled;
  const unsigned texture = texturing ? GLG::gLTex2D : 0u;
  const float envMode = texturing ? GLG::gLTexEnvMode : 0.0f;
  const uint64_t version = texturing ? contentVersion() : 0u;
  const unsigned mesh[4] = {vertex_.count, vertex_.format, vertex_.mode, indices_ ? indexType_ : 0u};
  gRecord.add(m, sizeof m);
  gRecord.add(colour, sizeof colour);
  gRecord.add(viewport, sizeof viewport);
  gRecord.add(&texture, sizeof texture);
  gRecord.add(&texturing, sizeof texturing);
  gRecord.add(&envMode, sizeof envMode);
  gRecord.add(&version, sizeof version);
  gRecord.add(mesh, sizeof mesh);
  const size_t words = size_t(vertex_.count) * FormatWords(vertex_.format);
  gRecord.add(vertex_.data, words * sizeof(float));
  RecordedDraw d;
  std::memcpy(d.modelview, m, sizeof m);
  glGetFloatv(GL_PROJECTION_MATRIX, d.projection);
  std::memcpy(d.colour, colour, sizeof colour);
  std::memcpy(d.viewport, viewport, sizeof viewport);
  d.scissor = GLG::gLScissor_test;
  glGetIntegerv(GL_SCISSOR_BOX, d.scissorBox);
  d.texture = texture;
  d.texturing = texturing;
  d.envMode = envMode;
  d.format = vertex_.format;
  d.mode = vertex_.mode;
  d.count = vertex_.count;  // an index array is always 0 .. count - 1
  d.antialias = antialias_;
  d.data.assign(vertex_.data, vertex_.data + words);
  gRecord.draws.push_back(std::move(d));
}

void GLObj::drawMesh() {
  if (!vertex_.data || !vertex_.format || !vertex_.count) {
    transforms_.clear();
    return;
  }
  if (gRecord.on) {
    recordMesh();
    return;
  }
  glPushMatrix();
  if (scaled_) {
    gls::Normalize(true);
    glScalef(scale_[0], scale_[1], scale_[2]);
  }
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
