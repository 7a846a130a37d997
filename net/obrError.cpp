#include "net/obrError.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace obrin {

std::atomic<uint32_t> obrError::Level{1};
obrString obrError::LogFile = "obr_system.log";
uint32_t obrError::LogFileSize = 512000;
uint32_t obrError::CurrentLogFileSize = 0;

namespace {

// Callers log from the session threads and the application's threads at once;
// the size counter and the appends must not interleave.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

constexpr uint32_t kMinCutHalf = 16001;

void printOut(const obrString& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Keeps the newer half of the log. Returns 0 when the caller may append.
int cutLogFile() {
  std::ifstream in(obrError::LogFile, std::ios::binary);
  if (!in && errno == ENOENT) {
    // The file was removed (or rotated away) while we counted: start afresh
    // rather than refuse every later entry.
    obrError::CurrentLogFileSize = 0;
    return 0;
  }
  if (!in) {
    printOut(obrBuildErrorLocation(eInvalidPointer, "Can not rebuild log error file.", __FILE__, __func__, __LINE__)
                 .GetDescription());
    return eInvalidPointer;
  }
  std::vector<char> old;
  try {
    old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    printOut(obrBuildErrorLocation(eOutOfMemory, "Can not allocate buffer for to rebuild log error file.", __FILE__,
                                   __func__, __LINE__)
                 .GetDescription());
    return eOutOfMemory;
  }
  in.close();
  const uint32_t half = obrError::LogFileSize / 2;
  if (half < kMinCutHalf) return 0;  // small limits never cut
  std::ofstream out(obrError::LogFile, std::ios::binary | std::ios::trunc);
  if (!out) {
    printOut(obrBuildErrorLocation(eInvalidPointer, "Can not write for to rebuild log error file.", __FILE__, __func__,
                                   __LINE__)
                 .GetDescription());
    return eInvalidPointer;
  }
  const size_t keep = old.size() < half ? old.size() : half;
  out.write(old.data() + (old.size() - keep), static_cast<std::streamsize>(keep));
  obrError::CurrentLogFileSize = half;
  return 0;
}

}  // namespace

obrError::obrError(obrEError kind, const obrString& message) : m_kind(kind) {
  if (kind == eSuccess) {
    m_description = "Info Message : " + message + "\n";
  } else {
    m_description.SetFormat(64, "obrError Number : %i\n", static_cast<int>(kind));
    m_description += obrErrorToString(kind) + "\n" + message + "\n";
  }
}

bool obrError::DeleteLog() {
  return std::remove(LogFile.c_str()) == 0;
}

obrString obrErrorToString(int kind) {
  switch (kind) {
    case eSuccess:
      return "The operation completed succefully.";
    case eFailed:
      return "The operation failed.";
    case eStdLib:
      return "Standard Library obrError.";
    case eUnknown:
      return "Unknown error.";
    case eInvalidPointer:
      return "Invalid Pointer.";
    case eOutOfMemory:
      return "Out of memory.";
    case eInvalidArgument:
      return "Invalid Argument.";
    case eOutOfRange:
      return "Out of Range.";
    case eDivisionByZero:
      return "Division By Zero.";
    case eNetNotReady:
      return "The underlying network subsystem is not ready for network communication.";
    case eNetVersion:
      return "The version of Windows Sockets support requested is not provided by this particular Windows Sockets "
             "implementation.";
    case eNetBlocking:
      return "A blocking Windows Sockets 1.1 operation is in progress.";
    case eNetTaskLimit:
      return "Limit on the number of tasks supported by the Windows Sockets implementation has been reached.";
    default:
      return "obrError description not found. Update obrErrorToString function.!";
  }
}

obrString obrErrorWindowsToString(int) {
  return obrString();
}

obrError obrBuildErrorLocation(obrEError kind, const obrString& message, const char* file, const char* function,
                               int line) {
  if (kind == eSuccess) return obrError(kind, message);
  obrString text = "File ----------- : ";
  text += file ? file : "";
  text += "\nFunction ------- : ";
  text += function ? function : "";
  text += "\nLine Number ---- : ";
  text.AddFormat(32, "%i\n", line);
  text += "Custom Message - : " + message;
  return obrError(kind, text);
}

int obrErrorLog(const obrError& error) {
  const uint32_t level = obrError::Level;
  if (level & 3u) {
    std::lock_guard<std::mutex> lock(logMutex());
    const obrString text = error.GetDescription();
    if (level & 1u) printOut(text);
    if (level & 2u) {
      obrError::CurrentLogFileSize += static_cast<uint32_t>(text.size());
      if (obrError::LogFileSize != 0 && obrError::CurrentLogFileSize > obrError::LogFileSize) {
        const int cut = cutLogFile();
        if (cut != 0) return cut;
        if (obrError::CurrentLogFileSize == 0) obrError::CurrentLogFileSize = static_cast<uint32_t>(text.size());
      }
      if (FILE* f = std::fopen(obrError::LogFile.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
      }
    }
  }
  if (level & 4u) throw obrError(error);
  return error.GetError();
}

}  // namespace obrin
