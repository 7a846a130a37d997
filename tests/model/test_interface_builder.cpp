/*
 * Checks how an XML description becomes a tree of menus, icons, windows and rows, and how that
 * tree is freed. The objects stand side by side in the description and are linked by number: the
 * pid of one names the iid of the object that holds or opens it. Most tests wrap a fragment with
 * BuildTree and then walk the result from the main menu down, comparing titles, bindings and
 * parameter blocks. The later ones feed in shared numbers, circles, very long chains and oversized
 * or deeply nested text, where the builder must cut a link or refuse the document. The last test
 * calls the routine that fills a single record directly.
 */
#include "model/HXInterface.h"
#include "model/HXBuildReport.h"

#include "InterfaceFixture.h"

#include <tinyxml.h>

#include <algorithm>

#include <cstring>

namespace {

// Follows the pointers without checking them, so the tree must have an icon with a window and at
// least one row, which is the shape withWindow gives. The reference is valid for as long as the
// tree lives.
const HXLISTELEMENT& only(const Tree& t) {
  // main menu -> first icon -> its window -> first row
  return t->icons[0].window->elements[0];
}

// Puts icon 10 on the main menu and lets it open window 20, so a row needs pid 20 to appear in it.
std::string withWindow(const std::string& row) {
  return "<icon iid=\"10\" pid=\"1\">Room</icon><window iid=\"20\" pid=\"10\">W</window>" + row;
}

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble. b
// must hold at least four bytes, so the caller checks the size first.
float asFloat(const std::vector<unsigned char>& b) {
  float f;
  std::memcpy(&f, b.data(), 4);
  return f;
}

}  // namespace

using InterfaceBuild = BindingBalance;

TEST_F(InterfaceBuild, LinksIconsMenusWindowsAndRows) {
  Tree t = BuildTree(
      // the window comes before the icon that opens it
      "<window iid=\"20\" pid=\"10\">Living</window>"
      "<icon iid=\"10\" pid=\"1\" index=\"3\" color=\"ff8000\">Home</icon>"
      "<icon iid=\"11\" pid=\"1\">More</icon>"
      "<menu iid=\"30\" pid=\"11\">Sub</menu>"
      "<icon iid=\"31\" pid=\"30\">Inner</icon>"
      "<switch iid=\"40\" pid=\"20\" sid=\"100\">Lamp</switch>"
      "<info iid=\"41\" pid=\"20\" sid=\"101\">Temp</info>"
      "<window iid=\"50\" pid=\"41\">Detail</window>");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->type, HXET_MENU);
  EXPECT_EQ(t->iid, 1);
  ASSERT_EQ(t->icon_count, 2);
  const HXICONDESC& home = t->icons[0];
  EXPECT_EQ(Title(home.name), L"Home");
  EXPECT_EQ(home.index, 3);
  // The colour is read as hexadecimal RRGGBB and the top byte stays 0. An icon without a colour
  // gets white, as the second icon shows.
  EXPECT_EQ(home.color, 0x00FF8000);
  ASSERT_NE(home.window, nullptr);
  EXPECT_EQ(Title(home.window->name), L"Living");
  // parent names the window that holds the opening row. A window opened from an icon has none,
  // while "Detail" below points back to "Living".
  EXPECT_EQ(home.window->parent, nullptr);
  ASSERT_EQ(home.window->element_count, 2);
  const HXLISTELEMENT& lamp = home.window->elements[0];
  EXPECT_EQ(lamp.type, HXET_SWITCH);
  // The type is stored twice, in the row and in its element data, and the two must agree.
  EXPECT_EQ(lamp.element.type, HXET_SWITCH);
  EXPECT_EQ(lamp.element.sid, 100);
  ASSERT_EQ(lamp.element.data_count, 1);
  EXPECT_EQ(lamp.element.data[0]->GetSid(), 100);
  EXPECT_EQ(lamp.element.data[0]->GetType(), HXET_SWITCH);
  const HXLISTELEMENT& temp = home.window->elements[1];
  ASSERT_NE(temp.window, nullptr);
  EXPECT_EQ(Title(temp.window->name), L"Detail");
  EXPECT_EQ(temp.window->parent, home.window);
  // A window without rows has a null array, not an empty one, so code must go by element_count
  // before it touches elements.
  EXPECT_EQ(temp.window->elements, nullptr);

  const HXICONDESC& more = t->icons[1];
  EXPECT_EQ(more.window, nullptr);
  ASSERT_NE(more.submenu, nullptr);
  EXPECT_EQ(Title(more.submenu->name), L"Sub");
  ASSERT_EQ(more.submenu->icon_count, 1);
  EXPECT_EQ(Title(more.submenu->icons[0].name), L"Inner");
  EXPECT_EQ(more.color, HX_COLOR_WHITE);
}

