#pragma once
// Errors of the server link. Every failure is described by an obrError and
// handed to obrErrorLog, which prints it, writes it to the program's log
// (base/VLog.h, "obr_system.log") and/or throws it, according to the
// process-wide Level. The link never stops on an error: obrErrorLog returns
// and the caller reports its own failure result.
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
  // As above, with the place that reports it (kept apart for the log's line).
  obrError(obrEError kind, const obrString& message, const char* file, const char* function, int line);
  obrError(const obrError&) = default;
  obrError& operator=(const obrError&) = default;
  virtual ~obrError() = default;

  obrEError GetError() const { return m_kind; }
  obrString GetDescription() const { return m_description; }

  // The caller's own text, and where it was reported ("obrSocket.cpp:33"; empty when not known).
  const obrString& GetMessage() const { return m_message; }
  const obrString& GetPlace() const { return m_place; }

  // Level bits. The program's log is on by default: the link's failures are
  // written there (at error level, information at info level) whenever the
  // program has given the log a file.
  enum : uint32_t { kPrint = 1, kLog = 2, kThrow = 4 };
  static std::atomic<uint32_t> Level;

 private:
  obrEError m_kind;
  obrString m_description;
  obrString m_message;
  obrString m_place;
};

obrString obrErrorToString(int kind);
// Socket error texts of another platform's socket layer: always empty here.
obrString obrErrorWindowsToString(int code);
obrError obrBuildErrorLocation(obrEError kind, const obrString& message, const char* file, const char* function,
                               int line);
// The line the program's log gets for an error: its message and the place.
obrString obrErrorLogText(const obrError& error);
// Returns the error's kind.
int obrErrorLog(const obrError& error);

}  // namespace obrin

// One report at the place where it happens: kind, text, file, function and line.
#define OBR_LOG(kind, message) \
  ::obrin::obrErrorLog(::obrin::obrBuildErrorLocation((kind), (message), __FILE__, __func__, __LINE__))
