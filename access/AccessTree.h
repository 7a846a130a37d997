// AccessTree — what a screen reader sees of the window tree at one moment.
//
// The display thread builds a tree (AccessBuild.h) from the windows and their
// elements and hands it to the bus thread (AccessBus.h), which answers every
// question of an assistive technology from it and compares it with the one
// before to send the events (AccessDiff.h). The windows themselves are never
// touched off the display thread: what is read of them is copied here.
//
// Role and state numbers are those of the AT-SPI protocol (AtspiRole,
// AtspiStateType): they go on the wire as they are.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gl/GLTypes.h"

namespace a11y {

enum Role : uint32_t {
  kRoleAlert = 2,
  kRoleCheckBox = 7,
  kRoleComboBox = 11,
  kRoleDialog = 16,
  kRoleFrame = 23,
  kRoleImage = 27,
  kRoleLabel = 29,
  kRoleMenuItem = 35,
  kRolePanel = 39,
  kRolePasswordText = 40,
  kRolePushButton = 43,
  kRoleSlider = 51,
  kRoleSpinButton = 52,
  kRoleToggleButton = 62,
  kRoleApplication = 75,
  kRoleEntry = 79,
  kRoleInputMethodWindow = 89,
  kRoleListItem = 32,
  kRoleRadioButton = 44,
  kRolePageTab = 37,
  kRoleList = 31,
};

enum State : uint32_t {
  kStateActive = 1,
  kStateBusy = 3,
  kStateChecked = 4,
  kStateEditable = 7,
  kStateEnabled = 8,
  kStateFocusable = 11,
  kStateFocused = 12,
  kStateModal = 16,
  kStatePressed = 20,
  kStateSelectable = 22,
  kStateSelected = 23,
  kStateSensitive = 24,
  kStateShowing = 25,
  kStateSingleLine = 26,
  kStateVisible = 30,
  kStateCheckable = 41,
  kStateReadOnly = 43,
};

// States as the protocol's two 32-bit words.
using States = uint64_t;
constexpr States Bit(State s) {
  return States(1) << uint32_t(s);
}

// What an action or a value change does to the element (AccessActions.h).
enum class Act : uint8_t {
  kNone,
  kClick,     // the primary button's click at the node's middle
  kMenuIcon,  // opens a menu icon's window or submenu (index: part)
  kShutter,   // a shutter's zone (part: 0 down, 1 stop, 2 up)
  kSetValue,  // a value element: the Value interface sets it
};

// The node ids: the application is 0, the frame 1; a window is its GLWindow
// id (never reused in a run) shifted past a byte, so that a part of a window
// that is no window of its own (a menu icon, a shutter's zone, a drop-down's
// item) gets the window's id with its part number in that byte.
constexpr uint64_t kAppId = 0;
constexpr uint64_t kFrameId = 1;
constexpr uint64_t NodeId(uint64_t windowId, unsigned part = 0) {
  return (windowId << 8) | (part & 0xff);
}

struct AccessNode {
  uint64_t id = 0;
  uint64_t parent = kAppId;
  std::vector<uint64_t> children;
  uint32_t role = kRolePanel;
  std::string name;         // UTF-8
  std::string description;  // UTF-8
  States states = 0;
  GLRect rect{0, 0, 0, 0};  // the stage's pixels (left, top, right, bottom)

  // The element an action or a value reaches, and how.
  uint64_t window = 0;  // GLWindow id, 0 for none
  Act act = Act::kNone;
  int part = 0;
  std::vector<std::string> actions;  // action names ("click", "toggle", "press")

  // Value interface (sliders, spin buttons).
  bool hasValue = false;
  double value = 0, minimum = 0, maximum = 0, step = 0;
  std::string valueText;  // what the element shows ("21.5 °C")

  // Text interface (labels, text fields): the text read.
  bool hasText = false;
  std::string text;
  int caret = -1;

  bool IsWindow() const { return role == kRoleDialog || role == kRolePanel || role == kRoleAlert; }
};

struct AccessTree {
  std::map<uint64_t, AccessNode> nodes;  // the application and the frame included
  uint64_t focus = 0;                    // the node with the keyboard's focus, 0: none
  // The stage in the window's pixels, for the extents.
  int stageLeft = 0, stageTop = 0;
  float scaleX = 1.0f, scaleY = 1.0f;

  const AccessNode* Find(uint64_t id) const {
    auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
  }
  // A node's rectangle in the window's pixels.
  GLRect WindowRect(const AccessNode& n) const;
  // The deepest showing node whose window rectangle holds (x, y), under
  // `from`; 0 for none.
  uint64_t NodeAt(uint64_t from, int x, int y) const;
};

}  // namespace a11y
