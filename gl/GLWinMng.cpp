#include "gl/GLWinMng.h"

#include <algorithm>
#include <atomic>

#include "base/VMemoryTrim.h"
#include "gl/GLDrawState.h"
#include "gl/GLCamera.h"
#include "gl/GLEnv.h"
#include "gl/GLWindow.h"
#include "gl/VDisplay.h"

namespace {

bool inside(const GLRect& r, const BiInt& p) {
  return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

bool hittable(const GLWindow* w) {
  // A window on its way out is still in the tree until the next pass, but the
  // user already sees through it: it must not take a click from below.
  if (w->GetPendingState() == GLWindow::kDestroyPending || !w->GetTakesPointer()) return false;
  const GLRect r = w->GetHitRect();
  const bool invalid = r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1;
  return !invalid;
}

void eraseValue(std::vector<GLWindow*>& v, const GLWindow* w) {
  auto it = std::find(v.begin(), v.end(), w);
  if (it != v.end()) v.erase(it);
}

}  // namespace

GLWinMng::~GLWinMng() {
  FreeAll();
}

void GLWinMng::AddWindow(GLWindow* w) {
  if (!w) return;
  vMutexLocker lock(lock_);
  if (live_.insert(w).second) {
    registry_.push_back(w);
    byId_[w->Id()] = w;
  }
}

void GLWinMng::RemoveWindow(GLWindow* w) {
  vMutexLocker lock(lock_);
  if (live_.erase(w) == 0) return;
  byId_.erase(w->Id());
  eraseValue(registry_, w);
  eraseValue(drawList_, w);
  // A later window may be allocated at the same address: nothing may keep
  // pointing at this one.
  if (pressed_ == w) pressed_ = nullptr;
  if (capture_ == w) capture_ = nullptr;
  if (focus_ == w) focus_ = nullptr;
}

void GLWinMng::AddDrawList(GLWindow* w) {
  vMutexLocker lock(lock_);
  if (std::find(drawList_.begin(), drawList_.end(), w) == drawList_.end()) drawList_.push_back(w);
}

void GLWinMng::RemoveDrawList(GLWindow* w) {
  vMutexLocker lock(lock_);
  eraseValue(drawList_, w);
}

void GLWinMng::BringToFront(GLWindow* w) {
  vMutexLocker lock(lock_);
  auto it = std::find(drawList_.begin(), drawList_.end(), w);
  if (it == drawList_.end()) return;
  drawList_.erase(it);
  drawList_.push_back(w);
}

void GLWinMng::SendToBack(GLWindow* w) {
  vMutexLocker lock(lock_);
  auto it = std::find(drawList_.begin(), drawList_.end(), w);
  if (it == drawList_.end()) return;
  drawList_.erase(it);
  drawList_.insert(drawList_.begin(), w);
}

bool GLWinMng::WinExist(const GLWindow* w) {
  if (!w) return false;
  vMutexLocker lock(lock_);
  return existLocked(w);
}

GLWindow* GLWinMng::Find(uint64_t id) {
  vMutexLocker lock(lock_);
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void GLWinMng::Post(std::function<void()> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(postLock_);
    posted_.push_back(std::move(job));
  }
  // An idle stage draws nothing: the job must wake the next pass.
  VRedraw::RequestFrame();
}

size_t GLWinMng::PostedCount() {
  std::lock_guard<std::mutex> lock(postLock_);
  return posted_.size();
}

void GLWinMng::RunPosted() {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard<std::mutex> lock(postLock_);
    jobs.swap(posted_);
  }
  vMutexLocker lock(lock_);
  for (auto& job : jobs) job();
  // What the jobs changed is drawn by this pass, but their own marks were made
  // inside it: ask for one more frame so nothing they started is missed.
  if (!jobs.empty()) VRedraw::RequestFrame();
}

// --- timers ---

GLWinMng::TimerId GLWinMng::After(uint32_t delayMs, std::function<void()> job) {
  return addTimer(std::chrono::milliseconds(delayMs), Clock::duration::zero(), std::move(job));
}

GLWinMng::TimerId GLWinMng::Every(uint32_t periodMs, std::function<void()> job) {
  // A zero period would run the job over and over within one pass.
  const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
  return addTimer(period, period, std::move(job));
}

GLWinMng::TimerId GLWinMng::addTimer(Clock::duration delay, Clock::duration period, std::function<void()> job) {
  if (!job) return 0;
  std::lock_guard<std::mutex> lock(postLock_);
  const TimerId id = nextTimer_++;
  Timer t;
  t.due = Clock::now() + delay;
  t.period = period;
  t.job = std::make_shared<std::function<void()>>(std::move(job));
  timers_.emplace(id, std::move(t));
  wakeForTimersLocked();
  return id;
}

