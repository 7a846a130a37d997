// Replacing a file so that a crash or a full disk never leaves it half
// written: the bytes go to a temporary file in the same folder, are flushed
// to disk, and the temporary file is renamed over the target.
#pragma once

#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);
// Reads the whole file; false when it is missing, is not a regular file (a
// FIFO, a device, a directory) or cannot be read whole. Never blocks on open.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The same for the program's own files ("settings.xml", "login.xml"): a
// symbolic link in their place counts as missing too.
bool ReadOwnFile(const std::string& path, std::string& bytes);
