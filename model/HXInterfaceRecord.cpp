// One record from one XML element: ids, title, bindings, per-kind parameters.
#include "model/HXBuildReport.h"
#include "model/HXData.h"
#include "model/HXInterfaceParts.h"
#include "model/HXText.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct TagKind {
  const char* tag;
  HXELEMENTTYPE type;
};

const TagKind kTags[] = {
    {"icon", HXET_ICON},           {"window", HXET_WINDOW},   {"menu", HXET_MENU},
    {"switch", HXET_SWITCH},       {"power", HXET_POWER},     {"pswswitch", HXET_PSWSWITCH},
    {"pulse", HXET_PULSE},         {"shutter", HXET_SHUTTER}, {"thermo", HXET_THERMO},
    {"slider", HXET_SLIDER},       {"rgb", HXET_RGB},         {"info", HXET_INFO},
    {"chrthermo", HXET_CHRTHERMO}, {"gfxinfo", HXET_GFXINFO}, {"labelinfo", HXET_LABELINFO},
    {"dropdown", HXET_DROPDOWN},   {"scene", HXET_SCENE},     {"tuner", HXET_TUNER},
    {"seeker", HXET_SEEKER},       {"camera", HXET_CAMERA},
};

// Decimal like atoi (blanks, sign, digits up to the first other character;
// none gives 0), but clamped instead of overflowing.
int decimal(const char* text) {
  if (!text) return 0;
  errno = 0;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int attrInt(const TiXmlElement* e, const char* name) {
  return decimal(e->Attribute(name));
}

}  // namespace

int hx_decimal(const char* text) {
  return decimal(text);
}

namespace {

// One hexadecimal number into 32 bits; white when none can be read.
int32_t attrColor(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  if (!v) return HX_COLOR_WHITE;
  char* endp = nullptr;
  unsigned long long u = std::strtoull(v, &endp, 16);
  if (endp == v) return HX_COLOR_WHITE;
  return static_cast<int32_t>(static_cast<uint32_t>(u));
}

const char* textOf(const TiXmlElement* e) {
  const char* t = e ? e->GetText() : nullptr;
  return t ? t : "";
}

const char* childText(const TiXmlElement* e, const char* child) {
  return textOf(e->FirstChildElement(child));
}

// The title is kept only when it is valid UTF-8 and fits its field.
void setTitle(wchar_t* field, int capacity, const char* utf8, const TiXmlElement* e, const HXOBJ* rec,
              HXBuildReport* report) {
  field[0] = 0;
  std::wstring w;
  if (!hx_utf8_to_wide(utf8, std::strlen(utf8), w)) {
    if (report) report->Add(e->Row(), e->Value(), true, rec->iid, "title left empty: not valid UTF-8");
    return;
  }
  if (static_cast<int>(w.size()) > capacity - 1) {
    if (report)
      report->Add(e->Row(), e->Value(), true, rec->iid,
                  "title left empty: " + std::to_string(w.size()) + " characters, the field holds " +
                      std::to_string(capacity - 1));
    return;
  }
  std::memcpy(field, w.data(), w.size() * sizeof(wchar_t));
  field[w.size()] = 0;
}

class Block {
 public:
  void u8(unsigned v) { m_bytes.push_back(static_cast<unsigned char>(v & 0xFF)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(v >> (8 * i));
  }
  void f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  }
  // UTF-32 characters, little-endian; a text that is not UTF-8 is kept
  // with replacement characters so the positions of later texts hold.
  void text(const char* utf8) {
    for (wchar_t c : hx_utf8_to_wide_lenient(utf8 ? utf8 : "")) u32(static_cast<uint32_t>(c));
  }
  void store(HXELEMENTDATA& d) const {
    d.param_size = static_cast<int>(m_bytes.size());
    d.param = new unsigned char[m_bytes.size()];
    std::memcpy(d.param, m_bytes.data(), m_bytes.size());
  }

