// GLObj — a drawable mesh: an interleaved vertex array (GL_T2F_V3F and the other
// fixed-function interleaved formats), a primitive mode, an optional index array and
// a queue of transforms that apply to the next draw only.
//
// Meshes of up to 256 bytes (every rectangle and glyph) live in an inline buffer so
// that the many small quads of the interface cost no heap block. All drawing runs on
// the display thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One queued transform: a translation (x, y, z) or a rotation of x, y, z degrees
// about the x, y and z axes.
struct vTransform {
  bool rotation = false;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct vVertexInfo {
  unsigned count = 0;
  unsigned format = 0;  // an OpenGL interleaved-array format, 0 when empty
  unsigned mode = 0;    // an OpenGL primitive
  float* data = nullptr;
};

class GLObj {
 public:
  // Words (floats) per vertex for an interleaved format; 0 when not supported.
  static unsigned FormatWords(unsigned format);

  GLObj();
  virtual ~GLObj();
  GLObj(const GLObj&) = delete;
  GLObj& operator=(const GLObj&) = delete;

  // Frees the vertex data and the index array.
  virtual void Dispose();
  virtual void Draw();
  // Queue a transform for the next draw. Rotate takes radians.
  virtual void Rotate(float x, float y, float z);
  virtual void Translate(float x, float y, float z);
  virtual void RotateDeg(float x, float y, float z);
  // Copies `count` vertices. False (and no data kept) for null data, a count of 0
  // or an unsupported format.
  virtual bool SetVertex(const float* data, unsigned count, unsigned mode, unsigned format);
  virtual bool SetVertex(const vVertexInfo* info);
  // As SetVertex, and indexes the vertices 0..count-1 (bytes up to 255 vertices,
  // 16-bit values above).
  virtual bool SetVertexElements(const float* data, unsigned count, unsigned mode, unsigned format);
  virtual bool Load(const char* path) { return false; }
  virtual bool LoadMask(const char* path) { return false; }
  virtual bool Play() { return false; }
  virtual bool Stop() { return false; }
  virtual bool Pause() { return false; }

  const vVertexInfo& GetVertex() const { return vertex_; }
  bool HasIndices() const { return indices_ != nullptr; }
  unsigned GetIndexType() const { return indexType_; }
  // True while the vertex data lives in the inline buffer.
  bool IsInline() const { return vertex_.data != nullptr && heap_ == nullptr; }
  size_t QueuedTransforms() const { return transforms_.size(); }
  void ClearTransforms() { transforms_.clear(); }

  // A factor <= 0, or (1, 1, 1), resets the scale.
  void SetScale(float x, float y, float z);
  const float* GetScale() const { return scale_; }
  bool GetScaled() const { return scaled_; }
  void SetAntialias(bool on) { antialias_ = on; }