TEST_F(InterfaceBuild, EdgeCasesOfLinking) {
  // Two windows with the same pid: only the first opens.
  Tree t = BuildTree(withWindow("<window iid=\"21\" pid=\"10\">Second</window>"));
  ASSERT_TRUE(t);
  EXPECT_EQ(Title(t->icons[0].window->name), L"W");

  // An object whose pid matches nothing is never shown, the rest is built.
  t =
      BuildTree(withWindow("<switch iid=\"40\" pid=\"99\" sid=\"1\">Lost</switch>"
                           "<icon iid=\"12\" pid=\"77\">Lost</icon>"));
  ASSERT_TRUE(t);
  // Icon 12 names a parent that does not exist, so just icon 10 is counted.
  EXPECT_EQ(t->icon_count, 1);
  EXPECT_EQ(t->icons[0].window->element_count, 0);

  // Objects without iid or pid and unknown tags are dropped.
  t =
      BuildTree(withWindow("<switch pid=\"20\">a</switch><switch iid=\"41\">b</switch>"
                           "<lamp iid=\"42\" pid=\"20\"/><Switch iid=\"43\" pid=\"20\"/>"
                           "<!-- note --><pulse iid=\"44\" pid=\"20\">c</pulse>"));
  ASSERT_TRUE(t);
  // Of the five objects the pulse alone remains: one has no iid, one no pid, "lamp" is unknown,
  // and "Switch" fails because tag names are case-sensitive.
  ASSERT_EQ(t->icons[0].window->element_count, 1);
  EXPECT_EQ(t->icons[0].window->elements[0].type, HXET_PULSE);
}

TEST_F(InterfaceBuild, NoRootForBrokenDocuments) {
  const char* docs[] = {
      "<uinterface></uinterface>",
      "<uinterface/>",
      "<other><main iid=\"1\"/></other>",
      "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">x</icon></uinterface>",
      "not xml at all",
      "",
  };
  // These are whole documents, so they go to hx_build_tree directly. They cover a missing main
  // element, a wrong root, a main that is not closed, and text that is no XML.
  for (const char* d : docs) EXPECT_EQ(hx_build_tree(d), nullptr) << d;
  EXPECT_EQ(hx_build_tree(nullptr), nullptr);
}

