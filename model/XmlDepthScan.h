// How deep a text nests as TinyXML would parse it, found without recursion.
// TinyXML parses (and frees) nested elements recursively, so a hostile
// document could exhaust the stack; the builder refuses deep ones first.
//
// The scan follows TinyXML's own reading of the text (comments, CDATA,
// declarations, unknown "<!...>" nodes, quoted and unquoted attribute values)
// and stops where TinyXML would report an error, since it stops there too.
#pragma once

#include <cstddef>

// The deepest element nesting, or limit + 1 as soon as it exceeds limit.
int XmlNestingDepth(const char* text, size_t size, int limit);
