// Any bytes as an interface description: the builder must return a tree or
// null and free it without a leak, a double free or a stack overflow; and the
// nesting scan must never report less depth than the parser builds.
#include "model/HXData.h"
#include "model/HXInterface.h"
#include "model/XmlDepthScan.h"
#include "tests/model/XmlTreeDepth.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The client's text ends at the first NUL; the builder hands the parser a
  // copy padded with zeros, which the depth check below does the same way.
  std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  text.append(4, '\0');
  const char* xml = text.c_str();

  int scanned = XmlNestingDepth(xml, std::char_traits<char>::length(xml), HX_MAX_DESCRIPTION_DEPTH);
  if (scanned <= HX_MAX_DESCRIPTION_DEPTH) {
    TiXmlDocument doc;
    doc.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
    if (TinyXmlDepth(&doc) > scanned) std::abort();
  }

  int before = HXData::LiveCount();
  free_menu(hx_build_tree(xml));
  if (HXData::LiveCount() != before) std::abort();
  return 0;
}
