// The on-screen keyboard's layout, read from "keyboard.xml" (tag notation):
//   root / keyboard / space, canc, back, enter, left, right   (vkey, char)
//   root / keyboard / key_set* / key* (vkey, char [, shift (vkey, char)])
// Each key set gives the 26 character keys; a shorter set leaves the rest
// blank, and a missing file leaves every set empty.
#pragma once

#include <string>
#include <vector>

struct HXVKEYDATA {
  int vkey;
  int vkey_shift;
  wchar_t chr[4];
  wchar_t chr_shift[4];
};

struct HXVKeyLayout {
  static constexpr int kCharKeys = 26;

  std::vector<std::vector<HXVKEYDATA>> sets;  // each exactly kCharKeys keys
  HXVKEYDATA space{}, canc{}, back{}, enter{}, left{}, right{};

  // Parses the text of the file; unknown or missing parts stay zero.
  static HXVKeyLayout Parse(const std::string& text);
  // False when the file cannot be read (the layout is then empty).
  static bool Load(const std::string& path, HXVKeyLayout& out);
};
