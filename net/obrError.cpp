/*
 * Builds error descriptions and sends them to the outputs chosen by the level bits. OBR_LOG
 * creates an obrError that knows its source place and hands it to obrErrorLog, which can print,
 * log and throw, in that order. The long description is composed once, in the constructor, and
 * goes to the terminal; the short log line is put together from message and place on demand.
 */
#include "net/obrError.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/VLog.h"

namespace obrin {

std::atomic<uint32_t> obrError::Level{obrError::kLog};

namespace {

// Printing is for a developer at a terminal; whole descriptions from
// concurrent threads must not interleave.
std::mutex& printMutex() {
  // Created on first use, so a report made while other static objects are still being set up finds
  // a working mutex.
  static std::mutex m;
  return m;
}

void printOut(const obrString& text) {
  std::lock_guard<std::mutex> lock(printMutex());
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Returns a pointer into path, not a copy: "net/obrSocket.cpp" gives "obrSocket.cpp", and a path
// without a slash comes back whole.
const char* baseName(const char* path) {
  if (!path) return "";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

obrError::obrError(obrEError kind, const obrString& message) : m_kind(kind), m_message(message) {
  if (kind == eSuccess) {
    m_description = "Info Message : " + message + "\n";
  } else {
    m_description.SetFormat(64, "obrError Number : %i\n", static_cast<int>(kind));
    m_description += obrErrorToString(kind) + "\n" + message + "\n";
  }
}

obrError::obrError(obrEError kind, const obrString& message, const char* file, const char* function, int line)
    : m_kind(kind), m_message(message) {
  // Without a file name m_place stays empty, and obrErrorLogText then leaves out the brackets.
  if (file && *file) {
    m_place = baseName(file);
    m_place.AddFormat(32, ":%i", line);
  }
  // An information message keeps its place for the log, but its description has no file, function
  // or line.
  if (kind == eSuccess) {
    m_description = "Info Message : " + message + "\n";
    return;
  }
  obrString text = "File ----------- : ";
  text += file ? file : "";
  text += "\nFunction ------- : ";
  text += function ? function : "";
  text += "\nLine Number ---- : ";
  text.AddFormat(32, "%i\n", line);
  text += "Custom Message - : " + message;
  m_description.SetFormat(64, "obrError Number : %i\n", static_cast<int>(kind));
  m_description += obrErrorToString(kind) + "\n" + text + "\n";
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
  return obrError(kind, message, file, function, line);
}

obrString obrErrorLogText(const obrError& error) {
  obrString text = error.GetMessage();
  if (!error.GetPlace().empty()) text += " [" + error.GetPlace() + "]";
  return text;
}

int obrErrorLog(const obrError& error) {
  // One snapshot serves all three tests, so a level changed by another thread cannot split this
  // report.
  const uint32_t level = obrError::Level;
  if (level & obrError::kPrint) printOut(error.GetDescription());
  if (level & obrError::kLog) {
    const vlog::Severity severity = error.GetError() == eSuccess ? vlog::Severity::Info : vlog::Severity::Error;
    // Asking first saves building the text for a severity the log does not want.
    if (vlog::Wants(severity)) vlog::Write(severity, "net", obrErrorLogText(error));
  }
  // Comes last so that printing and logging are done before control leaves; with this bit set the
  // caller gets an exception in place of the return value.
  if (level & obrError::kThrow) throw obrError(error);
  return error.GetError();
}

}  // namespace obrin
