// Test helpers: a private temporary folder removed with its content, and a
// file-size limit that makes writes fail the way a full disk does.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TempFolder {
 public:
  // A fresh folder named <parent>/<prefix>XXXXXX; Dir() is empty when it
  // could not be made (tests assert Ok()).
  explicit TempFolder(const std::string& parent = "/tmp", const std::string& prefix = "oxa-test-") {
    std::string tmpl = parent + "/" + prefix + "XXXXXX";
    if (mkdtemp(&tmpl[0])) m_path = tmpl;
  }
  // Removed with everything below it; symbolic links are removed, never
  // followed, so a test that links outside cannot delete there.
  ~TempFolder() {
    if (m_path.empty()) return;
    nftw(
        m_path.c_str(),
        [](const char* p, const struct stat*, int, FTW*) {
          std::remove(p);
          return 0;  // go on with the rest
        },
        16, FTW_DEPTH | FTW_PHYS);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Ok() const { return !m_path.empty(); }
  std::string Path(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Dir() const { return m_path; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
  std::vector<std::string> List() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(m_path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") out.push_back(n);
      }
      closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string m_path;
};

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);  // get EFBIG instead of a signal
    rlimit lim = m_old;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  sighandler_t m_oldHandler;
};