TEST_F(InterfaceBuild, TitlesAndNumbers) {
  // The strings sit on both sides of the limits: an icon title holds up to 31 characters and a
  // window title up to 127. One more gives an empty title, not a shortened one.
  std::string i31(31, 'i'), i32(32, 'i'), w127(127, 'w'), w128(128, 'w');
  Tree t = BuildTree("<icon iid=\"10\" pid=\"1\">" + i31 +
                     "</icon>"
                     "<icon iid=\"11\" pid=\"1\">" +
                     i32 +
                     "</icon>"
                     "<icon iid=\"12\" pid=\"1\">bad \xc3\x28 utf8</icon>"
                     "<icon iid=\"13\" pid=\"1\">\xe2\x82\xac caf\xc3\xa9</icon>"
                     "<icon iid=\"14\" pid=\"1\" index=\"x7\" color=\"zz\">n</icon>"
                     "<icon iid=\" +15junk\" pid=\"1\" color=\"-1\">n</icon>"
                     "<window iid=\"20\" pid=\"10\">" +
                     w127 +
                     "</window>"
                     "<window iid=\"21\" pid=\"11\">" +
                     w128 + "</window>");
  ASSERT_TRUE(t);
  // A title that cannot be used does not cost the icon its place, so all six are present.
  ASSERT_EQ(t->icon_count, 6);
  EXPECT_EQ(Title(t->icons[0].name), std::wstring(31, L'i'));
  EXPECT_EQ(Title(t->icons[1].name), L"");  // too long: empty, icon still built
  // \xc3 announces a two-byte character, but \x28 is not a valid second byte, and the whole title
  // is dropped.
  EXPECT_EQ(Title(t->icons[2].name), L"");  // not UTF-8: empty
  EXPECT_EQ(Title(t->icons[3].name), L"\u20ac caf\u00e9");
  // Text that is no number falls back to the default: 0 for the index, white for the colour.
  EXPECT_EQ(t->icons[4].index, 0);
  EXPECT_EQ(t->icons[4].color, HX_COLOR_WHITE);
  // Numbers are read leniently: leading blanks and a plus sign are accepted, and reading stops at
  // the first character that is not a digit, so " +15junk" is 15.
  EXPECT_EQ(t->icons[5].iid, 15);
  EXPECT_EQ(t->icons[5].color, -1);
  EXPECT_EQ(Title(t->icons[0].window->name), std::wstring(127, L'w'));
  EXPECT_EQ(Title(t->icons[1].window->name), L"");
}

TEST_F(InterfaceBuild, IconModes) {
  Tree t = BuildTree(
      "<icon iid=\"10\" pid=\"1\" mode=\"1\" sid=\"500\"><name>All off</name></icon>"
      "<icon iid=\"11\" pid=\"1\" mode=\"2\">Hidden title</icon>"
      "<window iid=\"20\" pid=\"11\">W</window>"
      "<icon iid=\"12\" pid=\"1\" mode=\"0\">Plain</icon>");
  ASSERT_TRUE(t);
  // Mode 1 makes the icon a command: its title comes from the name child, and it gets an element
  // of its own with one binding to the sid.
  const HXICONDESC& cmd = t->icons[0];
  EXPECT_EQ(Title(cmd.name), L"All off");
  ASSERT_NE(cmd.element, nullptr);
  EXPECT_EQ(cmd.element->type, HXET_ICONCMD);
  EXPECT_EQ(cmd.element->sid, 500);
  ASSERT_EQ(cmd.element->data_count, 1);
  EXPECT_EQ(cmd.element->data[0]->GetType(), HXET_ICONCMD);
  EXPECT_EQ(cmd.element->data[0]->GetSid(), 500);

  // Mode 2 leaves the title empty although the description has one. The icon still opens its
  // window like a plain one.
  const HXICONDESC& two = t->icons[1];
  EXPECT_EQ(Title(two.name), L"");
  EXPECT_EQ(two.element, nullptr);
  ASSERT_NE(two.window, nullptr);
  EXPECT_EQ(Title(t->icons[2].name), L"Plain");
}

