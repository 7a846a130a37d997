/*
 * Turns one decoded payload into at most one call on the sink. A leading 16-bit code selects the
 * command, and the bytes behind it are read as that command requires. Unknown codes and payloads
 * too short for their command share one path, which logs the cause and notifies the sink. Texts
 * and blocks handed over live in local objects or in the payload itself, so a sink that needs them
 * after its call has to copy them.
 */
#include "net/obrPayloadDispatch.h"

#include <cstring>
#include <string>
#include <vector>

#include "net/obrError.h"
#include "net/obrWire.h"

namespace obrin {

namespace {

// A server text: UTF-8 up to the first 0 byte or the end of the payload.
std::wstring textAt(const unsigned char* p, size_t len, size_t at) {
  // Past the end, len - at would wrap to a huge size and the search below would leave the payload.
  if (at >= len) return std::wstring();
  const char* s = reinterpret_cast<const char*>(p + at);
  const void* nul = std::memchr(s, 0, len - at);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : len - at;
  return obrString::FromUTF8(s, n);
}

// The reason goes only to the log; the sink learns just that something was not understood. The
// result is returned so that a case can report and leave in one statement.
obrDispatchResult unknown(obrIMarlotMessage& sink, uint16_t code, const char* why) {
  obrString msg = "Received unknown command from server:\n";
  msg.AddFormat(96, "code %u (%s)", static_cast<unsigned>(code), why);
  OBR_LOG(eFailed, msg);
  sink.OnUnknownCommand();
  return obrDispatchResult::kUnknown;
}

}  // namespace

obrDispatchResult obrDispatchPayload(obrIMarlotMessage& sink, const unsigned char* payload, size_t len) {
  uint16_t code = 0;
  // Without a readable code the sink is not called and nothing is logged. Leaving here also keeps
  // len - 2 below from wrapping.
  if (!obrReadU16(payload, len, 0, &code)) return obrDispatchResult::kTraffic;
  const unsigned char* p = payload + 2;
  const size_t n = len - 2;
  uint32_t word = 0;

  switch (code) {
    case cmdHeartBeat:
      return obrDispatchResult::kHandled;
    case cmdServerTerminated:
      sink.OnServerTerminated();
      return obrDispatchResult::kTerminated;
    case cmdInfo: {
      if (!obrReadU32(p, n, 0, &word)) return unknown(sink, code, "short payload");
      // The text starts behind the 4 severity bytes; a message of just those 4 gives an empty
      // text.
      const std::wstring text = textAt(p, n, 4);
      sink.OnInfo(text.c_str(), static_cast<obrESeverity>(static_cast<int32_t>(word)));
      return obrDispatchResult::kHandled;
    }
    case cmdParameterChange:
    case cmdParameterValue: {
      // This check also protects n - 4 below from wrapping; a parameter without value bytes is
      // passed on with count 0.
      if (!obrReadU32(p, n, 0, &word)) return unknown(sink, code, "short payload");
      const unsigned long sid = word;
      if (code == cmdParameterChange)
        sink.OnMarlotParameterChanged(sid, p + 4, static_cast<unsigned long>(n - 4));
      else
        sink.OnMarlotParameterValue(sid, p + 4, static_cast<unsigned long>(n - 4));
      return obrDispatchResult::kHandled;
    }
    case cmdReload:
      sink.OnReload();
      return obrDispatchResult::kHandled;
    case cmdDateTime:
    case cmdVersion:
    case cmdProduct: {
      const std::wstring text = textAt(p, n, 0);
      if (code == cmdDateTime)
        sink.OnOxaDateTime(text.c_str());
      else if (code == cmdVersion)
        sink.OnOxaVersion(text.c_str());
      else
        sink.OnOxaProduct(text.c_str());
      return obrDispatchResult::kHandled;
    }
    case cmdType:
      if (!obrReadU32(p, n, 0, &word)) return unknown(sink, code, "short payload");
      sink.OnOxaType(static_cast<int32_t>(word));
      return obrDispatchResult::kHandled;
    case cmdData: {
      // The whole block after the code is enciphered, the kind included.
      std::vector<unsigned char> block(p, p + n);
      block.push_back(0);  // keeps a text block terminated for the consumer
      // Works in place on the copy, as the payload is const. The length n leaves out the byte just
      // added, and the kind can be read only after this step.
      obrString::DataDeCrypt(block.data(), n, obrString());
      if (!obrReadU32(block.data(), n, 0, &word)) return unknown(sink, code, "short payload");
      if (word != eDataInterface) {
        obrString msg;
        msg.SetFormat(96, "Data block of unknown kind %u", static_cast<unsigned>(word));
        OBR_LOG(eFailed, msg);  // passed on all the same: the receiver decides what it reads
      }
      // The count covers neither the kind nor the added 0: with n = 10 the sink gets 6 bytes, and
      // data[6] is block[10], the terminator.
      sink.OnData(static_cast<EData>(word), block.data() + 4, static_cast<unsigned long>(n - 4));
      return obrDispatchResult::kHandled;
    }
    case cmdApplication: {
      if (!obrReadU32(p, n, 0, &word)) return unknown(sink, code, "short payload");
      const char* s = reinterpret_cast<const char*>(p + 4);
      const void* nul = std::memchr(s, 0, n - 4);
      const obrString text(s, nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : n - 4);
      // Only the first bar splits: "open|a|b" gives head "open" and rest "a|b". Without a bar the
      // whole text is the head and the rest is empty.
      const size_t bar = text.find('|');
      const obrString head = bar == obrString::npos ? text : obrString(text.substr(0, bar));
      const obrString rest = bar == obrString::npos ? obrString() : obrString(text.substr(bar + 1));
      sink.OnApplicationCommand(static_cast<int32_t>(word), head, rest);
      return obrDispatchResult::kHandled;
    }
    default:
      return unknown(sink, code, "not a server command");
  }
}

}  // namespace obrin
