// How a row of a list window asks for its history graph: a long press on the
// row (or on its control), or H on its focused row. The interface knows
// nothing of where history is kept: the program installs a hook that says
// whether a row has history and opens its graph. Without one nothing opens
// and the rows behave as they always did.
//
// Display thread (the window lock held, as in every handler).
#pragma once

#include <cstdint>

#include "gl/GLWinMng.h"

class GLWindow;
struct HXLISTELEMENT;

namespace hxgraph {

// How long a press must be held, still, to open the graph.
constexpr uint32_t kLongPressMs = 500;

struct Hook {
  // Whether the row's element keeps a history worth a graph.
  bool (*has)(const HXLISTELEMENT* row, void* user) = nullptr;
  // Opens the graph of the row's element.
  void (*open)(const HXLISTELEMENT* row, void* user) = nullptr;
  void* user = nullptr;
};
void SetHook(const Hook& hook);

bool HasHistory(const HXLISTELEMENT* row);
// Opens the row's graph when it has history; false otherwise.
bool Open(const HXLISTELEMENT* row);
// H on the focused window: the row it is (or whose control it is) opens its
// graph. False when it is no such row or it keeps no history.
bool OpenForFocused(GLWindow* focused);

// The long press of one list: Arm at the press on a row, Cancel at the
// release, a drag or when the list goes. When the press has been held for
// kLongPressMs the row's press is cancelled (so its release clicks nothing)
// and its graph opens.
class LongPress {
 public:
  ~LongPress() { Cancel(); }
  void Arm(GLWindow* row, const HXLISTELEMENT* element);
  void Cancel();

 private:
  GLWinMng::TimerId timer_ = 0;
};

}  // namespace hxgraph