void GLWinMng::CancelTimer(TimerId id) {
  // The display thread takes a job out (or re-arms it) under postLock_ just
  // before it starts it: once the entry is gone here, it cannot start again.
  std::lock_guard<std::mutex> lock(postLock_);
  timers_.erase(id);
}

void GLWinMng::AfterDeleted(std::vector<uint64_t> windowIds, std::function<void()> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(postLock_);
    afterDeleted_.push_back(AfterDeletedJob{std::move(windowIds), std::move(job)});
  }
  // The windows may be gone already: the next pass must look.
  VRedraw::RequestFrame();
}

int64_t GLWinMng::MsToNextTimer() {
  std::lock_guard<std::mutex> lock(postLock_);
  if (timers_.empty()) return -1;
  Clock::time_point first = Clock::time_point::max();
  for (const auto& [id, t] : timers_) first = std::min(first, t.due);
  const auto left = first - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up: waking a little late is fine, waking early only costs a round.
  return std::chrono::ceil<std::chrono::milliseconds>(left).count();
}

void GLWinMng::wakeForTimersLocked() {
  // The idle loop looks at MsToNextTimer again; no frame is asked for.
  VRedraw::Wake();
}

void GLWinMng::RunQueued() {
  vMutexLocker lock(lock_);
  dispatchInput();
  RunPosted();
  RunTimers();
}

void GLWinMng::dispatchInput() {
  if (GLEnv* env = GLEnv::GetMainEnv()) env->GetEventManager()->DispatchQueued();
}

namespace {
std::atomic<std::thread::id> gUiThread{};
}  // namespace

std::thread::id GLWinMng::SetUiThread(std::thread::id id) {
  return gUiThread.exchange(id);
}

bool GLWinMng::OnUiThread() {
  return gUiThread.load() == std::this_thread::get_id();
}

void GLWinMng::Attach(VDisplay& d) {
  struct Hooks {
    static void work(void* m) { static_cast<GLWinMng*>(m)->DoWindowsWork(); }
    static void freeAll(void* m) { static_cast<GLWinMng*>(m)->FreeAll(); }
    static void queued(void* m) { static_cast<GLWinMng*>(m)->RunQueued(); }
    static int64_t due(void* m) { return static_cast<GLWinMng*>(m)->MsToNextTimer(); }
  };
  d.SetWindowPass(&Hooks::work, &Hooks::freeAll, this);
  d.SetQueuedWork(&Hooks::queued, &Hooks::due, this);
}

void GLWinMng::RunTimers() {
  vMutexLocker lock(lock_);
  // One reading of the clock for the pass: a timer set or re-armed by a job
  // falls due after it, so no job can keep the pass going.
  const Clock::time_point now = Clock::now();
  for (;;) {
    std::shared_ptr<std::function<void()>> job;
    {
      std::lock_guard<std::mutex> plock(postLock_);
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due <= now && (next == timers_.end() || it->second.due < next->second.due)) next = it;
      if (next == timers_.end()) break;
      job = next->second.job;
      if (next->second.period > Clock::duration::zero()) {
        Timer& t = next->second;
        t.due += t.period;
        if (t.due <= now) t.due = now + t.period;  // a late pass runs it once
      } else {
        timers_.erase(next);
      }
    }
    (*job)();
  }
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> plock(postLock_);
    for (auto it = afterDeleted_.begin(); it != afterDeleted_.end();) {
      const bool gone = std::none_of(it->ids.begin(), it->ids.end(), [&](uint64_t id) { return byId_.count(id) != 0; });
      if (gone) {
        ready.push_back(std::move(it->job));
        it = afterDeleted_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& job : ready) job();
  if (!ready.empty()) VRedraw::RequestFrame();
}

void GLWinMng::SetFocus(GLWindow* w) {
  vMutexLocker lock(lock_);
  focus_ = w;
}

void GLWinMng::SetCapture(GLWindow* w) {
  vMutexLocker lock(lock_);
  capture_ = w;
}

GLWindow* GLWinMng::GetFocus() {
  vMutexLocker lock(lock_);
  return focus_;
}

GLWindow* GLWinMng::GetCapture() {
  vMutexLocker lock(lock_);
  return capture_;
}

std::vector<GLWindow*> GLWinMng::GetWindowsArray() {
  vMutexLocker lock(lock_);
  return registry_;
}

size_t GLWinMng::WindowCount() {
  vMutexLocker lock(lock_);
  return registry_.size();
}

