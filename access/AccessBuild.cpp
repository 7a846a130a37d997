/*
 * Reads the window tree into an AccessTree in one pass from the top down. Builder first lays down
 * the application and frame nodes and notes the stage's size and the focus; walk() then asks the
 * shell's classifier, and after it classify(), what each window is, adds a node where one is due,
 * and lets addParts() add nodes for pieces that have no window. Visibility and enabling are handed
 * down the recursion. Rectangles stay in the stage's logical units until WindowRect() scales them
 * to window pixels, in which NodeAt() does its hit test.
 */
#include "access/AccessBuild.h"

#include <cmath>
#include <cstdio>

#include "base/VUtility.h"
#include "elements/HXButton.h"
#include "elements/HXCamera.h"
#include "elements/HXChrTDay.h"
#include "elements/HXChrTemp.h"
#include "elements/HXChrThermo.h"
#include "elements/HXComboBox.h"
#include "elements/HXDropDown.h"
#include "elements/HXEdit.h"
#include "elements/HXGfxInfo.h"
#include "elements/HXLabel.h"
#include "elements/HXLabelInfo.h"
#include "elements/HXMessageBox.h"
#include "elements/HXPswForm.h"
#include "elements/HXPswWindow.h"
#include "elements/HXRGB.h"
#include "elements/HXRGBPreset.h"
#include "elements/HXScene.h"
#include "elements/HXSeeker.h"
#include "elements/HXShutter.h"
#include "elements/HXSlider.h"
#include "elements/HXStepper.h"
#include "elements/HXSwitch.h"
#include "elements/HXVKey.h"
#include "elements/HXVKeyboard.h"
#include "gl/GLEnv.h"
#include "gl/GLWinMng.h"
#include "gl/GLWindow.h"
#include "ui/HXKeyNav.h"
#include "ui/HXMIcon.h"
#include "ui/HXMenu.h"
#include "ui/HXWElement.h"
#include "ui/HXWinBase.h"

