// Making, copying and freeing characters.
#include <cstdio>
#include <cstring>
#include <new>

#include "Engine/collision/sweep.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "game/shell/eventlib.h"
#include "game/world/camera.h"
#include "game/world/robot.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charfiles.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"

CHARACTER CameraCharacter;

CHARACTER* NewCharacter() { return new (std::nothrow) CHARACTER(); }

// The parameters point into the character itself, at its leaf, its box and its flags, so they fit
// this one record only. That is why a reference copy gets its own from here instead of the
// source's.
void InitCharacterStructure(CHARACTER* c) {
  if (!c) return;
  c->collisionFlags = 0;
  delete c->collision;
  SCollisionParam* cp = new SCollisionParam();
  cp->mode = 0;
  cp->kind = 2;
  cp->inputFlags = cp->outputFlags = 258;
  cp->pBox = cp->pResult = &c->leaf.box;
  // The handlers of ground objects it touches are handed the character.
  cp->user = c;
  cp->skip = &c->leaf;
  cp->resultFlags = &c->collisionFlags;
  cp->mask = 1;
  c->collision = cp;
  delete c->optionFlags;
  c->optionFlags = new COptionFlag();
}

// Counts on from the tail only, so gaps left earlier in the list are not reused. A tail at slot
// 997 gives 998; a tail at 998 would give 999, the slot kept for unplaced characters, and returns
// -1.
int NextCharacterSlot() {
  auto* tail = PlayerList.GetTail();
  int slot = tail && tail->value ? tail->value->slot + 1 : 0;
  return slot >= 0 && slot < UNPLACED_CHARACTER_SLOT ? slot : -1;
}

bool PlaceCharacterInSlot(CHARACTER* c, int slot) {
  if (!c || slot < 0 || slot >= MAX_CHARACTER_SLOT) return false;
  c->slot = slot;
  pCharacter[slot] = c;
  return true;
}

namespace {

// The fields a reference copy takes over as they are. The lists, the
// controller, the weapons, the model copy and everything else the copy must
// own are made anew by the caller: a copy never shares what it frees.
void CopyPlainFields(const CHARACTER* s, CHARACTER* t) {
  std::memcpy(t->name, s->name, sizeof t->name);
  std::memcpy(t->fileName, s->fileName, sizeof t->fileName);
  // Only the number is copied. pCharacter still names the source or nobody until
  // PlaceCharacterInSlot is called for the copy.
  t->slot = s->slot;
  t->localBox = s->localBox;
  t->soundSet = s->soundSet;
  t->npc = s->npc;
  t->shown = s->shown;
  t->characterId = s->characterId;
  std::memcpy(t->motionSetStart, s->motionSetStart, sizeof t->motionSetStart);
  t->motionSet = s->motionSet;
  t->motionCount = s->motionCount;
  // Borrowed, not copied: the source must outlive the copy, which the use count of its cache entry
  // ensures once cacheEntry is set.
  t->motions = s->motions;
  t->vertexMotionCount = s->vertexMotionCount;
  t->vertexMotions = s->vertexMotions;
  t->aimingMode = 0;
  t->heading = s->heading;
  t->pitch = s->pitch;
  t->position = s->position;
  t->gravityFactor = s->gravityFactor;
  t->gravityStep = s->gravityStep;
  t->verticalSpeed = s->verticalSpeed;
  t->rotateMove = s->rotateMove;
  t->kinematic = s->kinematic;
  t->isStatic = s->isStatic;
  t->motionMode = s->motionMode;
  t->motionRate = s->motionRate;
  t->world = s->world;
  t->draw = s->draw;
  t->alignToGround = s->alignToGround;
  t->comboCount = s->comboCount;
  t->combo = s->combo;
  t->canAct = s->canAct;
  t->motionState = 0;
  t->cameraDistance = s->cameraDistance;
  t->team = s->team;
  t->armor = s->armor;
  t->shield = s->shield;
  t->defence = s->defence;
  t->invincible = s->invincible;
  t->noGauge = s->noGauge;
  t->insulation = s->insulation;
  t->reinforced = s->reinforced;
  t->fullShield = s->fullShield;
  t->leaf = s->leaf;
  // The struct copy above was wanted for the box; the tree links it brought along belong to the
  // source's leaf and are cut here.
  t->leaf.owner = t;
  t->leaf.parent = nullptr;
  t->leaf.children = nullptr;
  t->leaf.count = t->leaf.capacity = 0;
}

// A weapon that cannot be copied is dropped and the others still follow, so the new list may be
// shorter than the old one.
void CopyWeapons(CHARACTER* target, CList<_WEAPON*>& from, CList<_WEAPON*>& to) {
  for (auto* n = from.GetHead(); n; n = n->next) {
    _WEAPON* w = new _WEAPON();
    if (MakeReferenceWeapon(target, n->value, w))
      to.AddTail(w);
    else
      delete w;
  }
}

template <typename T>
void DeleteHandlers(CList<T*>& list) {
  list.Begin();
  while (auto* node = list.NextNode()) {
    delete node->value;
    list.RemoveNode(node);
  }
}

}  // namespace

