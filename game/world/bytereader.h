// A bounds-checked little-endian reader over bytes in memory, for the
// character and weapon files: every read past the end fails and leaves the
// reader failed, so a parser checks once at the end of a record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Engine/file/textscramble.h"

class CByteReader {
 public:
  CByteReader(const unsigned char* data, std::size_t size) : m_pData(data), m_nSize(data ? size : 0) {}

  bool Ok() const { return m_bOk; }
  std::size_t Position() const { return m_nPos; }
  std::size_t Left() const { return m_bOk ? m_nSize - m_nPos : 0; }
  std::size_t Size() const { return m_nSize; }

  bool Seek(std::size_t at) {
    if (at > m_nSize) return Fail();
    m_nPos = at;
    return m_bOk;
  }
  bool Skip(std::size_t n) { return n <= Left() ? Seek(m_nPos + n) : Fail(); }
  bool Bytes(void* dst, std::size_t n) {
    if (!m_bOk || n > Left()) return Fail();
    if (n) std::memcpy(dst, m_pData + m_nPos, n);
    m_nPos += n;
    return true;
  }
  template <typename T>
  T Get() {
    unsigned char b[sizeof(T)] = {};
    if (!Bytes(b, sizeof b)) return T{};
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof b; ++i) v |= std::uint64_t(b[i]) << (8 * i);
    T out;
    if constexpr (sizeof(T) == 1) {
      std::uint8_t x = static_cast<std::uint8_t>(v);
      std::memcpy(&out, &x, 1);
    } else if constexpr (sizeof(T) == 2) {
      std::uint16_t x = static_cast<std::uint16_t>(v);
      std::memcpy(&out, &x, 2);
    } else {
      std::uint32_t x = static_cast<std::uint32_t>(v);
      std::memcpy(&out, &x, 4);
    }
    return out;
  }
  std::uint8_t U8() { return Get<std::uint8_t>(); }
  std::uint16_t U16() { return Get<std::uint16_t>(); }
  std::uint32_t U32() { return Get<std::uint32_t>(); }
  std::int16_t S16() { return Get<std::int16_t>(); }
  std::int32_t S32() { return Get<std::int32_t>(); }
  float F32() { return Get<float>(); }

  // One scrambled NUL-terminated text line. Fails when the NUL is not
  // inside the data or the line is longer than a data line may be.
  std::string Line() {
    std::string s;
    while (m_bOk) {
      if (m_nPos >= m_nSize) {
        Fail();
        break;
      }
      unsigned char b = UnscrambleTextByte(m_pData[m_nPos++]);
      if (b == 0) return s;
      if (s.size() + 1 >= static_cast<std::size_t>(DATA_TEXT_LINE_MAX)) {
        Fail();
        break;
      }
      s.push_back(static_cast<char>(b));
    }
    return {};
  }

  bool Fail() {
    m_bOk = false;
    return false;
  }

 private:
  const unsigned char* m_pData;
  std::size_t m_nSize;
  std::size_t m_nPos = 0;
  bool m_bOk = true;
};
