/*
 * Picks a font file for a character by walking a list sorted by fontconfig and testing each font's
 * character set. Find holds the one lock for the whole lookup, and Lists relies on that, having
 * none of its own. Lists and answers are not refreshed once stored.
 */
#include "gl/FontFallback.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <vector>

namespace fontfallback {
namespace {

struct Candidate {
  FontFile file;
  FcCharSet* chars = nullptr;  // owned by the font set
};

// One sorted list of fonts per family and weight, kept for the run.
class Lists {
 public:
  const std::vector<Candidate>& Get(const char* family, bool bold) {
    const std::string key = std::string(family) + (bold ? ":bold" : "");
    auto it = lists_.find(key);
    if (it != lists_.end()) return it->second;
    // Entered before anything can fail, so a failed query leaves an empty list that later calls
    // return without asking again. The reference stays valid as other keys are added, since
    // std::map does not move its elements.
    std::vector<Candidate>& out = lists_[key];
    if (!FcInit()) return out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // FcTrue drops fonts that add no characters to those before them, which shortens the walk
    // without losing coverage.
    FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
    FcPatternDestroy(pat);
    if (!set) return out;
    // Keeps the set alive, since the chars pointers stored below point into it.
    sets_.push_back(set);
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      FcCharSet* chars = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch)
        continue;
      int index = 0;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      out.push_back({{reinterpret_cast<const char*>(file), index}, chars});
    }
    return out;
  }

 private:
  std::map<std::string, std::vector<Candidate>> lists_;
  std::vector<FcFontSet*> sets_;
};

// Kept for the run, never destroyed: texts may be measured while the process exits.
struct State {
  std::mutex mutex;
  Lists lists;
  std::map<std::pair<uint32_t, bool>, FontFile> found;  // empty path: no font has it
};
State& state() {
  static State* s = new State;
  return *s;
}

const FontFile* firstWith(const std::vector<Candidate>& list, uint32_t c) {
  for (const Candidate& k : list)
    if (FcCharSetHasChar(k.chars, c)) return &k.file;
  return nullptr;
}

}  // namespace

bool IsEmoji(uint32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF);
}

bool Find(uint32_t c, bool bold, FontFile& out) {
  State& st = state();
  std::lock_guard<std::mutex> lock(st.mutex);
  auto key = std::make_pair(c, bold);
  auto it = st.found.find(key);
  if (it == st.found.end()) {
    const FontFile* f = nullptr;
    // Weight is ignored here, so bold and regular emoji share one list; if 0x2600 is not in it,
    // the sans-serif list of the requested weight is tried.
    if (IsEmoji(c)) f = firstWith(st.lists.Get("emoji", false), c);
    if (!f) f = firstWith(st.lists.Get("sans-serif", bold), c);
    it = st.found.emplace(key, f ? *f : FontFile()).first;
  }
  // A remembered miss ends here without another walk, leaving `out` untouched.
  if (it->second.path.empty()) return false;
  out = it->second;
  return true;
}

}  // namespace fontfallback
