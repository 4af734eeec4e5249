// Declarations of calls the ground, loader and scene code make into parts of
// the world being written alongside it (control hand-over, start placement,
// item links, global scripts, ground decals, special-equipment names). The
// definitions in wip_scene_deps.cpp are weak minimal versions that the real
// ones replace at link time.
#pragma once
#include "platform/system/types.h"

struct CHARACTER;
struct POINT_DUMMY;

// Hands the local player's control to the character (null: the camera).
void ChangeControlCharacter(CHARACTER* character);
// Places the character at start point index of the ground; the start point,
// or null (character at the origin) for an index not below the count.
POINT_DUMMY* SetCharacterStartPosition(CHARACTER* character, int index);
// The first character of PlayerList with that name (ignoring case), or null.
CHARACTER* FindCharacterByName(char* name);
// Chains the item dummies of the waypoint graph.
void InitItemLink();
// Deletes every handler of GlobalScriptList and empties it; 1.
int DestroyAllEventScript();
// Copies the name of the special equipment of that id into out (untouched
// when there is none).
void OPT_GetNameByID(int id, char* out);

// The ground-decal manager: draws and expires its spots once a frame, and
// gives every spot back at scene release.
class CGroundSpot {
 public:
  virtual ~CGroundSpot() = default;
  virtual DWORD Handler();
  virtual DWORD DeleteAllSpot();
};
extern CGroundSpot* pGroundSpot;
