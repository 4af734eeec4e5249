// Reading point dummies and links, and a dummy's outgoing links.
#include "Engine/waypoint/pointdummy.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "Engine/file/chunk.h"
#include "Engine/log/tolvlog.h"

namespace {
POINT_DUMMY* g_root = nullptr;

bool Read(FileService* file, void* dst, DWORD n) {
  DWORD got = 0;
  file->ReadFile(dst, n, &got);
  return got == n;
}

bool Finite(const float* f, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}
}  // namespace

POINT_DUMMY* GetRootPDummy() { return g_root; }
void SetRootPDummy(POINT_DUMMY* dummy) { g_root = dummy; }

// The cast selects the FileService overload; without it this function would call itself.
int LoadPointDummy(CChunk* chunk, POINT_DUMMY* dummy) { return LoadPointDummy(static_cast<FileService*>(chunk), dummy); }

int LoadPointDummy(FileService* file, POINT_DUMMY* dummy) {
  // Old contents are overwritten without being freed, so a record that still owns a name or link
  // array must be released first.
  std::memset(dummy, 0, sizeof *dummy);
  char name[256] = {};
  if (file->ReadString(name, 0, sizeof name) == 0) return 0;
  float vectors[6];
  float box[6];
  bool ok = Read(file, vectors, 24) && Read(file, &dummy->flags, 4);
  // Only a type of exactly 1 has an id and value in the file; for other types the box follows at
  // once and both fields stay 0.
  if (ok && dummy->flags == 1) ok = Read(file, &dummy->id, 4) && Read(file, &dummy->value, 4);
  ok = ok && Read(file, box, 24);
  // A point that is not a number would poison every distance and search.
  if (!ok || !Finite(vectors, 6) || !Finite(box, 6)) {
    TolvLog.WriteLog("Point dummy refused: damaged record '%s'\r\n", name);
    std::memset(dummy, 0, sizeof *dummy);
    return 0;
  }
  dummy->position = {vectors[0], vectors[1], vectors[2]};
  dummy->vector2 = {vectors[3], vectors[4], vectors[5]};
  dummy->box = {box[0], box[1], box[2], box[3], box[4], box[5]};
  // Memory is allocated only after the reads and checks have passed, so the failure returns above
  // leave nothing to free.
  dummy->name = new char[std::strlen(name) + 1];
  std::strcpy(dummy->name, name);
  dummy->linkCapacity = 4;
  dummy->links = new PDUMMY_LINK*[4]();
  // The first dummy is a stand-by root; a later one named "root", in any letter case, replaces it,
  // and the last such name wins.
  if (!g_root || strcasecmp(name, "root") == 0) g_root = dummy;
  return 1;
}

// Frees the array of link pointers but not the links themselves, nor the record. Clearing a
// matching root keeps GetRootPDummy from returning a released dummy.
void ReleasePointDummy(POINT_DUMMY* dummy) {
  if (!dummy) return;
  delete[] dummy->name;
  dummy->name = nullptr;
  delete[] dummy->links;
  dummy->links = nullptr;
  dummy->linkCount = dummy->linkCapacity = 0;
  if (g_root == dummy) g_root = nullptr;
}

int AddOutgoingEdge(POINT_DUMMY* dummy, PDUMMY_LINK* link) {
  if (dummy->linkCount >= dummy->linkCapacity || !dummy->links) {
    // Capacity runs 4, 8, 16, 32, 64. The 65th link would need 128, which exceeds the limit, so it
    // is refused before anything changes. The limit also keeps both counts within a signed char.
    int capacity = dummy->linkCapacity < 4 ? 4 : dummy->linkCapacity * 2;
    if (capacity > PDUMMY_MAX_LINKS || dummy->linkCount >= PDUMMY_MAX_LINKS) {
      TolvLog.WriteLog("Point dummy '%s': more than %d links, link '%s' dropped\r\n",
                       dummy->name ? dummy->name : "", PDUMMY_MAX_LINKS, link->name);
      return 0;
    }
    auto** grown = new PDUMMY_LINK*[capacity]();
    if (dummy->links) std::memcpy(grown, dummy->links, sizeof(PDUMMY_LINK*) * dummy->linkCount);
    delete[] dummy->links;
    dummy->links = grown;
    dummy->linkCapacity = static_cast<signed char>(capacity);
  }
  dummy->links[dummy->linkCount++] = link;
  return 1;
}

POINT_DUMMY* NewPointDummyFromChunk(CChunk* chunk) {
  auto* dummy = new POINT_DUMMY;
  if (LoadPointDummy(chunk, dummy)) return dummy;
  // A plain delete is enough, because a failed load leaves the record owning no memory.
  delete dummy;
  return nullptr;
}

void DeletePointDummy(POINT_DUMMY* dummy) {
  ReleasePointDummy(dummy);
  delete dummy;
}
