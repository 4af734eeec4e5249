// Reading the ground file's own chunks: the named properties (view distance,
// fog, camera motion), and from the loaded dummies the start points and the
// pick-up items.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/container/list.h"
#include "Engine/file/chunk.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/log/tolvlog.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/waypoint/pdummygraph.h"
#include "game/objhandler/items.h"
#include "game/world/bytereader.h"
#include "game/world/ground.h"
#include "game/world/worldglobals.h"

namespace {

// A property chunk holds a short name and a small value; a larger chunk is
// damaged and skipped whole.
constexpr DWORD kMaxPropertyChunk = 64 * 1024;
// Includes the closing NUL, so a name has at most 255 characters.
constexpr int kMaxPropertyName = 256;
constexpr DWORD kItemHandlerType = 20;

// Matches when name begins with key. No key used in ReadGroundProperty is the beginning of
// another, so the order of the tests there does not matter; a new key that extends an old one
// would have to be tested first.
bool NameIs(const char* name, const char* key) { return strncasecmp(name, key, std::strlen(key)) == 0; }

// Types 1, 2 and 3 become modes 3, 1 and 2. Type 0 turns fog off and leaves FogMode alone; an
// unknown type turns it on with the mode already set.
void SetFogType(std::int32_t type) {
  static const DWORD kModes[4] = {0, 3, 1, 2};
  if (type == 0) {
    bFog = 0;
    return;
  }
  bFog = 1;
  if (type >= 1 && type <= 3) FogMode = kModes[type];
}

void SetFogComponent(int shift, std::int32_t value) {
  // Replaces one byte and keeps the others. With FogColor 0x00112233, shift 8 and value 300, the
  // low byte 0x2C gives 0x00112C33.
  FogColor = (FogColor & ~(0xFFu << shift)) | ((static_cast<DWORD>(value) & 0xFFu) << shift);
}

}  // namespace

// Has to run before the property chunks are read: a property the file leaves out keeps the value
// set here.
void SetGroundPropertyDefaults() {
  CameraRespawnMotion = -1;
  bFog = 0;
  FogMode = 0;
  FogColor = 0;
  fViewDistance = 1000;
}

// Copies the whole chunk into memory and parses it there, so each length in the file is checked
// against bytes really read. Bytes after the value are ignored.
int ReadGroundProperty(CChunk* chunk) {
  if (!chunk || !chunk->IsChunkValid()) return 0;
  DWORD size = chunk->GetDataEnd() - chunk->GetDataStart();
  if (size > kMaxPropertyChunk) {
    TolvLog.WriteLog("Ground property chunk of %u bytes skipped\r\n", static_cast<unsigned>(size));
    return 0;
  }
  std::vector<unsigned char> data(size);
  DWORD got = 0;
  chunk->SetFilePointer(0, 0);
  if (size) chunk->ReadFile(data.data(), size, &got);
  if (got != size) return 0;
  CByteReader in(data.data(), data.size());
  char name[kMaxPropertyName];
  std::size_t length = 0;
  while (true) {
    // Tested before each read, so the store below stays inside name.
    if (length == sizeof name) return 0;  // no NUL within a name's length
    char c = static_cast<char>(in.U8());
    if (!in.Ok()) return 0;
    name[length++] = c;
    if (c == 0) break;
  }
  std::uint32_t valueSize = in.U32();
  // Left is what remains after the size field, so a damaged size cannot lead the value reader past
  // the data.
  if (!in.Ok() || valueSize > in.Left()) {
    TolvLog.WriteLog("Ground property '%s' cut short\r\n", name);
    return 0;
  }
  CByteReader value(data.data() + in.Position(), valueSize);
  // A value shorter than 4 bytes leaves its property unchanged, yet the chunk still counts as
  // read.
  auto int32 = [&](std::int32_t* out) {
    if (valueSize < 4) return false;
    *out = value.S32();
    return true;
  };
  std::int32_t v = 0;
  if (NameIs(name, "Event Script ID") || NameIs(name, "Script Param")) {
    // Read with the file and not used.
  } else if (NameIs(name, "View Distance")) {
    if (int32(&v)) {
      fViewDistance = static_cast<float>(v);
      // The view distance is the far clipping distance, so the projection has to be rebuilt with
      // it.
      SetProjectionMatrix(fHViewAngle, fVViewAngle, fFrontClippingDistance, fViewDistance);
    }
  } else if (NameIs(name, "Fog Color Red")) {
    if (int32(&v)) SetFogComponent(16, v);
  } else if (NameIs(name, "Fog Color Green")) {
    if (int32(&v)) SetFogComponent(8, v);
  } else if (NameIs(name, "Fog Color Blue")) {
    if (int32(&v)) SetFogComponent(0, v);
  } else if (NameIs(name, "Fog Type")) {
    if (int32(&v)) SetFogType(v);
  } else if (NameIs(name, "Fog Start")) {
    if (int32(&v)) FogStart = static_cast<float>(v);
  } else if (NameIs(name, "Fog End")) {
    if (int32(&v)) FogEnd = static_cast<float>(v);
  } else if (NameIs(name, "Fog Density")) {
    if (valueSize >= 4) FogDensity = value.F32();
  } else if (NameIs(name, "camera")) {
    if (int32(&v)) CameraRespawnMotion = v;
  }
  return 1;
}

