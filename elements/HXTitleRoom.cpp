/*
 * Reserves the title's room first and fits a control into the rest: 300 left, 400 wanted, 200
 * least gives 300.
 */
#include "elements/HXTitleRoom.h"

#include <algorithm>

#include "model/HXDEF.h"
#include "gl/GLWindow.h"

int hx_title_room() {
  return 7 * HXDEF::hxwtitle_height;
}

int hx_control_width(const GLWindow* row, int wanted, int least) {
  if (!row) return wanted;
  const int room = row->GetSize().x - hx_title_room();
  return room >= wanted ? wanted : std::max(least, room);
}
