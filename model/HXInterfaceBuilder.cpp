// Building the interface tree: parse, fill one record per object, link the
// records by iid/pid, then keep what the main menu can reach.
//
// The server is outside input, so linking never trusts the document: every
// list element and icon is placed once, every window and menu gets at most
// one owner, a link back to an ancestor is cut, and whatever the main menu
// cannot reach is freed before returning. With unique iids the result is the
// plain tree the document describes.
#include "model/HXBuildReport.h"
#include "model/HXData.h"
#include "model/HXInterfaceParts.h"
#include "model/XmlDepthScan.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using IndexMap = std::unordered_map<int, int>;

// First index per key, document order.
template <typename Vec, typename Key>
IndexMap firstBy(const Vec& v, Key key) {
  IndexMap m;
  m.reserve(v.size() * 2);
  // emplace leaves an existing key alone, which is what makes the first record win: keys 5, 7, 5
  // give 5 -> 0 and 7 -> 1.
  for (size_t i = 0; i < v.size(); ++i) m.emplace(key(v[i]), static_cast<int>(i));
  return m;
}

// Returns -1 for a key that is not in the map, so callers must test the result before using it as
// an index.
int find(const IndexMap& m, int key) {
  auto it = m.find(key);
  return it == m.end() ? -1 : it->second;
}

// Collects the records with add(), then link(), walk() and dropUnreached() run once each, in that
// order. Records are copied shallowly into the tree, so after link() a binding pointer can sit
// both in these vectors and in a menu or window array. The vectors free nothing themselves; the
// place lists and the reached set decide who does.
struct Builder {
  explicit Builder(HXBuildReport* r) : report(r) {}
  HXBuildReport* report;
  HXMENUDESC* root = nullptr;

  std::vector<HXICONDESC> icons;
  // Menus and windows are allocated one by one because links hold their addresses, which must
  // survive growth of the vectors. Icons and rows are held by value, as they are copied into their
  // owner's array later.
  std::vector<HXMENUDESC*> menus;
  std::vector<HXWINDOWDESC*> windows;
  std::vector<HXLISTELEMENT> elems;
  // Source line of each record for the report, parallel to the four vectors above: push to both or
  // to neither.
  std::vector<int> iconRow, menuRow, windowRow, elemRow;
  std::vector<int> iconPlace;  // -2 not placed, -1 root, else menu index
  std::vector<int> elemPlace;  // -1 not placed, else window index

  std::unordered_set<const void*> reached, cut;
  IndexMap windowByPid, iconByIid;

  void add(TiXmlNode* node) {
    TiXmlElement* e = node->ToElement();
    if (!e) return;
    HXELEMENTTYPE type = hx_tag_type(e->Value());
    int row = e->Row();
    if (type == 0) {
      if (report) report->Add(row, e->Value(), false, 0, "ignored: unknown tag");
      return;
    }
    switch (type) {
      case HXET_ICON: {
        // Zeroed first: the filling code sets the element pointer for command icons only, and a
        // null there later means there is nothing to free.
        HXICONDESC rec{};
        rec.type = HXET_ICON;
        if (hx_retrive_element(node, &rec, report)) {
          icons.push_back(rec);
          iconRow.push_back(row);
        }
        return;
      }
      case HXET_MENU: {
        HXMENUDESC* rec = new HXMENUDESC{};
        rec->type = HXET_MENU;
        if (hx_retrive_element(node, rec, report)) {
          menus.push_back(rec);
          menuRow.push_back(row);
        } else {
          // A plain delete is enough, since filling fails only before anything has been attached
          // to the record.
          delete rec;
        }
        return;
      }
      case HXET_WINDOW: {
        HXWINDOWDESC* rec = new HXWINDOWDESC{};
        rec->type = HXET_WINDOW;
        if (hx_retrive_element(node, rec, report)) {
          windows.push_back(rec);
          windowRow.push_back(row);
        } else {
          delete rec;
        }
        return;
      }
      // Every other known tag is a control, stored as a window row. The type goes into the record
      // and its embedded element, because filling reads both.
      default: {
        HXLISTELEMENT rec{};
        rec.type = type;
        rec.element.type = type;
        if (hx_retrive_element(node, &rec, report)) {
          elems.push_back(rec);
          elemRow.push_back(row);
        }
        return;
      }
    }
  }

