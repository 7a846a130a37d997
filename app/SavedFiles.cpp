#include "app/SavedFiles.h"

#include <sys/stat.h>

#include <vector>

#include "app/HXNotices.h"
#include "app/LoginFile.h"
#include "base/VLog.h"
#include "model/AtomicFile.h"
#include "model/HXText.h"
#include "model/SettingsFile.h"
#include "model/vglobe.h"

namespace {

// A temporary younger than this may belong to a save under way in another
// instance of the program.
constexpr int kStaleTemporarySeconds = 30;

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::wstring wide(const std::string& s) {
  return hx_utf8_to_wide_lenient(s);
}

}  // namespace

void hx_check_saved_files() {
  const std::string dir = vglobe::gwork;
  for (const std::string& p : RemoveStaleTemporaries(dir, {kSettingsFileName, kLoginFileName}, kStaleTemporarySeconds))
    vlog::Writef(vlog::Severity::Warning, "shell", "Removed %s, left by an interrupted save", p.c_str());

  struct File {
    const char* name;
    OwnFileRead (*check)(const std::string&, std::string*);
    const wchar_t* title;
    const wchar_t* then;
  };
  const File files[] = {
      {kSettingsFileName, &hx_check_settings, L"Settings", L"The defaults apply."},
      {kLoginFileName, &hx_check_logins, L"Login", L"No saved login is shown."},
  };
  for (const File& f : files) {
    const std::string path = dir + f.name;
    std::string why;
    if (f.check(path, &why) != OwnFileRead::kUnreadable) continue;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      // Not a file the program wrote (a folder, a FIFO): left where it is,
      // read as none; a save in its place says why it fails.
      vlog::Writef(vlog::Severity::Warning, "shell", "%s is not a plain file; it is left alone", path.c_str());
      continue;
    }
    const std::string aside = SetFileAside(path);
    std::wstring text = wide(f.name) + L" could not be read: " + wide(why) + L".\n";
    if (aside.empty()) {
      vlog::Writef(vlog::Severity::Error, "shell", "%s could not be read (%s) nor be moved aside", path.c_str(),
                   why.c_str());
      text += L"It could not be moved aside either. ";
    } else {
      vlog::Writef(vlog::Severity::Warning, "shell", "%s could not be read (%s); kept as %s", path.c_str(), why.c_str(),
                   aside.c_str());
      text += L"It was kept as " + wide(baseName(aside)) + L".\n";
    }
    hxnotices::Post(hxnotices::Notice{f.title, text + f.then});
  }
}

std::wstring hx_save_failed_text(const wchar_t* what, int error) {
  return std::wstring(what) + L" could not be saved: " + wide(SaveErrorText(error)) + L".";
}
