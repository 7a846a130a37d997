// Freeing a built tree. The builder guarantees that every window and menu
// has one owner and that no link leads back to an ancestor; the walk still
// uses an explicit stack so a long chain of windows cannot exhaust the stack.
#include "model/HXData.h"
#include "model/HXInterfaceParts.h"

#include <vector>

void hx_free_element_data(HXELEMENTDATA& d) {
  if (d.data) {
    for (int i = 0; i < d.data_count; ++i) delete d.data[i];
    delete[] d.data;
  }
  delete[] d.param;
  delete d.items;
  d.items = nullptr;
  d.data = nullptr;
  d.data_count = 0;
  d.param = nullptr;
  d.param_size = 0;
}

namespace {

struct Pending {
  HXMENUDESC* menu;
  HXWINDOWDESC* window;
};

void freeAll(std::vector<Pending> stack) {
  while (!stack.empty()) {
    Pending next = stack.back();
    stack.pop_back();
    if (HXWINDOWDESC* w = next.window) {
      for (int i = 0; i < w->element_count; ++i) {
        HXLISTELEMENT& e = w->elements[i];
        if (e.window) stack.push_back({nullptr, e.window});
        e.window = nullptr;
        hx_free_element_data(e.element);
      }
      delete[] w->elements;
      delete w;
    } else if (HXMENUDESC* m = next.menu) {
      for (int i = 0; i < m->icon_count; ++i) {
        HXICONDESC& icon = m->icons[i];
        if (icon.element) {
          hx_free_element_data(*icon.element);
          delete icon.element;
        }
        if (icon.submenu) stack.push_back({icon.submenu, nullptr});
        if (icon.window) stack.push_back({nullptr, icon.window});
      }
      delete[] m->icons;
      delete m;
    }
  }
}

}  // namespace

void free_window(HXWINDOWDESC* window) {
  if (window) freeAll({{nullptr, window}});
}

void free_menu(HXMENUDESC* menu) {
  if (menu) freeAll({{menu, nullptr}});
}