  // The order of steps matters. Rows are copied into their windows first, and their window links
  // are then set on the copies. Icons go the other way: their links are set in the vector first,
  // and the copies made at the end carry them along.
  void link() {
    // Rows into their window (the first window with that iid only).
    IndexMap windowByIid = firstBy(windows, [](const HXWINDOWDESC* w) { return w->iid; });
    std::vector<std::vector<int>> rows(windows.size());
    elemPlace.assign(elems.size(), -1);
    for (size_t i = 0; i < elems.size(); ++i) {
      int w = find(windowByIid, elems[i].pid);
      // The row keeps place -1, by which dropUnreached() later finds and frees it.
      if (w < 0) continue;
      rows[w].push_back(static_cast<int>(i));
      elemPlace[i] = w;
    }
    for (size_t w = 0; w < windows.size(); ++w) {
      if (rows[w].empty()) continue;
      windows[w]->element_count = static_cast<int>(rows[w].size());
      windows[w]->elements = new HXLISTELEMENT[rows[w].size()];
      // From here the window's copy owns the bindings and parameter block. The entry in elems is
      // still read for its ids but must not be freed as well.
      for (size_t k = 0; k < rows[w].size(); ++k) windows[w]->elements[k] = elems[rows[w][k]];
    }

    // Windows opened from rows and icons: the first window with that pid.
    windowByPid = firstBy(windows, [](const HXWINDOWDESC* w) { return w->pid; });
    for (HXWINDOWDESC* w : windows) {
      for (int k = 0; k < w->element_count; ++k) {
        // A window's pid names the object that opens it: a window with pid 12 opens from the row
        // or icon with iid 12. Rows sharing an iid all get the same window here, and walk() leaves
        // the link on one of them.
        int target = find(windowByPid, w->elements[k].iid);
        w->elements[k].window = target < 0 ? nullptr : windows[target];
      }
    }
    for (HXICONDESC& icon : icons) {
      int target = find(windowByPid, icon.iid);
      icon.window = target < 0 ? nullptr : windows[target];
    }
    // A menu belongs to the first icon with its pid; a later menu with
    // the same pid replaces an earlier one.
    iconByIid = firstBy(icons, [](const HXICONDESC& i) { return i.iid; });
    for (HXMENUDESC* m : menus) {
      int icon = find(iconByIid, m->pid);
      if (icon >= 0) icons[icon].submenu = m;
    }

    // Icons into their menu, each icon once; the main menu comes first.
    IndexMap menuByIid = firstBy(menus, [](const HXMENUDESC* m) { return m->iid; });
    std::vector<std::vector<int>> members(menus.size());
    std::vector<int> rootMembers;
    iconPlace.assign(icons.size(), -2);
    for (size_t i = 0; i < icons.size(); ++i) {
      // The main menu is not in the menus vector, so its iid has to be tested separately.
      if (icons[i].pid == root->iid) {
        rootMembers.push_back(static_cast<int>(i));
        iconPlace[i] = -1;
        continue;
      }
      int m = find(menuByIid, icons[i].pid);
      if (m < 0) continue;
      members[m].push_back(static_cast<int>(i));
      iconPlace[i] = m;
    }
    // The copies are final: walk() cuts links only in them. The icons vector therefore keeps the
    // links as first made, and noteMenu() relies on that.
    fillIcons(root, rootMembers);
    for (size_t m = 0; m < menus.size(); ++m) fillIcons(menus[m], members[m]);
  }

  // A menu without members keeps the null array and zero count it was created with.
  void fillIcons(HXMENUDESC* menu, const std::vector<int>& members) {
    if (members.empty()) return;
    menu->icon_count = static_cast<int>(members.size());
    menu->icons = new HXICONDESC[members.size()];
    for (size_t k = 0; k < members.size(); ++k) menu->icons[k] = icons[members[k]];
  }

  // Marks what the main menu reaches; a link to something already reached
  // (a second owner, or an ancestor) is cut.
  template <typename T>
  bool claim(T*& link) {
    if (!link) return false;
    if (!reached.insert(link).second) {
      cut.insert(link);
      link = nullptr;
      return false;
    }
    return true;
  }

