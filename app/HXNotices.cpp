#include "app/HXNotices.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "app/HXShell.h"
#include "elements/HXMessageBox.h"
#include "gl/GLWindow.h"

namespace hxnotices {

namespace {

// Between the threads (under gLock).
std::mutex gLock;
std::deque<Notice> gPending;
uint64_t gDroppedWaiting = 0;  // not yet counted by a box
uint64_t gDroppedTotal = 0;
bool gJobQueued = false;  // a drain job is on the display queue

// Display thread.
hxshell::WinHandle<HXMessageBox> gBox;
std::vector<CloseAction> gActions;  // of the notices the box holds, each once

// Colours over the box's own dark background, made opaque: nothing under
// the box shows through its text.
VRGBA opaque(const Notice& n) {
  const VRGBA under{30, 30, 30, 255};
  auto mix = [&](uint8_t c, uint8_t u) { return static_cast<uint8_t>((c * n.a + u * (255 - n.a)) / 255); };
  return VRGBA{mix(n.r, under.r), mix(n.g, under.g), mix(n.b, under.b), 255};
}

void onBoxClosed(GLWindow* box, void*) {
  std::vector<CloseAction> actions;
  actions.swap(gActions);
  if (gBox.Is(box)) gBox = nullptr;
  for (CloseAction a : actions) a(box, nullptr);
}

void remember(CloseAction a) {
  if (a && std::find(gActions.begin(), gActions.end(), a) == gActions.end()) gActions.push_back(a);
}

// Clears the queued mark whether the job ran or was thrown away with the
// display queue (a stopping loop), so later notices are never stuck.
struct QueuedMark {
  bool ran = false;  // display thread
  ~QueuedMark() {
    if (ran) return;
    std::lock_guard<std::mutex> lock(gLock);
    gJobQueued = false;
  }
};

void drain(QueuedMark& mark) {
  mark.ran = true;
  std::deque<Notice> batch;
  uint64_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(gLock);
    batch.swap(gPending);
    dropped = gDroppedWaiting;
    gDroppedWaiting = 0;
    gJobQueued = false;
  }
  for (Notice& n : batch) Show(std::move(n));
  if (dropped) {
    hxshell::WinLock lock;
    if (HXMessageBox* box = gBox.load()) box->AddDropped(dropped);
  }
}

}  // namespace

void Post(Notice notice) {
  {
    std::lock_guard<std::mutex> lock(gLock);
    if (gPending.size() >= kMaxPending) {
      gPending.pop_front();
      ++gDroppedWaiting;
      ++gDroppedTotal;
    }
    gPending.push_back(std::move(notice));
    if (gJobQueued) return;
    gJobQueued = true;
  }
  auto mark = std::make_shared<QueuedMark>();
  hxshell::OnDisplay([mark] { drain(*mark); });
}

void Show(Notice n) {
  hxshell::WinLock lock;
  HXMessageBox* box = gBox.load();
  if (box && box->GetPendingState() == GLWindow::kDestroyPending) box = nullptr;
  if (box) {
    HXMessageBox::Page page;
    page.title = std::move(n.title);
    page.text = std::move(n.text);
    if (n.coloured) {
      page.coloured = true;
      page.back = opaque(n);
    }
    box->AddPage(std::move(page));
    remember(n.onClose);
    return;
  }
  gActions.clear();
  remember(n.onClose);
  box = new HXMessageBox(hxshell::StageW(), hxshell::StageH(), 0, 0, n.title.c_str(), n.text.c_str());
  box->SetDestroyEvent(&onBoxClosed, nullptr);
  if (n.coloured) {
    const VRGBA c = opaque(n);
    box->SetBackColor(c.r, c.g, c.b, c.a);
  }
  gBox = box;
}

HXMessageBox* Box() {
  return gBox.load();
}

uint64_t Dropped() {
  std::lock_guard<std::mutex> lock(gLock);
  return gDroppedTotal;
}

}  // namespace hxnotices

void hx_notice(const wchar_t* title, const wchar_t* text, hxnotices::CloseAction onDestroy) {
  hxnotices::Post(hxnotices::Notice{title ? title : L"", text ? text : L"", onDestroy});
}
