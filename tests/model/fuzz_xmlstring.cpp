// Any bytes as tag-notation text and as an encoded file: extraction walks
// and restarts without reading outside the text, and the codec round-trips.
#include "model/XMLString.h"
#include "model/XMLStringCodec.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks a tag name out of the text itself.
  size_t nameLen = data[0] % 8;
  std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string name = all.substr(0, nameLen);
  XMLString x;
  x.Assign(all);
  for (int i = 0; i < 6; ++i) {
    std::string got = x.ExtractTAG(name);
    if (got.size() > all.size()) std::abort();
    if (!got.empty() && all.find(got) == std::string::npos) std::abort();
    if (i == 3) x.ExtractTAG("login");  // another name restarts the walk
  }

  std::string decoded;
  if (xmlcodec::Decode(all, decoded)) {
    if (xmlcodec::Encode(decoded) != all.substr(0, all.size() / 4 * 4)) std::abort();
  }
  std::string back;
  if (!xmlcodec::Decode(xmlcodec::Encode(all), back) || back != all) std::abort();
  return 0;
}
