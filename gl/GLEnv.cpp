#include "gl/GLEnv.h"

#include "gl/GLInclude.h"

#include <algorithm>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include <chrono>
#include <cmath>

#include "gl/GLDrawState.h"
#include "gl/GLFrameShift.h"
#include "gl/GLG.h"
#include "gl/GLRelease.h"
#include "gl/GLStats.h"
#include "gl/GLSurface.h"

std::atomic<GLEnv*> GLEnv::gGLEnv{nullptr};

GLEnv::GLEnv() : clearMask_(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) {
  // On unless OXA_PARTIAL_REDRAW=0 (for measuring the difference).
  const char* partial = std::getenv("OXA_PARTIAL_REDRAW");
  partial_ = !(partial && std::strcmp(partial, "0") == 0);
  GLEnv* none = nullptr;
  gGLEnv.compare_exchange_strong(none, this, std::memory_order_acq_rel);
}

GLEnv::GLEnv(GLSurface* window) : GLEnv() {
  if (window) SetWindow(window);
}

GLEnv::~GLEnv() {
  if (window_) window_->SetEventManager(nullptr);
  GLEnv* self = this;
  gGLEnv.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

// The software renderer allocates its per-frame memory (command bins, vertex
// and constant uploads) afresh each frame and frees it at the end. With the C
// library's default trim threshold that memory goes back to the kernel every
// frame and is faulted in again, page by page, by the next one: on llvmpipe
// that was two thirds of a list frame's CPU. Keeping up to 32 MiB of freed
// heap for reuse costs nothing while the program idles.
void GLEnv::keepRendererMemory() {
  static const bool once = [] {
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)once;
}

GLDCSize GLEnv::MainSize() {
  GLEnv* env = GetMainEnv();
  return env ? env->GetContextSize() : GLDCSize{};
}

void GLEnv::SetWindow(GLSurface* window) {
  if (window_) {
    freeStageTarget();  // while the context is still current
    gMainFrameBuffer.store(0, std::memory_order_release);
    throughTarget_ = false;
    window_->SetEventManager(nullptr);
    window_->MakeCurrent(false);
    window_ = nullptr;
    context_ = nullptr;
  }
  lastFrame_.clear();
  forceFull_ = true;
  unsaved_ = unpresented_ = Damage();
  if (!window) return;
  window_ = window;
  window->MakeCurrent(true);
  window->SetEventManager(&eventMng_);
  window->TakeFocus();
  context_ = window->GetNativeContext();

  keepRendererMemory();
  // A new context starts with the GL defaults; the cache must say so too.
  GLG::Reset();
  adjustDC();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLG::SetDepthTest(true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_BLEND);
  {
    std::lock_guard<std::mutex> lock(readyMutex_);
    ready_.store(true, std::memory_order_release);
  }
  readyCv_.notify_all();
}

bool GLEnv::WaitEnviroment() {
  // Woken by SetWindow the moment the window is bound (a 100 ms poll made
  // every start-up wait half a poll for nothing); the limit stays
  // polls x poll period.
  std::unique_lock<std::mutex> lock(readyMutex_);
  const auto limit = std::chrono::microseconds(static_cast<long long>(pollMicroseconds_) * maxPolls_);
  return readyCv_.wait_for(lock, limit, [this] { return IsReady(); });
}

void GLEnv::SetWaitPollForTest(unsigned pollMicroseconds, unsigned maxPolls) {
  pollMicroseconds_ = pollMicroseconds;
  maxPolls_ = maxPolls;
}

void GLEnv::SetContextCurrent(bool current) {
  if (window_) window_->MakeCurrent(current);
}

void GLEnv::Swap() {
  if (!window_) return;
  EndFrame();  // a frame without a window pass
  if (throughTarget_)
    present();
  else if (presentDamage())
    return;
  saveFrame();
  window_->Swap();
  backValid_ = false;  // after a swap the back buffer's content is undefined
  unpresented_ = Damage();
  wholeSinceSwap_ = false;
}

void GLEnv::Clear() {
  // Without a bound window there is no context to clear.
  if (!window_) return;
  if (stageSet_) {
    // A frame begins: straight into the window when the stage covers it,
    // else into the stage target that Swap() presents.
    int fw = 0, fh = 0;
    window_->GetPixelSize(fw, fh);
    frameWindowW_ = fw;
    frameWindowH_ = fh;
    EndFrame();  // one left open by a frame that never ended
    const bool fills = stage_.Fills(fw, fh);
    // Partial redraw keeps a copy of the last frame in the stage target.
    const bool partial = partial_ && fills && stageTarget(stage_.deviceWidth, stage_.deviceHeight);
    const bool through = !fills && fw > 0 && fh > 0 && stageTarget(stage_.deviceWidth, stage_.deviceHeight);
    if (!through && !partial) freeStageTarget();
    throughTarget_ = through;
    gMainFrameBuffer.store(through ? stageFbo_ : 0, std::memory_order_release);
    glBindFramebuffer(GL_FRAMEBUFFER, through ? stageFbo_ : 0);
    glViewport(0, 0, stage_.deviceWidth, stage_.deviceHeight);
    if (partial) {
      // Drawn at EndFrame, where it differs from the last frame.
      frameOpen_ = true;
      GLObj::BeginRecord();
      GLObj::RecordClear(clearMask_);
      return;
    }
    lastFrame_.clear();
    forceFull_ = true;
    backValid_ = false;  // a whole frame, drawn straight: swapped whole
  }
  glClear(clearMask_);
  GLStats::Clear(uint64_t(GetContextSize().width) * GetContextSize().height);
}

void GLEnv::SetClearColor(float r, float g, float b, float a) {
  glClearColor(r, g, b, a);
}

void GLEnv::SetDepthTest(bool on) {
  depthTest_ = on;
  GLG::SetDepthTest(on);
}

void GLEnv::adjustDC() {
  if (!window_) return;
  int w = 0, h = 0;
  window_->GetPixelSize(w, h);
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (stageSet_) {
    glViewport(0, 0, stage_.deviceWidth, stage_.deviceHeight);
    w = stage_.logicalWidth;
    h = stage_.logicalHeight;
  } else {
    glViewport(0, 0, w, h);
  }
  setContextSize(static_cast<uint32_t>(w), static_cast<uint32_t>(h));

  const double top = std::tan(angle_ * M_PI / 360.0) * 0.1;
  const double right = h > 0 ? top * w / h : top;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-right, right, -top, top, 0.1, 500.0);
  glMatrixMode(GL_MODELVIEW);
}

