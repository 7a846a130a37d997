#include "model/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Refuse files far larger than anything the program writes or reads for
// itself, so a wrong path cannot exhaust memory.
constexpr off_t kMaxReadSize = 64L * 1024 * 1024;

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(&tmp[0]);  // created 0600: saved logins stay private
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here does not undo the write.
  int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

namespace {
// Only a regular file is read. The check comes before the open, and the open
// never blocks: a FIFO put in a file's place would otherwise wait for a writer
// for ever (and a signal to quit with it).
bool readRegular(const std::string& path, std::string& bytes, bool followLinks) {
  if (path.empty()) return false;
  struct stat before;
  if ((followLinks ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before)) != 0 || !S_ISREG(before.st_mode))
    return false;
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  if (!followLinks) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxReadSize) {
    ::close(fd);
    return false;
  }
  std::string out(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, &out[done], out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done < out.size()) return false;
  bytes.swap(out);
  return true;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  return readRegular(path, bytes, true);
}

bool ReadOwnFile(const std::string& path, std::string& bytes) {
  return readRegular(path, bytes, false);
}
