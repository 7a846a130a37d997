/*
 * Pins down how XMLString extracts, writes, loads and saves tagged text, and how xmlcodec turns
 * each byte into four and back. ExtractTAG keeps a place in the text between calls, so the order
 * of calls decides what the extraction tests see. The file tests work in a TempFolder and also
 * check what is left in memory or on disk after a failure.
 */
#include "model/XMLString.h"
#include "model/XMLStringCodec.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

// The third call finds nothing after "b"; that miss rewinds the walk, so the fourth returns "a"
// again.
TEST(XMLStringExtract, RepeatedNameWalksEntriesThenRestarts) {
  XMLString x;
  x.Assign("<login>a</login>\r\n<login>b</login>\r\n");
  EXPECT_EQ(x.ExtractTAG("login"), "a");
  EXPECT_EQ(x.ExtractTAG("login"), "b");
  EXPECT_EQ(x.ExtractTAG("login"), "");
  EXPECT_EQ(x.ExtractTAG("login"), "a");
}

// The place belongs to the last name asked for: asking for y loses the place in x, so x gives 1
// again before 3.
TEST(XMLStringExtract, OtherNameRestartsFromTheBeginning) {
  XMLString x;
  x.Assign(std::string("<x>1</x><y>2</y><x>3</x>"));
  EXPECT_EQ(x.ExtractTAG("x"), "1");
  EXPECT_EQ(x.ExtractTAG("y"), "2");
  EXPECT_EQ(x.ExtractTAG("x"), "1");
  EXPECT_EQ(x.ExtractTAG("x"), "3");
}

TEST(XMLStringExtract, EdgeCases) {
  struct Case {
    const char* text;
    const char* tag;
    const char* want;
  };
  const Case cases[] = {
      {"<a>1</a>", "a", "1"},
      {"<a>1", "a", ""},  // no closing tag
      {"<a></a>", "a", ""},
      {"<a><b>x</b></a>", "b", "x"},        // nested: found anywhere
      {"<a>p<a>q</a>r</a>", "a", "p<a>q"},  // first closing tag ends it
      {"<a >1</a>", "a", ""},               // no blanks inside brackets
      {"<A>1</A>", "a", ""},                // case-sensitive
      {"", "a", ""},
  };
  for (const Case& c : cases) {
    XMLString x;
    x.Assign(c.text);
    EXPECT_EQ(x.ExtractTAG(c.tag), c.want) << c.text;
  }
}

// The two texts have the same layout, so a place kept from the first would return 4 instead of 3.
TEST(XMLStringExtract, AssignResetsTheWalk) {
  XMLString x;
  x.Assign("<a>1</a><a>2</a>");
  EXPECT_EQ(x.ExtractTAG("a"), "1");
  x.Assign("<a>3</a><a>4</a>");
  EXPECT_EQ(x.ExtractTAG("a"), "3");
}

TEST(XMLStringWrite, TagsEndWithCrLf) {
  XMLString x;
  x.OpenTAG("settings");
  x.AddTAG("win_fx", "true");
  x.CloseTAG(std::string("settings"));
  EXPECT_EQ(x.GetXMLString(), "<settings>\r\n<win_fx>true</win_fx>\r\n</settings>\r\n");
}

TEST(XMLStringCodec, RoundTripsEveryByte) {
  std::string all;
  // Covers the zero byte and 128 to 255, which are negative where char is signed.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  std::string enc = xmlcodec::Encode(all), dec;
  EXPECT_EQ(enc.size(), all.size() * 4);
  ASSERT_TRUE(xmlcodec::Decode(enc, dec));
  EXPECT_EQ(dec, all);
}

TEST(XMLStringCodec, TrailingPartialIntegerIsIgnored) {
  std::string enc = xmlcodec::Encode("ab"), dec;
  // Two characters take 8 bytes; the 2 left over make no whole integer and are not an error.
  enc += "\x01\x02";  // 10 bytes in all
  ASSERT_TRUE(xmlcodec::Decode(enc, dec));
  EXPECT_EQ(dec, "ab");
}

TEST(XMLStringCodec, ValuesNoWriterProducesAreRefused) {
  std::string dec = "kept";
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  EXPECT_FALSE(xmlcodec::Decode(std::string("\x02\x00\x00\x00", 4), dec));
  EXPECT_FALSE(xmlcodec::Decode(std::string("\xff\xff\xff\x7f", 4), dec));
  EXPECT_EQ(dec, "kept");
}

TEST(XMLStringFiles, LoadAndSaveCrypt) {
  TempFolder dir;
  XMLString x;
  x.Assign("<a>\xc3\xa9</a>");
  ASSERT_TRUE(x.SaveCrypt(dir.Path("f.xml")));
  EXPECT_EQ(dir.Read("f.xml").size(), x.Length() * 4);

  XMLString y;
  ASSERT_TRUE(y.LoadCrypt(dir.Path("f.xml")));
  EXPECT_EQ(y.GetXMLString(), x.GetXMLString());

  dir.Write("ten.xml", xmlcodec::Encode("ab") + "\x07\x00");  // 10 bytes: 2 characters
  ASSERT_TRUE(y.LoadCrypt(dir.Path("ten.xml")));
  EXPECT_EQ(y.GetXMLString(), "ab");

  XMLString plain;
  dir.Write("p.xml", "<gfx_elements/>");
  ASSERT_TRUE(plain.Load(dir.Path("p.xml").c_str()));
  EXPECT_EQ(plain.GetXMLString(), "<gfx_elements/>");
}

TEST(XMLStringFiles, FailuresLeaveTheTextUnchanged) {
  TempFolder dir;
  // Eight bytes are two whole integers, so the refusal must come from their values and not from
  // the length.
  dir.Write("garbage.xml", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
  XMLString x;
  x.Assign("keep");
  EXPECT_FALSE(x.Load(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(x.Load(""));
  EXPECT_FALSE(x.Load(dir.Path("missing.xml")));
  EXPECT_FALSE(x.LoadCrypt(dir.Path("missing.xml")));
  EXPECT_FALSE(x.LoadCrypt(dir.Path("garbage.xml")));
  EXPECT_FALSE(x.Load(dir.Path("")));  // a folder is not a file
  // One comparison covers all the failed loads above, since any of them could have replaced the
  // text.
  EXPECT_EQ(x.GetXMLString(), "keep");
  EXPECT_FALSE(x.SaveCrypt(""));
}

TEST(XMLStringFiles, FailedSaveLeavesTheOldFileWhole) {
  TempFolder dir;
  XMLString x;
  x.Assign("<settings>old</settings>");
  ASSERT_TRUE(x.SaveCrypt(dir.Path("s.xml")));
  std::string before = dir.Read("s.xml");

  {
    // The new text has 24 characters, 96 bytes once encoded, so the write hits the limit partway.
    ScopedFileSizeLimit limit(16);  // the disk "fills up" while writing
    x.Assign("<settings>new</settings>");
    EXPECT_FALSE(x.SaveCrypt(dir.Path("s.xml")));
  }
  // Old and new text encode to the same size, so the contents are compared.
  EXPECT_EQ(dir.Read("s.xml"), before);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"s.xml"});  // no stray temporary file
}
