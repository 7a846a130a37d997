// Replacing a file so that a crash or a full disk never leaves it half
// written: the bytes go to a temporary file in the same folder, are flushed
// to disk, and the temporary file is renamed over the target. A symbolic link
// in the file's place is followed: the file it names is replaced, and the
// link stays.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// error, when given: the errno of the step that failed.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, int* error = nullptr);
// Reads the whole file; false when it is missing, is not a regular file (a
// FIFO, a device, a directory) or cannot be read whole. Never blocks on open.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The program's own files ("settings.xml", "login.xml"). A symbolic link is
// followed; anything else that is not a regular file, or a file of a size
// none of them ever has, is refused before it is read.
constexpr off_t kMaxOwnFileSize = 1024 * 1024;
enum class OwnFileRead { kOk, kMissing, kUnreadable };
// why: for kUnreadable, what is wrong ("it is empty", "its size ... is
// unusual", "permission denied").
OwnFileRead ReadOwnFileChecked(const std::string& path, std::string& bytes, std::string* why = nullptr);
bool ReadOwnFile(const std::string& path, std::string& bytes);

// Moves an unreadable file aside, beside itself, as NAME.unreadable-DATE (a
// number added when that name is taken), so that nothing overwrites it; a
// link's target is moved, not the link. The new path, or "" when it could not
// be moved.
std::string SetFileAside(const std::string& path);
// Removes the temporaries (NAME.tmp-*) an interrupted save of one of `names`
// left in `folder`, when older than minAgeSeconds (a save under way in another
// instance keeps its own). Returns the paths removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names,
                                                int minAgeSeconds);
// What a failed save's errno means, in words for the user ("no space left on
// the device", "permission denied"): English, as the log keeps it; the
// words known here are in the catalogues, for tr() where the user reads them.
std::string SaveErrorText(int error);
