// Switches the process's messages to a language as the program's start would
// under these variables: the messages' locale from the environment, the
// catalogues from the build's resource folder. Tests that use it switch back
// to "C" when they end.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/VTranslate.h"

namespace testlocale {

inline void Use(const char* lang, const char* language = "") {
  setenv("LANG", lang, 1);
  if (*language)
    setenv("LANGUAGE", language, 1);
  else
    unsetenv("LANGUAGE");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  std::setlocale(LC_MESSAGES, "C");
  vtranslate::Init(std::string(OXA_RESOURCES_DIR) + "/locale");
}

}  // namespace testlocale