void GLEnv::SetMultisample(int samples) {
  if (samples < 1) return;
  multisampleRequested_ = true;
  multisample_ = samples;
  if (window_) {
    GLSurface* window = window_;
    SetWindow(window);
  }
}

// --- the stage in the window ---

std::atomic<unsigned> GLEnv::gMainFrameBuffer{0};

void GLEnv::SetStage(const GLStageGeometry& stage) {
  if (!stage.Valid()) return;
  if (!stageSet_ || stage != stage_) forceFull_ = true;
  stage_ = stage;
  stageSet_ = true;
  drawScale_.store(stage.scale, std::memory_order_release);
  scaleX_.store(stage.ScaleX(), std::memory_order_release);
  scaleY_.store(stage.ScaleY(), std::memory_order_release);
  adjustDC();
  PointerMap m;
  m.left = float(stage.left);
  m.top = float(stage.top);
  m.width = float(stage.deviceWidth);
  m.height = float(stage.deviceHeight);
  m.logicalWidth = stage.logicalWidth;
  m.logicalHeight = stage.logicalHeight;
  setPointerMap(m);
}

GLStageGeometry GLEnv::GetStage() const {
  if (stageSet_) return stage_;
  GLStageGeometry g;
  const GLDCSize s = GetContextSize();
  g.logicalWidth = g.deviceWidth = g.windowWidth = int(s.width);
  g.logicalHeight = g.deviceHeight = g.windowHeight = int(s.height);
  return g;
}

void GLEnv::MapRect(int x, int y, int w, int h, int out[4]) {
  GLEnv* env = GetMainEnv();
  const float sx = env ? env->scaleX_.load(std::memory_order_acquire) : 1.0f;
  const float sy = env ? env->scaleY_.load(std::memory_order_acquire) : 1.0f;
  if (sx == 1.0f && sy == 1.0f) {
    out[0] = x, out[1] = y, out[2] = w, out[3] = h;
    return;
  }
  // Both edges rounded, so that neighbours meet without a gap or an overlap.
  const long x0 = std::lround(float(x) * sx), x1 = std::lround(float(x + w) * sx);
  const long y0 = std::lround(float(y) * sy), y1 = std::lround(float(y + h) * sy);
  out[0] = int(x0);
  out[1] = int(y0);
  out[2] = int(x1 - x0);
  out[3] = int(y1 - y0);
}

