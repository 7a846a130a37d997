/*
 * Holds at most one key press in pending_ while its characters arrive, then passes it to the sink
 * as one key-down. Pointer, wheel and key callbacks call Flush first, so the sink sees events in
 * the order they happened. Flush also records the text and modifiers by key code, and the release
 * takes them out again for its key-up.
 */
#include "platform/PlatformInputTranslator.h"

#include <GLFW/glfw3.h>

#include "platform/PlatformKeys.h"

int PlatformInputTranslator::ButtonCode(int glfwButton) {
  switch (glfwButton) {
    case GLFW_MOUSE_BUTTON_LEFT:
      return 1;
    case GLFW_MOUSE_BUTTON_RIGHT:
      return 2;
    default:
      return 3;
  }
}

// The lowest button code wins: with left and right both down a move carries 1, and 2 once left is
// let go.
int PlatformInputTranslator::heldButton() const {
  for (int i = 0; i < 3; ++i)
    if (held_[i]) return i + 1;
  return 0;
}

void PlatformInputTranslator::CursorPos(double x, double y) {
  Flush();
  if (sink_) sink_->MouseMove(PointCoord(x), PointCoord(y), heldButton());
}

void PlatformInputTranslator::MouseButton(int glfwButton, int action, double x, double y) {
  Flush();
  const int button = ButtonCode(glfwButton);
  const int px = PointCoord(x), py = PointCoord(y);
  if (action == GLFW_PRESS) {
    held_[button - 1] = true;
    if (sink_) sink_->MouseDown(button, px, py);
  } else if (action == GLFW_RELEASE) {
    held_[button - 1] = false;
    if (sink_) sink_->MouseUp(button, px, py);
  }
}

void PlatformInputTranslator::Scroll(double xOffset, double yOffset, double x, double y, int glfwMods) {
  Flush();
  const float delta = static_cast<float>(yOffset);
  if (sink_) sink_->MouseWheel(PointCoord(x), PointCoord(y), delta, PlatformKeys::ModifiersFromGlfw(glfwMods));
}

void PlatformInputTranslator::Key(int glfwKey, int action, int glfwMods) {
  // Must come before the release branch looks in downText_: when a release directly follows its
  // press, Flush is what stores the entry.
  Flush();
  if (PlatformKeys::IsModifier(glfwKey)) return;
  const unsigned long code = PlatformKeys::CodeFromGlfw(glfwKey);
  const long mods = PlatformKeys::ModifiersFromGlfw(glfwMods);
  // A repeat is held back like a press, so each one becomes a key-down with its own characters and
  // replaces the stored text.
  if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    pending_.active = true;
    pending_.code = code;
    pending_.mods = mods;
    pending_.chars.clear();
  } else if (action == GLFW_RELEASE) {
    auto it = downText_.find(code);
    std::u32string chars;
    if (it != downText_.end()) {
      chars = it->second;
      downText_.erase(it);
    }
    // For Shift+A with Shift let go first, the release reports no modifiers, but the stored mask
    // still holds vKM_SHIFT and is used. Without a stored press the release's own mask stands and
    // the text is empty.
    long upMods = mods;
    auto m = downMods_.find(code);
    if (m != downMods_.end()) {
      upMods = m->second;
      downMods_.erase(m);
    }
    deliverKey(false, code, chars, upMods);
  }
}

// Does not flush, since the character belongs to the waiting key. The path without a waiting key
// leaves nothing in downText_ or downMods_.
void PlatformInputTranslator::Char(unsigned int codepoint) {
  if (pending_.active) {
    // Only the first four are delivered, but every character decides whether
    // the text has an 8-bit form; the bound only guards against a runaway
    // input method.
    if (pending_.chars.size() < 32) pending_.chars.push_back(static_cast<char32_t>(codepoint));
    return;
  }
  // A character without a key press of its own (an input method): a key-down
  // of an unknown key carrying it.
  deliverKey(true, PlatformKeys::kUnknown, std::u32string(1, static_cast<char32_t>(codepoint)), 0);
}

void PlatformInputTranslator::Flush() {
  if (!pending_.active) return;
  pending_.active = false;
  // Stored even while no sink is set, so a sink attached between press and release still gets a
  // complete key-up.
  downText_[pending_.code] = pending_.chars;
  downMods_[pending_.code] = pending_.mods;
  deliverKey(true, pending_.code, pending_.chars, pending_.mods);
}

void PlatformInputTranslator::deliverKey(bool down, unsigned long code, const std::u32string& chars, long mods) {
  if (!sink_) return;
  char text[5];
  wchar_t wide[5];
  PlatformKeys::EncodeKeyText(chars.data(), chars.size(), text, wide);
  if (down)
    sink_->KeyDown(code, text, wide, mods);
  else
    sink_->KeyUp(code, text, wide, mods);
}
