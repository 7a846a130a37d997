#pragma once
// Turns one received payload (command code first) into one notification. Pure:
// no socket, no thread, so it is tested and fuzzed on plain bytes.
#include <cstddef>

#include "net/obrIMarlotMessage.h"

namespace obrin {

enum class obrDispatchResult {
  kHandled,     // a known command was notified
  kTraffic,     // 0 or 1 byte: only counts as traffic, nothing notified
  kUnknown,     // unknown code, or a payload shorter than its fixed fields: OnUnknownCommand
  kTerminated,  // command 6: OnServerTerminated, the receiver ends
};

obrDispatchResult obrDispatchPayload(obrIMarlotMessage& sink, const unsigned char* payload, size_t len);

}  // namespace obrin
