// Frame encoding and decoding: chunk layout, the empty payload, truncation,
// and the incremental decoder fed in every chunking.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "net/obrFrameDecoder.h"
#include "net/obrNetDataMessage.h"

using namespace obrin;
using Bytes = std::vector<unsigned char>;

namespace {

// Multiplying by 7 walks through all 256 byte values before repeating, so a lost or shifted byte
// shows up. It also puts zeros inside the payload (index 73 gives 512, stored as 0), which must
// not be taken for the end of the frame.
Bytes payloadOf(size_t n) {
  Bytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
  return p;
}

// Walks a frame's chunk lengths.
std::vector<int> chunkLengths(const unsigned char* f, size_t size) {
  std::vector<int> out;
  size_t pos = 0;
  // Only a zero in the length position ends the walk; zeros among a chunk's data are jumped over.
  // Bytes 02 AA BB 00 give the single length 2.
  while (pos < size && f[pos] != 0) {
    out.push_back(f[pos]);
    pos += 1 + f[pos];
  }
  return out;
}

}  // namespace

// A chunk holds at most 255 bytes behind one length byte, and a zero length closes the frame. For
// 256 bytes that makes chunks of 255 and 1, so 256 + 2 + 1 = 259 bytes in all. A payload of
// exactly 255 or 510 bytes gets no extra empty chunk.
TEST(FrameCodec, ChunkLayoutByPayloadSize) {
  struct Case {
    size_t n;
    size_t chunks;
    int lastLen;
  } cases[] = {{1, 1, 1}, {254, 1, 254}, {255, 1, 255}, {256, 2, 1}, {510, 2, 255}, {511, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Bytes p = payloadOf(c.n);
    obrNetDataMessage m(p.data(), p.size());
    ASSERT_EQ(m.GetSize(), c.n + c.chunks + 1);
    EXPECT_EQ(m.GetBuffer()[m.GetSize() - 1], 0);
    const auto lens = chunkLengths(m.GetBuffer(), m.GetSize());
    ASSERT_EQ(lens.size(), c.chunks);
    EXPECT_EQ(lens.back(), c.lastLen);
    // Written as i + 1 < size so that an empty list cannot wrap around; every chunk but the last
    // must be full.
    for (size_t i = 0; i + 1 < lens.size(); ++i) EXPECT_EQ(lens[i], 255);

    Bytes viaTransform;
    ASSERT_TRUE(obrNetDataMessage::Transform(p, &viaTransform));
    // The static function and the constructor must produce the same bytes.
    EXPECT_EQ(viaTransform, Bytes(m.GetBuffer(), m.GetBuffer() + m.GetSize()));

    Bytes back(c.n);
    ASSERT_TRUE(m.GetData(back.data(), back.size()));
    EXPECT_EQ(back, p);
  }
}

TEST(FrameCodec, SmallPayloadExampleAndEmptyPayload) {
  const unsigned char ab[] = {0xAA, 0xBB};
  obrNetDataMessage m(ab, 2);
  EXPECT_EQ(Bytes(m.GetBuffer(), m.GetBuffer() + m.GetSize()), (Bytes{0x02, 0xAA, 0xBB, 0x00}));

  // An empty payload is encoded as a one-byte chunk holding zero, then the terminator, and not as
  // a bare terminator.
  const Bytes empty01{0x01, 0x00, 0x00};
  obrNetDataMessage def;
  EXPECT_EQ(Bytes(def.GetBuffer(), def.GetBuffer() + def.GetSize()), empty01);
  obrNetDataMessage fromNull(nullptr, 0);
  EXPECT_EQ(Bytes(fromNull.GetBuffer(), fromNull.GetBuffer() + fromNull.GetSize()), empty01);
  Bytes out;
  ASSERT_TRUE(obrNetDataMessage::Transform(Bytes{}, &out));
  EXPECT_EQ(out, empty01);
  EXPECT_FALSE(obrNetDataMessage::Transform(ab, 2, nullptr));
}

TEST(FrameCodec, CopyIsDeep) {
  const Bytes p = payloadOf(300);
  obrNetDataMessage a(p.data(), p.size());
  obrNetDataMessage b(a);
  // Emptying the source would show through in the copy if the two shared a buffer.
  a.SetData(nullptr, 0);
  ASSERT_EQ(b.GetSize(), 300u + 2 + 1);
  Bytes back(300);
  ASSERT_TRUE(b.GetData(back.data(), back.size()));
  EXPECT_EQ(back, p);
}

TEST(FrameCodec, GetDataTruncatesAndRejectsBadArguments) {
  const Bytes p = payloadOf(300);
  obrNetDataMessage m(p.data(), p.size());
  // 260 bytes reach past the first chunk: 255 come from it and 5 from the second, without the
  // length byte that lies between them.
  Bytes shortBuf(260, 0xEE);
  EXPECT_FALSE(m.GetData(shortBuf.data(), shortBuf.size()));
  EXPECT_TRUE(std::equal(shortBuf.begin(), shortBuf.end(), p.begin()));  // the first bytes are copied
  EXPECT_FALSE(m.GetData(nullptr, 10));
  unsigned char one;
  EXPECT_FALSE(m.GetData(&one, 0));
}

TEST(FrameDecoder, DecodesInEveryChunkingAndKeepsTheRest) {
  // Two frames back to back: 300 payload bytes, then AA BB.
  const Bytes p = payloadOf(300);
  Bytes stream;
  obrNetDataMessage::Transform(p, &stream);
  stream.insert(stream.end(), {0x02, 0xAA, 0xBB, 0x00});
  // The first frame takes 303 bytes and the second 4. A step of 256 ends exactly after a length
  // byte and its full chunk, 255 ends one byte earlier, and the whole stream puts both frames into
  // one window.
  for (size_t step : {size_t(1), size_t(2), size_t(7), size_t(255), size_t(256), stream.size()}) {
    SCOPED_TRACE(step);
    obrFrameDecoder d;
    std::vector<Bytes> frames;
    size_t pos = 0;
    while (pos < stream.size()) {
      size_t take = std::min(step, stream.size() - pos), used = 0;
      // Feed the same window until it is consumed, collecting every frame.
      size_t off = 0;
      while (off < take) {
        // Feed stops at the end of a frame and reports how much it used, so the rest of the window
        // is offered again from off.
        auto st = d.Feed(stream.data() + pos + off, take - off, &used);
        off += used;
        if (st == obrFrameDecoder::kFrame) frames.push_back(d.TakePayload());
        ASSERT_NE(st, obrFrameDecoder::kTooLarge);
      }
      pos += take;
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], p);
    EXPECT_EQ(frames[1], (Bytes{0xAA, 0xBB}));
  }
}

