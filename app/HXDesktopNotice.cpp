#include "app/HXDesktopNotice.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "app/HXDesktopNoticeGate.h"
#include "base/VUtility.h"
#include "gl/GLWindow.h"

namespace hxdesktop {

namespace {

// The desktop entry's icon and name (resources/desktop/oxa-remote.desktop).
constexpr const char* kAppName = "oxa remote";
constexpr const char* kIconName = "oxa-remote";

struct WindowLink {
  bool (*hasFocus)(void*) = nullptr;
  void (*raise)(void*) = nullptr;
  void* user = nullptr;
};

std::mutex gLock;
WindowLink gWindow;  // under gLock
// Shared, so that a notice being handed over on another thread (a session
// thread) keeps the notifier alive while Stop() lets it go.
std::shared_ptr<PlatformNotify> gNotifier;
// At most one notification every few seconds: a flood of notices makes a
// summary, not a notification each.
constexpr std::chrono::seconds kInterval{5};
NoticeGate gGate{kInterval};  // under gLock

WindowLink window() {
  std::lock_guard<std::mutex> lock(gLock);
  return gWindow;
}

void onActivate(void*) {
  const WindowLink w = window();
  if (w.raise) w.raise(w.user);
}

std::shared_ptr<PlatformNotify> notifier() {
  std::lock_guard<std::mutex> lock(gLock);
  if (!gNotifier) {
    gNotifier = std::make_shared<PlatformNotify>(kAppName, kIconName);
    gNotifier->SetActivateEvent(&onActivate, nullptr);
  }
  return gNotifier;
}

void send(const NoticeGate::Item& item) {
  const PlatformNotify::Urgency u = item.severity == kError     ? PlatformNotify::kCritical
                                    : item.severity == kWarning ? PlatformNotify::kNormal
                                                                : PlatformNotify::kLow;
  notifier()->Notify(VUtility::WideStringToUTF8(item.title), VUtility::WideStringToUTF8(item.text), u);
}

void flush() {
  NoticeGate::Decision d;
  {
    std::lock_guard<std::mutex> lock(gLock);
    d = gGate.Flush(NoticeGate::Clock::now());
  }
  if (d.send) send(d.item);
}

}  // namespace

void SetWindow(bool (*hasFocus)(void*), void (*raise)(void*), void* user) {
  std::lock_guard<std::mutex> lock(gLock);
  gWindow = WindowLink{hasFocus, raise, user};
}

void Notice(Severity severity, const std::wstring& title, const std::wstring& text) {
  const WindowLink w = window();
  if (!w.hasFocus || w.hasFocus(w.user)) return;  // the window shows it
  NoticeGate::Decision d;
  {
    std::lock_guard<std::mutex> lock(gLock);
    d = gGate.Offer(NoticeGate::Item{severity, title, text}, NoticeGate::Clock::now());
  }
  if (d.send) send(d.item);
  if (d.armTimer) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d.flushIn).count();
    GLWindow::gWinMng.After(static_cast<uint32_t>(ms), &flush);
  }
}

uint64_t Held() {
  std::lock_guard<std::mutex> lock(gLock);
  return gGate.Held();
}

void Stop() {
  std::shared_ptr<PlatformNotify> n;
  {
    std::lock_guard<std::mutex> lock(gLock);
    n = std::move(gNotifier);
    gGate = NoticeGate(kInterval);  // a timer of a stopped loop may never come
  }
  if (n) n->Stop();  // joined outside the lock: a click being handled takes it
}

PlatformNotify& Notifier() {
  return *notifier();
}

}  // namespace hxdesktop
