/*
 * Runs the interface check over XML documents and looks at what a result carries: whether a root
 * was found, the warnings and the JSON text. Larger documents sit in the test data folder: check()
 * loads one by name, and expectJson() compares the JSON with the file of the same name beside it.
 * Cases about one rule build their XML inline and call hx_check_interface directly.
 */
#include "model/InterfaceCheck.h"
#include "model/XMLString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "InterfaceFixture.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing expected file shows up as a
// JSON mismatch.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Compares with the expected JSON beside the document; OXA_UPDATE_EXPECTED=1
// rewrites it (look at the difference before committing it).
void expectJson(const std::string& name, const HXCheckResult& r) {
  std::string path = std::string(OXA_TEST_DATA_DIR) + "/app/" + name + ".json";
  // Only the variable's presence counts, so a value of 0 also rewrites. The temporary stream
  // closes at the end of this statement, before the next line reads the file back.
  if (std::getenv("OXA_UPDATE_EXPECTED")) std::ofstream(path, std::ios::binary) << r.json;
  EXPECT_EQ(r.json, readFile(path)) << name;
}

HXCheckResult check(const std::string& name) {
  XMLString doc;
  // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
  // the check still runs.
  EXPECT_TRUE(doc.Load(std::string(OXA_TEST_DATA_DIR) + "/app/" + name + ".xml"));
  return hx_check_interface(doc.c_str());
}

// Matches part of a line, so an expected text may leave out the leading line number.
bool mentions(const std::vector<std::string>& lines, const std::string& what) {
  for (const auto& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

}  // namespace

using InterfaceCheck = BindingBalance;

TEST_F(InterfaceCheck, CleanDocumentPrintsItsTree) {
  HXCheckResult r = check("check_house");
  EXPECT_TRUE(r.has_root);
  // The streamed message is evaluated only on failure, when the list has an entry, so front() is
  // never called on an empty list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  expectJson("check_house", r);
}

TEST_F(InterfaceCheck, ExplainsWhatIsDroppedOrNeverShown) {
  HXCheckResult r = check("check_mistakes");
  EXPECT_TRUE(r.has_root);
  const char* expected[] = {
      "line 7: <switch>: dropped: no \"iid\" attribute",
      "line 8: <switch iid=40>: dropped: no \"pid\" attribute",
      "line 9: <lamp>: ignored: unknown tag",
      "<pulse iid=45>: title left empty: 135 characters, the field holds 127",
      "<power iid=10>: duplicate iid 10, also used by the icon at line 4",
      "line 6: <window iid=21>: never shown: the window at line 5 has the same pid 10",
      "<window iid=60>: never shown: only opened from objects that are never shown",
      "line 12: <menu iid=44>: never shown: pid 88 matches no icon",
      "line 11: <icon iid=43>: never shown: pid 77 matches no menu",
      "line 10: <switch iid=42>: never shown: pid 99 matches no window",
      "line 18: <slider iid=47>: no \"sid\" attribute: the element is unbound and sends nothing",
      "line 19: <seeker iid=48>: no \"sid2\" attribute: the element is unbound and sends nothing",
      "line 20: <icon iid=49>: no \"sid\" attribute: the element is unbound and sends nothing",
      "line 21: <onoff iid=50>: no \"sid\" attribute: the lamp's switch is unbound and does nothing",
  };
  // Each text must occur in some warning, in any order; additional warnings do not fail this loop.
  for (const char* e : expected) EXPECT_TRUE(mentions(r.warnings, e)) << e;
  expectJson("check_mistakes", r);
}

TEST_F(InterfaceCheck, DocumentWithoutRootFails) {
  HXCheckResult r = check("check_noroot");
  EXPECT_FALSE(r.has_root);
  EXPECT_TRUE(mentions(r.warnings, "no \"main\" element"));
  expectJson("check_noroot", r);
  EXPECT_FALSE(hx_check_interface("<a><b></a>").has_root);
}

// More items than one byte can number: the check says which are never offered.
TEST_F(InterfaceCheck, WarnsAboutDropDownsWithMoreThan256Items) {
  std::string xml =
      "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">i</icon>"
      "<window iid=\"3\" pid=\"2\">w</window>"
      "<dropdown iid=\"4\" pid=\"3\" sid=\"9\"><name>d</name><parameters>";
  // One more than fits: a byte numbers items 0 to 255, which leaves the last of the 257 without a
  // number.
  for (int i = 0; i < 257; ++i) xml += "<item>x</item>";
  xml += "</parameters></dropdown></main></uinterface>";
  HXCheckResult r = hx_check_interface(xml.c_str());
  EXPECT_TRUE(r.has_root);
  EXPECT_TRUE(mentions(r.warnings, "<dropdown iid=4>: offers only the first 256 of 257 items"))
      << (r.warnings.empty() ? "" : r.warnings.front());
}

// A check's output is pasted into reports: a protected switch's password is
// not in it, whether it has one is.
TEST_F(InterfaceCheck, DoesNotPrintPasswords) {
  const char* xml =
      "<uinterface><main iid=\"1\"><icon iid=\"2\" pid=\"1\">i</icon>"
      "<window iid=\"3\" pid=\"2\">w</window>"
      "<pswswitch iid=\"4\" pid=\"3\" sid=\"9\" rev=\"1\" psw=\"Zq\">p</pswswitch>"
      "<pswswitch iid=\"5\" pid=\"3\" sid=\"10\">q</pswswitch></main></uinterface>";
  HXCheckResult r = hx_check_interface(xml);
  // The letter is 0x5a, written as four bytes, low byte first, in hex.
  EXPECT_EQ(r.json.find("5a000000"), std::string::npos);  // 'Z' in UTF-32
  EXPECT_NE(r.json.find("\"param\": \"0101\", \"password\": \"set (not shown)\""), std::string::npos) << r.json;
  EXPECT_NE(r.json.find("\"param\": \"0000\", \"password\": \"none\""), std::string::npos);
}
