/*
 * Compares two trees by node id in three passes: nodes that went, nodes that are new or changed,
 * then the focus. Each pass appends to one list, so the order of the passes is the order of the
 * events: removals come before additions, and focus changes come last. The trees themselves are
 * only read.
 */
#include "access/AccessDiff.h"

namespace a11y {
namespace {

// The states whose changes a reader follows.
constexpr State kWatched[] = {kStateFocused, kStateChecked, kStatePressed,   kStateBusy,    kStateShowing,
                              kStateVisible, kStateEnabled, kStateSensitive, kStateSelected};

// Gives -1 when the parent is not in `t` or does not list the child.
int indexIn(const AccessTree& t, uint64_t parent, uint64_t child) {
  const AccessNode* p = t.Find(parent);
  if (!p) return -1;
  for (size_t i = 0; i < p->children.size(); ++i)
    if (p->children[i] == child) return int(i);
  return -1;
}

}  // namespace

std::vector<AccessEvent> Diff(const AccessTree& before, const AccessTree& after) {
  std::vector<AccessEvent> out;
  // Gone: one removal for the top of each subtree that went.
  for (const auto& [id, old] : before.nodes) {
    if (after.Find(id)) continue;
    if (!after.Find(old.parent) && old.parent != kAppId) continue;  // its parent went too
    AccessEvent e(AccessEvent::kChildRemoved);
    e.node = old.parent;
    e.child = id;
    // Looked up in `before`, the tree that still has the node: the second of three children is
    // reported at index 1.
    e.index = indexIn(before, old.parent, id);
    out.push_back(e);
    if (old.parent == kFrameId) {
      AccessEvent w(AccessEvent::kWindowDestroy);
      w.node = id;
      w.text = old.name;
      out.push_back(w);
    }
  }
  for (const auto& [id, now] : after.nodes) {
    const AccessNode* old = before.Find(id);
    if (!old) {
      // Only the top of a new subtree is announced: if panel 5 and its button 6 are both new, 6
      // finds no parent in `before` and adds no event. kAppId passes without a lookup.
      if (before.Find(now.parent) || now.parent == kAppId) {
        AccessEvent e(AccessEvent::kChildAdded);
        e.node = now.parent;
        e.child = id;
        e.index = indexIn(after, now.parent, id);
        out.push_back(e);
      }
      if (now.parent == kFrameId) {
        AccessEvent w(AccessEvent::kWindowCreate);
        w.node = id;
        w.text = now.name;
        out.push_back(w);
        // An alert speaks as it appears.
        if (now.role == kRoleAlert) {
          AccessEvent s(AccessEvent::kState);
          s.node = id;
          s.state = kStateShowing;
          s.on = true;
          out.push_back(s);
        }
      }
      // A new node has no earlier self, so the comparisons below would have nothing to read.
      continue;
    }
    if (old->name != now.name) {
      AccessEvent e(AccessEvent::kName);
      e.node = id;
      e.text = now.name;
      out.push_back(e);
    }
    if (old->description != now.description) {
      AccessEvent e(AccessEvent::kDescription);
      e.node = id;
      e.text = now.description;
      out.push_back(e);
    }
    if (now.hasValue && (old->value != now.value || old->valueText != now.valueText)) {
      AccessEvent e(AccessEvent::kValue);
      e.node = id;
      e.value = now.value;
      e.text = now.valueText;
      out.push_back(e);
    }
    if (now.hasText && old->text != now.text) {
      AccessEvent e(AccessEvent::kText);
      e.node = id;
      e.text = now.text;
      out.push_back(e);
    }
    for (State s : kWatched) {
      if (s == kStateFocused) continue;  // below, in the focus's own order
      const bool was = (old->states & Bit(s)) != 0, is = (now.states & Bit(s)) != 0;
      if (was == is) continue;
      AccessEvent e(AccessEvent::kState);
      e.node = id;
      e.state = s;
      e.on = is;
      out.push_back(e);
    }
  }
  // A focus of 0 means none. Moving from 4 to 9 gives focused off for 4, focused on for 9, then
  // kFocus for 9; if 4 has left the tree, its off event is dropped.
  if (before.focus != after.focus) {
    if (before.focus && after.Find(before.focus)) {
      AccessEvent e(AccessEvent::kState);
      e.node = before.focus;
      e.state = kStateFocused;
      e.on = false;
      out.push_back(e);
    }
    if (after.focus) {
      AccessEvent e(AccessEvent::kState);
      e.node = after.focus;
      e.state = kStateFocused;
      e.on = true;
      out.push_back(e);
      AccessEvent f(AccessEvent::kFocus);
      f.node = after.focus;
      out.push_back(f);
    }
  }
  return out;
}

}  // namespace a11y
