/*
 * Keeps texture records by name, fills their surfaces from image files and frees them when their
 * users are gone. RegisterNewTexture counts a user and queues a request; LoadTexture decodes the
 * files into levels, and AllocateTexture shrinks them with CompressTexture and writes them with
 * ConvertBitmapToD3DSurface. ReleaseTexture only queues, and ProcessReleasedTexture lowers the
 * counts and frees surfaces through ReallocateTexture. The release queue is shared by all packages
 * and holds bare pointers, so a package's entries must leave it before its records are deleted.
 */
#include "Engine/texture/texture.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Engine/bitmap/bitmapfile.h"
#include "Engine/log/tolvlog.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "platform/graphics/d3dconst.h"

TEXTURE_PACKAGE GNDTexture, CharTexture, EffectTexture, ItemTexture, OptionTexture, InterfaceTexture;
int TEXTURE_COMPRESS = 0;
TEXTURE* aReleaseTexture[V3D_RELEASE_QUEUE_SIZE];
int aReleaseTextureStage[V3D_RELEASE_QUEUE_SIZE];
// Entries below this count are valid in both arrays; index i of one belongs to index i of the
// other.
int nReleaseTextureCount = 0;

// The folder is copied, and null becomes an empty prefix. An earlier folder pointer is
// overwritten, so a package in use goes through ReleaseTexturePackage first.
void InitTexturePackage(TEXTURE_PACKAGE* p, const char* folder) {
  CopyStringToLPTSTR(folder ? folder : "", &p->folder);
  p->count = 0;
  p->file = nullptr;
  p->requests = nullptr;
}

// Zero means no surface, no users and nothing loaded; later code tests the surface pointers for
// null before releasing them.
void InitTexture(TEXTURE* t) { std::memset(t, 0, sizeof *t); }

TEXTURE* FindTextureInPackage(TEXTURE_PACKAGE* p, const char* name) {
  for (auto* n = p->textures.GetHead(); n; n = n->next)
    if (n->value->name && strcasecmp(n->value->name, name) == 0) return n->value;
  return nullptr;
}

// Walks past names that sort lower or equal, so t goes before the first greater one. t->name is
// the sort key and must be set beforehand.
void AddTextureToPackage(TEXTURE_PACKAGE* p, TEXTURE* t) {
  auto* at = p->textures.GetHead();
  while (at && strcasecmp(at->value->name, t->name) <= 0) at = at->next;
  p->textures.InsertBefore(at, t);
  ++p->count;
}

// Adds one user of a stage, making the record on first use. A refused call returns 0, which is
// also the id of a package's first texture, so callers tell failure by the null in *out.
DWORD RegisterNewTexture(TEXTURE_PACKAGE* p, const char* name, TEXTURE** out, int stage) {
  if (stage < 0 || stage >= V3D_TEXTURE_STAGES || !name) {
    if (out) *out = nullptr;
    return 0;
  }
  TEXTURE* t = FindTextureInPackage(p, name);
  if (!t) {
    t = new TEXTURE;
    InitTexture(t);
    CopyStringToLPTSTR(name, &t->name);
    t->id = p->count;
    AddTextureToPackage(p, t);
  }
  if (out) *out = t;
  bool wasLoaded = t->stageLoaded[stage] != 0;
  ++t->userCount[stage];
  // Registering twice before a load queues two requests; LoadTexture skips the second once the
  // first has filled the stage.
  if (!wasLoaded) p->requests = new TEXTURE_REQUEST{t->id, stage, t, p->requests};
  return t->id;
}

namespace {

bool HasExtension(const std::string& path, const char* ext) {
  // The length test keeps the pointer from landing before the string; ext must be four characters,
  // dot included.
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ext) == 0;
}

}  // namespace

