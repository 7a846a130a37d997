#pragma once
// Incremental frame decoder: bytes in, complete payloads out. It holds no
// socket, so the same code is driven by the socket layer, by tests and by the
// fuzzer, byte by byte or in any chunking.
#include <cstddef>
#include <vector>

#include "net/obrLimits.h"

namespace obrin {

class obrFrameDecoder {
 public:
  enum Status {
    kNeedMore,  // all bytes consumed, the frame is not complete yet
    kFrame,     // a frame completed; Payload() holds it, the rest of the input is not consumed
    kTooLarge,  // the payload would exceed the cap: the stream cannot be trusted any more
  };

  explicit obrFrameDecoder(size_t maxPayload = kObrMaxFramePayload) : m_max(maxPayload) {}

  // Consumes bytes until a frame completes or the input ends; *consumed gets
  // how many bytes were used. After kFrame or kTooLarge, call Reset (or
  // TakePayload) before feeding the next frame.
  Status Feed(const unsigned char* data, size_t len, size_t* consumed);

  const std::vector<unsigned char>& Payload() const { return m_payload; }
  // Moves the completed payload out and starts a new frame.
  std::vector<unsigned char> TakePayload();
  // True once any byte of the current frame has been seen.
  bool InFrame() const { return m_started; }
  void Reset();

 private:
  size_t m_max;
  std::vector<unsigned char> m_payload;
  size_t m_chunkLeft = 0;  // payload bytes still due in the current chunk
  bool m_started = false;
  bool m_done = false;
};

}  // namespace obrin
