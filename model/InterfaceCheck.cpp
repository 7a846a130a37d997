/*
 * Has the menu and window tree built from the XML text and turns it, together with the build
 * report, into one JSON text and a list of warning lines. hx_check_interface owns the tree: it
 * prints it through a Writer and then frees it, so the result holds only copied strings. Writer
 * works breadth first from two queues: printing a node gives each target it links to a ref and
 * queues that target for later. Text taken from the document goes through quote() before it is
 * joined to the JSON.
 */
#include "model/InterfaceCheck.h"

#include "model/HXBuildReport.h"
#include "model/HXData.h"
#include "model/HXInterface.h"
#include "model/HXText.h"

#include <cstdio>
#include <deque>
#include <unordered_map>

namespace {

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string title(const wchar_t* w) {
  return quote(hx_wide_to_utf8(w));
}

std::string hex(const unsigned char* p, int n) {
  std::string out;
  char buf[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    out += buf;
  }
  return out;
}

// The cast makes a negative color print as its 32-bit pattern: -1 gives "0xffffffff".
std::string color(int32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", static_cast<uint32_t>(c));
  return quote(buf);
}

// The two types tested first get their names here instead of from the tag lookup. A null tag must
// not be returned, because the callers build a std::string from the result.
const char* kindName(HXELEMENTTYPE t) {
  if (t == HXET_ICONCMD) return "icon command";
  if (t == HXET_RGBPRESET) return "rgb preset";
  const char* tag = hx_element_tag(t);
  return tag ? tag : "unknown";
}

// A binding whose description named no parameter binds none: null, not the
// 0 its missing attribute reads as.
std::string sidOf(const HXData* b) {
  return b->HasSid() ? std::to_string(b->GetSid()) : "null";
}
// Only the first binding decides whether null is printed; with no bindings at all the number in
// d.sid is used.
std::string sidOf(const HXELEMENTDATA& d) {
  return d.data_count > 0 && !d.data[0]->HasSid() ? "null" : std::to_string(d.sid);
}

std::string bindings(const HXELEMENTDATA& d) {
  std::string out = "[";
  for (int i = 0; i < d.data_count; ++i) {
    if (i) out += ", ";
    out += "{\"kind\": " + quote(kindName(d.data[i]->GetType())) + ", \"sid\": " + sidOf(d.data[i]) + "}";
  }
  return out + "]";
}

// The block in hex; a protected switch's password is not printed (a check's
// output ends up in bug reports): only its two flag bytes and whether it has one.
std::string param(const HXELEMENTDATA& d) {
  // Bytes 2 to 5 count as the password, and one non-zero byte among them is enough for "set". A
  // block of 2 to 5 bytes is too short to hold it and reports "none". Callers must check that
  // param is not null.
  if (d.type == HXET_PSWSWITCH && d.param_size >= 2) {
    const bool has = d.param_size >= 6 && (d.param[2] | d.param[3] | d.param[4] | d.param[5]) != 0;
    return ", \"param\": " + quote(hex(d.param, 2)) + ", \"password\": " + (has ? "\"set (not shown)\"" : "\"none\"");
  }
  return ", \"param\": " + quote(hex(d.param, d.param_size));
}

std::string items(const HXITEMLIST& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.texts.size(); ++i) out += (i ? ", " : "") + quote(hx_wide_to_utf8(list.texts[i]));
  return out + "]";
}

// Menus and windows are listed flat, in the order the main menu reaches
// them; links name the "ref" of their target, so deep or odd documents
// print without recursion and without ambiguity when iids repeat.
class Writer {
 public:
  // Only menus queue menus, so all of them are written before the first window is taken. The root
  // is queued first and becomes "m0", so the menu list is never empty, while the window list can
  // be and then prints as [].
  std::string Run(const HXMENUDESC* root) {
    queueMenu(root);
    std::string menus, windows;
    while (!m_menus.empty() || !m_windows.empty()) {
      if (!m_menus.empty()) {
        const HXMENUDESC* m = m_menus.front();
        m_menus.pop_front();
        menus += (menus.empty() ? "" : ",\n") + menu(m);
      } else {
        const HXWINDOWDESC* w = m_windows.front();
        m_windows.pop_front();
        windows += (windows.empty() ? "" : ",\n") + window(w);
      }
    }
    return "  \"menus\": [\n" + menus + "\n  ],\n  \"windows\": [" + (windows.empty() ? "" : "\n" + windows + "\n  ") +
           "]";
  }