// Serves all requests and then drops them, also those that failed, and returns 1 either way. A
// failed stage stays unloaded, so a later registration queues it again.
int LoadTexture(TEXTURE_PACKAGE* p, int reduction) {
  for (TEXTURE_REQUEST* r = p->requests; r; r = r->next) {
    TEXTURE* t = r->texture;
    if (t->stageLoaded[r->stage]) continue;
    // Decoded levels, largest first. The limit of 16 also ends a chain in which a file names
    // itself or an earlier one.
    std::vector<V3DBITMAP> levels;
    DWORD autoMipmaps = 0;
    std::string path = std::string(p->folder ? p->folder : "") + t->name;
    // Each level names the next; the chain ends at a missing or unusable file.
    while ((HasExtension(path, ".bmp") || HasExtension(path, ".tga")) && levels.size() < 16) {
      std::unique_ptr<CBitmapFile> file;
      if (HasExtension(path, ".bmp"))
        file = std::make_unique<CBMPFile>(p->file, path.c_str());
      else
        file = std::make_unique<CTGAFile>(p->file, path.c_str());
      if (!file->IsValidType()) break;
      // Only the first file says how many further levels AllocateTexture should derive by itself.
      if (levels.empty()) autoMipmaps = static_cast<DWORD>(std::max(0, file->GetAutoMipmapCount()));
      unsigned long masks[4] = {};
      file->GetPixelFormat(&masks[0], &masks[1], &masks[2], &masks[3]);
      t->redMask = masks[0], t->greenMask = masks[1], t->blueMask = masks[2], t->alphaMask = masks[3];
      unsigned long w = 0, h = 0, key = 0;
      file->GetDimension(&w, &h);
      DWORD bytes = file->GetPixelByte();
      t->colorKey = file->GetColorKey(&key);
      if (t->colorKey) {
        // The key is 0x00RRGGBB: 0x00FF8000 gives red 255, green 128 and blue 0.
        t->keyRed = static_cast<BYTE>(key >> 16);
        t->keyGreen = static_cast<BYTE>(key >> 8);
        t->keyBlue = static_cast<BYTE>(key);
      }
      V3DBITMAP level;
      level.width = w;
      level.height = h;
      level.pixels = new BYTE[static_cast<std::size_t>(w) * h * bytes];
      file->ReadBitmap(level.pixels);
      level.alpha = bytes != 3;
      levels.push_back(level);
      char next[256];
      file->GetNextMipmapName(next);
      // Names in the files are relative to the package folder; one without a known extension ends
      // the loop.
      path = std::string(p->folder ? p->folder : "") + next;
    }
    TolvLog.WriteLog("Allocating Texture : %s -> ID : %d, STAGE : %d\r\n", t->name, r->id, r->stage);
    // Names that begin with "target", in either case, keep their full size whatever the detail
    // setting.
    int red = strncasecmp(t->name, "target", 6) == 0 ? 0 : reduction;
    AllocateTexture(red, t, static_cast<DWORD>(levels.size()), levels.data(), r->stage, autoMipmaps);
    // AllocateTexture only borrows the pixels, so they are freed here whether it succeeded or not.
    for (auto& l : levels) delete[] l.pixels;
  }
  // Freed only now, because the loop above still follows the next pointers.
  while (p->requests) {
    TEXTURE_REQUEST* n = p->requests->next;
    delete p->requests;
    p->requests = n;
  }
  return 1;
}

// The user count is not touched yet; the record must stay alive until the queue is applied.
void ReleaseTexture(TEXTURE* t, int stage) {
  if (!t || stage < 0 || stage >= V3D_TEXTURE_STAGES) return;
  // A full queue is applied at once rather than overrun.
  if (nReleaseTextureCount >= V3D_RELEASE_QUEUE_SIZE) ProcessReleasedTexture();
  aReleaseTexture[nReleaseTextureCount] = t;
  aReleaseTextureStage[nReleaseTextureCount] = stage;
  ++nReleaseTextureCount;
}

