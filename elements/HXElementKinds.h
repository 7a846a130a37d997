// Registers the control element classes of this layer with the list rows, so a
// row creates the element of its kind. The shell calls it once before it builds
// windows; calling it again is harmless.
#pragma once

void hx_register_elements();
