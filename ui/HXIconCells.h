// HXIconCells — the menu icons' pictures, each cut out of its atlas into a
// texture of its own the first time a menu shows it, and kept for the run.
// A menu of six icons then holds six small textures, not the whole atlas of
// thirty (1000 x 306 pixels, 1.2 MB at the plain density and nine times that
// at 3x) for each of its two faces; the pressed face is cut at the first
// press. Display thread (GL).
#pragma once

#include <string>
#include <vector>

namespace hxicons {

struct Cell {
  unsigned texture = 0;  // 0: the atlas or the icon is missing
  // The picture's corners in its texture, as the menu's meshes take them.
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

// Icon `index` of the atlas file `path` (icons of `iconW` x `iconH` picture
// pixels in rows, at the stage's picture density when the skin has it). When
// the atlas must be decoded for it, the icons in `alsoCut` are cut at the
// same time, so a menu decodes each atlas once.
Cell Get(const std::string& path, int index, int iconW, int iconH, const std::vector<int>& alsoCut = {});

// Deletes every texture (the GL objects' release, context current).
void Release();

}  // namespace hxicons
