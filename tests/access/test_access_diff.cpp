// The events between two accessible trees: what a reader is told when windows
// open and close, controls come and go, and states, names and values change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access/AccessDiff.h"

namespace {

using a11y::AccessEvent;
using a11y::AccessNode;
using a11y::AccessTree;
using a11y::Bit;

// A tree of the application, the frame and the given nodes (parents first).
AccessTree treeOf(std::initializer_list<AccessNode> nodes) {
  AccessTree t;
  t.nodes[a11y::kAppId].id = a11y::kAppId;
  t.nodes[a11y::kAppId].children = {a11y::kFrameId};
  t.nodes[a11y::kFrameId].id = a11y::kFrameId;
  for (const AccessNode& n : nodes) {
    // Assigning replaces the whole node, children included, so a parent listed after its child
    // would lose that child again. That is why the order of the nodes matters.
    t.nodes[n.id] = n;
    t.nodes[n.parent].children.push_back(n.id);
  }
  return t;
}

AccessNode node(uint64_t id, uint64_t parent, uint32_t role, const std::string& name, a11y::States states = 0) {
  AccessNode n;
  n.id = id;
  n.parent = parent;
  n.role = role;
  n.name = name;
  n.states = states;
  return n;
}

// Writes the events in order on one line, such as "state:20-4" for state number 4 going off on
// node 20, so one comparison checks kind, node and order. The text an event carries is left out.
std::string kinds(const std::vector<AccessEvent>& events) {
  // Indexed by the event's kind, so the words must stand in the order of that enumeration's
  // values.
  static const char* const kNames[] = {"create", "destroy",     "added", "removed", "state",
                                       "name",   "description", "value", "text",    "focus"};
  std::string out;
  for (const AccessEvent& e : events) {
    if (!out.empty()) out += " ";
    out += kNames[e.kind];
    out += ":" + std::to_string(e.node);
    if (e.kind == AccessEvent::kState) out += std::string(e.on ? "+" : "-") + std::to_string(e.state);
  }
  return out;
}

const AccessNode kWindow = node(10, a11y::kFrameId, a11y::kRolePanel, "Living room");
const AccessNode kSwitch = node(20, 10, a11y::kRoleToggleButton, "Ceiling light", Bit(a11y::kStateChecked));

// An added or removed event names the parent whose children changed: switch 20 joining window 10
// gives "added:10". A window also gets create or destroy with its own id, and a switch that
// arrives inside a new window gives no event of its own.
TEST(AccessDiff, EachChangeGivesItsEvents) {
  struct Case {
    const char* what;
    AccessTree before, after;
    std::string events;
  };
  AccessNode off = kSwitch;
  off.states = 0;
  AccessNode renamed = kWindow;
  renamed.name = "Kitchen";
  AccessNode alert = node(30, a11y::kFrameId, a11y::kRoleAlert, "Connection lost");
  AccessNode dimmer = node(21, 10, a11y::kRoleSlider, "Sofa dimmer");
  dimmer.hasValue = true;
  dimmer.value = 40;
  AccessNode moved = dimmer;
  moved.value = 75;
  const Case cases[] = {
      {"nothing changed", treeOf({kWindow, kSwitch}), treeOf({kWindow, kSwitch}), ""},
      {"a window opens", treeOf({}), treeOf({kWindow, kSwitch}), "added:1 create:10"},
      // The switch goes with its window: one removal, for the window only.
      {"a window closes", treeOf({kWindow, kSwitch}), treeOf({}), "removed:1 destroy:10"},
      {"a control is added", treeOf({kWindow}), treeOf({kWindow, kSwitch}), "added:10"},
      {"a switch turns off", treeOf({kWindow, kSwitch}), treeOf({kWindow, off}), "state:20-4"},
      {"a window's title changes", treeOf({kWindow}), treeOf({renamed}), "name:10"},
      {"an alert appears", treeOf({}), treeOf({alert}), "added:1 create:30 state:30+25"},
      {"a value moves", treeOf({kWindow, dimmer}), treeOf({kWindow, moved}), "value:21"},
  };
  for (const Case& c : cases) EXPECT_EQ(kinds(a11y::Diff(c.before, c.after)), c.events) << c.what;
}

TEST(AccessDiff, FocusMovesOffTheOldNodeThenOntoTheNewOne) {
  AccessTree before = treeOf({kWindow, kSwitch, node(21, 10, a11y::kRolePushButton, "Scene")});
  before.focus = 20;
  // Only the focus differs between the two trees, no node's states, so the events for state number
  // 12 come from the focus field alone.
  AccessTree after = before;
  after.focus = 21;
  EXPECT_EQ(kinds(a11y::Diff(before, after)), "state:20-12 state:21+12 focus:21");
  // A focus whose node went only brings the new one.
  AccessTree gone = treeOf({kWindow, node(21, 10, a11y::kRolePushButton, "Scene")});
  // Node 20 is absent from this tree, so no state goes off on it; its removal from window 10 is
  // told first.
  gone.focus = 21;
  EXPECT_EQ(kinds(a11y::Diff(before, gone)), "removed:10 state:21+12 focus:21");
}

TEST(AccessDiff, ANewTextCarriesItself) {
  AccessNode label = node(22, 10, a11y::kRoleLabel, "Temperature");
  label.hasText = true;
  label.text = "21.3 \u00b0C";
  AccessNode warmer = label;
  warmer.text = "21.4 \u00b0C";
  // The old label was given no description, so this adds a second event, which comes before the
  // text.
  warmer.description = warmer.text;
  const auto events = a11y::Diff(treeOf({kWindow, label}), treeOf({kWindow, warmer}));
  // A mismatch ends the test here, because events[1] below needs two events.
  ASSERT_EQ(kinds(events), "description:22 text:22");
  EXPECT_EQ(events[1].text, "21.4 \u00b0C");
}

}  // namespace
