// VTranslate — the program's own texts in the user's language (gettext).
//
// Every text of the shell is written in English in the code and passed
// through tr(): the English text is the message id, so without a catalogue,
// or in the C locale, the program says exactly what the code says. The
// catalogues ("oxa-remote.mo", one per language) are compiled from po/ at
// build time into the resource folder's "locale/<lang>/LC_MESSAGES/".
//
// The language comes from the locale's environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) as gettext reads it; only the messages' category is
// set, so numbers are read and written as before. A language whose locale is
// not generated on the machine is still found.
//
// Texts from the server are never passed through tr().
//
// Init once at start, before other threads; tr() from any thread after.
#pragma once

#include <string>

namespace vtranslate {

constexpr const char* kDomain = "oxa-remote";

// Binds the catalogues in `localeDir` (empty: the program's resource folder,
// "<program folder>/../Resources/locale") and chooses the language.
void Init(const std::string& localeDir = std::string());
// The folder the catalogues are read from (after Init).
const std::string& LocaleDir();

}  // namespace vtranslate

// The user's language's text for the English message id, UTF-8 (the id itself
// when there is none).
const char* tr(const char* english);
// The same, wide (the texts drawn on screen).
std::wstring trw(const char* english);
// The same for a printf message id, formatted with the arguments, UTF-8 and
// wide (texts longer than 1 KiB are cut).
std::string trf(const char* english, ...) __attribute__((format(printf, 1, 2)));
std::wstring trwf(const char* english, ...) __attribute__((format(printf, 1, 2)));
// Marks an English text kept in a table for tr() later (the catalogue tools
// find it by this name).
constexpr const char* N_(const char* english) {
  return english;
}