void ProcessReleasedTexture() {
  for (int i = 0; i < nReleaseTextureCount; ++i) {
    TEXTURE* t = aReleaseTexture[i];
    int s = aReleaseTextureStage[i];
    // With two users and two queued releases, the first leaves 1 and the second reaches 0 and
    // frees the surface. ReallocateTexture lowers only counts above 0, so it does not count this
    // user again.
    if (--t->userCount[s] <= 0) ReallocateTexture(t, s);
  }
  nReleaseTextureCount = 0;
}

// Called directly it gives up one user itself, and frees the stage's surface once none is left.
void ReallocateTexture(TEXTURE* t, int stage) {
  if (t->userCount[stage] > 0) --t->userCount[stage];
  if (t->stageLoaded[stage] && t->userCount[stage] == 0) {
    // surface is an alias without a reference of its own, so it is cleared, not released, before
    // the stage surface goes.
    if (t->surface == t->stageSurface[stage]) t->surface = nullptr;
    if (t->stageSurface[stage]) t->stageSurface[stage]->Release();
    t->stageSurface[stage] = nullptr;
    t->stageLoaded[stage] = 0;
  }
}

// Takes one user from each stage. A stage with more users keeps its surface in stageSurface,
// though surface and loaded are reset.
void ReallocateTexture(TEXTURE* t) {
  for (int s = 0; s < V3D_TEXTURE_STAGES; ++s) ReallocateTexture(t, s);
  t->surface = nullptr;
  t->loaded = 0;
}

namespace {
// Queued releases of a package's textures are void once the records go.
void DropQueued(TEXTURE_PACKAGE* p) {
  // Packs the entries to keep towards the front in place; kept never passes i, so nothing unread
  // is overwritten. Queue A, B, C with B in this package becomes A, C.
  int kept = 0;
  for (int i = 0; i < nReleaseTextureCount; ++i) {
    bool mine = false;
    for (auto* n = p->textures.GetHead(); n; n = n->next) mine = mine || n->value == aReleaseTexture[i];
    if (!mine) aReleaseTexture[kept] = aReleaseTexture[i], aReleaseTextureStage[kept++] = aReleaseTextureStage[i];
  }
  nReleaseTextureCount = kept;
}
}  // namespace

namespace {

// Deletes every texture record of a package with the surfaces still held by
// users, and its pending load requests; the package itself stays.
void DeleteTextures(TEXTURE_PACKAGE* p) {
  // Must come first: it finds the package's entries by walking the list, and afterwards they would
  // point at deleted records.
  DropQueued(p);
  for (auto* n = p->textures.GetHead(); n; n = n->next) {
    TEXTURE* t = n->value;
    ReallocateTexture(t);
    // Catches what ReallocateTexture left: stages with several users, and surfaces whose filling
    // failed, which are held without being marked as loaded.
    for (int s = 0; s < V3D_TEXTURE_STAGES; ++s)
      if (t->stageSurface[s]) t->stageSurface[s]->Release(), t->stageSurface[s] = nullptr;
    delete[] t->name;
    delete t;
  }
  p->textures.RemoveAll();
  p->count = 0;
  // Requests hold pointers to the records just deleted, so they cannot survive them.
  while (p->requests) {
    TEXTURE_REQUEST* n = p->requests->next;
    delete p->requests;
    p->requests = n;
  }
}

}  // namespace

// The folder stays, so the package can register textures again. TEXTURE pointers taken from it
// before are invalid afterwards.
void UnloadTexture(TEXTURE_PACKAGE* p) {
  TolvLog.WriteLog("Unloading Texture\r\n");
  DeleteTextures(p);
}

void ReleaseTexturePackage(TEXTURE_PACKAGE* p) {
  DeleteTextures(p);
  delete[] p->folder;
  p->folder = nullptr;
}

