/*
 * Turns a bottom-up BMP image into tightly packed rows, top row first. Both constructors fill
 * m_data for Examine, which sets the dimensions and m_validType only after its checks have passed.
 * ReadBitmap relies on those checks and does no bounds tests of its own, so it returns 0 for an
 * image that was not accepted.
 */
#include <cstring>

#include "Engine/bitmap/bitmapfile.h"
#include "Engine/log/tolvlog.h"

namespace {
DWORD U32(const std::vector<BYTE>& d, std::size_t o) {
  return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (static_cast<DWORD>(d[o + 3]) << 24);
}
constexpr DWORD kMaxSide = 8192;
}  // namespace

CBMPFile::CBMPFile(FileService* parent, const char* name) : FileService(parent, name) {
  if (ReadBitmapSource(this, m_data)) Examine(name);
}

CBMPFile::CBMPFile(const BYTE* data, DWORD size) : FileService("", 1) {
  m_data.assign(data, data + size);
  Examine("(memory)");
}

void CBMPFile::Examine(const char* name) {
  if (m_data.size() < 30) return;
  DWORD bits = m_data[28];
  if (bits <= 23) return;  // not a bitmap the engine reads
  m_pixelOffset = U32(m_data, 10);
  LONG w = static_cast<LONG>(U32(m_data, 18)), h = static_cast<LONG>(U32(m_data, 22));
  DWORD bytes = bits / 8;
  // Rows of 3-byte pixels are padded to 4 bytes; 32-bit rows need none.
  bool sane = (bits == 24 || bits == 32) && w > 0 && h > 0 && static_cast<DWORD>(w) <= kMaxSide &&
              static_cast<DWORD>(h) <= kMaxSide;
  if (sane) {
    // Stored rows are rounded up to a multiple of 4: 5 pixels of 3 bytes give 15, stored as 16.
    std::size_t row = (static_cast<std::size_t>(w) * bytes + 3) & ~std::size_t{3};
    // The offset is compared first, because the subtraction on the right would wrap for an offset
    // beyond the data.
    sane = m_pixelOffset <= m_data.size() && row * static_cast<std::size_t>(h) <= m_data.size() - m_pixelOffset;
  }
  if (!sane) {
    TolvLog.WriteLog("Damaged bitmap file : %s\r\n", name);
    return;
  }
  bitsPerPixel = bits;
  width = static_cast<DWORD>(w);
  height = static_cast<DWORD>(h);
  alpha = bits == 32;
  m_validType = 1;
}

CBMPFile::~CBMPFile() { delete[] m_spare; }

int CBMPFile::GetNextMipmapName(char* dst) {
  dst[0] = 0;
  return 0;
}

// dst needs width * height * bytes per pixel; the padding of the stored rows is skipped, not
// copied.
unsigned long CBMPFile::ReadBitmap(unsigned char* dst) {
  if (!m_validType) return 0;
  std::size_t bytes = bitsPerPixel / 8;
  std::size_t line = width * bytes;
  std::size_t row = (line + 3) & ~std::size_t{3};
  // Bottom-up rows: the last stored row is the top of the picture.
  for (DWORD y = 0; y < height; ++y) {
    const BYTE* src = m_data.data() + m_pixelOffset + row * (height - 1 - y);
    std::memcpy(dst + line * y, src, line);
  }
  return static_cast<unsigned long>(line * height);
}

int CBMPFile::GetColorKey(unsigned long* key) {
  *key = 0;
  return 0;
}

int CBMPFile::GetPixelFormat(unsigned long* r, unsigned long* g, unsigned long* b, unsigned long* a) {
  *r = 0xFF000000;
  *g = 0xFF0000;
  *b = 0xFF00;
  *a = 0;
  return 1;
}
