/*
 * Encodes payloads into chunked frames and decodes them again. SetData and the raw Transform size
 * their output with EncodedSize and fill it through encodeInto, so those two must agree on the
 * byte count. SetData keeps the frame in the object, where GetData reads it back; Transform writes
 * it to the caller's vector.
 */
#include "net/obrNetDataMessage.h"

#include <cstring>
#include <new>

#include "net/obrError.h"

namespace obrin {

namespace {

const unsigned char kEmptyPayload = 0x00;

// The output needs room for EncodedSize(n) bytes. A payload of 300 bytes becomes FF, 255 bytes,
// 2D, 45 bytes and 00.
void encodeInto(const unsigned char* p, size_t n, unsigned char* out) {
  while (n > 0) {
    const size_t chunk = n > 255 ? 255 : n;
    *out++ = static_cast<unsigned char>(chunk);
    std::memcpy(out, p, chunk);
    out += chunk;
    p += chunk;
    n -= chunk;
  }
  *out = 0x00;
}

}  // namespace

size_t obrNetDataMessage::EncodedSize(size_t len) {
  if (len == 0) len = 1;
  // Payload, one length byte for each started chunk, and the terminator: 255 bytes give 255 + 1 +
  // 1 = 257, and 256 give 256 + 2 + 1 = 259.
  return len + (len + 254) / 255 + 1;
}

obrNetDataMessage::obrNetDataMessage() {
  init();
}

obrNetDataMessage::obrNetDataMessage(const void* data, size_t len) {
  SetData(data, len);
}

obrNetDataMessage::obrNetDataMessage(const obrNetDataMessage& other) {
  *this = other;
}

obrNetDataMessage& obrNetDataMessage::operator=(const obrNetDataMessage& other) {
  if (this == &other) return *this;
  // Copied before the old buffer is released; if the allocation fails, this object ends up empty
  // and does not keep its former frame.
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[other.m_size ? other.m_size : 1]);
  if (!copy) {
    OBR_LOG(eOutOfMemory, "!m_buffer");
    m_buffer.reset();
    m_size = 0;
    return *this;
  }
  if (other.m_size) std::memcpy(copy.get(), other.m_buffer.get(), other.m_size);
  m_buffer = std::move(copy);
  m_size = other.m_size;
  return *this;
}

bool obrNetDataMessage::SetData(const void* data, size_t len) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (!p || len == 0) {
    p = &kEmptyPayload;
    len = 1;
  }
  const size_t total = EncodedSize(len);
  // The old frame goes before the checks, so after a false return the object is empty.
  m_buffer.reset();
  m_size = 0;
  // The size is kept in 32 bits, so a longer frame is refused here and not cut off by the cast.
  if (total > UINT32_MAX) return false;
  std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[total]);
  if (!buf) return false;
  encodeInto(p, len, buf.get());
  m_buffer = std::move(buf);
  m_size = static_cast<uint32_t>(total);
  return true;
}

bool obrNetDataMessage::init() {
  return SetData(nullptr, 0);
}

bool obrNetDataMessage::GetData(void* dst, size_t dstLen) const {
  if (!m_buffer) {
    OBR_LOG(eFailed, "m_buffer == 0");
    return false;
  }
  if (!dst) {
    OBR_LOG(eInvalidArgument, "!pBuffer");
    return false;
  }
  if (dstLen == 0) {
    OBR_LOG(eInvalidArgument, "len == 0");
    return false;
  }
  unsigned char* out = static_cast<unsigned char*>(dst);
  size_t left = dstLen, pos = 0;
  while (pos < m_size) {
    const size_t chunk = m_buffer[pos++];
    // Only the terminator means success. A payload shorter than dstLen succeeds too, and the rest
    // of dst stays untouched.
    if (chunk == 0) return true;
    const size_t avail = m_size - pos < chunk ? m_size - pos : chunk;  // never past our own buffer
    // With 300 payload bytes and room for 280, the first chunk copies 255, the second 25 of its
    // 45, and the result is false.
    if (avail > left || avail < chunk) {
      const size_t n = avail < left ? avail : left;
      std::memcpy(out, &m_buffer[pos], n);
      return false;
    }
    std::memcpy(out, &m_buffer[pos], chunk);
    out += chunk;
    left -= chunk;
    pos += chunk;
  }
  return false;  // no terminator
}

bool obrNetDataMessage::Transform(const void* data, size_t len, std::vector<unsigned char>* out) {
  if (!out) {
    OBR_LOG(eInvalidArgument, "io_netdata == 0");
    return false;
  }
  const unsigned char* p = static_cast<const unsigned char*>(data);
  if (!p || len == 0) {
    p = &kEmptyPayload;
    len = 1;
  }
  out->resize(EncodedSize(len));
  encodeInto(p, len, out->data());
  return true;
}

bool obrNetDataMessage::Transform(const std::vector<unsigned char>& in, std::vector<unsigned char>* out) {
  // An empty vector may give a null pointer, which the other overload encodes as the one-byte
  // payload.
  return Transform(in.data(), in.size(), out);
}

}  // namespace obrin
