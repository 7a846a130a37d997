#pragma once
// One encoded frame. A payload of N bytes goes on the wire as chunks of at most
// 255 bytes, each behind its length byte, and a terminating 0 byte. An empty
// payload is never sent: it becomes the one-byte payload 0x00 (frame 01 00 00).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace obrin {

class obrNetDataMessage {
 public:
  obrNetDataMessage();
  obrNetDataMessage(const void* data, size_t len);
  obrNetDataMessage(const obrNetDataMessage& other);
  obrNetDataMessage& operator=(const obrNetDataMessage& other);
  ~obrNetDataMessage() = default;

  bool SetData(const void* data, size_t len);
  // Decodes the payload into dst; false (after copying what fits) when it does not fit.
  bool GetData(void* dst, size_t dstLen) const;
  uint32_t GetSize() const { return m_size; }
  const unsigned char* GetBuffer() const { return m_buffer.get(); }
  bool init();

  static bool Transform(const void* data, size_t len, std::vector<unsigned char>* out);
  static bool Transform(const std::vector<unsigned char>& in, std::vector<unsigned char>* out);
  // Size of the frame of a payload of len bytes (the empty payload counts as one byte).
  static size_t EncodedSize(size_t len);

 private:
  std::unique_ptr<unsigned char[]> m_buffer;
  uint32_t m_size = 0;
};

}  // namespace obrin