  // Recording (display thread): between BeginRecord and EndRecord no draw
  // reaches the GL; each one adds what it would draw (the matrix, viewport,
  // scissor, colour, blend and texture state, the texture's content and the
  // vertices) to a running hash, which EndRecord returns. A cached window
  // (GLWindow::SetCached) renders its target again only when this hash of
  // its drawing differs from the one it last rendered, and the screen
  // (GLEnv, partial redraw) repaints only where its frame's draws differ
  // from the last frame's.
  // The draws recorded are kept as well (EndRecord hands them over), so that
  // they can be rendered without drawing a second time in the frame (drawing
  // code may step state once per frame: a held key's repeat).
  // Records nest: a cached window records inside the screen's record, and a
  // render into an off-screen target (SuspendRecord) draws for real inside
  // either.
  struct RecordedDraw {
    float modelview[16];
    float projection[16];
    float colour[4];
    int viewport[4];
    bool scissor;
    int scissorBox[4];
    unsigned texture;
    bool texturing;
    float envMode;
    bool blend;
    int blendFunc[4];  // source and destination colour, source and destination alpha
    unsigned format, mode, count;
    bool antialias;
    // It leaves alpha 1 on every pixel it draws, and what it draws there does
    // not depend on what was there (`opaque`); `covered` (x0, y0, x1, y1,
    // exclusive; empty unless it is a rectangle square to the screen) holds
    // pixels it certainly draws: a draw wholly under it cannot show.
    bool opaque = false;
    int covered[4] = {0, 0, 0, 0};
    // Its pixels change on their own, frame after frame (a playing picture):
    // a cached window draws it straight onto the screen, over its image,
    // rather than render the image again for each of its pictures.
    bool live = false;
    // A clear of the target instead of a draw (GLEnv's frame): colour, mask.
    bool clear = false;
    unsigned clearMask = 0;
    uint64_t hash = 0;  // of everything above and the vertices
    int bounds[4];      // pixels it can touch: x0, y0, x1, y1 (exclusive), GL's origin
    std::vector<float> data;
    // The hash without the modelview's x and y translation: the same draw
    // moved in its plane (a scrolled list's row) keeps it. 0 for a clear.
    uint64_t shapeHash = 0;
  };
  static void BeginRecord();
  static uint64_t EndRecord(std::vector<RecordedDraw>* draws);
  // Whether draws are being recorded now (the innermost record).
  static bool Recording();
  // Draws go to the GL until ResumeRecord, whatever record is open (an
  // off-screen target being rendered). Nests.
  static void SuspendRecord();
  static void ResumeRecord();
  // Adds a clear of the whole target to the open record (GLEnv's frame).
  static void RecordClear(unsigned mask);
  // Sends recorded draws to the GL as they were recorded: with the blend
  // function in force now (a cached window's premultiplied target), or with
  // each draw's own (recordedBlend). A clip rectangle (x0, y0, x1, y1, GL's
  // origin; null: none) limits them and skips the draws outside it.
  // With a clip, a draw that a later opaque one hides wholly inside the clip
  // is left out: it could not change a pixel.
  static void Replay(const std::vector<RecordedDraw>& draws, bool recordedBlend = false, const int* clip = nullptr);
  // Adds a recorded draw to the open record, as if drawn now; with no record
  // open it is drawn (with its own blend function).
  static void Emit(const RecordedDraw& draw);
  // A draw recorded for an image moved to where the image lands on the
  // screen: its viewport shifted by (dx, dy) and its pixels kept inside
  // `box` (x0, y0, x1, y1), as the image's edges kept them.
  static void MoveRecorded(RecordedDraw& draw, int dx, int dy, const int* box);
  // Where each of `count` vertices (`data`, in the draw's format) lands in
  // the draw's target, as the rasteriser places it: window x, y pairs into
  // `out`. False when one lies at or behind the eye.
  static bool WindowPoints(const RecordedDraw& draw, const float* data, unsigned count, std::vector<float>& out);
  // The hash a record of these draws would give.
  static uint64_t HashDraws(const std::vector<RecordedDraw>& draws);

 protected:
  // Changes whenever the pixels this object draws change without its mesh
  // changing (a texture replaced or rewritten); 0 for an untextured mesh.
  virtual uint64_t contentVersion() const { return 0; }
  // Whether every texel of the texture it draws with has alpha 1.
  virtual bool opaqueContent() const { return false; }
  // Whether its pixels change on their own (see RecordedDraw::live).
  virtual bool liveContent() const { return false; }
  bool store(const float* data, unsigned count, unsigned mode, unsigned format, bool indexed);
  // Frees vertex data and indices only (Dispose of a textured object also frees its
  // texture, which a new mesh must keep).
  void clearMesh();
  // The untextured/textured-agnostic part of a draw: matrix, scale, transforms, arrays.
  void drawMesh();
  // drawMesh while recording: hashes instead of drawing.
  void recordMesh();
  // Multiplies the current matrix by the queued transforms, then forgets them.
  void applyQueuedTransforms();

  bool textured_ = false;
  std::vector<vTransform> transforms_;

 private:
  static constexpr size_t kInlineBytes = 256;

  std::unique_ptr<uint8_t[]> indices_;
  unsigned indexType_;
  vVertexInfo vertex_;
  alignas(float) uint8_t inline_[kInlineBytes];
  std::unique_ptr<float[]> heap_;
  bool antialias_ = false;
  float scale_[3] = {1.0f, 1.0f, 1.0f};
  bool scaled_ = false;
};
