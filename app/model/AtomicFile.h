// Replacing a file so that a crash or a full disk never leaves it half
// written: the bytes go to a temporary file in the same folder, are flushed
// to disk, and the temporary file is renamed over the target.
#pragma once

#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);
// Reads the whole file; false when it is missing or cannot be read whole.
bool ReadWholeFile(const std::string& path, std::string& bytes);