namespace {

// The size CompressTexture gives for a level.
void ReducedSize(int level, DWORD* w, DWORD* h) {
  // Halves one side per level, the longer first and the width on a tie, then by turns; a side
  // already at 1 passes its turn to the other. 256 x 64 at level 3 goes 128 x 64, 128 x 32, 64 x
  // 32.
  bool widthTurn = *w >= *h;
  for (int i = 0; i < level; ++i) {
    DWORD* side = widthTurn ? w : h;
    DWORD* other = widthTurn ? h : w;
    if (*side > 1)
      *side /= 2;
    else if (*other > 1)
      *other /= 2;
    widthTurn = !widthTurn;
  }
}

}  // namespace

// Shrinks by averaging blocks and returns a new array for the caller to delete[], with the new
// size in *width and *height. A level halves one side only, so a full mip step is level 2: 64 x 64
// becomes 32 x 32.
BYTE* CompressTexture(BYTE* pixels, int hasAlpha, int level, DWORD* width, DWORD* height) {
  DWORD sw = *width, sh = *height, dw = sw, dh = sh;
  ReducedSize(level, &dw, &dh);
  int bytes = hasAlpha ? 4 : 3;
  BYTE* out = new BYTE[static_cast<std::size_t>(dw) * dh * bytes];
  // Source texels per result texel on each axis. Division drops a remainder: a width of 5 reduced
  // to 2 gives blocks of 2, and the last column is not read.
  DWORD bw = sw / dw, bh = sh / dh;
  if (bw == 1 && bh == 1) {
    for (DWORD y = 0; y < dh; ++y)
      std::memcpy(out + static_cast<std::size_t>(y) * dw * bytes, pixels + static_cast<std::size_t>(y) * sw * bytes,
                  static_cast<std::size_t>(dw) * bytes);
  } else if (bw == 2 && bh == 2) {
    // The mip-map step: each texel the mean of a 2 x 2 block.
    for (DWORD y = 0; y < dh; ++y) {
      const BYTE* top = pixels + static_cast<std::size_t>(y) * 2 * sw * bytes;
      const BYTE* bottom = top + static_cast<std::size_t>(sw) * bytes;
      BYTE* o = out + static_cast<std::size_t>(y) * dw * bytes;
      for (DWORD x = 0; x < dw; ++x, top += 2 * bytes, bottom += 2 * bytes)
        for (int c = 0; c < bytes; ++c)
          *o++ = static_cast<BYTE>((top[c] + top[bytes + c] + bottom[c] + bottom[bytes + c]) / 4);
    }
  } else {
    // Other block shapes, such as 2 x 1 after an odd number of halvings. Each channel is averaged
    // apart and rounded down: 10 and 13 give 11.
    for (DWORD y = 0; y < dh; ++y)
      for (DWORD x = 0; x < dw; ++x)
        for (int c = 0; c < bytes; ++c) {
          DWORD sum = 0;
          for (DWORD by = 0; by < bh; ++by)
            for (DWORD bx = 0; bx < bw; ++bx)
              sum += pixels[((static_cast<std::size_t>(y) * bh + by) * sw + x * bw + bx) * bytes + c];
          out[(static_cast<std::size_t>(y) * dw + x) * bytes + c] = static_cast<BYTE>(sum / (bw * bh));
        }
  }
  *width = dw;
  *height = dh;
  return out;
}

V3DCOLOR* CompressTexture(V3DCOLOR* pixels, int level, DWORD* width, DWORD* height) {
  DWORD w = *width, h = *height;
  // The byte version can serve here because it averages each byte by position and never asks which
  // colour it is.
  BYTE* out = CompressTexture(reinterpret_cast<BYTE*>(pixels), 1, level, &w, &h);
  // Copied into a V3DCOLOR array so that the caller's delete[] matches the type allocated.
  auto* result = new V3DCOLOR[static_cast<std::size_t>(w) * h];
  std::memcpy(result, out, static_cast<std::size_t>(w) * h * 4);
  delete[] out;
  *width = w;
  *height = h;
  return result;
}