unsigned GLEnv::DeviceSize(unsigned logical, bool vertical) {
  GLEnv* env = GetMainEnv();
  const float s = env ? (vertical ? env->scaleY_ : env->scaleX_).load(std::memory_order_acquire) : 1.0f;
  if (s == 1.0f || logical == 0) return logical;
  return std::max(1u, static_cast<unsigned>(std::lround(float(logical) * s)));
}

void GLEnv::Viewport(int x, int y, int w, int h) {
  int r[4];
  MapRect(x, y, w, h, r);
  glViewport(r[0], r[1], r[2], r[3]);
}

void GLEnv::Scissor(int x, int y, int w, int h) {
  int r[4];
  MapRect(x, y, w, h, r);
  glScissor(r[0], r[1], r[2], r[3]);
}

void GLEnv::setPointerMap(const PointerMap& m) {
  std::lock_guard<std::mutex> lock(mapLock_);
  map_ = m;
}

BiInt GLEnv::WindowToStage(int x, int y) {
  GLEnv* env = GetMainEnv();
  if (!env) return BiInt(x, y);
  PointerMap m;
  {
    std::lock_guard<std::mutex> lock(env->mapLock_);
    m = env->map_;
  }
  if (m.width <= 0.0f || m.height <= 0.0f || m.logicalWidth <= 0 || m.logicalHeight <= 0) return BiInt(x, y);
  if (m.left == 0.0f && m.top == 0.0f && m.width == float(m.logicalWidth) && m.height == float(m.logicalHeight))
    return BiInt(x, y);
  // The centre of the window pixel, so that a pixel maps to the logical
  // pixel it shows.
  const float lx = (float(x) + 0.5f - m.left) * float(m.logicalWidth) / m.width;
  const float ly = (float(y) + 0.5f - m.top) * float(m.logicalHeight) / m.height;
  return BiInt(static_cast<int32_t>(std::floor(lx)), static_cast<int32_t>(std::floor(ly)));
}