namespace a11y {
namespace {

std::string utf8(const std::wstring& s) {
  return VUtility::WideStringToUTF8(s);
}

// The title of the row a control sits in, or "".
std::string rowTitle(GLWindow* w) {
  // The search starts at the parent and ends at the nearest row, even if that row's title is
  // empty; a title further out is not tried. Callers that need a name supply their own fallback.
  for (GLWindow* p = w->GetParent(); p; p = p->GetParent()) {
    if (auto* row = dynamic_cast<HXWElement*>(p)) {
      const HXLISTELEMENT* le = row->GetListElement();
      return le ? utf8(le->name) : utf8(row->GetShownTitle());
    }
  }
  return std::string();
}

std::string number(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Made for one Build(): that call moves tree_ out. It must not be kept beyond the job either,
// since the focus pointers are taken once in the constructor; they are only compared with windows
// met on the walk, not followed.
class Builder {
 public:
  Builder(const AccessNames& names, Classifier shell) : shell_(shell) {
    AccessNode& app = tree_.nodes[kAppId];
    app.id = kAppId;
    app.role = kRoleApplication;
    app.name = names.application;
    app.children.push_back(kFrameId);
    AccessNode& frame = tree_.nodes[kFrameId];
    frame.id = kFrameId;
    frame.parent = kAppId;
    frame.role = kRoleFrame;
    frame.name = names.frame;
    frame.states =
        Bit(kStateEnabled) | Bit(kStateSensitive) | Bit(kStateVisible) | Bit(kStateShowing) | Bit(kStateActive);
    // Without a valid stage the tree keeps its default offset and scale, and the size comes from
    // MainSize() below, so that the on-stage test in common() still has bounds.
    if (GLEnv* env = GLEnv::GetMainEnv()) {
      const GLStageGeometry g = env->GetStage();
      if (g.Valid()) {
        tree_.stageLeft = g.left;
        tree_.stageTop = g.top;
        tree_.scaleX = g.ScaleX();
        tree_.scaleY = g.ScaleY();
        stageW_ = g.logicalWidth;
        stageH_ = g.logicalHeight;
      }
    }
    if (stageW_ <= 0) {
      const GLDCSize size = GLEnv::MainSize();
      stageW_ = int(size.width);
      stageH_ = int(size.height);
    }
    frame.rect = GLRect{0, 0, stageW_, stageH_};
    focusWindow_ = hxkeynav::Focused();
    textFocus_ = GLWindow::gWinMng.GetFocus();
  }

  AccessTree Build() {
    // The draw list's order becomes the order of the frame's children, and NodeAt() relies on it:
    // what is drawn later lies on top.
    for (GLWindow* top : GLWindow::gWinMng.GetDrawList()) walk(top, kFrameId, true, true);
    return std::move(tree_);
  }

 private:
  // Adds a node for w (filled by the caller) under parent.
  AccessNode& add(uint64_t id, uint64_t parent) {
    // Both sides of the link are set here: id and parent in the node, and the id in the parent's
    // children. Callers go on using references to earlier nodes after this insertion, so the
    // container has to keep them valid as it grows.
    AccessNode& n = tree_.nodes[id];
    n.id = id;
    n.parent = parent;
    tree_.nodes[parent].children.push_back(id);
    return n;
  }

  // shown and enabled already include the ancestors. Visible alone does not mean on the stage:
  // showing also needs a created window that overlaps it. On a stage 800 wide, left = 800 or right
  // = 0 is outside.
  States common(GLWindow* w, bool shown, bool enabled) {
    States s = 0;
    if (enabled) s |= Bit(kStateEnabled) | Bit(kStateSensitive);
    if (shown) {
      s |= Bit(kStateVisible);
      const GLRect r = w->GetScreenRect();
      if (w->GetCreated() && r.right > 0 && r.bottom > 0 && r.left < stageW_ && r.top < stageH_)
        s |= Bit(kStateShowing);
    }
    if (auto* k = dynamic_cast<HXKeyControl*>(w)) {
      if (k->KeyFocusable()) s |= Bit(kStateFocusable);
    }
    // The window manager's focus counts only for a text field; for other windows the key
    // navigation's focus decides. A focused window is marked focusable too, even when its class
    // did not say so.
    if (w == focusWindow_ || (w == textFocus_ && dynamic_cast<HXEdit*>(w))) {
      s |= Bit(kStateFocusable) | Bit(kStateFocused);
    }
    return s;
  }

  void walk(GLWindow* w, uint64_t parent, bool shown, bool enabled) {
    if (w->GetPendingState() == GLWindow::kDestroyPending) return;
    // A hidden or disabled parent settles it for everything below. A hidden window still gets its
    // node, only without the visible and showing states.
    shown = shown && w->GetVisible();
    enabled = enabled && w->GetEnabled();
    AccessNode n;
    n.window = w->Id();
    n.rect = w->GetScreenRect();
    // n already holds the window id and rectangle, which a classifier may replace. Whatever the
    // shell's writes to n before answering kUnknown is still there when classify() goes on with
    // the same node.
    Classified c = shell_ ? shell_(w, n) : Classified::kUnknown;
    if (c == Classified::kUnknown) c = classify(w, n);
    if (c == Classified::kHidden) return;
    // For a skipped window self stays the parent's id, so its children attach to the nearest node
    // above.
    uint64_t self = parent;
    if (c == Classified::kNode || c == Classified::kLeaf) {
      self = NodeId(w->Id());
      n.states |= common(w, shown, enabled);
      if (n.states & Bit(kStateFocused)) tree_.focus = self;
      // add() creates the entry with its links, while n holds the content. The links are copied
      // into n first, because moving n over the entry would otherwise wipe them.
      AccessNode& placed = add(self, parent);
      n.id = placed.id;
      n.parent = placed.parent;
      n.children = std::move(placed.children);
      placed = std::move(n);
      addParts(w, placed, shown);
      if (c == Classified::kLeaf) return;
    }
    for (size_t i = 0; i < w->GetChildCount(); ++i) {
      if (GLWindow* child = w->GetChild(i)) walk(child, self, shown, enabled);
    }
  }

  // Parts of a node that are no windows of their own.
  void addParts(GLWindow* w, AccessNode& node, bool shown) {
    const uint64_t id = node.id;
    const GLRect r = node.rect;
    const States on =
        node.states & (Bit(kStateEnabled) | Bit(kStateSensitive) | Bit(kStateVisible) | Bit(kStateShowing));
    if (auto* menu = dynamic_cast<HXMenu*>(w)) {
      const int focused = menu->KeyFocus();
      for (size_t i = 0; i < menu->GetIconCount() && i < 255; ++i) {
        HXMIcon* icon = menu->GetIcon(i);
        // A skipped icon leaves a gap instead of shifting the rest: if icon 1 of 0, 1 and 2 has no
        // description, parts 0 and 2 remain, and Perform() selects by that same index.
        if (!icon || !icon->GetDesc()) continue;
        AccessNode& b = add(NodeId(w->Id(), unsigned(i + 1)), id);
        b.role = kRolePushButton;
        b.name = utf8(icon->GetDesc()->name);
        b.window = w->Id();
        b.act = Act::kMenuIcon;
        b.part = int(i);
        b.actions = {"click"};
        const GLRect k = menu->IconRect(i);  // its cell of a grid, its scroll
        b.rect = GLRect{r.left + k.left, r.top + k.top, r.left + k.right, r.top + k.bottom};
        b.states = on | Bit(kStateFocusable);
        if (icon->IsDown()) b.states |= Bit(kStatePressed);
        if (focused == int(i)) {
          b.states |= Bit(kStateFocused);
          // Replaces the menu itself as the tree's focus, since walk() has handled the menu's own
          // states before its parts.
          tree_.focus = b.id;
        }
      }
      return;
    }
    if (auto* sh = dynamic_cast<HXShutter*>(w)) {
      static const char* const kNames[3] = {"down", "stop", "up"};
      static const int kLit[3] = {1, 2, 3};
      // Must agree with Perform(), which clicks the middle of each third: at width 300 the parts
      // cover 0 to 100, 100 to 200 and 200 to 300, and the clicks fall at 50, 150 and 250.
      const int third = r.Width() / 3;
      for (int i = 0; i < 3; ++i) {
        AccessNode& b = add(NodeId(w->Id(), unsigned(i + 1)), id);
        b.role = kRolePushButton;
        b.name = kNames[i];
        b.window = w->Id();
        b.act = Act::kShutter;
        b.part = i;
        b.actions = {"click"};
        b.rect = GLRect{r.left + i * third, r.top, r.left + (i + 1) * third, r.bottom};
        b.states = on;
        if (sh->GetState() == kLit[i]) b.description = "last command";
      }
      return;
    }
    if (auto* dd = dynamic_cast<HXDropDown*>(w)) {
      HXComboBox* combo = dd->GetCombo();
      const int selected = combo ? combo->SelectedItem() : -1;
      const auto& items = dd->GetItems();
      for (size_t i = 0; i < items.size() && i < 255; ++i) {
        AccessNode& it = add(NodeId(w->Id(), unsigned(i + 1)), id);
        it.role = kRoleListItem;
        it.name = utf8(items[i]);
        // Without the showing state NodeAt() passes over the items. That matters because each one
        // carries the whole box's rectangle: a point there finds the box.
        it.states = Bit(kStateEnabled) | Bit(kStateSensitive) | Bit(kStateSelectable);
        if (int(i) == selected) {
          it.states |= Bit(kStateSelected);
          node.description = it.name;
        }
        it.rect = r;
      }
      (void)shown;
      return;
    }
  }

  // The elements' and the framework's windows.
  Classified classify(GLWindow* w, AccessNode& n) {
    // The first cast that succeeds decides, so a class must be tested before any base of it that
    // is also listed. Tests that fail leave n untouched.
    if (auto* box = dynamic_cast<HXMessageBox*>(w)) {
      n.role = kRoleAlert;
      n.name = utf8(box->GetTitle());
      n.description = utf8(box->GetMsgText());
      n.hasText = true;
      n.text = n.description;
      return Classified::kNode;
    }
    if (auto* form = dynamic_cast<HXPswForm*>(w)) {
      n.role = kRoleDialog;
      n.states |= Bit(kStateModal);
      if (HXPswWindow* pw = form->GetPswWindow()) n.name = utf8(pw->GetTitle());
      return Classified::kNode;
    }
    // Its title has already named the dialog node; it is skipped here so that its contents hang
    // directly below the dialog.
    if (dynamic_cast<HXPswWindow*>(w)) return Classified::kSkip;
    if (auto* menu = dynamic_cast<HXMenu*>(w)) {
      n.role = kRolePanel;
      n.name = menu->GetMenuDesc() ? utf8(menu->GetMenuDesc()->name) : std::string("Menu");
      if (n.name.empty()) n.name = "Menu";
      return Classified::kNode;
    }
    if (auto* win = dynamic_cast<HXWinBase*>(w)) {
      n.role = kRolePanel;
      n.name = utf8(win->GetTitle());
      return Classified::kNode;
    }
    if (auto* sw = dynamic_cast<HXSwitch*>(w)) {
      n.role = kRoleToggleButton;
      n.name = rowTitle(w);
      if (n.name.empty()) n.name = "on";
      if (sw->Shown()) n.states |= Bit(kStateChecked);
      n.states |= Bit(kStateCheckable);
      n.act = Act::kClick;
      n.actions = {"toggle"};
      return Classified::kLeaf;
    }
    if (auto* pulse = dynamic_cast<HXPulse*>(w)) {
      n.role = kRolePushButton;
      n.name = rowTitle(w);
      if (pulse->Held()) n.states |= Bit(kStatePressed);
      n.act = Act::kClick;
      n.actions = {"press"};
      return Classified::kLeaf;
    }
    if (dynamic_cast<HXScene*>(w)) {
      n.role = kRolePushButton;
      n.name = rowTitle(w);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* b = dynamic_cast<HXButton*>(w)) {
      n.role = kRolePushButton;
      n.name = utf8(b->GetCaption());
      if (b->GetPressed()) n.states |= Bit(kStatePressed);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* cb = dynamic_cast<HXCheckBox*>(w)) {
      n.role = cb->GetMode() == 1 ? uint32_t(kRoleRadioButton) : uint32_t(kRoleCheckBox);
      if (n.name.empty()) n.name = utf8(cb->GetCaption());
      if (cb->GetChecked()) n.states |= Bit(kStateChecked);
      n.states |= Bit(kStateCheckable) | Bit(kStateFocusable);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* lr = dynamic_cast<HXLRPlus*>(w)) {
      if (lr->GetType() == 0) return Classified::kHidden;
      n.role = kRolePushButton;
      n.name = lr->GetType() < 0 ? "previous" : (lr->GetType() == 1 ? "next" : "add");
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* temp = dynamic_cast<HXChrTemp*>(w)) {
      n.role = kRoleSlider;
      n.name = utf8(temp->GetText());
      n.hasValue = true;
      n.value = temp->GetTempVal();
      // Perform() maps a requested value back to the slider with the same kMin and kSpan, so the
      // range told here and that conversion have to stay in step.
      n.minimum = HXChrTemp::kMin;
      n.maximum = HXChrTemp::kMin + HXChrTemp::kSpan;
      n.step = 0.5;
      n.valueText = number(n.value, 1) + " \u00b0C";
      n.act = Act::kSetValue;
      return Classified::kLeaf;
    }
    if (auto* sl = dynamic_cast<HXSlider*>(w)) {
      n.role = kRoleSlider;
      n.name = rowTitle(w);
      // Inside an HXRGB the row's title already names the panel around the slider, so the slider
      // gets a name of its own.
      if (n.name.empty() || dynamic_cast<HXRGB*>(w->GetParent())) n.name = "brightness";
      n.hasValue = true;
      float v = sl->GetValue();
      if (!std::isfinite(v)) v = 0;
      // A share of 0 to 1 becomes percent with one decimal: 0.3756 gives 375.6, rounded to 376, so
      // 37.6, and valueText shows 38 %. Perform() divides by 100 on the way back.
      n.value = std::round(double(v) * 1000.0) / 10.0;
      n.minimum = 0;
      n.maximum = 100;
      n.step = 1;
      n.valueText = number(n.value, 0) + " %";
      n.act = Act::kSetValue;
      n.states |= Bit(kStateFocusable);
      return Classified::kLeaf;
    }
    if (auto* st = dynamic_cast<HXStepper*>(w)) {
      n.role = kRoleSpinButton;
      n.name = rowTitle(w);
      n.hasValue = true;
      n.value = st->GetValue();
      n.step = st->GetStep();
      // The set-point has no bounds of its own: the server's are not known here.
      n.minimum = -1e6;
      n.maximum = 1e6;
      n.valueText = utf8(st->GetText());
      n.act = Act::kSetValue;
      if (st->GetKeyState() != 0) n.states |= Bit(kStatePressed);
      return Classified::kLeaf;
    }
    if (dynamic_cast<HXShutter*>(w)) {
      n.role = kRolePanel;
      n.name = rowTitle(w);
      return Classified::kLeaf;
    }
    if (auto* seek = dynamic_cast<HXSeeker*>(w)) {
      n.role = kRolePushButton;
      n.name = rowTitle(w);
      if (seek->GetPressed()) n.states |= Bit(kStatePressed);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* label = dynamic_cast<HXLabel*>(w)) {
      n.role = kRoleLabel;
      n.name = rowTitle(w);
      n.hasText = true;
      n.text = utf8(label->GetText());
      n.description = n.text;
      return Classified::kLeaf;
    }
    if (auto* li = dynamic_cast<HXLabelInfo*>(w)) {
      n.role = kRoleLabel;
      n.name = rowTitle(w);
      n.hasText = true;
      n.text = utf8(li->GetText(li->GetState()));
      n.description = n.text;
      return Classified::kLeaf;
    }
    if (auto* gi = dynamic_cast<HXGfxInfo*>(w)) {
      n.role = kRoleLabel;
      n.name = rowTitle(w);
      n.hasText = true;
      n.text = gi->GetState() ? "on" : "off";
      n.description = n.text;
      return Classified::kLeaf;
    }
    if (auto* dd = dynamic_cast<HXDropDown*>(w)) {
      n.role = kRoleComboBox;
      n.name = rowTitle(w);
      if (HXComboBox* combo = dd->GetCombo()) {
        // The action is sent to the combo's window, not to w. Without a combo there is no action
        // to offer.
        n.window = combo->Id();
        n.act = Act::kClick;
        n.actions = {"press"};
      }
      if (dd->GetReadOnly()) n.states |= Bit(kStateReadOnly);
      return Classified::kLeaf;
    }
    if (dynamic_cast<HXRGB*>(w)) {
      n.role = kRolePanel;
      n.name = rowTitle(w);
      return Classified::kNode;
    }
    if (auto* preset = dynamic_cast<HXRGBPreset*>(w)) {
      n.role = kRolePushButton;
      n.name = "preset " + std::to_string(preset->GetIndex() + 1);
      if (preset->GetPressed()) n.states |= Bit(kStatePressed);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (dynamic_cast<HXChrThermo*>(w)) {
      n.role = kRolePanel;
      n.name = rowTitle(w);
      return Classified::kNode;
    }
    if (auto* day = dynamic_cast<HXChrTDay*>(w)) {
      n.role = kRolePageTab;
      n.name = utf8(day->GetLabel());
      n.states |= Bit(kStateSelectable);
      if (day->GetSelected()) n.states |= Bit(kStateSelected);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    if (auto* cam = dynamic_cast<HXCamera*>(w)) {
      n.role = kRoleImage;
      n.name = rowTitle(w);
      switch (cam->GetState()) {
        case 1:
          n.description = "playing";
          break;
        case 0:
          n.description = "opening";
          n.states |= Bit(kStateBusy);
          break;
        case -2:
          n.description = "no stream";
          break;
        default:
          n.description = "failed";
          break;
      }
      return Classified::kLeaf;
    }
    if (auto* edit = dynamic_cast<HXEdit*>(w)) {
      n.role = edit->GetPassword() ? uint32_t(kRolePasswordText) : uint32_t(kRoleEntry);
      n.hasText = true;
      // A password field tells its role but not its content; the text is empty, so its length is
      // not told either.
      n.text = edit->GetPassword() ? std::string() : utf8(edit->GetText());
      n.states |= Bit(kStateEditable) | Bit(kStateSingleLine) | Bit(kStateFocusable);
      return Classified::kLeaf;
    }
    if (dynamic_cast<HXVKeyboard*>(w)) {
      n.role = kRoleInputMethodWindow;
      n.name = "keyboard";
      return Classified::kNode;
    }
    if (auto* key = dynamic_cast<HXVKey*>(w)) {
      n.role = kRolePushButton;
      n.name = utf8(key->GetCaption());
      if (key->GetPressed()) n.states |= Bit(kStatePressed);
      n.act = Act::kClick;
      n.actions = {"click"};
      return Classified::kLeaf;
    }
    return Classified::kSkip;
  }

  AccessTree tree_;
  Classifier shell_;
  int stageW_ = 0, stageH_ = 0;
  GLWindow* focusWindow_ = nullptr;
  GLWindow* textFocus_ = nullptr;
};

}  // namespace

AccessTree BuildTree(const AccessNames& names, Classifier shell) {
  return Builder(names, shell).Build();
}

GLRect AccessTree::WindowRect(const AccessNode& n) const {
  // Each edge is scaled by itself, not the width, so neighbours keep a common edge: at scale 1.5
  // and no offset, 10 to 15 becomes 15 to 23 and 15 to 20 becomes 23 to 30, with no gap.
  auto x = [&](int v) { return stageLeft + int(std::lround(v * scaleX)); };
  auto y = [&](int v) { return stageTop + int(std::lround(v * scaleY)); };
  return GLRect{x(n.rect.left), y(n.rect.top), x(n.rect.right), y(n.rect.bottom)};
}

uint64_t AccessTree::NodeAt(uint64_t from, int px, int py) const {
  // Looks only below from: 0 means that no showing child covers the point or that from is unknown.
  // The caller decides whether from itself counts.
  const AccessNode* n = Find(from);
  if (!n) return 0;
  // Topmost first: later children are drawn over earlier ones.
  for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
    const AccessNode* c = Find(*it);
    if (!c || !(c->states & Bit(kStateShowing))) continue;
    const GLRect r = WindowRect(*c);
    if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
      const uint64_t deeper = NodeAt(c->id, px, py);
      // The first child that covers the point settles it; siblings beneath are not tried. The
      // deepest hit wins, else the child itself.
      return deeper ? deeper : c->id;
    }
  }
  return 0;
}

}  // namespace a11y
