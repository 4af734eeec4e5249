/*
 * Looks up entries of the start-point table and places characters on them. Every index goes
 * through StartPoint, and a random placement ends in the same call as a fixed one.
 */
#include "game/world/startpoints.h"

#include "Engine/waypoint/pointdummy.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/queries.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/world/ground.h"
#include "platform/system/crand.h"

namespace {

POINT_DUMMY* StartPoint(int index) {
  if (!apChrStartPoint || index < 0 || static_cast<DWORD>(index) >= dwChrStartPointCount) return nullptr;
  return apChrStartPoint[index];
}

}  // namespace

bool IsStartPositionAvailable(int index, float radius) {
  POINT_DUMMY* d = StartPoint(index);
  if (!d) return false;
  CHARACTER* near[MAX_CHARACTERS_IN_RANGE];
  // Only the count matters; near is just room for the query's results.
  return GetCharacterInRange(near, &d->position, radius, MAX_CHARACTERS_IN_RANGE) == 0;
}

POINT_DUMMY* SetCharacterStartPosition(CHARACTER* c, int index) {
  if (!c) return nullptr;
  POINT_DUMMY* d = StartPoint(index);
  __3DCOORD at = d ? d->position : __3DCOORD{0, 0, 0};
  SetCharacterPosition(c, &at);
  // Without a start point the character keeps its direction.
  if (d) SetCharacterDirection(c, &d->vector2);
  return d;
}

POINT_DUMMY* SetCharacterRandomStartPosition(CHARACTER* c, int tries) {
  if (!c || !apChrStartPoint || dwChrStartPointCount == 0) return nullptr;
  int pick = 0;
  for (int i = 0; i < tries; ++i) {
    pick = plat::Rand() % static_cast<int>(dwChrStartPointCount);
    // Picks can repeat, so 4 tries over 4 points may miss a free one; the last pick is then used
    // although occupied.
    if (IsStartPositionAvailable(pick, 5.0f)) break;
  }
  return SetCharacterStartPosition(c, pick);
}