bool GLEnv::stageTarget(int w, int h) {
  if (stageFbo_ && stageTexW_ == w && stageTexH_ == h) return true;
  freeStageTarget();
  GLuint tex = 0, fb = 0;
  glGenTextures(1, &tex);
  if (!tex) return false;
  gls::BindTexture(tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // The stage's own size (GL 2 takes any size): no power-of-two waste on a
  // panel-sized stage.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  stageTex_ = tex;
  stageFbo_ = fb;
  stageTexW_ = w;
  stageTexH_ = h;
  forceFull_ = true;  // a new target holds no frame yet
  if (!complete) freeStageTarget();
  return complete;
}

void GLEnv::freeStageTarget() {
  if (!stageFbo_ && !stageTex_) return;
  if (glrelease::ContextCurrent()) {
    GLuint fb = stageFbo_, tex = stageTex_;
    if (fb) glDeleteFramebuffers(1, &fb);
    gls::ForgetTexture(tex);
    if (tex) glDeleteTextures(1, &tex);
  } else {
    glrelease::NoteReleasedWithoutContext();
  }
  stageFbo_ = stageTex_ = 0;
  stageTexW_ = stageTexH_ = 0;
}

void GLEnv::present() {
  const int fw = frameWindowW_, fh = frameWindowH_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gMainFrameBuffer.store(0, std::memory_order_release);
  const bool scissor = GLG::gLScissor_test;
  const bool depth = GLG::gLDepth_test;
  gls::ScissorTest(false);
  gls::DepthTest(false);
  glViewport(0, 0, fw, fh);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, fw, 0.0, fh, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  if (backdrop_) backdrop_(backdropUser_, fw, fh, stage_);

  // At its place while the window has the size the stage was laid out for;
  // otherwise (the size is settling) the last layout scaled to fit, centred.
  float x = float(stage_.left), y = float(stage_.top);
  float w = float(stage_.deviceWidth), h = float(stage_.deviceHeight);
  const bool settled = fw == stage_.windowWidth && fh == stage_.windowHeight;
  if (!settled) {
    const float k = std::min(float(fw) / w, float(fh) / h);
    w *= k;
    h *= k;
    x = (float(fw) - w) * 0.5f;
    y = (float(fh) - h) * 0.5f;
  }
  const float bottom = float(fh) - y - h;
  glDisable(GL_BLEND);  // the stage is opaque: its alpha is the composition's, not coverage
  gls::Texture2D(true);
  gls::BindTexture(stageTex_);
  const GLint filter = settled ? GL_NEAREST : GL_LINEAR;  // a copy stays a copy
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gls::TexEnvMode(static_cast<float>(GL_REPLACE));
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(x, bottom);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(x + w, bottom);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(x, bottom + h);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(x + w, bottom + h);
  glEnd();
  gls::TexEnvMode(static_cast<float>(GL_MODULATE));
  glEnable(GL_BLEND);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  gls::DepthTest(depth);
  gls::ScissorTest(scissor);

  PointerMap m;
  m.left = x;
  m.top = y;
  m.width = w;
  m.height = h;
  m.logicalWidth = stage_.logicalWidth;
  m.logicalHeight = stage_.logicalHeight;
  setPointerMap(m);
}

// --- partial redraw ---

void GLEnv::SetPartialRedraw(bool on) {
  if (partial_ == on) return;
  EndFrame();
  partial_ = on;
  lastFrame_.clear();
  forceFull_ = true;
}

namespace {
bool sameDraw(const GLObj::RecordedDraw& a, const GLObj::RecordedDraw& b) {
  return a.hash == b.hash && a.bounds[0] == b.bounds[0] && a.bounds[1] == b.bounds[1] && a.bounds[2] == b.bounds[2] &&
         a.bounds[3] == b.bounds[3];
}
void addBounds(GLEnv::Damage& d, const int* b) {
  if (b[2] <= b[0] || b[3] <= b[1]) return;
  if (d.Empty()) {
    d.x0 = b[0], d.y0 = b[1], d.x1 = b[2], d.y1 = b[3];
    return;
  }
  d.x0 = std::min(d.x0, b[0]);
  d.y0 = std::min(d.y0, b[1]);
  d.x1 = std::max(d.x1, b[2]);
  d.y1 = std::max(d.y1, b[3]);
}
}  // namespace

// The pixels where the new frame can differ from the last: every draw of
// either frame that has no identical partner in the other (same hash, same
// bounds) adds its bounds. Partners are matched in order (a common
// subsequence of the two lists), so outside the damage every pixel sees the
// same draws in the same order as last time, on the same starting pixel, and
// ends the same. A draw inserted, removed, changed or moved past another
// leaves a mark where it lies.
GLEnv::Damage GLEnv::damageAgainstLast(const std::vector<GLObj::RecordedDraw>& frame) const {
  constexpr size_t kLookAhead = 64;  // beyond it a draw counts as new (damage, never a miss)
  Damage d;
  size_t j = 0;
  const size_t m = lastFrame_.size();
  for (const GLObj::RecordedDraw& draw : frame) {
    if (j < m && sameDraw(draw, lastFrame_[j])) {
      ++j;
      continue;
    }
    size_t k = j;
    const size_t end = std::min(m, j + kLookAhead);
    while (k < end && !sameDraw(draw, lastFrame_[k])) ++k;
    if (k < end) {
      for (size_t t = j; t < k; ++t) addBounds(d, lastFrame_[t].bounds);
      j = k + 1;
    } else {
      addBounds(d, draw.bounds);
    }
  }
  for (; j < m; ++j) addBounds(d, lastFrame_[j].bounds);
  return d;
}

void GLEnv::EndFrame() {
  if (!frameOpen_) return;
  frameOpen_ = false;
  std::vector<GLObj::RecordedDraw> frame;
  GLObj::EndRecord(&frame);
  Damage d;
  if (forceFull_ || lastFrame_.empty()) {
    d.x1 = stage_.deviceWidth;
    d.y1 = stage_.deviceHeight;
    wholeSinceSwap_ = true;
  } else {
    d = damageAgainstLast(frame);
    d.x0 = std::max(d.x0, 0);
    d.y0 = std::max(d.y0, 0);
    d.x1 = std::min(d.x1, stage_.deviceWidth);
    d.y1 = std::min(d.y1, stage_.deviceHeight);
  }
  // A scrolled list: its box copied moved, and only what the copy cannot
  // give repainted.
  Shift shift;
  lastRepaints_.clear();
  if (!forceFull_ && !d.Empty() && stageFbo_) {
    const GLFrameShift found = FindFrameShift(lastFrame_, frame, stage_.deviceWidth, stage_.deviceHeight);
    if (found.shifted) {
      shift.box = found.box;
      shift.dy = found.dy;
      d = shift.box;
      for (const GLPixelRect& r : found.repaint) {
        lastRepaints_.push_back(r);
        d.Add(r);
      }
    }
  }
  if (shift.box.Empty() && !d.Empty()) lastRepaints_.push_back(d);
  lastShift_ = shift;
  forceFull_ = false;
  lastDamage_ = d;
  // The frame is drawn in the window's own framebuffer (the GL rasterises
  // lines there a pixel apart from an off-screen target), over the last
  // frame: still there when no swap came since (a frame read back), else
  // copied back from the stage target. What is drawn is copied there before
  // the next swap (saveFrame).
  const int w = stage_.deviceWidth, h = stage_.deviceHeight;
  const bool scissor = GLG::gLScissor_test;
  gls::ScissorTest(false);
  const bool restored = !backValid_ && (!shift.box.Empty() || !(d.x0 == 0 && d.y0 == 0 && d.x1 == w && d.y1 == h));
  if (restored) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stageFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!shift.box.Empty()) copyShifted(shift);
  if (!d.Empty()) {
    const bool depth = GLG::gLDepth_test;
    gls::DepthTest(false);
    uint64_t pixels = 0;
    for (const Damage& r : lastRepaints_) {
      const int clip[4] = {r.x0, r.y0, r.x1, r.y1};
      GLObj::Replay(frame, true, clip);
      pixels += uint64_t(r.Pixels());
    }
    gls::DepthTest(depth);
    GLStats::Repaint(pixels);
    // Kept for the stage target's copy, made before a swap, and for the
    // screen, where a presentation by parts copies it.
    unsaved_.Add(d);
    unpresented_.Add(d);
  }
  gls::ScissorTest(scissor);
  backValid_ = true;
  lastFrame_.swap(frame);
  glViewport(0, 0, w, h);
}