  // Windows wait until the menu stack is empty, and windows never lead to menus, so every
  // reachable icon makes its claims before any row does. A window wanted by both an icon and a row
  // thus stays with the icon. Each object is pushed at most once, so circular ids cannot keep the
  // loop running.
  void walk() {
    std::vector<HXMENUDESC*> menuStack{root};
    std::vector<HXWINDOWDESC*> windowStack;
    reached.insert(root);
    while (!menuStack.empty() || !windowStack.empty()) {
      if (!menuStack.empty()) {
        HXMENUDESC* m = menuStack.back();
        menuStack.pop_back();
        for (int i = 0; i < m->icon_count; ++i) {
          HXICONDESC& icon = m->icons[i];
          if (claim(icon.submenu)) menuStack.push_back(icon.submenu);
          if (claim(icon.window)) {
            icon.window->parent = nullptr;
            windowStack.push_back(icon.window);
          }
        }
        continue;
      }
      HXWINDOWDESC* w = windowStack.back();
      windowStack.pop_back();
      for (int k = 0; k < w->element_count; ++k) {
        HXLISTELEMENT& e = w->elements[k];
        if (claim(e.window)) {
          // Set only after a successful claim, so the parent is the one window whose row still
          // links here.
          e.window->parent = w;
          windowStack.push_back(e.window);
        }
      }
    }
  }

  // Frees what is not in the tree, without following links: those lead to
  // objects that are either in the tree or freed here on their own.
  void dropUnreached() {
    for (size_t m = 0; m < menus.size(); ++m) {
      HXMENUDESC* menu = menus[m];
      if (reached.count(menu)) continue;
      if (report) noteMenu(m);
      for (int i = 0; i < menu->icon_count; ++i)
        if (HXELEMENTDATA* d = menu->icons[i].element) {
          // An icon's element is a separate allocation, so its contents go first and then the
          // element. A row's element is embedded and needs only the first step.
          hx_free_element_data(*d);
          delete d;
        }
      delete[] menu->icons;
      delete menu;
    }
    for (size_t w = 0; w < windows.size(); ++w) {
      HXWINDOWDESC* win = windows[w];
      if (reached.count(win)) continue;
      if (report) noteWindow(w);
      for (int k = 0; k < win->element_count; ++k) hx_free_element_data(win->elements[k].element);
      delete[] win->elements;
      delete win;
    }
    for (size_t i = 0; i < icons.size(); ++i) {
      // Placed icons are skipped: they are in the tree or were freed with their menu above.
      if (iconPlace[i] != -2) continue;
      if (report)
        report->Add(iconRow[i], "icon", true, icons[i].iid,
                    "never shown: pid " + std::to_string(icons[i].pid) + " matches no menu");
      if (HXELEMENTDATA* d = icons[i].element) {
        hx_free_element_data(*d);
        delete d;
      }
    }
    for (size_t i = 0; i < elems.size(); ++i) {
      if (elemPlace[i] >= 0) continue;
      if (report)
        report->Add(elemRow[i], hx_element_tag(elems[i].type), true, elems[i].iid,
                    "never shown: pid " + std::to_string(elems[i].pid) + " matches no window");
      hx_free_element_data(elems[i].element);
    }
  }

  // Searches all icons and rows, including those never shown, to tell a pid that matches nothing
  // from one whose opener is itself out of reach.
  bool anyOpener(int pid) const {
    if (iconByIid.count(pid)) return true;
    for (const HXLISTELEMENT& e : elems)
      if (e.iid == pid) return true;
    return false;
  }

  void noteWindow(size_t w) {
    const HXWINDOWDESC* win = windows[w];
    int first = find(windowByPid, win->pid);
    std::string why;
    if (cut.count(win))
      why = "never shown: it would open a second time or inside itself (shared or circular ids)";
    else if (first != static_cast<int>(w))
      why = "never shown: the window at line " + std::to_string(windowRow[first]) + " has the same pid " +
            std::to_string(win->pid) + " and opens instead";
    else if (!anyOpener(win->pid))
      why = "never shown: pid " + std::to_string(win->pid) + " matches no icon or row";
    else
      why = "never shown: only opened from objects that are never shown, or from inside itself";
    report->Add(windowRow[w], "window", true, win->iid, why);
  }