 private:
  std::vector<unsigned char> m_bytes;
};

// A binding on the parameter named by attribute `name`. Without the attribute
// the binding is inert (it would otherwise read and write parameter 0), and
// the report says so.
HXData* namedBinding(const TiXmlElement* e, HXELEMENTTYPE type, const char* name, const HXOBJ* rec,
                     HXBuildReport* report) {
  const bool has = e->Attribute(name) != nullptr;
  if (!has && report)
    report->Add(e->Row(), e->Value(), true, rec->iid,
                std::string("no \"") + name + "\" attribute: the element is unbound and sends nothing");
  return new HXData(type, attrInt(e, name), has);
}

// The presets every lamp shares: parameters 10001 to 10012.
constexpr int kRGBPresets = 12;

// The lamp's own switch. Without an <onoff> child it has sid -1 and the lamp
// switches its colour; an <onoff> that names no parameter leaves the switch
// doing nothing at all (sid 0, inert), and the report says so.
HXData* onoffBinding(const TiXmlElement* onoff, const HXOBJ* rec, HXBuildReport* report) {
  if (!onoff) return new HXData(HXET_SWITCH, -1, false);
  if (onoff->Attribute("sid")) return new HXData(HXET_SWITCH, attrInt(onoff, "sid"));
  if (report)
    report->Add(onoff->Row(), onoff->Value(), true, rec->iid,
                "no \"sid\" attribute: the lamp's switch is unbound and does nothing");
  return new HXData(HXET_SWITCH, 0, false);
}

void fillParam(const TiXmlElement* e, HXELEMENTDATA& d) {
  Block b;
  switch (d.type) {
    case HXET_SWITCH:
    case HXET_POWER:
    case HXET_PULSE:
      b.u8(static_cast<unsigned>(attrInt(e, "rev")));
      break;
    case HXET_PSWSWITCH: {
      unsigned rev = static_cast<unsigned>(attrInt(e, "rev"));
      b.u8(rev);
      b.u8(rev);
      b.text(e->Attribute("psw"));
      b.u32(0);
      break;
    }
    case HXET_THERMO:
      if (!e->Attribute("step")) return;
      b.f32(std::strtof(e->Attribute("step"), nullptr));
      break;
    case HXET_GFXINFO:
      b.u32(static_cast<uint32_t>(attrColor(e, "color0")));
      b.u32(static_cast<uint32_t>(attrColor(e, "color1")));
      break;
    case HXET_LABELINFO:
      b.u32(static_cast<uint32_t>(attrColor(e, "color0")));
      b.u32(static_cast<uint32_t>(attrColor(e, "color1")));
      b.text(e->Attribute("text0"));
      b.u32(0);
      b.text(e->Attribute("text1"));
      b.u32(0);
      break;
    case HXET_DROPDOWN: {
      // Without items the block is the "ronly" value and the closing zero.
      b.u32(static_cast<uint32_t>(attrInt(e, "ronly")));
      const TiXmlElement* params = e->FirstChildElement("parameters");
      const TiXmlElement* item = params ? params->FirstChildElement("item") : nullptr;
      for (; item; item = item->NextSiblingElement()) {
        const char* t = item->GetText();
        if (!t || !*t) continue;
        b.text(t);
        b.u32(';');
      }
      b.u32(0);
      break;
    }
    case HXET_SCENE: {
      if (!e->Attribute("color")) return;
      uint32_t c = static_cast<uint32_t>(attrColor(e, "color"));
      b.u8(c);
      b.u8(c >> 8);
      b.u8(c >> 16);
      b.u8(255);
      break;
    }
    default:
      return;
  }
  b.store(d);
}

// The same choices the block lists, kept apart so that an item holding ";"
// stays one item; beyond HX_MAX_ITEMS an index no longer fits its byte.
void fillItems(const TiXmlElement* e, HXLISTELEMENT* rec, HXBuildReport* report) {
  HXITEMLIST* list = new HXITEMLIST();
  const TiXmlElement* params = e->FirstChildElement("parameters");
  const TiXmlElement* item = params ? params->FirstChildElement("item") : nullptr;
  for (; item; item = item->NextSiblingElement()) {
    const char* t = item->GetText();
    if (!t || !*t) continue;
    ++list->described;
    if (list->texts.size() < static_cast<size_t>(HX_MAX_ITEMS)) list->texts.push_back(hx_utf8_to_wide_lenient(t));
  }
  if (list->described > HX_MAX_ITEMS && report)
    report->Add(e->Row(), e->Value(), true, rec->iid,
                "offers only the first " + std::to_string(HX_MAX_ITEMS) + " of " + std::to_string(list->described) +
                    " items: the chosen position is sent as one byte");
  rec->element.items = list;
}

void fillListElement(const TiXmlElement* e, HXLISTELEMENT* rec, HXBuildReport* report) {
  HXELEMENTDATA& d = rec->element;
  const HXELEMENTTYPE t = rec->type;
  bool nameChild = t == HXET_THERMO || t == HXET_RGB || t == HXET_CHRTHERMO || t == HXET_DROPDOWN;
  setTitle(rec->name, HX_ELEMENT_NAME, nameChild ? childText(e, "name") : textOf(e), e, rec, report);
  if (t == HXET_SEEKER) {
    d.sid = attrInt(e, "sid1");
    d.data_count = 2;
    d.data = new HXData*[2];
    d.data[0] = namedBinding(e, t, "sid1", rec, report);
    d.data[1] = namedBinding(e, t, "sid2", rec, report);
  } else if (t == HXET_RGB) {
    d.sid = attrInt(e, "sid");
    const TiXmlElement* onoff = e->FirstChildElement("onoff");
    d.data_count = 2 + kRGBPresets;
    d.data = new HXData*[d.data_count];
    d.data[0] = namedBinding(e, HXET_RGB, "sid", rec, report);
    d.data[1] = onoffBinding(onoff, rec, report);
    for (int i = 0; i < kRGBPresets; ++i) d.data[2 + i] = new HXData(HXET_RGBPRESET, 10001 + i);
  } else {
    d.sid = attrInt(e, "sid");
    d.data_count = 1;
    d.data = new HXData*[1];
    d.data[0] = namedBinding(e, t, "sid", rec, report);
  }
  fillParam(e, d);
  if (t == HXET_DROPDOWN) fillItems(e, rec, report);
}

void fillIcon(const TiXmlElement* e, HXICONDESC* rec, HXBuildReport* report) {
  rec->index = attrInt(e, "index");
  rec->color = attrColor(e, "color");
  int mode = attrInt(e, "mode");
  if (mode == 0) {
    setTitle(rec->name, HX_ICON_NAME, textOf(e), e, rec, report);
  } else if (mode == 1) {
    setTitle(rec->name, HX_ICON_NAME, childText(e, "name"), e, rec, report);
    HXELEMENTDATA* d = new HXELEMENTDATA{};
    d->type = HXET_ICONCMD;
    d->sid = attrInt(e, "sid");
    d->data_count = 1;
    d->data = new HXData*[1];
    d->data[0] = namedBinding(e, HXET_ICONCMD, "sid", rec, report);
    rec->element = d;
  }
}

}  // namespace

