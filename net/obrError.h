#pragma once
// Errors of the server link. Every failure is described by an obrError and
// handed to obrErrorLog, which prints it, appends it to the log file and/or
// throws it, according to the process-wide Level. The link never stops on an
// error: obrErrorLog returns and the caller reports its own failure result.
#include <atomic>
#include <cstdint>

#include "net/obrString.h"

namespace obrin {

enum obrEError {
  eSuccess = 0,  // an information message, not an error
  eFailed = 1,
  eStdLib = 2,
  eUnknown = 3,
  eInvalidPointer = 4,
  eOutOfMemory = 5,
  eInvalidArgument = 6,
  eOutOfRange = 7,
  eDivisionByZero = 8,
  eNetNotReady = 9,
  eNetVersion = 10,
  eNetBlocking = 11,
  eNetTaskLimit = 12,
};

class obrError {
 public:
  obrError(obrEError kind, const obrString& message);
  obrError(const obrError&) = default;
  obrError& operator=(const obrError&) = default;
  virtual ~obrError() = default;

  obrEError GetError() const { return m_kind; }
  obrString GetDescription() const { return m_description; }

  static bool DeleteLog();

  // Level bits: 1 print to standard output, 2 append to LogFile, 4 throw.
  static std::atomic<uint32_t> Level;
  static obrString LogFile;
  static uint32_t LogFileSize;         // 0: no limit
  static uint32_t CurrentLogFileSize;  // bytes written by this run since start or the last cut

 private:
  obrEError m_kind;
  obrString m_description;
};

obrString obrErrorToString(int kind);
// Socket error texts of another platform's socket layer: always empty here.
obrString obrErrorWindowsToString(int code);
obrError obrBuildErrorLocation(obrEError kind, const obrString& message, const char* file, const char* function,
                               int line);
// Returns the error's kind, or 4/5 when cutting the log file failed.
int obrErrorLog(const obrError& error);

}  // namespace obrin

// One report at the place where it happens: kind, text, file, function and line.
#define OBR_LOG(kind, message) \
  ::obrin::obrErrorLog(::obrin::obrBuildErrorLocation((kind), (message), __FILE__, __func__, __LINE__))