bool GLEnv::presentDamage() {
  // Only what the frames since the last presentation repainted goes to the
  // screen; the back buffer keeps the whole frame for the next one to draw
  // over, so nothing is copied to the stage target and back.
  // A frame repainted whole (a new stage, a new window) is swapped: the
  // driver takes the drawable's size again at a swap.
  if (!partial_ || !stageSet_ || !backValid_ || wholeSinceSwap_ || !window_->CanPresentRects()) return false;
  const Damage d = unpresented_;
  const int rect[4] = {d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
  if (!window_->PresentRects(rect, d.Empty() ? 0 : 1, frameWindowW_, frameWindowH_)) return false;
  unpresented_ = Damage();
  GLStats::Present(uint64_t(d.Pixels()));
  return true;
}

void GLEnv::copyShifted(const Shift& s) {
  // The rows of the box that stay in it, from the last frame.
  const Damage& b = s.box;
  const int y0 = s.dy > 0 ? b.y0 : b.y0 - s.dy, y1 = s.dy > 0 ? b.y1 - s.dy : b.y1;
  const int step = std::abs(s.dy);
  // Within the window, in bands no taller than the move, so that no band
  // overlaps where it goes (a copy within one framebuffer may not), taken
  // from the far side first so that each band is read before another is
  // written over it. A copy between the window and a target turns the rows
  // over on the software renderer and costs as much as drawing them; one
  // within the window is a plain copy. For small moves (many bands) the
  // two copies through the stage target cost less.
  constexpr int kMaxBands = 128;
  if ((y1 - y0 + step - 1) / step <= kMaxBands) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (s.dy > 0) {
      for (int top = y1; top > y0; top -= step) {
        const int bottom = std::max(y0, top - step);
        glBlitFramebuffer(b.x0, bottom, b.x1, top, b.x0, bottom + s.dy, b.x1, top + s.dy, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
      }
    } else {
      for (int bottom = y0; bottom < y1; bottom += step) {
        const int top = std::min(y1, bottom + step);
        glBlitFramebuffer(b.x0, bottom, b.x1, top, b.x0, bottom + s.dy, b.x1, top + s.dy, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
      }
    }
    return;
  }
  // After a swap the stage target already holds the last frame (the window
  // was just filled from it); else the window's pixels go there first.
  if (backValid_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stageFbo_);
    glBlitFramebuffer(b.x0, y0, b.x1, y1, b.x0, y0, b.x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stageFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(b.x0, y0, b.x1, y1, b.x0, y0 + s.dy, b.x1, y1 + s.dy, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLEnv::saveFrame() {
  // What the frames since the last swap repainted, copied from the window
  // into the stage target before the swap leaves the back buffer undefined
  // (frames read back without a swap, as tests do, need no copy).
  if (unsaved_.Empty() || !stageFbo_) {
    unsaved_ = Damage();
    return;
  }
  const Damage d = unsaved_;
  unsaved_ = Damage();
  const bool scissor = GLG::gLScissor_test;
  gls::ScissorTest(false);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, stageFbo_);
  glBlitFramebuffer(d.x0, d.y0, d.x1, d.y1, d.x0, d.y0, d.x1, d.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gls::ScissorTest(scissor);
}