const char* hx_element_tag(HXELEMENTTYPE type) {
  for (const TagKind& k : kTags)
    if (k.type == type) return k.tag;
  return nullptr;
}

bool hx_retrive_element(TiXmlNode* node, HXOBJ* record, HXBuildReport* report) {
  TiXmlElement* e = node ? node->ToElement() : nullptr;
  if (!e || !record) return false;
  const char* iid = e->Attribute("iid");
  const char* pid = e->Attribute("pid");
  if (!iid || !pid) {
    if (report)
      report->Add(e->Row(), e->Value(), iid != nullptr, decimal(iid),
                  std::string("dropped: no \"") + (iid ? "pid" : "iid") + "\" attribute");
    return false;
  }
  record->iid = decimal(iid);
  record->pid = decimal(pid);
  switch (record->type) {
    case HXET_ICON:
      fillIcon(e, static_cast<HXICONDESC*>(record), report);
      break;
    case HXET_MENU: {
      auto* m = static_cast<HXMENUDESC*>(record);
      setTitle(m->name, HX_MENU_NAME, textOf(e), e, record, report);
      break;
    }
    case HXET_WINDOW: {
      auto* w = static_cast<HXWINDOWDESC*>(record);
      setTitle(w->name, HX_WINDOW_NAME, textOf(e), e, record, report);
      break;
    }
    default:
      // Only the kinds with a tag of their own are objects of the document.
      if (!hx_element_tag(record->type)) return false;
      fillListElement(e, static_cast<HXLISTELEMENT*>(record), report);
      break;
  }
  return true;
}

bool retrive_element(TiXmlNode* node, HXOBJ* record) {
  return hx_retrive_element(node, record, nullptr);
}

HXELEMENTTYPE hx_tag_type(const char* tag) {
  for (const TagKind& k : kTags)
    if (std::strcmp(k.tag, tag) == 0) return k.type;
  return static_cast<HXELEMENTTYPE>(0);
}
