/*
 * Answers questions about the characters in the scene: whether one is alive, how two stand to each
 * other, which are near a point or in a box, and which way one aims or moves. The searches walk
 * PlayerList and test the collision box of each shown character. The directions come from the
 * third row of a world matrix, and nothing here changes a character.
 */
#include "game/world/queries.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Engine/handler/eventhandler.h"
#include "Engine/math/boundbox.h"
#include "Engine/object/object.h"
#include "game/world/character.h"

namespace {

// 1 / x by the float-bit estimate refined once by Newton's step.
float FastReciprocal(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Subtracting the bits negates the exponent. For x = 2 the estimate is exactly 0.5; for 1.5 it
  // is 0.75, which the step below turns into 0.65625 against a true 0.6667. The result can be
  // slightly low.
  std::uint32_t estimate = 0x7F000000u - bits;
  float r;
  std::memcpy(&r, &estimate, sizeof r);
  return r * (2.0f - r * x);
}

}  // namespace

// The list is searched before the armor is read, so a pointer to a character no longer in the
// scene is not dereferenced.
bool IsValidCharacter(CHARACTER* c) { return c && PlayerList.Find(c) >= 0 && c->armor > 0; }

bool CheckAllyRelation(CHARACTER* a, CHARACTER* b) {
  // An NPC is neither ally nor enemy of anyone, so a false here does not mean the two are enemies.
  // A character counts as its own ally.
  if (!a || !b || a->npc || b->npc) return false;
  return a->team == b->team;
}

bool CheckEnemyRelation(CHARACTER* a, CHARACTER* b) {
  if (!a || !b || a == b || a->npc || b->npc) return false;
  return a->team != b->team;
}

int GetCharacterInRange(CHARACTER** out, __3DCOORD* centre, float radius, int capacity) {
  if (!out || !centre) return 0;
  int count = 0;
  for (auto* n = PlayerList.GetHead(); n && count < capacity; n = n->next) {
    CHARACTER* c = n->value;
    // The distance is measured to the box, not to the character's position. When capacity is
    // reached the rest are left out in list order, not by distance.
    if (c && c->shown && GetBoundBoxDistance(&c->leaf.box, centre) <= radius) out[count++] = c;
  }
  return count;
}

int GetCharacterInRange(CHARACTER** out, __3DCOORD* centre, float radius) {
  return GetCharacterInRange(out, centre, radius, MAX_CHARACTERS_IN_RANGE);
}

int GetCharacterInBoundBox(CHARACTER** out, _BOUNDBOX* box, int capacity) {
  if (!out || !box) return 0;
  int count = 0;
  for (auto* n = PlayerList.GetHead(); n && count < capacity; n = n->next) {
    CHARACTER* c = n->value;
    if (c && c->shown && IsCollideBoundBox(&c->leaf.box, box)) out[count++] = c;
  }
  return count;
}

int GetCharacterInBoundBox(CHARACTER** out, _BOUNDBOX* box) {
  return GetCharacterInBoundBox(out, box, MAX_CHARACTERS_IN_RANGE);
}

OBJECT_PACKAGE* GetCharacterObject(CHARACTER* c, unsigned long part) {
  if (!c || !c->partMap || !c->objects || part >= static_cast<unsigned long>(CHARACTER_PART_COUNT)) return nullptr;
  int index = c->partMap[part];
  // A part number can be valid and still have no object on this character, so the mapped index is
  // checked too.
  if (index < 0 || index >= c->objectCount) return nullptr;
  return c->objects[index];
}

void GetCharacterAimmingVector(CHARACTER* c, __3DCOORD* out) {
  if (!c || !out) return;
  const D3DMATRIX& m = c->aimPart ? c->aimPart->world : c->world;
  *out = {-m._31, -m._32, -m._33};
}

void GetChrMoveVector(CHARACTER* c, int direction, __3DCOORD* out) {
  if (!out) return;
  *out = {0, 0, 0};
  if (!c) return;
  // Forward is the negated third row, as in the aiming vector, here without its height. Direction
  // 4 goes forward, 8 backward, and 1 and 2 to the sides. The other four are sums: 0x10000001 is 4
  // plus 1, so a = 0 and b = 1 give (1, -1).
  float a = c->world._31, b = c->world._33;
  float x, z;
  switch (direction) {
    case 4:
      x = -a, z = -b;
      break;
    case 8:
      x = a, z = b;
      break;
    case 1:
      x = b, z = -a;
      break;
    case 2:
      x = -b, z = a;
      break;
    case 0x10000001:
      x = b - a, z = -a - b;
      break;
    case 0x10000002:
      x = -a - b, z = a - b;
      break;
    case 0x10000004:
      x = a + b, z = b - a;
      break;
    case 0x10000008:
      x = a - b, z = a + b;
      break;
    default:
      return;
  }
  // A sum of two directions is longer than a single one by the root of 2, and a tilted character
  // has a shorter ground part, so all are scaled to about length 1.
  float length = std::sqrt(x * x + z * z);
  // A character without a heading (zero rows) has no direction to give.
  if (!(length > 0) || !std::isfinite(length)) return;
  float r = FastReciprocal(length);
  *out = {x * r, 0, z * r};
}
