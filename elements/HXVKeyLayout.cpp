/*
 * Reads the keyboard layout by pulling tags out of nested text: root, keyboard, then the six named
 * keys and the key sets. Load hands the file's text to Parse, which passes each key's text to
 * parseKey. Every set ends up with 26 entries, which lets the keyboard index a set without
 * checking its length.
 */
#include "elements/HXVKeyLayout.h"

#include <cstdlib>

#include "model/XMLString.h"

namespace {

int number(XMLString& x, const char* tag) {
  return static_cast<int>(std::strtol(x.ExtractTAG(tag).c_str(), nullptr, 10));
}

// A key's own "vkey"/"char" must not be taken from inside its "shift" part,
// wherever that part stands in the key.
std::string withoutTag(const std::string& text, const std::string& tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t a = text.find(open);
  if (a == std::string::npos) return text;
  const size_t b = text.find(close, a + open.size());
  // An opening tag without its closing one drops the rest of the key, so an unfinished shift part
  // cannot supply the key's own numbers.
  if (b == std::string::npos) return text.substr(0, a);
  return text.substr(0, a) + text.substr(b + close.size());
}

HXVKEYDATA parseKey(const std::string& keyText) {
  HXVKEYDATA k{};
  XMLString own;
  own.Assign(withoutTag(keyText, "shift"));
  k.vkey = number(own, "vkey");
  k.chr[0] = static_cast<wchar_t>(number(own, "char"));
  XMLString whole;
  whole.Assign(keyText);
  const std::string shift = whole.ExtractTAG("shift");
  // A key without a shift part sends the same code and character with shift on.
  if (shift.empty()) {
    k.vkey_shift = k.vkey;
    k.chr_shift[0] = k.chr[0];
  } else {
    XMLString s;
    s.Assign(shift);
    k.vkey_shift = number(s, "vkey");
    k.chr_shift[0] = static_cast<wchar_t>(number(s, "char"));
  }
  return k;
}

}  // namespace

HXVKeyLayout HXVKeyLayout::Parse(const std::string& text) {
  HXVKeyLayout out;
  XMLString doc;
  doc.Assign(text);
  XMLString root;
  root.Assign(doc.ExtractTAG("root"));
  XMLString kb;
  kb.Assign(root.ExtractTAG("keyboard"));

  HXVKEYDATA* special[] = {&out.space, &out.canc, &out.back, &out.enter, &out.left, &out.right};
  const char* names[] = {"space", "canc", "back", "enter", "left", "right"};
  for (int i = 0; i < 6; ++i) *special[i] = parseKey(kb.ExtractTAG(names[i]));

  // Ends at the first empty result, so it relies on ExtractTAG moving past each set it returns.
  for (;;) {
    const std::string setText = kb.ExtractTAG("key_set");
    if (setText.empty()) break;
    XMLString set;
    set.Assign(setText);
    std::vector<HXVKEYDATA> keys;
    for (;;) {
      const std::string keyText = set.ExtractTAG("key");
      if (keyText.empty()) break;
      // Keys past the 26th are still extracted, so the loop reaches its end, but they are dropped.
      if (keys.size() < static_cast<size_t>(kCharKeys)) keys.push_back(parseKey(keyText));
    }
    keys.resize(kCharKeys, HXVKEYDATA{});
    out.sets.push_back(std::move(keys));
  }
  return out;
}

bool HXVKeyLayout::Load(const std::string& path, HXVKeyLayout& out) {
  XMLString file;
  if (!file.Load(path)) {
    out = HXVKeyLayout();
    return false;
  }
  out = Parse(file.GetXMLString());
  return true;
}
