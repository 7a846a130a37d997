/*
 * Decodes chunks as a state machine that keeps its place between calls: while m_chunkLeft is 0 the
 * next byte is a length, otherwise it is payload, and a zero length completes the frame.
 */
#include "net/obrFrameDecoder.h"

#include <algorithm>

namespace obrin {

obrFrameDecoder::Status obrFrameDecoder::Feed(const unsigned char* data, size_t len, size_t* consumed) {
  size_t pos = 0;
  if (m_done) Reset();
  while (pos < len) {
    m_started = true;
    if (m_chunkLeft == 0) {
      const unsigned char length = data[pos++];
      if (length == 0) {
        m_done = true;
        if (consumed) *consumed = pos;
        return kFrame;
      }
      // Checked before any byte of the chunk is stored; a payload of exactly m_max still passes.
      if (m_payload.size() + length > m_max) {
        if (consumed) *consumed = pos;
        return kTooLarge;
      }
      m_chunkLeft = length;
      continue;
    }
    // A chunk may span calls: with 10 bytes due and 4 in the input, 4 are copied and 6 stay due.
    const size_t n = std::min(m_chunkLeft, len - pos);
    m_payload.insert(m_payload.end(), data + pos, data + pos + n);
    pos += n;
    m_chunkLeft -= n;
  }
  if (consumed) *consumed = pos;
  return kNeedMore;
}

std::vector<unsigned char> obrFrameDecoder::TakePayload() {
  std::vector<unsigned char> out;
  out.swap(m_payload);
  Reset();
  return out;
}

void obrFrameDecoder::Reset() {
  m_payload.clear();
  m_chunkLeft = 0;
  m_started = false;
  m_done = false;
}

}  // namespace obrin
