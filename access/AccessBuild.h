// AccessBuild — the accessible tree read from the window tree, on the display
// thread (the window lock held, as in every job there).
//
// Top-level windows become the frame's children; inside them, windows that
// mean something to a user (a window with its title, a row's control, a
// button, a key) become nodes and everything else (lists, scroll areas,
// rows, decorations) passes its children up to the nearest node. A control
// takes its row's title as its name.
//
// Windows of the shell (above this module) are named by a classifier the
// shell installs: it sees every window first and may fill its node.
#pragma once

#include "access/AccessTree.h"

class GLWindow;

namespace a11y {

// What the classifier says about a window.
enum class Classified {
  kUnknown,  // not the shell's: the elements' rules apply
  kNode,     // the node is filled; its children are walked
  kLeaf,     // the node is filled; its children are not (they are its parts)
  kSkip,     // no node; its children are walked
  kHidden,   // neither it nor its children are shown to a reader
};
using Classifier = Classified (*)(GLWindow* w, AccessNode& node);

// The application's name ("oxa remote"), the frame's (the window's title).
struct AccessNames {
  std::string application;
  std::string frame;
};

// The tree now. Display thread.
AccessTree BuildTree(const AccessNames& names, Classifier shell);

}  // namespace a11y