// Counts first, then fills an array of exactly that size. Both passes must use the same name test,
// or the second could write past the end.
void CollectStartPoints() {
  delete[] apChrStartPoint;
  apChrStartPoint = nullptr;
  dwChrStartPointCount = 0;
  int n = 0;
  for (auto* d = GroundPointDummyList.GetHead(); d; d = d->next)
    if (d->value->name && (NameIs(d->value->name, "start point") || NameIs(d->value->name, "start_point"))) ++n;
  if (n == 0) {
    TolvLog.WriteLog("The ground has no start point\r\n");
    return;
  }
  apChrStartPoint = new POINT_DUMMY*[n];
  for (auto* d = GroundPointDummyList.GetHead(); d; d = d->next)
    if (d->value->name && (NameIs(d->value->name, "start point") || NameIs(d->value->name, "start_point")))
      apChrStartPoint[dwChrStartPointCount++] = d->value;
}

bool GetItemFileName(const char* dummyName, char* out, int size) {
  if (!dummyName || !out || size <= 0) return false;
  if (std::strncmp(dummyName, "item_", 5) != 0 && std::strncmp(dummyName, "Item_", 5) != 0 &&
      std::strncmp(dummyName, "item ", 5) != 0 && std::strncmp(dummyName, "Item ", 5) != 0)
    return false;
  const char* kind = dummyName + 5;
  int length = 0;
  while (kind[length] && !std::isdigit(static_cast<unsigned char>(kind[length]))) ++length;
  // The kind ends at the first digit and keeps everything before it: "Item laser_12" gives
  // "laser_.pak", while "item_3" has no kind and is refused.
  if (length == 0 || strncasecmp(kind, "random", 6) == 0) return false;
  // snprintf returns the length the full name needs, so a name that does not fit gives false
  // rather than a shortened file name.
  return std::snprintf(out, static_cast<std::size_t>(size), "%.*s.pak", length, kind) < size;
}

DWORD LoadGroundItems() {
  // dwItemCount is also the slot being filled. It advances only after a complete load, so a failed
  // item leaves no gap and its slot serves the next dummy.
  dwItemCount = 0;
  for (auto* d = GroundPointDummyList.GetHead(); d; d = d->next) {
    POINT_DUMMY* dummy = d->value;
    char file[64];
    if (!GetItemFileName(dummy->name, file, sizeof file)) continue;
    if (dwItemCount >= static_cast<DWORD>(MAX_ITEM_OBJECT)) {
      TolvLog.WriteLog("Item '%s' refused: the ground holds %d items\r\n", dummy->name, MAX_ITEM_OBJECT);
      // Goes on rather than stopping, so each further item gets its own log line.
      continue;
    }
    char path[96];
    // file holds at most 63 characters, which with the 10 of the folder and the NUL fits the 96
    // bytes.
    std::snprintf(path, sizeof path, "geom/item/%s", file);
    CPAKFile pak(0, path);
    if (!pak.IsPAKValid()) {
      TolvLog.WriteLog("Item file '%s' not found\r\n", path);
      continue;
    }
    OBJECT_PACKAGE* package = &aItemObject[dwItemCount];
    InitObjectPackage(package);
    if (!pak.LoadObjectPackage(0, package, &ItemTexture, 0)) {
      // A failed load may have filled part of the package, so it is released and the slot reset.
      ReleaseObjectPackage(package, 0);
      InitObjectPackage(package);
      continue;
    }
    EnableObjectTransformable(package, 1);
    InitializeMatrix(&package->world);
    package->world._41 = package->x = dummy->position.x;
    package->world._42 = package->y = dummy->position.y;
    package->world._43 = package->z = dummy->position.z;
    for (OBJECT* o = package->objects; o; o = o->next) {
      // The objects share the package's matrix by pointer, so moving the package moves them all;
      // the package must stay at its address in aItemObject.
      o->matrix = &package->world;
      for (auto* h = o->handlers.GetHead(); h; h = h->next)
        if (h->value && h->value->m_dwType == kItemHandlerType)
          SetItemHandlerIndex(h->value, static_cast<int>(dwItemCount));
    }
    // Items appear at once only where bServerSystem is set; elsewhere they are loaded without this
    // call.
    if (bServerSystem)
      for (OBJECT* o = package->objects; o; o = o->next) ObjectAppear(o);
    ++dwItemCount;
  }
  return dwItemCount;
}