TEST_F(InterfaceBuild, BindingsPerKind) {
  struct Case {
    const char* row;
    HXELEMENTTYPE type;
    int sid;
    std::vector<int> sids;
  };
  // A seeker binds sid1 and sid2, takes its own sid from sid1 and ignores a plain "sid". An rgb
  // row has 14 bindings: the colour, the on/off switch, then twelve presets from 10001 to 10012.
  // The switch reads -1 without an onoff child and 0 if that child has no sid; the first onoff
  // counts, so sid 9 in the second is not used.
  const Case cases[] = {
      {"<seeker iid=\"40\" pid=\"20\" sid2=\"8\">S</seeker>", HXET_SEEKER, 0, {0, 8}},
      {"<seeker iid=\"40\" pid=\"20\" sid1=\"7\" sid2=\"8\" sid=\"9\">S</seeker>", HXET_SEEKER, 7, {7, 8}},
      {"<rgb iid=\"40\" pid=\"20\" sid=\"5\"><name>L</name></rgb>",
       HXET_RGB,
       5,
       {5, -1, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012}},
      {"<rgb iid=\"40\" pid=\"20\" sid=\"5\"><onoff/><onoff sid=\"9\"/></rgb>",
       HXET_RGB,
       5,
       {5, 0, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012}},
      {"<rgb iid=\"40\" pid=\"20\" sid=\"5\"><onoff sid=\"6\"/></rgb>",
       HXET_RGB,
       5,
       {5, 6, 10001, 10002, 10003, 10004, 10005, 10006, 10007, 10008, 10009, 10010, 10011, 10012}},
      {"<camera iid=\"40\" pid=\"20\">C</camera>", HXET_CAMERA, 0, {0}},
      {"<chrthermo iid=\"40\" pid=\"20\" sid=\"-3\"/>", HXET_CHRTHERMO, -3, {-3}},
  };
  for (const Case& c : cases) {
    Tree t = BuildTree(withWindow(c.row));
    ASSERT_TRUE(t) << c.row;
    const HXELEMENTDATA& d = only(t).element;
    EXPECT_EQ(d.type, c.type) << c.row;
    EXPECT_EQ(d.sid, c.sid) << c.row;
    // Checked with ASSERT because the loop below indexes data by the expected count.
    ASSERT_EQ(d.data_count, static_cast<int>(c.sids.size())) << c.row;
    for (size_t i = 0; i < c.sids.size(); ++i) EXPECT_EQ(d.data[i]->GetSid(), c.sids[i]) << c.row;
    if (c.type == HXET_RGB) {
      EXPECT_EQ(d.data[1]->GetType(), HXET_SWITCH);
      EXPECT_EQ(d.data[2]->GetType(), HXET_RGBPRESET);
    }
  }
}