std::vector<GLWindow*> GLWinMng::GetDrawList() {
  vMutexLocker lock(lock_);
  return drawList_;
}

// --- the per-frame pass ---

void GLWinMng::destroyAndDelete(std::vector<GLWindow*>& doomed) {
  // What the doomed windows keep alive (the interface tree they read) is let go
  // only after the last of them is deleted: a row's destructor still reads it.
  std::vector<std::shared_ptr<const void>> kept;
  for (GLWindow* w : doomed)
    if (existLocked(w) && w->keepAlive_) kept.push_back(std::move(w->keepAlive_));
  for (GLWindow* w : doomed) {
    // A window deleted earlier in this loop (an OnDestroy handler cannot delete,
    // but be strict) is skipped.
    if (!existLocked(w)) continue;
    w->_destroy();
    if (capture_ == w) capture_ = nullptr;
    delete w;  // the destructor unregisters it
  }
}

void GLWinMng::DoWindowsWork() {
  vMutexLocker lock(lock_);
  dispatchInput();
  RunPosted();
  RunTimers();
  GLEnv* env = GLEnv::GetMainEnv();
  if (registry_.empty()) {
    if (env) env->EndFrame();
    return;
  }
  // A pass outside a frame (a test's pass that only deletes windows) draws
  // straight into the window.
  if (env && !env->FrameOpen()) env->BackBufferTouched();
  std::vector<GLWindow*> doomed;
  // By index, re-reading the size: windows registered by handlers during the walk
  // are handled in the same pass.
  for (size_t i = 0; i < registry_.size(); ++i) {
    GLWindow* w = registry_[i];
    switch (w->state_) {
      case GLWindow::kRenderPending:
        w->_invalidate();
        break;
      case GLWindow::kDestroyPending:
        doomed.push_back(w);
        break;
      case GLWindow::kCreatePending:
        w->_create();
        vmemory::Churned();  // pictures decoded, temporaries freed
        break;
      default:
        break;
    }
  }
  destroyAndDelete(doomed);
  if (!doomed.empty()) {
    vmemory::Churned();
    // Jobs waiting for these windows to go run in the next round.
    std::lock_guard<std::mutex> plock(postLock_);
    if (!afterDeleted_.empty()) VRedraw::Wake();
  }
  // Creations and destructions above may have marked off-screen windows that the
  // walk had already passed: render them now, so the frame shows the change.
  for (size_t i = 0; i < registry_.size(); ++i) {
    GLWindow* w = registry_[i];
    if (w->state_ == GLWindow::kRenderPending) w->_invalidate();
  }

  const bool depthWasOn = GLG::gLDepth_test;
  if (depthWasOn) gls::DepthTest(false);
  const std::vector<GLWindow*> order = drawList_;
  if (GLWindow::gWinCam) {
    GLWindow::gWinCam->Reset();
    GLWindow::gWinCam->Setup();
    for (GLWindow* w : order)
      if (existLocked(w)) w->_draw();
    if (GLCamera* screen = GLCamera::GetMainCamera()) {
      screen->Reset();
      screen->Setup();
    }
  } else {
    for (GLWindow* w : order)
      if (existLocked(w)) w->_draw();
  }
  if (depthWasOn) gls::DepthTest(true);
  // A frame the screen records (partial redraw) is drawn now, where it changed.
  if (env) env->EndFrame();
}

void GLWinMng::FreeAll() {
  vMutexLocker lock(lock_);
  {
    // The loop stops: what was waiting for a later time is dropped.
    std::lock_guard<std::mutex> plock(postLock_);
    timers_.clear();
    afterDeleted_.clear();
  }
  if (!GLEnv::GetMainEnv()) return;
  RunPosted();
  if (registry_.empty()) return;
  const std::vector<GLWindow*> all = registry_;
  for (GLWindow* w : all)
    if (existLocked(w)) w->Destroy();
  DoWindowsWork();
}

// --- hit testing and dispatch ---

GLWindow* GLWinMng::HitTest(const BiInt& p) {
  vMutexLocker lock(lock_);
  GLWindow* top = nullptr;
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
    GLWindow* w = *it;
    if (!w->visible_ || w->transformed_ || !hittable(w)) continue;
    if (inside(w->hit_, p)) {
      top = w;
      break;
    }
  }
  if (!top || !top->enabled_) return nullptr;
  GLWindow* cur = top;
  BiInt q(p.x - top->hit_.left, p.y - top->hit_.top);
  while (!cur->children_.empty()) {
    GLWindow* hit = nullptr;
    for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) {
      GLWindow* c = *it;
      if (!c->visible_ || c->transformed_ || !hittable(c)) continue;
      if (inside(c->hit_, q)) {
        hit = c;
        break;
      }
    }
    if (!hit) return cur;
    // A disabled child swallows the descent; the top-level window takes the event.
    if (!hit->enabled_) return top;
    if (hit->children_.empty()) return hit;
    q = BiInt(q.x - hit->hit_.left, q.y - hit->hit_.top);
    cur = hit;
  }
  return cur;
}

