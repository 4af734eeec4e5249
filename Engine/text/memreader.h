// A bounds-checked little-endian reader over a file held in memory. Every
// read reports whether the bytes were there; nothing is read past the end.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CMemReader {
 public:
  CMemReader(const void* data, std::size_t size) : m_data(static_cast<const std::uint8_t*>(data)), m_size(size) {}

  std::size_t Position() const { return m_pos; }
  std::size_t Remaining() const { return m_size - m_pos; }

  bool U8(std::uint8_t* v) { return Raw(v, 1); }
  bool U16(std::uint16_t* v) {
    std::uint8_t b[2];
    if (!Raw(b, 2)) return false;
    *v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(std::uint32_t* v) {
    std::uint8_t b[4];
    if (!Raw(b, 4)) return false;
    *v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  }
  bool I32(std::int32_t* v) {
    std::uint32_t u;
    if (!U32(&u)) return false;
    *v = static_cast<std::int32_t>(u);
    return true;
  }
  // A float that must be a finite number.
  bool F32(float* v) {
    std::uint32_t u;
    if (!U32(&u)) return false;
    std::memcpy(v, &u, 4);
    return std::isfinite(*v);
  }
  bool Skip(std::size_t n) {
    if (n > Remaining()) return false;
    m_pos += n;
    return true;
  }
  // A NUL-terminated text of at most maxLength bytes before the NUL; every
  // byte (the NUL included) is stored minus `shift`, modulo 256.
  bool String(std::string* out, std::size_t maxLength, std::uint8_t shift = 0) {
    out->clear();
    while (m_pos < m_size) {
      std::uint8_t c = static_cast<std::uint8_t>(m_data[m_pos++] - shift);
      if (c == 0) return true;
      if (out->size() >= maxLength) return false;
      out->push_back(static_cast<char>(c));
    }
    return false;
  }

 private:
  bool Raw(void* dst, std::size_t n) {
    if (n > Remaining()) return false;
    std::memcpy(dst, m_data + m_pos, n);
    m_pos += n;
    return true;
  }
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};
