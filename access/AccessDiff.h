// AccessDiff — the events a screen reader is owed between two trees: what
// opened and closed, what was added and removed, and every change of a
// node's states, name, description, value or text. Pure: the bus thread
// sends what it returns.
#pragma once

#include <string>
#include <vector>

#include "access/AccessTree.h"

namespace a11y {

struct AccessEvent {
  enum Kind {
    kWindowCreate,   // a top-level window opened
    kWindowDestroy,  // and closed
    kChildAdded,     // on the parent; `child` was added at `index`
    kChildRemoved,   // on the parent; `child` went
    kState,          // `state` turned `on` (or off)
    kName,
    kDescription,
    kValue,
    kText,   // the text was replaced
    kFocus,  // the keyboard's focus moved to `node`
  };
  explicit AccessEvent(Kind k) : kind(k) {}
  Kind kind;
  uint64_t node = 0;
  uint64_t child = 0;
  int index = 0;
  State state = kStateFocused;
  bool on = false;
  std::string text;  // the new name, description or text; a window's name
  double value = 0;
};

// The events from `before` to `after`, in the order they are to be sent.
std::vector<AccessEvent> Diff(const AccessTree& before, const AccessTree& after);

}  // namespace a11y
