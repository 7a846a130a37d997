/*
 * Saves, reads and tidies up small files on disk so that an interrupted or failed step leaves the
 * old content in place. A save resolves links first, fills a temporary beside the real target,
 * flushes it and renames it over the target. Reads all pass through one checked routine that
 * differs only in its size limit, and the caller's buffer changes only on success. Errno values
 * become phrases through one function, and temporaries left by a crash are recognised by the name
 * pattern the save uses.
 */
#include "model/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/VTranslate.h"

namespace {

// Refuse files far larger than anything the program reads for itself, so a
// wrong path cannot exhaust memory.
constexpr off_t kMaxReadSize = 64L * 1024 * 1024;

// A write may take only part of the bytes: if 6 of 10 are accepted, the next call starts at offset
// 6 with 4 left. On false, errno still holds the cause for the caller.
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

// The result can be opened as a directory: "a.xml" gives ".", "/a.xml" gives "/" and "/etc/a.xml"
// gives "/etc".
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path names: itself, or the end of its chain of links (also when
// that end does not exist yet: a link to a file still to be written).
std::string resolved(const std::string& path) {
  std::string at = path;
  // The bound ends a loop of links; the name reached after 40 hops is then returned as it is.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof(buf) - 1);
    if (n <= 0) return at;
    // readlink adds no terminating zero, so the length must come from n.
    const std::string to(buf, static_cast<size_t>(n));
    // A relative link counts from the folder of the link, not the working directory: "/a/x"
    // pointing to "../b/y" becomes "/a/../b/y".
    at = to[0] == '/' ? to : folderOf(at) + "/" + to;
  }
  return at;
}

std::string dateStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes, int* error) {
  auto fail = [error](int e) {
    if (error) *error = e;
    return false;
  };
  if (path.empty()) return fail(EINVAL);
  const std::string target = resolved(path);
  // The temporary must share the target's folder, because rename cannot cross file systems.
  // RemoveStaleTemporaries matches this same pattern, so the two must change together.
  std::string tmp = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(&tmp[0]);  // created 0600: saved logins stay private
  if (fd < 0) return fail(errno);
  // The flush comes before the rename; otherwise a crash could leave the new name on content that
  // never reached the disk.
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved at once, since the close and unlink below may overwrite errno. The first failure is the
  // one reported.
  int why = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // Make the rename itself durable; a failure here does not undo the write.
  int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (error) *error = 0;
  return true;
}

namespace {
// Only a regular file is read. The check comes before the open, and the open
// never blocks: a FIFO put in a file's place would otherwise wait for a writer
// for ever (and a signal to quit with it).
OwnFileRead readRegular(const std::string& path, std::string& bytes, off_t maxSize, std::string* why) {
  auto unreadable = [why](const std::string& what) {
    if (why) *why = what;
    return OwnFileRead::kUnreadable;
  };
  if (path.empty()) return OwnFileRead::kMissing;
  struct stat before;
  if (::stat(path.c_str(), &before) != 0) {
    // Missing is kept apart from unreadable, so a caller can tell a file that was never written
    // from one it cannot read.
    if (errno == ENOENT || errno == ENOTDIR) return OwnFileRead::kMissing;
    return unreadable(SaveErrorText(errno));
  }
  if (!S_ISREG(before.st_mode)) return unreadable(N_("it is not a plain file"));
  if (before.st_size > maxSize)
    return unreadable("its size (" + std::to_string(static_cast<long long>(before.st_size)) + " bytes) is unusual");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return unreadable(SaveErrorText(errno));
  struct stat st;
  // Checked again on the open descriptor, because the path may have come to name another file
  // since the stat above.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize) {
    ::close(fd);
    return unreadable(N_("it changed while it was read"));
  }
  std::string out(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  int err = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, &out[done], out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    // Zero means the file ended early; err then stays 0, which selects the "ended before its size"
    // text below.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (done < out.size()) return unreadable(err ? SaveErrorText(err) : N_("it ended before its size"));
  bytes.swap(out);
  return OwnFileRead::kOk;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  return readRegular(path, bytes, kMaxReadSize, nullptr) == OwnFileRead::kOk;
}

OwnFileRead ReadOwnFileChecked(const std::string& path, std::string& bytes, std::string* why) {
  return readRegular(path, bytes, kMaxOwnFileSize, why);
}

bool ReadOwnFile(const std::string& path, std::string& bytes) {
  return ReadOwnFileChecked(path, bytes) == OwnFileRead::kOk;
}

std::string SetFileAside(const std::string& path) {
  const std::string target = resolved(path);
  const std::string base = target + ".unreadable-" + dateStamp();
  // The first try has no number, so a second file set aside within the same second gets "-2".
  // After 99 taken names it gives up and returns "".
  for (int i = 1; i < 100; ++i) {
    const std::string aside = i == 1 ? base : base + "-" + std::to_string(i);
    struct stat st;
    if (::lstat(aside.c_str(), &st) == 0) continue;  // an earlier one is kept too
    if (::rename(target.c_str(), aside.c_str()) == 0) return aside;
    return "";
  }
  return "";
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names,
                                                int minAgeSeconds) {
  std::vector<std::string> removed;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return removed;
  const std::time_t now = std::time(nullptr);
  const std::string dir = folder.empty() ? "." : (folder.back() == '/' ? folder : folder + "/");
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    bool ours = false;
    for (const std::string& name : names) {
      const std::string prefix = name + ".tmp-";
      // mkstemp's six characters after the prefix, nothing else.
      if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0) ours = true;
    }
    if (!ours) continue;
    const std::string path = dir + entry;
    struct stat st;
    // lstat keeps a symbolic link with a matching name from being taken for a temporary.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A modification time in the future gives a negative age, so with a minimum of zero or more
    // that file is kept.
    if (now - st.st_mtime < minAgeSeconds) continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(path);
  }
  ::closedir(d);
  return removed;
}

std::string SaveErrorText(int error) {
  switch (error) {
    case ENOSPC:
      return N_("no space left on the device");
    case EDQUOT:
      return N_("the disk quota is used up");
    case EACCES:
    case EPERM:
      return N_("permission denied");
    case EROFS:
      return N_("the file system is read-only");
    case EFBIG:
      return N_("the file is larger than allowed");
    case EIO:
      return N_("an input/output error");
    case ENOENT:
    case ENOTDIR:
      return N_("the folder does not exist");
    default: {
      std::string s = std::strerror(error);
      // Lower case matches the fixed phrases above. The cast is needed because tolower is
      // undefined for negative char values.
      if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
      return s;
    }
  }
}
