#include "model/XmlDepthScan.h"

#include <gtest/gtest.h>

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

TEST(XmlDepthScan, StopsCountingBeyondTheLimit) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  EXPECT_EQ(XmlNestingDepth(deep.c_str(), deep.size(), 256), 257);
  std::string quoted;
  for (int i = 0; i < 5000; ++i) quoted += "<a x='/>' y=\"</a>\">";
  EXPECT_EQ(XmlNestingDepth(quoted.c_str(), quoted.size(), 256), 257);
  EXPECT_EQ(XmlNestingDepth(nullptr, 0, 256), 0);
}
