// The interface description tree: plain records built from the server's XML
// document (or "demo.xml"), linked by iid/pid, each control element carrying
// its parameter bindings (HXData) and a per-kind parameter block.
//
// Ownership: the root owns every record, array, parameter block and binding
// below it until free_menu(root). Windows and elements only point into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HXData;
class TiXmlNode;

enum HXELEMENTTYPE : int32_t {
  HXET_ICON = 1,
  HXET_WINDOW = 2,
  HXET_MENU = 3,
  HXET_ICONCMD = 4,
  HXET_SWITCH = 5,
  HXET_POWER = 6,
  HXET_PSWSWITCH = 7,
  HXET_PULSE = 8,
  HXET_SHUTTER = 9,
  HXET_THERMO = 10,
  HXET_SLIDER = 11,
  HXET_RGB = 12,
  HXET_RGBPRESET = 13,
  HXET_INFO = 14,
  HXET_CHRTHERMO = 15,
  HXET_GFXINFO = 16,
  HXET_LABELINFO = 17,
  HXET_DROPDOWN = 18,
  HXET_SCENE = 19,
  HXET_TUNER = 20,
  HXET_SEEKER = 21,
  HXET_CAMERA = 22,
};

// Title capacities in UTF-32 characters, terminator included.
enum {
  HX_ICON_NAME = 32,
  HX_MENU_NAME = 64,
  HX_WINDOW_NAME = 128,
  HX_ELEMENT_NAME = 128,
};

// Default tint and colour when an attribute is missing or unreadable.
constexpr int32_t HX_COLOR_WHITE = 0x00FFFFFF;

struct HXOBJ {
  int iid;
  int pid;
  HXELEMENTTYPE type;
};

struct HXMENUDESC;
struct HXWINDOWDESC;

// A drop-down sends the chosen item's position as one byte, so it can offer
// at most this many items.
constexpr int HX_MAX_ITEMS = 256;

// The choices of a drop-down as the description lists them. The parameter
// block joins them with ";" (its layout is kept for the tools that read it),
// which cannot tell an item holding ";" from two items: elements read this.
struct HXITEMLIST {
  std::vector<std::wstring> texts;  // in order, at most HX_MAX_ITEMS
  int described = 0;                // how many the description gave
};

struct HXELEMENTDATA {
  HXELEMENTTYPE type;
  int sid;
  HXData** data;  // owned, data_count bindings
  int data_count;
  unsigned char* param;  // owned per-kind block, or null
  int param_size;
  HXITEMLIST* items;  // owned; drop-down choices, or null for other kinds
};

struct HXICONDESC : HXOBJ {
  wchar_t name[HX_ICON_NAME];
  int index;
  int32_t color;  // 0x00RRGGBB; -1 draws untinted
  HXWINDOWDESC* window;
  HXMENUDESC* submenu;
  HXELEMENTDATA* element;  // owned; command icons only
};

struct HXMENUDESC : HXOBJ {
  wchar_t name[HX_MENU_NAME];
  HXICONDESC* icons;  // owned array
  int icon_count;
};

struct HXLISTELEMENT : HXOBJ {
  wchar_t name[HX_ELEMENT_NAME];
  HXELEMENTDATA element;
  HXWINDOWDESC* window;  // window opened from this row, or null
};

struct HXWINDOWDESC : HXOBJ {
  wchar_t name[HX_WINDOW_NAME];
  HXLISTELEMENT* elements;  // owned array
  int element_count;
  HXWINDOWDESC* parent;  // window whose row opens this one, or null
};

// The XML tag of a kind (icon, window, menu and every control element), or
// null for kinds that have no tag of their own.
const char* hx_element_tag(HXELEMENTTYPE type);

// Fills one record from one XML element. The caller has zeroed the record
// and set its type (and the embedded element's type for list elements).
// False when the node is not an element or lacks "iid" or "pid".
bool retrive_element(TiXmlNode* node, HXOBJ* record);

struct HXBuildReport;

// Parses and links a whole description (NUL-terminated UTF-8). Null when the
// text is not XML, has no "uinterface"/"main", is larger than
// HX_MAX_DESCRIPTION_SIZE or nests deeper than HX_MAX_DESCRIPTION_DEPTH.
// A report, when given, collects every object dropped or never shown.
HXMENUDESC* hx_build_tree(const char* xml, HXBuildReport* report = nullptr);

constexpr unsigned long HX_MAX_DESCRIPTION_SIZE = 64UL * 1024 * 1024;
constexpr int HX_MAX_DESCRIPTION_DEPTH = 256;

// Free a subtree with every binding, parameter block and record in it.
void free_menu(HXMENUDESC* menu);
void free_window(HXWINDOWDESC* window);