int MakeReferenceCharacter(CHARACTER* s, CHARACTER* t) {
  // All refusals come before the first write, so on 0 the target is still the empty record it was.
  if (!s || !t || !s->model || s == t) return 0;
  CopyPlainFields(s, t);
  // The count comes from the model copy just made, and the motion container below is sized by it,
  // so the model has to be first.
  t->objectCount = static_cast<WORD>(MakeHierarchyReferenceObjectPackage(0, s->model, &t->model));
  t->reserved1 = 0;
  MOTION_CONTAINER* body = MakeMotionContainer(t->objectCount);
  body->active = 1;
  body->motions = t->motions;
  t->containers.AddTail(body);
  t->currentWeapon = nullptr;
  t->reserved5 = 0;
  t->partMap = new int[CHARACTER_PART_COUNT];
  t->objects = nullptr;
  t->motionBuffer = nullptr;
  MakeCharacterDependency(t);
  SetCharacterMotion(t, 0, 1, nullptr, 1);
  // The copy gets a new controller of the same type, started with the same init values; what the
  // source's controller has done since is not carried over.
  if (s->controller) {
    t->controller = CreateCharacterHandler(t, s->controller->m_dwType);
    if (t->controller && s->controller->GetInitDataSize() > 0)
      t->controller->Initialize(s->controller->GetInitDataSize(), s->controller->GetInitData());
  }
  CopyWeapons(t, s->weapons, t->weapons);
  // Points at the copy's own first weapon, never at the source's; without weapons it stays null.
  if (auto* head = t->weapons.GetHead()) t->currentWeapon = head->value;
  CopyWeapons(t, s->activeWeapons, t->activeWeapons);
  InitCharacterStructure(t);
  // From here on a release goes through cacheEntry instead of freeing the shared arrays.
  t->reference = 1;
  return 1;
}

// First cuts off what could still reach the character (control, camera, slot table, collision
// tree), then frees its parts. Owned pointers are set to null on the way, because the record
// itself may live on and be loaded again, as the camera character is.
void ReleaseCharacterContents(CHARACTER* c) {
  if (!c) return;
  if (c == pControlCharacter) ChangeControlCharacter(nullptr);
  ForgetCameraCharacter(c);
  if (c->aiMark) {
    // "ai " with a name of 255 characters and the terminator takes 259 bytes, so the name is not
    // cut.
    char line[300];
    std::snprintf(line, sizeof line, "ai %s", c->name);
    ExecuteCommand(line);
  }
  delete c->optionFlags;
  c->optionFlags = nullptr;
  delete c->collision;
  c->collision = nullptr;
  // A copy carries its source's slot number and unplaced characters all have 999, so the entry is
  // cleared only when it really names this character.
  if (c->slot >= 0 && c->slot < MAX_CHARACTER_SLOT && pCharacter[c->slot] == c) pCharacter[c->slot] = nullptr;
  // The leaf is a member of the character, so the tree has to let go of it before the record's
  // memory is freed.
  if (c->bspNode) DeleteAABBBSPLeaf(c->bspNode, &c->leaf);
  c->bspNode = nullptr;
  delete c->controller;
  c->controller = nullptr;
  DeleteHandlers(c->eventHandlers);
  DeleteHandlers(c->lateHandlers);
  DeleteHandlers(c->effectHandlers);
  TolvLog.WriteLog("Release all Weapons : %d\r\n", c->weapons.GetCount());
  TolvLog.WriteLog("Release all Weapons : %d\r\n", c->activeWeapons.GetCount());
  DeleteWeaponAll(c);
  TolvLog.WriteLog("Release Character Objects\r\n");
  if (c->model) ReleaseObjectPackage(c->model, 1);
  c->model = nullptr;
  delete[] c->objects;
  c->objects = nullptr;
  c->objectCount = 0;
  delete[] c->partMap;
  c->partMap = nullptr;
  delete[] c->motionBuffer;
  c->motionBuffer = nullptr;
  c->aimPart = nullptr;
  c->containers.Begin();
  while (auto* node = c->containers.NextNode()) {
    ReleaseMotionContainer(node->value);
    c->containers.RemoveNode(node);
  }
  TolvLog.WriteLog("Release Character Sound\r\n");
  // Giving back the last use unloads the source, which runs this same function on it with
  // reference 0 and frees the arrays. The copy's containers, which point at those motions, are
  // therefore released before this step.
  if (c->reference) {
    CHARACTER_CACHE_ENTRY* entry = c->cacheEntry;
    c->cacheEntry = nullptr;
    if (entry) CharacterResource.ReleaseResource(entry);
  } else {
    ReleaseMotions(c->motions, c->motionCount);
    ReleaseCombo(c->combo, c->comboCount);
    if (c->vertexMotions) ReleaseVertexMotion(c->vertexMotions, static_cast<WORD>(c->vertexMotionCount));
  }
  c->motions = nullptr;
  c->motionCount = 0;
  c->combo = nullptr;
  c->comboCount = 0;
  c->vertexMotions = nullptr;
  c->vertexMotionCount = 0;
  ReleaseLinkedVertexMotionBuffer(c->vmState.groups);
  c->vmState = VM_BUFFER{};
  // Reset so that a record loaded anew frees its own arrays next time.
  c->reference = 0;
  c->motionFrame.DeleteAll();
  TolvLog.WriteLog("Release Character End\r\n");
}

void ReleaseCharacter(CHARACTER* c) {
  if (!c) return;
  ReleaseCharacterContents(c);
  if (c != &CameraCharacter) delete c;
}

void DeleteCharacter(CHARACTER* c) {
  if (!c) return;
  // The position is looked up while c is still valid; after the release the node is found by
  // index, without using the freed pointer.
  int index = PlayerList.Find(c);
  if (index < 0) return;
  ReleaseCharacter(c);
  PlayerList.RemoveNode(PlayerList.GetAt(index));
}

void ReleaseAllCharacter() {
  PlayerList.Begin();
  while (auto* node = PlayerList.NextNode()) {
    ReleaseCharacter(node->value);
    PlayerList.RemoveNode(node);
  }
}

void SetCharacterToNPC(CHARACTER* c, bool npc) {
  if (!c) return;
  c->npc = npc ? 1 : 0;
  // isStatic follows npc both ways, so passing false also clears a static mark that was set
  // elsewhere.
  c->isStatic = npc;
}
