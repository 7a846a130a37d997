// Right-aligned element texts: the information elements end their text 6
// pixels from their right edge.
#pragma once

#include <string>

#include "gl/GLText.h"
#include "gl/GLWindow.h"

// The widest text that ends 6 pixels from the right edge of `w` and starts 6
// pixels from its left one.
inline int hx_text_room(const GLWindow& w) {
  return w.GetSize().x - 12;
}

// The x (scene units) at which `text` is centred so that it ends 6 pixels from
// the right edge of `w`; 0 for an empty text or a window without size.
inline float hx_right_text_x(GLText& font, const std::wstring& text, const GLWindow& w) {
  const BiInt s = w.GetSize();
  if (text.empty() || s.x <= 0) return 0.0f;
  const float a = w.GetAspect();
  const float width = static_cast<float>(font.GetStringSize(text.c_str()));
  return a - (width + 12.0f) * a / static_cast<float>(s.x);
}