TEST(FrameDecoder, EdgeFrames) {
  struct Case {
    const char* name;
    Bytes in;
    obrFrameDecoder::Status status;
    Bytes payload;
  } cases[] = {
      {"terminator only is an empty message", {0x00}, obrFrameDecoder::kFrame, {}},
      {"short chunk need not be last",
       {0x01, 0x41, 0x02, 0x42, 0x43, 0x00},
       obrFrameDecoder::kFrame,
       {0x41, 0x42, 0x43}},
      {"truncated inside a chunk", {0x03, 0x41}, obrFrameDecoder::kNeedMore, {0x41}},
      {"length byte without its bytes", {0x05}, obrFrameDecoder::kNeedMore, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    obrFrameDecoder d;
    size_t used = 0;
    // After kNeedMore the payload already holds the bytes received so far: 03 41 leaves 41 waiting
    // for two more.
    EXPECT_EQ(d.Feed(c.in.data(), c.in.size(), &used), c.status);
    EXPECT_EQ(used, c.in.size());
    EXPECT_EQ(d.Payload(), c.payload);
    // This holds for the finished frames too, since their payload has not been taken here.
    EXPECT_TRUE(d.InFrame());
  }
}

TEST(FrameDecoder, PayloadBeyondTheCapIsRefused) {
  obrFrameDecoder d(300);
  Bytes stream;
  obrNetDataMessage::Transform(payloadOf(301), &stream);
  size_t used = 0;
  // One byte over the cap is enough. Decoding stops before the end of the stream, and the stored
  // payload never grows past 300.
  EXPECT_EQ(d.Feed(stream.data(), stream.size(), &used), obrFrameDecoder::kTooLarge);
  EXPECT_LT(used, stream.size());
  EXPECT_LE(d.Payload().size(), 300u);

  obrFrameDecoder exact(300);
  // The cap itself is still allowed. The reused vector shows that Transform replaces its contents:
  // appended to the earlier frame, the data would be refused.
  obrNetDataMessage::Transform(payloadOf(300), &stream);
  EXPECT_EQ(exact.Feed(stream.data(), stream.size(), &used), obrFrameDecoder::kFrame);
}
