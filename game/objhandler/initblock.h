// Bounded reading of a handler's initialisation block: 32-bit little-endian
// integers and floats, 64-byte matrices and scrambled text-line names at fixed
// offsets. Every read checks the block's size first, so a block shorter than
// its class's layout is refused instead of read past.
#pragma once
#include <cstring>

#include "Engine/file/fileservice.h"
#include "Engine/file/textscramble.h"
#include "platform/graphics/d3dtypes.h"
#include "platform/system/types.h"

class CInitBlock {
 public:
  CInitBlock(const void* data, int size) : m_pData(static_cast<const BYTE*>(data)), m_nSize(data && size > 0 ? size : 0) {}

  // Whether bytes [offset, offset + count) lie inside the block.
  bool Has(int offset, int count) const { return offset >= 0 && count >= 0 && offset <= m_nSize - count; }
  bool Int(int offset, int* out) const { return Copy(offset, out, 4); }
  bool Dword(int offset, DWORD* out) const { return Copy(offset, out, 4); }
  bool Float(int offset, float* out) const { return Copy(offset, out, 4); }
  bool Matrix(int offset, D3DMATRIX* out) const { return Copy(offset, out, 64); }
  // One scrambled line from offset into out (DATA_TEXT_LINE_MAX bytes); the
  // bytes it took (its end mark included), 0 when offset is past the block.
  int Name(int offset, char* out) const {
    out[0] = '\0';
    if (!Has(offset, 1)) return 0;
    return ReadLine(reinterpret_cast<const char*>(m_pData + offset), static_cast<DWORD>(m_nSize - offset), out);
  }
  int Size() const { return m_nSize; }

 private:
  bool Copy(int offset, void* out, int count) const {
    if (!Has(offset, count)) return false;
    std::memcpy(out, m_pData + offset, static_cast<std::size_t>(count));
    return true;
  }
  const BYTE* m_pData;
  int m_nSize;
};