 private:
  // m_refs holds menus and windows together, so its size less the window count is the number of
  // menus queued so far: with 2 menus and 3 windows queued, the next menu is "m2". This relies on
  // each node being queued once, and on m_windowCount growing with every window entered in m_refs.
  std::string queueMenu(const HXMENUDESC* m) {
    std::string ref = "m" + std::to_string(m_refs.size() - m_windowCount);
    m_refs[m] = ref;
    m_menus.push_back(m);
    return ref;
  }
  std::string queueWindow(const HXWINDOWDESC* w) {
    std::string ref = "w" + std::to_string(m_windowCount++);
    m_refs[w] = ref;
    m_windows.push_back(w);
    return ref;
  }

  std::string menu(const HXMENUDESC* m) {
    std::string s = "    {\"ref\": " + quote(m_refs[m]) + ", \"iid\": " + std::to_string(m->iid) +
                    ", \"pid\": " + std::to_string(m->pid) + ", \"title\": " + title(m->name) + ", \"icons\": [";
    for (int i = 0; i < m->icon_count; ++i) {
      const HXICONDESC& ic = m->icons[i];
      s += std::string(i ? "," : "") + "\n      {\"iid\": " + std::to_string(ic.iid) +
           ", \"title\": " + title(ic.name) + ", \"index\": " + std::to_string(ic.index) +
           ", \"color\": " + color(ic.color);
      if (ic.element)
        s += ", \"command\": {\"sid\": " + sidOf(*ic.element) + ", \"bindings\": " + bindings(*ic.element) + "}";
      // Queueing returns the ref at once, so the link can be printed although its target is
      // written later.
      if (ic.window) s += ", \"opens_window\": " + quote(queueWindow(ic.window));
      if (ic.submenu) s += ", \"opens_menu\": " + quote(queueMenu(ic.submenu));
      s += "}";
    }
    return s + (m->icon_count ? "\n    ]}" : "]}");
  }

  std::string window(const HXWINDOWDESC* w) {
    std::string s = "    {\"ref\": " + quote(m_refs[w]) + ", \"iid\": " + std::to_string(w->iid) +
                    ", \"pid\": " + std::to_string(w->pid) + ", \"title\": " + title(w->name);
    // The parent's ref is there only if the parent was queued earlier, as it is when the parent is
    // the window that links here.
    if (w->parent) s += ", \"parent\": " + quote(m_refs[w->parent]);
    s += ", \"rows\": [";
    for (int i = 0; i < w->element_count; ++i) {
      const HXLISTELEMENT& e = w->elements[i];
      s += std::string(i ? "," : "") + "\n      {\"iid\": " + std::to_string(e.iid) +
           ", \"kind\": " + quote(kindName(e.type)) + ", \"title\": " + title(e.name) +
           ", \"sid\": " + sidOf(e.element) + ", \"bindings\": " + bindings(e.element);
      if (e.element.param) s += param(e.element);
      if (e.element.items) s += ", \"items\": " + items(*e.element.items);
      if (e.window) s += ", \"opens_window\": " + quote(queueWindow(e.window));
      s += "}";
    }
    return s + (w->element_count ? "\n    ]}" : "]}");
  }

  std::unordered_map<const void*, std::string> m_refs;
  std::deque<const HXMENUDESC*> m_menus;
  std::deque<const HXWINDOWDESC*> m_windows;
  size_t m_windowCount = 0;
};

std::string noteLine(const HXBuildNote& n) {
  std::string where = "line " + std::to_string(n.row) + ": <" + n.tag;
  if (n.has_iid) where += " iid=" + std::to_string(n.iid);
  return where + ">: " + n.message;
}

}  // namespace

HXCheckResult hx_check_interface(const char* xml) {
  HXCheckResult r;
  HXBuildReport report;
  HXMENUDESC* root = hx_build_tree(xml, &report);
  r.has_root = root != nullptr;

  std::string json = "{\n";
  if (root) {
    json += "  \"root\": true,\n" + Writer().Run(root) + ",\n";
    // The tree can go now, since Run returned text that no longer refers to it.
    free_menu(root);
  } else {
    json += "  \"root\": false,\n  \"refusal\": " + quote(report.refusal) + ",\n";
    r.warnings.push_back("no interface: " + report.refusal);
  }
  json += "  \"warnings\": [";
  // Notes are reported whether or not a tree was built. Each goes to the JSON and to the warnings,
  // where a refusal, if there is one, comes first.
  for (size_t i = 0; i < report.notes.size(); ++i) {
    const HXBuildNote& n = report.notes[i];
    json += std::string(i ? "," : "") + "\n    {\"line\": " + std::to_string(n.row) + ", \"tag\": " + quote(n.tag) +
            (n.has_iid ? ", \"iid\": " + std::to_string(n.iid) : std::string()) + ", \"message\": " + quote(n.message) +
            "}";
    r.warnings.push_back(noteLine(n));
  }
  json += report.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
  r.json = json;
  return r;
}
