#include "model/XmlDepthScan.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

class Scanner {
 public:
  Scanner(const char* text, size_t size) : p(text), end(text + size) {}

  int Run(int limit) {
    int depth = 0, deepest = 0;
    while (p < end) {
      if (*p != '<') {
        step();  // text: the parser reads it character by character
        continue;
      }
      if (startsWith("</")) {
        // A wrong end tag is an error in TinyXML; either way the level ends.
        if (depth > 0) --depth;
        if (!skipPast(">")) break;
      } else if (startsWithNoCase("<?xml")) {
        if (!skipDeclaration()) break;
      } else if (startsWith("<!--")) {
        p += 4;                       // "<!-->" does not end itself
        if (!skipPast("-->")) break;  // comments are read byte by byte
      } else if (startsWith("<![CDATA[")) {
        if (!skipPast("]]>")) break;
      } else if (p + 1 < end && isNameStart(p[1])) {
        int kind = openTag();
        if (kind < 0) break;  // TinyXML stops at this error
        if (kind == 1 && ++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return limit + 1;
        }
      } else {
        // "<!DOCTYPE ...>", "<?pi ...?>" and anything else: an unknown node
        if (!skipPast(">")) break;
      }
    }
    return deepest;
  }

 private:
  static bool isNameStart(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) || c == '_';
  }
  static bool isNameChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
  }
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

  // In UTF-8 mode the parser steps over a whole sequence when it reads
  // text and quoted values, as the lead byte announces it, even
  // when the following bytes are "<" or a quote.
  static int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
  }
  // One character of text or of a quoted value, as the parser reads it.
  void step() {
    if (*p == '&') {
      const char* after = characterReference();
      p = after ? after : p + 1;
      return;
    }
    int n = sequenceLength(static_cast<unsigned char>(*p));
    p = (end - p > n) ? p + n : end;
  }
  // A character reference "&#...;" or "&#x...;" as the parser takes it: it
  // looks for the first ';' anywhere after "&#" (or "&#x") and reads the
  // digits backwards from there to the nearest '#' (or 'x'). So the
  // reference can run over tags, quotes and other references, as long as
  // only digits stand between that '#' or 'x' and the ';': "&#x</a>x;" is
  // one character, and the end tag in it never ends anything. Where the
  // parser ends the reference; null where it takes none (a named one or a
  // lone '&', one character) or gives up (an error: it reads no further,
  // and the scan reads on, which can only count more).
  const char* characterReference() const {
    if (end - p < 3 || p[1] != '#') return nullptr;
    const bool hex = p[2] == 'x';
    const char* from = hex ? p + 3 : p + 2;
    if (from >= end) return nullptr;
    const char* semi = static_cast<const char*>(std::memchr(from, ';', static_cast<size_t>(end - from)));
    if (!semi) return nullptr;
    const char mark = hex ? 'x' : '#';
    for (const char* q = semi - 1; *q != mark; --q)  // stops at p[2] or p[1]
      if (!(hex ? isHexDigit(*q) : isDigit(*q))) return nullptr;
    return semi + 1;
  }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  bool skipPastText(const char* s) {
    size_t n = std::strlen(s);
    while (p < end) {
      if (static_cast<size_t>(end - p) >= n && std::memcmp(p, s, n) == 0) {
        p += n;
        return true;
      }
      step();
    }
    return false;
  }

  bool startsWith(const char* s) const {
    size_t n = std::strlen(s);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
  }
  bool startsWithNoCase(const char* s) const {
    size_t n = std::strlen(s);
    return static_cast<size_t>(end - p) >= n && strncasecmp(p, s, n) == 0;
  }
  bool skipPast(const char* s) {
    size_t n = std::strlen(s);
    for (; p + n <= end; ++p)
      if (std::memcmp(p, s, n) == 0) {
        p += n;
        return true;
      }
    p = end;
    return false;
  }
  // Blanks between the parts of a tag. In UTF-8 the parser also takes the
  // byte-order mark EF BB BF and the non-characters EF BF BE / EF BF BF for
  // blanks there (but not where it reads an unquoted value or a word of
  // the declaration, which stop at isSpace alone).
  void skipSpace() {
    while (p < end) {
      if (isSpace(*p)) {
        ++p;
      } else if (end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
                 ((static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF) ||
                  (static_cast<unsigned char>(p[1]) == 0xBF &&
                   (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF)))) {
        p += 3;
      } else {
        break;
      }
    }
  }
  void skipName() {
    while (p < end && isNameChar(*p)) ++p;
  }
  // A quoted value runs to the same quote; an unquoted one to a blank, '/'
  // or '>' and may not hold a quote. False on an error.
  bool skipValue() {
    if (p < end && (*p == '"' || *p == '\'')) {
      const char q[2] = {*p++, 0};
      return skipPastText(q);
    }
    while (p < end && !isSpace(*p) && *p != '/' && *p != '>') {
      if (*p == '"' || *p == '\'') return false;
      ++p;
    }
    return true;
  }

  // The declaration reads version/encoding/standalone as attributes and
  // steps over any other word up to a blank or '>'.
  bool skipDeclaration() {
    p += 5;
    while (p < end) {
      skipSpace();
      if (p >= end) return false;
      if (*p == '>') {
        ++p;
        return true;
      }
      if (startsWithNoCase("version") || startsWithNoCase("encoding") || startsWithNoCase("standalone")) {
        if (!attribute()) return false;
        continue;
      }
      while (p < end && *p != '>' && !isSpace(*p)) ++p;
    }
    return false;
  }

  bool attribute() {
    const char* nameStart = p;
    skipName();
    if (p == nameStart) return false;
    skipSpace();
    if (p >= end || *p != '=') return false;
    ++p;
    skipSpace();
    return skipValue();
  }

  // 1: an element that holds content, 0: an empty element "<a/>", -1: error.
  int openTag() {
    ++p;
    skipSpace();  // a byte-order mark may stand before the name
    skipName();
    for (;;) {
      skipSpace();
      if (p >= end) return -1;
      if (*p == '/') {
        ++p;
        if (p < end && *p == '>') {
          ++p;
          return 0;
        }
        return -1;
      }
      if (*p == '>') {
        ++p;
        return 1;
      }
      if (!attribute()) return -1;
    }
  }

  const char* p;
  const char* end;
};

}  // namespace

int XmlNestingDepth(const char* text, size_t size, int limit) {
  if (!text) return 0;
  return Scanner(text, size).Run(limit);
}
