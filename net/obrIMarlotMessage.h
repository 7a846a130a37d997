#pragma once
// What the server tells a client, as notifications.
#include <cstdint>

#include "net/obrString.h"

namespace obrin {

enum obrESeverity : int32_t { sevInfo = 0, sevWarning = 1, sevError = 2 };

// Kind of a data block; 1 is the interface description.
enum EData : uint32_t { eDataInterface = 1 };

class obrIMarlotMessage {
 public:
  virtual ~obrIMarlotMessage() = default;
  virtual void OnAuthenticate(bool ok, const wchar_t* text) = 0;
  virtual void OnInfo(const wchar_t* text, obrESeverity severity) = 0;
  virtual void OnOxaDateTime(const wchar_t* text) = 0;
  virtual void OnOxaVersion(const wchar_t* text) = 0;
  virtual void OnOxaType(int value) = 0;
  virtual void OnOxaProduct(const wchar_t* text) = 0;
  virtual void OnServerTerminated() = 0;
  virtual void OnReload() = 0;
  virtual void OnUnknownCommand() = 0;
  // data[count] is a 0 byte, so a text block can be read as a C string.
  virtual void OnData(EData kind, const unsigned char* data, unsigned long count) = 0;
  virtual void OnMarlotParameterChanged(const unsigned long& sid, const unsigned char* data, unsigned long count) = 0;
  virtual void OnMarlotParameterValue(const unsigned long& sid, const unsigned char* data, unsigned long count) = 0;
  virtual void OnApplicationCommand(int code, const obrString& head, const obrString& rest) = 0;
};

}  // namespace obrin