bool GLWinMng::deliverable(GLWindow* w) const {
  return w && existLocked(w) && w->created_ && w->enabled_ && w->state_ != GLWindow::kDestroyPending;
}

BiInt GLWinMng::localPoint(GLWindow* w, const BiInt& p) const {
  return p - w->screenPosition();
}

template <typename Fire>
void GLWinMng::press(const BiInt& p, Fire fire) {
  vMutexLocker lock(lock_);
  if (capture_) {
    if (deliverable(capture_)) fire(capture_, localPoint(capture_, p));
    return;
  }
  GLWindow* w = HitTest(p);
  pressed_ = w;
  if (!w) return;
  if (!deliverable(w)) {
    pressed_ = nullptr;
    return;
  }
  fire(w, localPoint(w, p));
  if (existLocked(w)) w->SetFocus(true);
}

void GLWinMng::DoMouseDown(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  press(p, [&](GLWindow* w, const BiInt& local) { w->_fireMouseDown(b, local, flags); });
}

void GLWinMng::DoMouseUp(vKEY_MOUSE::vMBUTTON b, const BiInt& p, long flags) {
  vMutexLocker lock(lock_);
  GLWindow* target = nullptr;
  if (capture_) {
    if (!deliverable(capture_)) return;
    target = capture_;
  } else {
    if (!pressed_ || !existLocked(pressed_) || pressed_->state_ == GLWindow::kDestroyPending) return;
    target = pressed_;
  }
  // A click is any release over the window that got the press (or holds the capture).
  if (HitTest(p) == target) target->_fireMouseClick(b, localPoint(target, p), flags);
  if (existLocked(target)) target->_fireMouseUp(b, localPoint(target, p), flags);
}

void GLWinMng::DoMouseMove(const BiInt& p, long held) {
  vMutexLocker lock(lock_);
  GLWindow* target = capture_ ? capture_ : HitTest(p);
  if (deliverable(target)) target->_fireMouseMove(localPoint(target, p), held);
}

void GLWinMng::DoMouseWheel(const BiInt& p, long a, float delta, long mods) {
  vMutexLocker lock(lock_);
  GLWindow* target = capture_ ? capture_ : HitTest(p);
  // A row or a control under the pointer does not scroll: its list does.
  for (GLWindow* w = target; w; w = w->GetParent())
    if (w->GetScrolls()) {
      target = w;
      break;
    }
  if (deliverable(target)) target->_fireMouseWheel(localPoint(target, p), a, delta, mods);
}

void GLWinMng::DoTouchDown(long id, const BiInt& p, long flags) {
  press(p, [&](GLWindow* w, const BiInt& local) { w->_fireTouchDown(id, local, flags); });
}

void GLWinMng::DoTouchUp(long id, const BiInt& p, long flags) {
  vMutexLocker lock(lock_);
  // After a touch up the pressed window is forgotten, whoever gets the release.
  GLWindow* pressed = pressed_;
  pressed_ = nullptr;
  GLWindow* target = nullptr;
  if (capture_) {
    if (!deliverable(capture_)) return;
    target = capture_;
  } else {
    if (!pressed || !existLocked(pressed) || pressed->state_ == GLWindow::kDestroyPending) return;
    target = pressed;
  }
  if (HitTest(p) == target) target->_fireTouchClick(id, localPoint(target, p));
  if (existLocked(target)) target->_fireTouchUp(id, localPoint(target, p), flags);
}

void GLWinMng::DoTouchMove(long id, const BiInt& p) {
  vMutexLocker lock(lock_);
  GLWindow* target = capture_ ? capture_ : HitTest(p);
  if (deliverable(target)) target->_fireTouchMove(id, localPoint(target, p));
}

void GLWinMng::DoKeyDown(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  vMutexLocker lock(lock_);
  GLWindow* target = capture_ ? capture_ : focus_;
  if (deliverable(target)) target->_fireKeyDown(code, text, wtext, mods);
}

void GLWinMng::DoKeyUp(unsigned long code, const char* text, const wchar_t* wtext, long mods) {
  vMutexLocker lock(lock_);
  GLWindow* target = capture_ ? capture_ : focus_;
  if (deliverable(target)) target->_fireKeyUp(code, text, wtext, mods);
}