namespace {

// Packs one pixel for the surface format, telling layouts of equal depth apart by a single mask.
// ConvertAs repeats these formulas per layout, so a change belongs in both.
DWORD ConvertPixel(BYTE B, BYTE G, BYTE R, BYTE A, int hasAlpha, const DDPIXELFORMAT& f) {
  switch (f.dwRGBBitCount) {
    case 16:
      if (hasAlpha) {
        if (f.dwRGBAlphaBitMask == 0xF000) return ((A >> 4) << 12) | ((R >> 4) << 8) | ((G >> 4) << 4) | (B >> 4);
        return ((R >> 4) << 12) | ((G >> 4) << 8) | ((B >> 4) << 4) | (A >> 4);
      }
      // A green mask of 0x7E0 means six green bits. Red 255, green 128, blue 0 gives 31, 32, 0 and
      // so 0xFC00; with five bits each it is 31, 16, 0 and 0x7E00.
      if (f.dwGBitMask == 0x7E0) return ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3);
      return ((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3);
    case 24:
      return B | (G << 8) | (R << 16);
    default:
      if (!hasAlpha) A = 0;
      if (f.dwRBitMask == 0xFF000000u) return (static_cast<DWORD>(R) << 24) | (G << 16) | (B << 8) | A;
      return (static_cast<DWORD>(A) << 24) | (R << 16) | (G << 8) | B;
  }
}

// Writes the low byte first: 0xFC00 at 16 bits is stored as 00 FC, and at 24 bits exactly three
// bytes are touched.
void WriteConverted(BYTE* row, DWORD x, DWORD bits, DWORD v) {
  DWORD bytes = bits / 8;
  for (DWORD i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<BYTE>(v >> (8 * i));
}

// The layouts ConvertPixel tells apart, fixed once per surface so that the
// row loops below convert without a branch per pixel.
enum class Layout { ARGB4444, RGBA4444, RGB565, RGB555, RGB24, RGBA32, ARGB32, Other };

// Must choose by the same tests as ConvertPixel. Depths other than 16, 24 and 32 become Other and
// go through ConvertPixel pixel by pixel.
Layout LayoutOf(int hasAlpha, const DDPIXELFORMAT& f) {
  switch (f.dwRGBBitCount) {
    case 16:
      if (hasAlpha) return f.dwRGBAlphaBitMask == 0xF000 ? Layout::ARGB4444 : Layout::RGBA4444;
      return f.dwGBitMask == 0x7E0 ? Layout::RGB565 : Layout::RGB555;
    case 24:
      return Layout::RGB24;
    case 32:
      return f.dwRBitMask == 0xFF000000u ? Layout::RGBA32 : Layout::ARGB32;
    default:
      return Layout::Other;
  }
}

// ConvertPixel for one layout (A is 0 where the source has no alpha).
template <Layout L>
DWORD ConvertAs(BYTE B, BYTE G, BYTE R, BYTE A) {
  // Only the branch for L is kept when the template is instantiated; the last return is left for
  // ARGB32.
  if constexpr (L == Layout::ARGB4444) return ((A >> 4) << 12) | ((R >> 4) << 8) | ((G >> 4) << 4) | (B >> 4);
  if constexpr (L == Layout::RGBA4444) return ((R >> 4) << 12) | ((G >> 4) << 8) | ((B >> 4) << 4) | (A >> 4);
  if constexpr (L == Layout::RGB565) return ((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3);
  if constexpr (L == Layout::RGB555) return ((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3);
  if constexpr (L == Layout::RGB24) return B | (G << 8) | (R << 16);
  if constexpr (L == Layout::RGBA32) return (static_cast<DWORD>(R) << 24) | (G << 16) | (B << 8) | A;
  return (static_cast<DWORD>(A) << 24) | (R << 16) | (G << 8) | B;
}

// One row of BGR(A) bytes (`bytes` each) into surface pixels of `outBytes`
// bytes each.
template <Layout L, DWORD outBytes, int bytes>
void ConvertRow(BYTE* row, const BYTE* s, DWORD w) {
  for (DWORD x = 0; x < w; ++x, s += bytes) {
    // bytes is a template constant, so the choice costs nothing per pixel, and three-byte sources
    // never have a fourth byte read.
    DWORD v = ConvertAs<L>(s[0], s[1], s[2], bytes == 4 ? s[3] : 0);
    for (DWORD i = 0; i < outBytes; ++i) row[x * outBytes + i] = static_cast<BYTE>(v >> (8 * i));
  }
}

template <Layout L, DWORD outBytes>
void ConvertRow(BYTE* row, const BYTE* s, DWORD w, int bytes) {
  // Turns the run-time pixel size into a template argument once per row.
  if (bytes == 4)
    ConvertRow<L, outBytes, 4>(row, s, w);
  else
    ConvertRow<L, outBytes, 3>(row, s, w);
}

}  // namespace

void ConvertBitmapToD3DSurface(DWORD width, DWORD height, BYTE* pixels, int hasAlpha, DDSURFACEDESC2* d) {
  // Never past the locked surface, whatever size the source level has.
  DWORD w = std::min(width, d->dwWidth), h = std::min(height, d->dwHeight);
  int bytes = hasAlpha ? 4 : 3;
  const DDPIXELFORMAT& f = d->ddpfPixelFormat;
  Layout layout = LayoutOf(hasAlpha, f);
  for (DWORD y = 0; y < h; ++y) {
    // Surface rows are lPitch apart, which can be more than their pixels need. Source rows are
    // stepped by the full width, not the clipped w, or a clipped picture would shear.
    BYTE* row = static_cast<BYTE*>(d->lpSurface) + static_cast<std::size_t>(y) * d->lPitch;
    const BYTE* s = pixels + static_cast<std::size_t>(y) * width * bytes;
    switch (layout) {
      case Layout::ARGB4444:
        ConvertRow<Layout::ARGB4444, 2>(row, s, w, bytes);
        break;
      case Layout::RGBA4444:
        ConvertRow<Layout::RGBA4444, 2>(row, s, w, bytes);
        break;
      case Layout::RGB565:
        ConvertRow<Layout::RGB565, 2>(row, s, w, bytes);
        break;
      case Layout::RGB555:
        ConvertRow<Layout::RGB555, 2>(row, s, w, bytes);
        break;
      case Layout::RGB24:
        ConvertRow<Layout::RGB24, 3>(row, s, w, bytes);
        break;
      case Layout::RGBA32:
        ConvertRow<Layout::RGBA32, 4>(row, s, w, bytes);
        break;
      case Layout::ARGB32:
        ConvertRow<Layout::ARGB32, 4>(row, s, w, bytes);
        break;
      case Layout::Other:
        for (DWORD x = 0; x < w; ++x, s += bytes)
          WriteConverted(row, x, f.dwRGBBitCount, ConvertPixel(s[0], s[1], s[2], hasAlpha ? s[3] : 0, hasAlpha, f));
    }
  }
}

// The same clipping and row steps for V3DCOLOR input. Its bytes run red, green, blue, alpha, so
// the fields are passed by name in ConvertPixel's blue-first order.
void ConvertBitmapToD3DSurface(DWORD width, DWORD height, V3DCOLOR* pixels, int hasAlpha, DDSURFACEDESC2* d) {
  DWORD w = std::min(width, d->dwWidth), h = std::min(height, d->dwHeight);
  for (DWORD y = 0; y < h; ++y) {
    BYTE* row = static_cast<BYTE*>(d->lpSurface) + static_cast<std::size_t>(y) * d->lPitch;
    for (DWORD x = 0; x < w; ++x) {
      const V3DCOLOR& c = pixels[static_cast<std::size_t>(y) * width + x];
      WriteConverted(row, x, d->ddpfPixelFormat.dwRGBBitCount,
                     ConvertPixel(c.b, c.g, c.r, hasAlpha ? c.a : 0, hasAlpha, d->ddpfPixelFormat));
    }
  }
}

// Fills t->surface only; the per-stage surfaces and loaded flags stay as they were.
int CreateTexture(DDSURFACEDESC2* desc, TEXTURE* t) {
  if (!lpDD7 || lpDD7->CreateSurface(desc, &t->surface, nullptr) != DD_OK) {
    t->surface = nullptr;
    TolvLog.WriteLog("Cannot Create Video Texture Surface\r\n");
    return 0;
  }
  return 1;
}

// Builds the surface chain of one stage from n borrowed levels, each cut by r single-side
// halvings, and adds up to autoMipmaps derived ones. Returns 1 only when the levels were written.
int AllocateTexture(int r, TEXTURE* t, DWORD n, V3DBITMAP* levels, int stage, DWORD autoMipmaps) {
  if (stage < 0 || stage >= V3D_TEXTURE_STAGES) return 0;
  if (n == 0) {
    t->stageSurface[stage] = nullptr;
    t->surface = nullptr;
    t->alpha = 0;
    return 0;
  }
  DDSURFACEDESC2 d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | (stage > 0 ? DWORD(DDSD_TEXTURESTAGE) : 0u);
  d.dwTextureStage = static_cast<DWORD>(stage);
  if (levels[0].alpha && bRGBATextureFormatExist) {
    d.ddpfPixelFormat = TextureFormatRGBA.ddpfPixelFormat;
    t->alpha = 1;
  } else {
    d.ddpfPixelFormat = TextureFormatRGB.ddpfPixelFormat;
    t->alpha = 0;
  }
  if (t->colorKey) {
    d.dwFlags |= DDSD_CKSRCBLT;
    // The key must be in the surface's own pixel format, so this follows the format choice. Equal
    // low and high values make it a single colour.
    DWORD key = GetPixelColor(t->keyRed, t->keyGreen, t->keyBlue, 0, &d.ddpfPixelFormat);
    d.ddckCKSrcBlt.dwColorSpaceLowValue = d.ddckCKSrcBlt.dwColorSpaceHighValue = key;
    TolvLog.WriteLog("\tsetting color Key : %x\r\n", key);
  }
  // Halvings the picture allows (both sides stay at 4 or more).
  DWORD W = levels[0].width, H = levels[0].height;
  int possible = 0;
  {
    DWORD w = W, h = H;
    bool heightTurn = W <= H;
    while (w > 4 && h > 4) {
      if (heightTurn)
        h /= 2;
      else
        w /= 2;
      heightTurn = !heightTurn;
      ++possible;
    }
  }
  // 64 x 16 allows four halvings: 32 x 16, 32 x 8, 16 x 8, 16 x 4. A request for six is cut to
  // four.
  if (r > possible) r = possible;
  if (r < 0) r = 0;
  DWORD sw = W, sh = H;
  ReducedSize(r, &sw, &sh);
  d.dwWidth = sw;
  d.dwHeight = sh;
  DWORD m = n;
  if (sw >= 4 && sh >= 4) {
    t->width = sw;
    t->height = sh;
    // Caps the chain so that its smallest side does not fall below 4: a shorter side of 64 gives
    // log2 - 1 = 5 levels, 64, 32, 16, 8 and 4. With a side already below 4 the given count
    // stands.
    DWORD L = static_cast<DWORD>(std::log2(static_cast<double>(std::min(sw, sh))) - 1);
    m = n + autoMipmaps <= L ? n + autoMipmaps : L;
  }
  d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  if (m > 1) {
    d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    d.dwFlags |= DDSD_MIPMAPCOUNT;
    d.dwMipMapCount = m;
  }
  d.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE | DDSCAPS2_OPAQUE | DDSCAPS2_HINTANTIALIASING;
  // A stage loaded again gives up its old surface before the pointer is overwritten.
  if (t->stageSurface[stage]) t->stageSurface[stage]->Release();
  t->stageSurface[stage] = nullptr;
  if (!lpDD7 || lpDD7->CreateSurface(&d, &t->stageSurface[stage], nullptr) != DD_OK) {
    t->stageSurface[stage] = nullptr;
    V3DError(3, "Cannot Create Video Texture Surface");
    return 0;
  }
  IDirectDrawSurface7* level = t->stageSurface[stage];
  // The loop releases each level when done with it; this extra reference pays for the first, so
  // stageSurface keeps its own.
  level->AddRef();
  // The source of the last level: a reduced copy (owned) or, unreduced, the
  // caller's level itself, which outlives this call.
  BYTE* previous = nullptr;
  bool previousOwned = false;
  DWORD pw = 0, ph = 0;
  int palpha = levels[0].alpha;
  int result = 1;
  for (DWORD j = 0; j < m && level; ++j) {
    BYTE* src;
    bool owned = true;
    DWORD w, h;
    int a;
    // Given levels come first; the rest are each made from the one before by a full mip step. One
    // 64 x 64 level with m = 3 and r = 0 yields 64, 32 and 16.
    if (j < n) {
      w = levels[j].width, h = levels[j].height, a = levels[j].alpha;
      src = r > 0 ? CompressTexture(levels[j].pixels, a, r, &w, &h) : nullptr;
      if (!src) {
        src = levels[j].pixels;
        owned = false;
      }
    } else {
      w = pw, h = ph, a = palpha;
      src = CompressTexture(previous, a, 2, &w, &h);
    }
    // The previous level can go only now, because a derived src was read from it. The flag keeps
    // the caller's own pixels from being deleted.
    if (previousOwned) delete[] previous;
    previous = src, previousOwned = owned, pw = w, ph = h, palpha = a;
    DDSURFACEDESC2 locked{};
    // Direct3D needs the size before Lock, which then fills in the pitch, format and dimensions
    // the conversion relies on.
    locked.dwSize = sizeof locked;
    if (level->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK) {
      V3DError(0, "Cannot Lock Memory");
      result = 0;
      break;
    }
    ConvertBitmapToD3DSurface(w, h, src, a, &locked);
    level->Unlock(nullptr);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    // GetAttachedSurface hands over a reference, given back one round later or after the loop. No
    // next level ends the loop early.
    if (level->GetAttachedSurface(&caps, &next) != DD_OK) next = nullptr;
    level->Release();
    level = next;
  }
  // Still set after a failed Lock or when the chain is longer than m.
  if (level) level->Release();
  if (previousOwned) delete[] previous;
  if (!result) return 0;
  // Marked as loaded only once the pixels are in, since registering and loading trust stageLoaded.
  // surface shares the stage's reference.
  t->surface = t->stageSurface[stage];
  t->stageLoaded[stage] = 1;
  t->loaded = 1;
  return 1;
}

void SetTexture(TEXTURE* t) {
  if (!lpD3Ddevice7) return;
  // Switching stage 1 off also stops the stages above it, so only stage 0 draws after an earlier
  // multi-stage set-up. A null texture unbinds stage 0.
  lpD3Ddevice7->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  lpD3Ddevice7->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  lpD3Ddevice7->SetTexture(0, t ? t->surface : nullptr);
}

void SetTexture(TEXTURE* t, int stage) {
  // Unlike the overload above, null is ignored here and leaves the stage's binding, and no stage
  // states are changed.
  if (!lpD3Ddevice7 || !t || stage < 0 || stage >= V3D_TEXTURE_STAGES) return;
  lpD3Ddevice7->SetTexture(static_cast<DWORD>(stage), t->stageSurface[stage]);
}
