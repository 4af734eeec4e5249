// Weak minimal versions of the calls declared in wip_scene_deps.h.
#include "game/world/wip_scene_deps.h"

#include <strings.h>

#include "Engine/container/list.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/world/charmotion.h"
#include "game/world/character.h"
#include "game/world/ground.h"

#define QUARN_WIP __attribute__((weak))

QUARN_WIP POINT_DUMMY* SetCharacterStartPosition(CHARACTER* character, int index) {
  if (!character) return nullptr;
  if (index < 0 || static_cast<DWORD>(index) >= dwChrStartPointCount || !apChrStartPoint) {
    __3DCOORD origin = {0, 0, 0};
    SetCharacterPosition(character, &origin);
    return nullptr;
  }
  POINT_DUMMY* start = apChrStartPoint[index];
  SetCharacterPosition(character, &start->position);
  if (start->vector2.x != 0 || start->vector2.y != 0 || start->vector2.z != 0)
    SetCharacterDirection(character, &start->vector2);
  return start;
}
QUARN_WIP CHARACTER* FindCharacterByName(char* name) {
  if (!name) return nullptr;
  for (auto* n = PlayerList.GetHead(); n; n = n->next)
    if (n->value && strcasecmp(n->value->name, name) == 0) return n->value;
  return nullptr;
}
QUARN_WIP void InitItemLink() {}
QUARN_WIP int DestroyAllEventScript() {
  for (auto* n = GlobalScriptList.GetHead(); n; n = n->next) delete n->value;
  GlobalScriptList.RemoveAll();
  return 1;
}
QUARN_WIP void OPT_GetNameByID(int, char*) {}

QUARN_WIP DWORD CGroundSpot::Handler() { return 1; }
QUARN_WIP DWORD CGroundSpot::DeleteAllSpot() { return 1; }
QUARN_WIP CGroundSpot* pGroundSpot = nullptr;
