// HXFuncObj: the second base of every control element that draws from the
// element atlas. It loads the atlas on first use and right-aligns the
// element's picture inside its list row.
#pragma once

class GLWindow;

class HXFuncObj {
 public:
  // Loads the atlas when it is not loaded yet; true when it is loaded.
  static bool Init();
  // Same, then places `window` at the right end of its parent, centred
  // vertically (its own size stands in for a missing parent).
  static bool Init(GLWindow* window);
};
