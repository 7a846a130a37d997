#include "app/SavedFiles.h"

#include <sys/stat.h>

#include <vector>

#include "app/HXNotices.h"
#include "app/LoginFile.h"
#include "base/VLog.h"
#include "base/VTranslate.h"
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

}  // namespace

void hx_check_saved_files() {
  const std::string dir = vglobe::gwork;
  for (const std::string& p : RemoveStaleTemporaries(dir, {kSettingsFileName, kLoginFileName}, kStaleTemporarySeconds))
    vlog::Writef(vlog::Severity::Warning, "shell", "Removed %s, left by an interrupted save", p.c_str());

  struct File {
    const char* name;
    OwnFileRead (*check)(const std::string&, std::string*);
    const char* title;
    const char* then;
  };
  const File files[] = {
      {kSettingsFileName, &hx_check_settings, N_("Settings"), N_("The defaults apply.")},
      {kLoginFileName, &hx_check_logins, N_("Login"), N_("No saved login is shown.")},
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
    std::wstring text = trwf("%s could not be read: %s.\n", f.name, tr(why.c_str()));
    if (aside.empty()) {
      vlog::Writef(vlog::Severity::Error, "shell", "%s could not be read (%s) nor be moved aside", path.c_str(),
                   why.c_str());
      text += trw("It could not be moved aside either. ");
    } else {
      vlog::Writef(vlog::Severity::Warning, "shell", "%s could not be read (%s); kept as %s", path.c_str(), why.c_str(),
                   aside.c_str());
      text += trwf("It was kept as %s.\n", baseName(aside).c_str());
    }
    hxnotices::Post(hxnotices::Notice{trw(f.title), text + trw(f.then)});
  }
}

std::string hx_save_error_reason(int error) {
  const std::string english = SaveErrorText(error);
  return tr(english.c_str());
}
