/*
 * Reads uncompressed true-colour TGA images and the options kept as text in their extension area.
 * Examine validates the header and pixel size first, then copies the comment text into m_comment;
 * a missing or bad footer costs only the options, not the picture. The mipmap and colour-key
 * getters search that text through FindKey on each call, while ReadBitmap copies from m_data and
 * flips the row order.
 */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/bitmap/bitmapfile.h"
#include "Engine/log/tolvlog.h"

namespace {
DWORD U16(const std::vector<BYTE>& d, std::size_t o) { return d[o] | (d[o + 1] << 8); }
DWORD U32(const std::vector<BYTE>& d, std::size_t o) {
  return d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (static_cast<DWORD>(d[o + 3]) << 24);
}
constexpr char kSignature[] = "TRUEVISION-XFILE.";  // with its NUL: 18 bytes
}  // namespace

CTGAFile::CTGAFile(FileService* parent, const char* name) : FileService(parent, name) {
  if (ReadBitmapSource(this, m_data)) Examine(name);
}

CTGAFile::CTGAFile(const BYTE* data, DWORD size) : FileService("", 1) {
  m_data.assign(data, data + size);
  Examine("(memory)");
}

void CTGAFile::Examine(const char* name) {
  if (m_data.size() < 18) return;
  m_imageType = m_data[2];
  DWORD depth = m_data[16];
  if (m_imageType != 2 || depth < 24) return;  // only uncompressed true colour
  DWORD w = U16(m_data, 12), h = U16(m_data, 14);
  std::size_t need = static_cast<std::size_t>(w) * h * (depth / 8);
  // The subtraction cannot wrap: the size was checked to be at least 18, which is the value
  // m_pixelOffset holds here.
  if ((depth != 24 && depth != 32) || w == 0 || h == 0 || need > m_data.size() - m_pixelOffset) {
    TolvLog.WriteLog("Damaged bitmap file : %s\r\n", name);
    return;
  }
  bitsPerPixel = depth;
  width = w;
  height = h;
  // The low four bits of the descriptor byte count the alpha bits per pixel; a 32-bit image with
  // none reports no alpha mask.
  alpha = (m_data[17] & 0x0F) != 0;
  // TGA 2.0 footer: the extension area and the first line of its comment.
  std::size_t size = m_data.size();
  if (size >= 18 + 26 &&
      strncasecmp(reinterpret_cast<const char*>(&m_data[size - 18]), kSignature, sizeof kSignature) == 0 &&
      m_data[size - 1] == 0) {
    DWORD ext = U32(m_data, size - 26);
    if (ext > 0 && ext <= size - 26) {
      m_extensionOffset = ext;
      // An extension offset near the end can still put the comment past the data: in a 100-byte
      // file 74 is accepted, but 74 + 43 = 117 leaves m_comment null.
      std::size_t start = static_cast<std::size_t>(ext) + 43, end = start;
      if (start < size) {
        while (end < size && m_data[end]) ++end;
        m_comment = new char[end - start + 1];
        std::memcpy(m_comment, &m_data[start], end - start);
        m_comment[end - start] = 0;
      }
    } else if (ext > 0) {
      TolvLog.WriteLog("Damaged bitmap footer : %s\r\n", name);
    }
  }
  m_validType = 1;
}

CTGAFile::~CTGAFile() {
  delete[] m_comment;
  delete[] m_spare;
}

const char* CTGAFile::FindKey(const char* key) const {
  if (!m_comment) return nullptr;
  const char* p = std::strstr(m_comment, key);
  return p ? p + std::strlen(key) : nullptr;
}

int CTGAFile::GetNextMipmapName(char* dst) {
  dst[0] = 0;
  const char* v = FindKey("NextMipmap");
  if (!v || std::sscanf(v, "%255s", dst) != 1) {
    dst[0] = 0;
    return 0;
  }
  return static_cast<int>(std::strlen(dst)) + 1;
}

// Gives 5 without an extension area; with one, a missing AutoMipmap entry means 0.
int CTGAFile::GetAutoMipmapCount() {
  if (!m_extensionOffset) return 5;
  const char* v = FindKey("AutoMipmap");
  int n = 0;
  if (!v || std::sscanf(v, "%d", &n) != 1) return 0;
  return n;
}

unsigned long CTGAFile::ReadBitmap(unsigned char* dst) {
  if (!m_validType) return 0;
  std::size_t line = static_cast<std::size_t>(width) * GetPixelByte();
  for (DWORD y = 0; y < height; ++y)
    std::memcpy(dst + line * y, m_data.data() + m_pixelOffset + line * (height - 1 - y), line);
  return static_cast<unsigned long>(line * height);
}

// Each part is clamped and packed with red highest and blue lowest: "255 0 300" gives 0xFF00FF.
// Without three numbers *key is left untouched.
int CTGAFile::GetColorKey(unsigned long* key) {
  const char* v = FindKey("ColorKey");
  int r, g, b;
  if (!v || std::sscanf(v, "%d %d %d", &r, &g, &b) != 3) return 0;
  *key =
      static_cast<unsigned long>(std::clamp(r, 0, 255) * 65536 + std::clamp(g, 0, 255) * 256 + std::clamp(b, 0, 255));
  return 1;
}

int CTGAFile::GetPixelFormat(unsigned long* r, unsigned long* g, unsigned long* b, unsigned long* a) {
  if (bitsPerPixel == 24 || (bitsPerPixel == 32 && !alpha)) {
    *r = 0xFF000000, *g = 0xFF0000, *b = 0xFF00, *a = 0;
  } else if (bitsPerPixel == 32) {
    *r = 0xFF0000, *g = 0xFF00, *b = 0xFF, *a = 0xFF000000;
  }
  return 1;
}