// A missing "sid" (or "sid1"/"sid2") reads as 0, but its binding is inert: it
// would otherwise write parameter 0 of the house.
TEST_F(InterfaceBuild, BindingsWithoutTheirSidAreInert) {
  struct Case {
    const char* row;
    std::vector<bool> hasSid;
  };
  // HasSid separates a sid written as 0, which is a real parameter, from one that is absent and
  // merely reads as 0. In an rgb row the colour, the switch and the presets are judged separately:
  // without a sid of its own the colour is inert, while the switch with sid 6 and the presets
  // still work.
  const Case cases[] = {
      {"<slider iid=\"40\" pid=\"20\">S</slider>", {false}},
      {"<slider iid=\"40\" pid=\"20\" sid=\"0\">S</slider>", {true}},
      {"<seeker iid=\"40\" pid=\"20\" sid2=\"8\">S</seeker>", {false, true}},
      {"<seeker iid=\"40\" pid=\"20\" sid1=\"7\" sid=\"9\">S</seeker>", {true, false}},
      {"<thermo iid=\"40\" pid=\"20\"><name>T</name></thermo>", {false}},
      {"<rgb iid=\"40\" pid=\"20\"><name>L</name><onoff sid=\"6\"/></rgb>",
       {false, true, true, true, true, true, true, true, true, true, true, true, true, true}},
      // An on/off that names no parameter, and a lamp without one: the
      // switch binding takes nothing either way.
      {"<rgb iid=\"40\" pid=\"20\" sid=\"5\"><name>L</name><onoff/></rgb>",
       {true, false, true, true, true, true, true, true, true, true, true, true, true, true}},
      {"<rgb iid=\"40\" pid=\"20\" sid=\"5\"><name>L</name></rgb>",
       {true, false, true, true, true, true, true, true, true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    Tree t = BuildTree(withWindow(c.row));
    ASSERT_TRUE(t) << c.row;
    const HXELEMENTDATA& d = only(t).element;
    ASSERT_EQ(d.data_count, static_cast<int>(c.hasSid.size())) << c.row;
    for (size_t i = 0; i < c.hasSid.size(); ++i) EXPECT_EQ(d.data[i]->HasSid(), c.hasSid[i]) << c.row << " " << i;
  }
}

TEST_F(InterfaceBuild, ParameterBlocks) {
  using B = std::vector<unsigned char>;
  struct Case {
    const char* row;
    B block;
  };
  // Numbers and characters take four bytes each, lowest byte first. The password switch has one
  // byte for rev and one telling whether a password is given, then the text with its closing zero:
  // "ab" makes 2 + 3 × 4 = 14 bytes, no password 2 + 4 = 6. A rev of 300 keeps its low byte, 44. A
  // missing colour in gfxinfo is white. The label block holds two colours and two zero-ended
  // texts: 8 + 4 + 8 = 20 bytes. A scene colour has 0xFF as its fourth byte, where gfxinfo has 0.
  const Case cases[] = {
      {"<switch iid=\"40\" pid=\"20\" rev=\"1\">s</switch>", {1}},
      {"<power iid=\"40\" pid=\"20\" rev=\"300\">s</power>", {300 & 0xFF}},
      {"<pulse iid=\"40\" pid=\"20\">s</pulse>", {0}},
      {"<pswswitch iid=\"40\" pid=\"20\" rev=\"1\" psw=\"ab\">s</pswswitch>",
       {1, 1, 'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0, 0, 0}},
      {"<pswswitch iid=\"40\" pid=\"20\">s</pswswitch>", {0, 0, 0, 0, 0, 0}},
      {"<thermo iid=\"40\" pid=\"20\"><name>t</name></thermo>", {}},
      {"<gfxinfo iid=\"40\" pid=\"20\" color0=\"ff0000\">g</gfxinfo>", {0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}},
      {"<labelinfo iid=\"40\" pid=\"20\" color0=\"1\" color1=\"2\" text1=\"\xc3\xa9\">l</labelinfo>",
       {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xE9, 0, 0, 0, 0, 0, 0, 0}},
      // items A and BC: ronly, A ;, B C ;, zero = 28 bytes; other elements
      // after the first item count, empty ones do not, a second list is ignored
      {"<dropdown iid=\"40\" pid=\"20\" ronly=\"1\"><name>d</name><parameters>"
       "<junk>no</junk><item>A</item><item/><other>BC</other></parameters>"
       "<parameters><item>Z</item></parameters></dropdown>",
       {1, 0, 0, 0, 'A', 0, 0, 0, ';', 0, 0, 0, 'B', 0, 0, 0, 'C', 0, 0, 0, ';', 0, 0, 0, 0, 0, 0, 0}},
      {"<dropdown iid=\"40\" pid=\"20\" ronly=\"2\"/>", {2, 0, 0, 0, 0, 0, 0, 0}},
      {"<scene iid=\"40\" pid=\"20\" color=\"ff8000\">s</scene>", {0x00, 0x80, 0xFF, 0xFF}},
      {"<scene iid=\"40\" pid=\"20\">s</scene>", {}},
      {"<shutter iid=\"40\" pid=\"20\" rev=\"1\">s</shutter>", {}},
  };
  for (const Case& c : cases) {
    Tree t = BuildTree(withWindow(c.row));
    ASSERT_TRUE(t) << c.row;
    EXPECT_EQ(Param(only(t).element), c.block) << c.row;
    // param_size is compared on its own because readers of the raw block depend on it to know
    // where the block ends.
    EXPECT_EQ(only(t).element.param_size, static_cast<int>(c.block.size())) << c.row;
  }

  Tree t = BuildTree(withWindow("<thermo iid=\"40\" pid=\"20\" step=\"0.5\"><name>Hall</name></thermo>"));
  ASSERT_TRUE(t);
  // The step is stored as one float. The size must be right before asFloat reads four bytes.
  ASSERT_EQ(only(t).element.param_size, 4);
  EXPECT_EQ(asFloat(Param(only(t).element)), 0.5f);
  EXPECT_EQ(Title(only(t).name), L"Hall");
}

// The block joins a drop-down's items with ";" and cannot tell "A;B" from two
// items; the list beside it keeps each item whole, in the description's order,
// and holds no more items than one byte can number.
TEST_F(InterfaceBuild, DropDownItemsAsAList) {
  struct Case {
    const char* row;
    std::vector<std::wstring> items;
    int described;
  };
  // described counts the items that have text, so the empty one between "Day;Night" and "Off" is
  // not in it. A drop-down without any items still has a list, an empty one; a row of another kind
  // has a null pointer, as checked below.
  const Case cases[] = {
      {"<dropdown iid=\"40\" pid=\"20\"><name>d</name><parameters><item>Day;Night</item>"
       "<item/><item>Off</item><item>\xe2\x82\xac 5</item></parameters></dropdown>",
       {L"Day;Night", L"Off", L"\u20ac 5"},
       3},
      {"<dropdown iid=\"40\" pid=\"20\" ronly=\"1\"/>", {}, 0},
  };
  for (const Case& c : cases) {
    Tree t = BuildTree(withWindow(c.row));
    ASSERT_TRUE(t) << c.row;
    ASSERT_NE(only(t).element.items, nullptr) << c.row;
    EXPECT_EQ(only(t).element.items->texts, c.items) << c.row;
    EXPECT_EQ(only(t).element.items->described, c.described) << c.row;
  }
  Tree other = BuildTree(withWindow("<switch iid=\"40\" pid=\"20\">s</switch>"));
  ASSERT_TRUE(other);
  EXPECT_EQ(only(other).element.items, nullptr);

  std::string many = "<dropdown iid=\"40\" pid=\"20\"><name>d</name><parameters>";
  for (int i = 0; i < 300; ++i) many += "<item>i" + std::to_string(i) + "</item>";
  Tree big = BuildTree(withWindow(many + "</parameters></dropdown>"));
  ASSERT_TRUE(big);
  const HXITEMLIST* list = only(big).element.items;
  ASSERT_NE(list, nullptr);
  // described keeps the full 300 while texts stops at HX_MAX_ITEMS, so the two can be compared to
  // see that items were left out. The last one kept, "i255", makes 256 entries.
  EXPECT_EQ(list->described, 300);
  ASSERT_EQ(list->texts.size(), static_cast<size_t>(HX_MAX_ITEMS));
  EXPECT_EQ(list->texts.back(), L"i255");
}

// Documents that share iids or link in circles: whatever the tree looks
// like, building and freeing must not double free, leak (ASan checks) or
// recurse without end, and each window or menu has one place in the tree.
TEST_F(InterfaceBuild, HostileLinksBuildAndFreeSafely) {
  const char* docs[] = {
      // an icon and a row share an iid: the window gets one owner
      "<icon iid=\"10\" pid=\"1\">I</icon><window iid=\"20\" pid=\"10\">W</window>"
      "<switch iid=\"10\" pid=\"20\">S</switch>",
      // two menus share an iid: each icon lands in one of them
      "<icon iid=\"10\" pid=\"1\">A</icon><icon iid=\"11\" pid=\"1\">B</icon>"
      "<menu iid=\"30\" pid=\"10\">M1</menu><menu iid=\"30\" pid=\"11\">M2</menu>"
      "<icon iid=\"31\" pid=\"30\" mode=\"1\" sid=\"3\"><name>cmd</name></icon>",
      // a menu reuses the main menu's iid
      "<icon iid=\"10\" pid=\"1\" mode=\"1\" sid=\"2\"><name>c</name></icon>"
      "<menu iid=\"1\" pid=\"10\">Loop</menu>",
      // a window opened from one of its own rows, and a longer circle
      "<icon iid=\"10\" pid=\"1\">I</icon><window iid=\"20\" pid=\"10\">W</window>"
      "<switch iid=\"40\" pid=\"20\">S</switch><window iid=\"21\" pid=\"40\">W2</window>"
      "<switch iid=\"10\" pid=\"21\">back</switch>",
      // circles nobody reaches
      "<menu iid=\"30\" pid=\"31\">M</menu><icon iid=\"31\" pid=\"30\">I</icon>"
      "<window iid=\"20\" pid=\"40\">W</window><switch iid=\"40\" pid=\"20\">S</switch>",
      // two windows share an iid: the rows go into the first
      "<icon iid=\"10\" pid=\"1\">I</icon><icon iid=\"11\" pid=\"1\">J</icon>"
      "<window iid=\"20\" pid=\"10\">W</window><window iid=\"20\" pid=\"11\">V</window>"
      "<switch iid=\"40\" pid=\"20\" sid=\"1\">S</switch>",
      // every object has the same iid
      "<icon iid=\"1\" pid=\"1\">I</icon><menu iid=\"1\" pid=\"1\">M</menu>"
      "<window iid=\"1\" pid=\"1\">W</window><rgb iid=\"1\" pid=\"1\"/><window iid=\"1\" pid=\"1\"/>",
  };
  for (const char* d : docs) {
    Tree t = BuildTree(d);
    ASSERT_TRUE(t) << d;
    // Count how often each window and menu appears in the tree.
    std::vector<const void*> seen;
    // Walks the tree with two work lists instead of recursion. An icon can lead to a menu or a
    // window, but a row leads to a window alone, so the menus are finished first.
    std::vector<const HXMENUDESC*> menus{t.get()};
    std::vector<const HXWINDOWDESC*> windows;
    while (!menus.empty() || !windows.empty()) {
      if (!menus.empty()) {
        const HXMENUDESC* m = menus.back();
        menus.pop_back();
        for (int i = 0; i < m->icon_count; ++i) {
          if (m->icons[i].submenu) menus.push_back(m->icons[i].submenu);
          if (m->icons[i].window) windows.push_back(m->icons[i].window);
        }
        // Recorded on every visit, without checking for repeats, so an object reachable by two
        // paths shows up twice.
        seen.push_back(m);
      } else {
        const HXWINDOWDESC* w = windows.back();
        windows.pop_back();
        for (int i = 0; i < w->element_count; ++i)
          if (w->elements[i].window) windows.push_back(w->elements[i].window);
        seen.push_back(w);
      }
      // The descriptions hold a handful of objects, so a hundred visits mean a circle. Stopping
      // here keeps the walk from running forever.
      ASSERT_LT(seen.size(), 100u) << "the tree loops: " << d;
    }
    // Sorting puts equal addresses next to each other, so adjacent_find detects a window or menu
    // that was seen twice.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << d;
  }
}

TEST_F(InterfaceBuild, WindowOpenedFromItsOwnRowIsCut) {
  Tree t = BuildTree(
      "<icon iid=\"10\" pid=\"1\">I</icon><window iid=\"20\" pid=\"10\">W</window>"
      "<switch iid=\"40\" pid=\"20\">S</switch><window iid=\"21\" pid=\"40\">W2</window>"
      "<switch iid=\"10\" pid=\"21\">back</switch>");
  ASSERT_TRUE(t);
  HXWINDOWDESC* w = t->icons[0].window;
  ASSERT_NE(w, nullptr);
  HXWINDOWDESC* w2 = w->elements[0].window;
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(w2->parent, w);
  // The row in the second window shares iid 10 with the icon, so window 20 could also be opened
  // from there. The icon's claim holds and this link stays null, which keeps the path 10, 20, 40,
  // 21 from closing into a circle.
  EXPECT_EQ(w2->elements[0].window, nullptr);
}

TEST_F(InterfaceBuild, LongChainsOfWindowsFreeWithoutRecursion) {
  std::string doc = "<icon iid=\"1000000\" pid=\"1\">I</icon>";
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    // Window i has iid 2i, its row 2i + 1, and the next window opens from that row: window 2 has
    // pid 1 and holds row 3, from which window 4 opens. The icon's number lies far above the
    // highest iid in the chain, 39999, so it cannot clash.
    int pid = i == 0 ? 1000000 : 2 * i - 1;
    doc += "<window iid=\"" + std::to_string(2 * i) + "\" pid=\"" + std::to_string(pid) + "\"/>";
    doc += "<switch iid=\"" + std::to_string(2 * i + 1) + "\" pid=\"" + std::to_string(2 * i) + "\"/>";
  }
  Tree t = BuildTree(doc, 1);
  ASSERT_TRUE(t);
  int depth = 0;
  // Each window has exactly one row, so elements[0] exists at every level, and the null window of
  // the last row ends the loop.
  for (HXWINDOWDESC* w = t->icons[0].window; w; w = w->elements[0].window) ++depth;
  EXPECT_EQ(depth, n);
}

TEST_F(InterfaceBuild, SizeAndNestingLimits) {
  std::string deep = "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">";
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  deep += "</icon></main></uinterface>";
  EXPECT_EQ(hx_build_tree(deep.c_str()), nullptr);

  // 204 levels in all: uinterface, main, icon, b and 200 nested a elements. Deep but permitted
  // nesting inside an icon must not stop the icon from being built.
  std::string fine = "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">x<b>";
  for (int i = 0; i < 200; ++i) fine += "<a>";
  for (int i = 0; i < 200; ++i) fine += "</a>";
  fine += "</b></icon></main></uinterface>";
  Tree t(hx_build_tree(fine.c_str()));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->icon_count, 1);

  std::string big = "<uinterface><main iid=\"1\"/></uinterface><!--";
  // resize fills up with blanks to exactly one byte more than the permitted size.
  big.resize(HX_MAX_DESCRIPTION_SIZE + 1, ' ');
  EXPECT_EQ(hx_build_tree(big.c_str()), nullptr);
}

// End tags the parser never sees (swallowed by a character reference that
// runs to a later ';') and blanks only the parser knows (byte-order marks in
// a tag) must not let a hostile description nest the parser past the limit:
// it is refused for its depth instead of overflowing the stack.
TEST_F(InterfaceBuild, HiddenNestingIsRefusedForItsDepth) {
  const std::string units[] = {"<a>&#x</a>x;", "<a v='&#'></a>#;'>", "<a \xef\xbb\xbf>"};
  for (const std::string& unit : units) {
    std::string doc = "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">";
    // Each unit leaves one more element open for the parser, so the document would nest 100000
    // levels deep.
    for (int i = 0; i < 100000; ++i) doc += unit;
    HXBuildReport report;
    EXPECT_EQ(hx_build_tree(doc.c_str(), &report), nullptr) << unit;
    // The text of the refusal matters: these documents are also left unclosed, so a null result
    // alone would not show that the depth was the reason.
    EXPECT_NE(report.refusal.find("nests deeper"), std::string::npos) << unit << ": " << report.refusal;
  }
}

TEST_F(InterfaceBuild, RetriveElementRefusesWhatItCannotFill) {
  TiXmlElement noIds("switch");
  HXLISTELEMENT rec{};
  // The caller states the kind before the call, in both places, and the record is filled according
  // to it.
  rec.type = rec.element.type = HXET_SWITCH;
  // Refused because the element has neither iid nor pid.
  EXPECT_FALSE(retrive_element(&noIds, &rec));
  TiXmlText text("plain");
  // A text node is not an element, so it is refused although the record itself is fine.
  EXPECT_FALSE(retrive_element(&text, &rec));
  TiXmlElement e("x");
  e.SetAttribute("iid", 1);
  e.SetAttribute("pid", 2);
  HXOBJ odd{};
  odd.type = HXET_RGBPRESET;  // no tag of its own
  EXPECT_FALSE(retrive_element(&e, &odd));
  // Accepted although the tag is "x": the type in the record decides what is read, not the tag's
  // name.
  EXPECT_TRUE(retrive_element(&e, &rec));
  EXPECT_EQ(rec.iid, 1);
  EXPECT_EQ(rec.pid, 2);
  // Freeing a null menu must do nothing.
  free_menu(nullptr);
  // This record belongs to no tree, so the test frees what the call allocated: the switch's single
  // binding first, then the array that held it, then the parameter block.
  delete rec.element.data[0];
  delete[] rec.element.data;
  delete[] rec.element.param;
}
