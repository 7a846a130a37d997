// FontFallback — which installed font draws a character the skin's font lacks.
//
// fontconfig is asked once per weight (the first time a text needs a
// character outside the skin's font) for the installed fonts in the order it
// prefers for sans-serif text, emoji having their own order; each character is
// then looked up in those fonts' character sets and remembered. Nothing here
// runs for a text the skin's font draws whole.
//
// Any thread (one lock).
#pragma once

#include <cstdint>
#include <string>

namespace fontfallback {

struct FontFile {
  std::string path;
  int index = 0;
};

// The font fontconfig prefers for `c`; false when no installed font has it.
bool Find(uint32_t c, bool bold, FontFile& out);

// Whether a character is drawn as an emoji picture by preference.
bool IsEmoji(uint32_t c);

}  // namespace fontfallback
