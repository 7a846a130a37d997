// AccessActions — what an assistive technology's action or value change does,
// on the display thread: the same gesture or step a user's pointer or keys
// would make, so the element sends exactly what it sends for them.
#pragma once

#include <cstdint>

#include "access/AccessTree.h"

class GLWindow;

namespace a11y {

// Acts on window w (the node's element) as `act` with `part` says, or sets
// its value (setValue). False when the window cannot do it now. Display
// thread, window lock held.
bool Perform(GLWindow* w, Act act, int part, bool setValue, double value);

}  // namespace a11y
