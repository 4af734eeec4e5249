/*
 * Keeps one list entry, with its own texture, for each distinct mirror plane. Adding a plane that
 * SamePlane matches to a listed one returns that entry with its user count raised, so callers may
 * share a pointer.
 */
#include <cstring>
#include <vector>

#include "Engine/log/tolvlog.h"
#include "Engine/sprite/spritedevice.h"
#include "Engine/view/view.h"

_PLANE_LIST* pPlaneList = nullptr;
DWORD dwPlaneCount = 0;

_PLANE_LIST* AddPlaneList(PLANE* plane) {
  if (!plane) return nullptr;
  TolvLog.WriteLog("Adding Mirror plane\r\n");
  for (_PLANE_LIST* e = pPlaneList; e; e = e->next)
    if (SamePlane(e->plane, *plane)) {
      ++e->users;
      return e;
    }
  _PLANE_LIST* e = new _PLANE_LIST{};
  e->users = 1;
  e->plane = *plane;
  InitTexture(&e->texture);
  // A 128 x 128 texture without alpha; the mirror pass fills it.
  std::vector<BYTE> pixels(128 * 128 * 3, 0);
  V3DBITMAP level{};
  level.alpha = 0;
  level.width = 128;
  level.height = 128;
  level.pixels = pixels.data();
  AllocateTexture(0, &e->texture, 1, &level, 0, 0);
  e->next = pPlaneList;
  pPlaneList = e;
  ++dwPlaneCount;
  return e;
}

void DeletePlaneList(_PLANE_LIST* entry) {
  if (!entry) return;
  _PLANE_LIST** link = &pPlaneList;
  while (*link && *link != entry) link = &(*link)->next;
  if (!*link) return;
  *link = entry->next;
  // The texture is a member of the entry, so this call has to come before the delete. An entry
  // that is not in the list never gets here.
  ReallocateTexture(&entry->texture);
  delete entry;
  --dwPlaneCount;
}
