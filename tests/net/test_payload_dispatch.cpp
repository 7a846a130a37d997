// Server payloads to notifications, on plain bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/obrError.h"
#include "net/obrPayloadDispatch.h"
#include "net/obrWire.h"
#include "net_test_util.h"

using namespace obrin;
using Bytes = std::vector<unsigned char>;

// All calls share one sink, so the events are compared once at the end, in order. Twelve payloads
// give eleven events, because the heartbeat is handled without a notification.
TEST(PayloadDispatch, KnownCommands) {
  RecordingSink s;
  auto run = [&](uint16_t code, Bytes rest) {
    Bytes p;
    obrPutU16(p, code);
    p.insert(p.end(), rest.begin(), rest.end());
    return obrDispatchPayload(s, p.data(), p.size());
  };
  // A four-byte severity, low byte first, comes before the text. The text ends at the zero byte,
  // so the 'x' behind it is dropped.
  EXPECT_EQ(run(cmdInfo, {2, 0, 0, 0, 'h', 'i', 0, 'x'}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdParameterChange, {5, 0, 0, 0, 1, 2}), obrDispatchResult::kHandled);
  // Bytes 6, 1, 0, 0 make 6 + 256 = 262. No data follows, which leaves the event with a trailing
  // space.
  EXPECT_EQ(run(cmdParameterValue, {6, 1, 0, 0}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdVersion, {'1', '.', '2'}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdDateTime, {}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdProduct, {'P', 0xC3, 0xA9}), obrDispatchResult::kHandled);
  // The four bytes are read as a signed number, which gives -2.
  EXPECT_EQ(run(cmdType, {0xFE, 0xFF, 0xFF, 0xFF}), obrDispatchResult::kHandled);
  // Surplus bytes after a command without arguments are ignored.
  EXPECT_EQ(run(cmdReload, {9, 9}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdHeartBeat, {}), obrDispatchResult::kHandled);
  // Only the first '|' splits: the head is "a", and the rest keeps its own separator as "b|c".
  // Without any '|' the whole text is the head and the rest is empty.
  EXPECT_EQ(run(cmdApplication, {3, 0, 0, 0, 'a', '|', 'b', '|', 'c', 0, 'z'}), obrDispatchResult::kHandled);
  EXPECT_EQ(run(cmdApplication, {4, 0, 0, 0, 'o', 'n', 'e'}), obrDispatchResult::kHandled);
  // Termination has a result of its own, so a caller can tell it from ordinary commands, and the
  // sink is still notified.
  EXPECT_EQ(run(cmdServerTerminated, {}), obrDispatchResult::kTerminated);
  EXPECT_EQ(s.events, (std::vector<std::string>{"info 2 hi", "changed 5 0102", "value 262 ", "version 1.2", "datetime ",
                                                "product P\u00e9", "type -2", "reload", "app 3 a b|c", "app 4 one ",
                                                "terminated"}));
}

TEST(PayloadDispatch, DataBlockIsDecipheredWithoutItsKind) {
  RecordingSink s;
  Bytes block = {1, 0, 0, 0, '<', 'x', '/', '>'};
  // The four bytes of the kind are enciphered together with the text, so the kind can be read only
  // after deciphering.
  obrString::DataCrypt(block.data(), block.size(), "");
  Bytes p;
  obrPutU16(p, cmdData);
  p.insert(p.end(), block.begin(), block.end());
  EXPECT_EQ(obrDispatchPayload(s, p.data(), p.size()), obrDispatchResult::kHandled);
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0], "data 1 <x/>");
  // The payload holds no zero after the text, so the terminator the sink saw was supplied by the
  // dispatcher.
  EXPECT_EQ(s.lastDataTerminated, true);

  // A block of another kind is passed on with its kind, deciphered, even when empty.
  Bytes other = {7, 0, 0, 0};
  obrString::DataCrypt(other.data(), other.size(), "");
  // The command code written out by hand, low byte first: 0x03E8.
  Bytes p2 = {0xE8, 0x03};
  p2.insert(p2.end(), other.begin(), other.end());
  obrError::Level = 0;
  EXPECT_EQ(obrDispatchPayload(s, p2.data(), p2.size()), obrDispatchResult::kHandled);
  // A plain TEST has no fixture to restore the level, so it is set back by hand.
  obrError::Level = obrError::kLog;  // the default
  EXPECT_EQ(s.events.back(), "data 7 ");
}

// Fewer than two bytes hold no command code and count as mere traffic, with no event. From two
// bytes on, a known code whose arguments are too short is reported just like an unknown code: 7
// with three of its four severity bytes gives "unknown".
TEST(PayloadDispatch, UnknownCodesAndShortPayloadsNeverReadPast) {
  obrError::Level = 0;
  struct Case {
    const char* name;
    Bytes payload;
    obrDispatchResult result;
  } cases[] = {
      {"empty", {}, obrDispatchResult::kTraffic},
      {"one byte", {0x08}, obrDispatchResult::kTraffic},
      {"code 5", {5, 0}, obrDispatchResult::kUnknown},
      {"code 9", {9, 0, 1, 0, 0, 0}, obrDispatchResult::kUnknown},
      {"code 15", {15, 0}, obrDispatchResult::kUnknown},
      {"code 2000", {0xD0, 0x07}, obrDispatchResult::kUnknown},
      {"info without severity", {7, 0, 1, 0, 0}, obrDispatchResult::kUnknown},
      {"change without sid", {8, 0, 1, 0, 0}, obrDispatchResult::kUnknown},
      {"value without sid", {10, 0}, obrDispatchResult::kUnknown},
      {"type short", {14, 0, 1}, obrDispatchResult::kUnknown},
      {"data short", {0xE8, 0x03, 1, 0}, obrDispatchResult::kUnknown},
      {"application short", {0xFE, 0xFF, 1, 0, 0}, obrDispatchResult::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sink for each case, so its events can be compared as a complete list.
    RecordingSink s;
    // An exact-size heap copy, so ASan catches any read past the end.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[c.payload.size() + (c.payload.empty() ? 1 : 0)]);
    std::copy(c.payload.begin(), c.payload.end(), exact.get());
    EXPECT_EQ(obrDispatchPayload(s, exact.get(), c.payload.size()), c.result);
    // Exactly one event for an unknown result and none for traffic, so a partly read command
    // cannot slip through as a notification.
    EXPECT_EQ(s.events, c.result == obrDispatchResult::kUnknown ? std::vector<std::string>{"unknown"}
                                                                : std::vector<std::string>{});
  }
  obrError::Level = obrError::kLog;  // the default
}