  void noteMenu(size_t m) {
    const HXMENUDESC* menu = menus[m];
    int icon = find(iconByIid, menu->pid);
    std::string why;
    if (cut.count(menu)) {
      why = "never shown: it would open a second time or inside itself (shared or circular ids)";
    } else if (icon < 0) {
      // For menus the last one with a pid wins, so the icon's link is compared rather than a
      // first-index map.
      why = "never shown: pid " + std::to_string(menu->pid) + " matches no icon";
    } else if (icons[icon].submenu != menu) {
      int later = 0;
      // Compares addresses only, since menus earlier in the list may already have been freed.
      for (size_t k = 0; k < menus.size(); ++k)
        if (menus[k] == icons[icon].submenu) later = menuRow[k];
      why = "never shown: the menu at line " + std::to_string(later) + " has the same pid " +
            std::to_string(menu->pid) + " and opens instead";
    } else {
      why = "never shown: only opened from objects that are never shown, or from inside itself";
    }
    report->Add(menuRow[m], "menu", true, menu->iid, why);
  }

  void noteDuplicateIds(int mainRow) {
    std::unordered_map<int, std::pair<std::string, int>> first;
    auto check = [&](int iid, const char* tag, int row) {
      auto ins = first.emplace(iid, std::make_pair(std::string(tag), row));
      if (!ins.second)
        report->Add(row, tag, true, iid,
                    "duplicate iid " + std::to_string(iid) + ", also used by the " + ins.first->second.first +
                        " at line " + std::to_string(ins.first->second.second));
    };
    check(root->iid, "main", mainRow);
    for (size_t i = 0; i < icons.size(); ++i) check(icons[i].iid, "icon", iconRow[i]);
    for (size_t i = 0; i < menus.size(); ++i) check(menus[i]->iid, "menu", menuRow[i]);
    for (size_t i = 0; i < windows.size(); ++i) check(windows[i]->iid, "window", windowRow[i]);
    for (size_t i = 0; i < elems.size(); ++i) check(elems[i].iid, hx_element_tag(elems[i].type), elemRow[i]);
  }
};

HXMENUDESC* refuse(HXBuildReport* report, const std::string& why) {
  if (report) report->refusal = why;
  return nullptr;
}

}  // namespace

HXMENUDESC* hx_build_tree(const char* xml, HXBuildReport* report) {
  if (!xml) return refuse(report, "no document");
  // Reads at most one byte past the limit, enough to tell a document that is too large without
  // scanning the rest.
  size_t size = strnlen(xml, HX_MAX_DESCRIPTION_SIZE + 1);
  if (size > HX_MAX_DESCRIPTION_SIZE) return refuse(report, "the document is larger than 64 MiB");
  // Must come before parsing, because TinyXML recurses for each nesting level and deep input could
  // exhaust the stack.
  if (XmlNestingDepth(xml, size, HX_MAX_DESCRIPTION_DEPTH) > HX_MAX_DESCRIPTION_DEPTH)
    return refuse(report, "the document nests deeper than " + std::to_string(HX_MAX_DESCRIPTION_DEPTH) + " levels");

  // The parser may step up to three bytes past a truncated UTF-8 sequence
  // at the very end: give it zeros to land on.
  std::string padded(xml, size);
  padded.append(4, '\0');
  TiXmlDocument doc;
  doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error())
    return refuse(report,
                  std::string("not XML: ") + doc.ErrorDesc() + " (line " + std::to_string(doc.ErrorRow()) + ")");
  TiXmlElement* ui = doc.FirstChildElement("uinterface");
  if (!ui) return refuse(report, "no \"uinterface\" element");
  TiXmlElement* main = ui->FirstChildElement("main");
  if (!main) return refuse(report, "no \"main\" element inside \"uinterface\"");

  // All refusals lie above this point, so none of them has a partial tree to free.
  Builder b(report);
  b.root = new HXMENUDESC{};
  b.root->type = HXET_MENU;
  const char* iid = main->Attribute("iid");  // missing: 0, like every number
  b.root->iid = hx_decimal(iid);
  // Only direct children of "main" become objects; add() skips comments and text.
  for (TiXmlNode* node = main->FirstChild(); node; node = node->NextSibling()) b.add(node);
  b.link();
  b.walk();
  // Must run before dropUnreached(), since it reads the iid of every menu and window, including
  // those about to be freed.
  if (report) b.noteDuplicateIds(main->Row());
  b.dropUnreached();
  // The caller now owns the whole tree and releases it with free_menu().
  return b.root;
}
