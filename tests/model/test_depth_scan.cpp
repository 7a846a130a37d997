#include "model/XmlDepthScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "XmlTreeDepth.h"

TEST(XmlDepthScan, FollowsTheParsersReading) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"<a><b></b></a>", 2},
      {"<a/><a/><a/>", 0},
      {"<a><b/><b/></a>", 1},
      {"<a x='/>'><b><c/></b></a>", 2},   // quoted "/>" is no end
      {"<a x=\"</a>\"><b>t</b></a>", 2},  // quoted end tag neither
      {"<a x=v/><b>t</b>", 1},            // unquoted value stops at '/'
      {"<!-- <a><a><a> --><b>t</b>", 1},
      {"<![CDATA[<a><a>]]><b>t</b>", 1},
      {"<?xml version='1.0' encoding=\"UTF-8\"?><a>t</a>", 1},
      {"<?xml version='>'?><a><b>t</b></a>", 2},
      {"<!DOCTYPE x><?pi <a> ?><a>t</a>", 1},
      {"</a></a><a><b>t</b></a>", 2},  // unmatched ends are not banked
      {"<a>1 < 2<b>t</b></a>", 1},     // "< 2<b>" is one unknown node
      {"<\xc3\xa9l><b>t</b></\xc3\xa9l>", 2},
      {"<a>x\xe7</a><b>t</b></a>", 2},     // a lead byte swallows "</"
      {"<a y='\xe7'/>'><b>t</b></a>", 2},  // ... and a closing quote
      {"<!--\xdd--><a>\xcd", 1},           // comments are read byte by byte
      {"<!--><i --><m>e</m>", 1},          // "<!-->" opens a comment only
      // References that end where they start: named ones, and those the
      // parser gives up on (no ';', a non-digit before it): it stops there,
      // the scan reads on.
      {"<a>&lt;</a><a>&amp;&#x41;&#65;<b>t</b></a>", 2},
      {"<a>&#x</a><b>t</b>", 1},
      {"<a>&#xg;<b>t</b></a>", 2},
      {"<a>&#1x;</a><b>t</b>", 1},
      {"<a v='&#x;'><b>t</b></a>", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlNestingDepth(c.text, std::strlen(c.text), 256), c.depth) << c.text;
    // Padded as the builder pads it: TinyXML steps up to three bytes past
    // a UTF-8 sequence cut off at the end of the text.
    std::string padded(c.text);
    padded.append(4, '\0');
    TiXmlDocument doc;
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_LE(TinyXmlDepth(&doc), c.depth) << c.text;
  }
}

// Constructs the parser reads past more than one character at a time, each
// repeated so that a scan reading them differently would fall behind the
// parser by one level per repetition: the scan must see at least the depth
// the parser builds, however deep that is.
TEST(XmlDepthScan, KeepsUpWithTheParserAtAnyDepth) {
  struct Case {
    const char* name;
    std::string unit;  // opens one element for the parser
  };
  const std::string bom = "\xef\xbb\xbf";
  const Case cases[] = {
      // A character reference runs to the first ';' after it, wherever that
      // is, if only digits lie between that ';' and the nearest 'x' (or
      // '#') before it: here it swallows the end tag.
      {"hex reference in text", "<a>&#x</a>x;"},
      {"decimal reference in text", "<a>&#</a>#;"},
      {"reference reaching a later one", "<a>&#x7 </a>&#x41;"},
      {"hex reference in a value", "<a v='&#x'></a>x;'>"},
      {"decimal reference in a value", "<a v=\"&#\"></a>#;\">"},
      // The parser takes these three-byte marks for blanks inside a tag.
      {"byte-order mark before '>'", "<a " + bom + ">"},
      {"byte-order mark between attributes", "<a x='1'" + bom + "y='2'>"},
      {"byte-order mark around '='", "<a x" + bom + "=" + bom + "'1'>"},
      {"non-characters as blanks", "<a \xef\xbf\xbe x=\xef\xbf\xbf'1'>"},
      {"byte-order mark before the name", "<" + bom + "\nb c='1'>"},
  };
  const int levels[] = {3, 300};
  for (const Case& c : cases) {
    for (int n : levels) {
      std::string text;
      for (int i = 0; i < n; ++i) text += c.unit;
      text += "t";
      std::string padded(text);
      padded.append(4, '\0');
      TiXmlDocument doc;
      doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
      const int built = TinyXmlDepth(&doc);
      ASSERT_EQ(built, n) << c.name << ": the parser no longer reads this construct as described";
      EXPECT_GE(XmlNestingDepth(text.c_str(), text.size(), 256), std::min(built, 257)) << c.name << " x" << n;
    }
  }
}

TEST(XmlDepthScan, StopsCountingBeyondTheLimit) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  EXPECT_EQ(XmlNestingDepth(deep.c_str(), deep.size(), 256), 257);
  std::string quoted;
  for (int i = 0; i < 5000; ++i) quoted += "<a x='/>' y=\"</a>\">";
  EXPECT_EQ(XmlNestingDepth(quoted.c_str(), quoted.size(), 256), 257);
  EXPECT_EQ(XmlNestingDepth(nullptr, 0, 256), 0);
}
