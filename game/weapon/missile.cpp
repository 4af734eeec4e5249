/*
 * Turns locked enemies into salvos of homing missiles and carries each one from tube to explosion.
 * InputHandler keeps the locks and hands a target slot per tube to Fire, which moves records from
 * the free pool to m_Flying. Update launches each record when its tick comes, draws it and, once
 * it has exploded, passes it through m_Finishing back to the pools; Handler moves and steers the
 * launched ones. The record's state and launched fields tie these together: whoever ends a flight
 * only marks it, and Update does the rest. Initialize must have succeeded first, as it builds the
 * tubes, records and models.
 */
#include "game/weapon/missile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <new>

#include "Engine/collision/collision.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/object/pakfile.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/scenedata.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/controls/commandbits.h"
#include "game/effect/crosshairs.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/input/input.h"
#include "game/objhandler/initblock.h"
#include "net/game/netquarn.h"
#include "game/weapon/shotsupport.h"
#include "game/weapon/weaponkinds.h"
#include "game/world/character.h"
#include "game/world/charload.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/firing.h"
#include "game/world/queries.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"

using namespace weaponshot;

namespace {
// 2D animations of the lock mark: a turning ring and a centred frame.
constexpr WORD kLockRing = 65;
constexpr WORD kLockFrame = 74;

__3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const __3DCOORD& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

// With 8 tubes and 3 locks the run length is 2, so the tubes get locks 0,0,1,1,2,2,0,0. With 2
// tubes and 4 locks it is raised from 0 to 1, and the last two locks get no missile. Null or
// non-positive input leaves targets unwritten.
void SpreadTubesOverLocks(int tubes, const int* held, int locks, unsigned char* targets) {
  if (tubes <= 0 || locks <= 0 || !held || !targets) return;
  const int per = std::max(1, tubes / locks);
  for (int i = 0; i < tubes; ++i) targets[i] = static_cast<unsigned char>(held[(i / per) % locks]);
}

CWeaponHandler* NewMissileHandler(_WEAPON* weapon) { return new (std::nothrow) CWH_Missile(weapon); }

// A null handler also gives 1, since the cast of a null pointer is null.
int GetMissileTubeCount(CWeaponHandler* handler) {
  auto* launcher = dynamic_cast<CWH_Missile*>(handler);
  return launcher ? launcher->TubeCount() : 1;
}

CWH_Missile::CWH_Missile(_WEAPON* weapon) : CAimedShotHandler(weapon, WEAPON_KIND_MISSILE, EReadyRule::PACED) {
  m_nInterval = 60;
}

CWH_Missile::~CWH_Missile() { ReleaseAll(); }

// A record sits in exactly one of the three lists, so it is deleted once. m_FreeModels only
// borrows its pointers; m_AllModels owns the sets, including those still in flight.
void CWH_Missile::ReleaseAll() {
  for (CList<FLIGHT*>* list : {&m_Flying, &m_Finishing, &m_FreeRecords}) {
    for (auto* n = list->GetHead(); n; n = n->next) delete n->value;
    list->RemoveAll();
  }
  m_FreeModels.RemoveAll();
  for (OBJECT_PACKAGE* set : m_AllModels) {
    // m_nObjectsPerSet must still be the count these sets were built with, which is why Initialize
    // calls ReleaseAll before reading a new one.
    for (int i = 0; i < m_nObjectsPerSet; ++i) ReleaseObjectPackage(&set[i], 0);
    delete[] set;
  }
  m_AllModels.clear();
  m_Tubes.clear();
}

// Works from m_pInitData and ignores its argument. It can run again on the same handler, because
// ReleaseAll empties the lists before they are refilled.
int CWH_Missile::Initialize(void*) {
  CInitBlock block(m_pInitData, m_nInitDataSize);
  if (!block.Has(0, kBlockHead)) return 0;
  DWORD part = 0;
  block.Int(0, &m_nLife);
  block.Int(4, &m_nInterval);
  block.Int(8, &m_nStagger);
  block.Float(12, &m_fHeat);
  block.Float(16, &m_fTurnStart);
  block.Float(20, &m_fTurnDecrease);
  block.Float(24, &m_fSpeed);
  block.Float(28, &m_fReserved);
  block.Int(32, &m_nExplosionAnimation);
  block.Int(36, &m_nDecalAnimation);
  block.Float(40, &m_fDecalSize);
  block.Int(44, &m_nDecalHold);
  block.Int(48, &m_nDecalFade);
  block.Dword(52, &part);
  ReleaseAll();
  m_pPart = GetCharacterObject(m_pCharacter, part);
  if (!m_pPart) return 0;
  // Six words at offsets 56 to 76 end the 80-byte head; the text lines follow at kBlockHead. Word
  // 4 is the sound played at the shooter in Fire, word 5 the one repeated along the flight.
  for (int i = 0; i < 6; ++i) block.Int(56 + 4 * i, &m_nKindWords[i]);
  CBlockLines lines(m_pInitData, m_nInitDataSize, kBlockHead);
  char line[DATA_TEXT_LINE_MAX];
  lines.Next(line);
  SetName(0, line);
  lines.Next(line);
  {
    CPAKFile pak(0, GetEffectPAKPath(line));
    if (!pak.IsPAKValid() || pak.GetObjectCount() == 0) {
      F_ERROR("Cannot Load weapon");
      return 0;
    }
    m_nObjectsPerSet = pak.GetObjectCount();
    for (int s = 0; s < kModelSets; ++s) {
      auto* set = new OBJECT_PACKAGE[static_cast<size_t>(m_nObjectsPerSet)];
      for (int i = 0; i < m_nObjectsPerSet; ++i) {
        InitObjectPackage(&set[i]);
        pak.LoadObjectPackage(i, &set[i], &EffectTexture, 0);
        EnableObjectTransformable(&set[i], 1);
        // Every object shares its package's world matrix, so ShowModel moves a whole package by
        // writing one matrix. Objects start hidden and stay so until Launch makes them appear.
        for (OBJECT* o = set[i].objects; o; o = o->next) {
          o->matrix = &set[i].world;
          o->state |= OBJ_STATE_HIDDEN;
        }
      }
      m_AllModels.push_back(set);
      m_FreeModels.AddTail(set);
    }
    LoadTexture(&EffectTexture, TEXTURE_COMPRESS);
  }
  // Stops at the first missing number: with hole1, hole2 and hole4 the launcher has two tubes.
  // Position in m_Tubes is the tube index that Fire uses.
  for (int n = 1; m_pPart->objects; ++n) {
    char name[DATA_TEXT_LINE_MAX + 16];
    std::snprintf(name, sizeof name, "%s%d", "hole", n);
    POINT_DUMMY* d = FindPointDummyByName(m_pPart->objects, name);
    if (!d) break;
    m_Tubes.push_back(d);
  }
  if (m_Tubes.empty()) return 0;
  for (int i = 0; i < kFlightRecords; ++i) m_FreeRecords.AddTail(new FLIGHT{});
  return 1;
}

// A lock holds only while its character is valid, has armor left and its first object projects
// inside the screen and the 0 to 1 depth range. The projected point is read back from pOvertex,
// hence the null checks on both buffers.
bool CWH_Missile::LockVisible(int slot, __3DCOORD* screen) {
  CHARACTER* c = m_nLock[slot] >= 0 && m_nLock[slot] < MAX_CHARACTER_SLOT ? pCharacter[m_nLock[slot]] : nullptr;
  if (!c || !IsValidCharacter(c) || c->armor < 1 || !c->objects || c->objectCount == 0 || !pIvertex || !pOvertex)
    return false;
  __3DCOORD p = {c->objects[0]->world._41, c->objects[0]->world._42, c->objects[0]->world._43};
  TransformSingleVertex(&p);
  *screen = {pOvertex->sx, pOvertex->sy, pOvertex->sz};
  return screen->x >= 0 && screen->x < SCREEN_X && screen->y >= 0 && screen->y < SCREEN_Y && screen->z >= 0 &&
         screen->z < 1;
}

// Each call first drops or draws the old locks, then fires, then adds at most one new lock. A
// character locked in this call can therefore be fired at from the next call on.
DWORD CWH_Missile::InputHandler() {
  __3DCOORD point, direction;
  _AABB_BSP* leaf = TryCharacterAimming(m_pCharacter, m_pCrosshairs, &point, &direction, 30);
  CHARACTER* candidate = LeafCharacter(leaf);
  if (candidate && CheckAllyRelation(candidate, m_pCharacter)) candidate = nullptr;
  int freeSlot = -1, visible = 0;
  for (int i = 0; i < kLockSlots; ++i) {
    if (m_nLock[i] < 0) {
      // Later slots overwrite earlier ones, so the highest free index wins: with all four free,
      // the first lock goes to slot 3.
      freeSlot = i;
      continue;
    }
    __3DCOORD s;
    if (!LockVisible(i, &s)) {
      m_nLock[i] = -1;
      --m_nLockCount;
      freeSlot = i;
      continue;
    }
    ++visible;
    // Testing the frame's index alone is enough, as the ring's index is lower.
    if (pAnimate && kLockFrame < wAnimateCount) {
      int a = static_cast<int>(dwV3DFrameCount % 20) * 72;
      D3DMATRIX turn;
      InitializeMatrix(&turn);
      turn._11 = cos_ptr[a], turn._12 = sin_ptr[a], turn._21 = -sin_ptr[a], turn._22 = cos_ptr[a];
      for (WORD anim : {kLockRing, kLockFrame}) {
        if (!pAnimate[anim].frameCount || !pAnimate[anim].frames) continue;
        __2DTEXTURE* t = &pAnimate[anim].frames[0].tex;
        // Alpha goes into the top byte over white: 0.5 gives 127, so the color is 0x7FFFFFFF.
        DWORD color = (static_cast<DWORD>(t->alpha * 255.0f) << 24) | 0xFFFFFF;
        float w = SCREEN_X * t->width, h = SCREEN_Y * t->height;
        if (anim == kLockRing)
          ShowFrameBitmapTransformed(t, s.x, s.y, 0.01f, w, h, color, &turn);
        else
          ShowFrameBitmap(t, s.x, s.y, 0.01f, w, h, color, V3DALIGN_CENTER);
      }
    }
    // A character that already holds a slot is no candidate, so no target is locked twice.
    if (candidate && candidate->slot == m_nLock[i]) candidate = nullptr;
  }
  // QueryFire comes last, so it is asked only when the fire key is down and a lock is visible.
  if ((dwCurrentFrameKey & CMD_FIRE) && visible > 0 && QueryFire(0)) {
    int held[kLockSlots], n = 0;
    for (int i = 0; i < kLockSlots; ++i)
      if (m_nLock[i] >= 0) held[n++] = m_nLock[i];
    // One free model set per lock is enough to fire; tubes beyond the free sets still fire,
    // without a model.
    if (n > 0 && n <= m_FreeModels.GetCount()) {
      int tubes = TubeCount();
      std::vector<unsigned char> targets(static_cast<size_t>(tubes));
      SpreadTubesOverLocks(tubes, held, n, targets.data());
      if (NET_bInitialized)
        NET_FireMissiles(this, tubes, targets.data());
      else
        Fire(tubes, targets.data());
    }
  }
  // Slots travel to Fire as unsigned char, so a number above 255 could not be kept.
  if (candidate && freeSlot >= 0 && candidate->slot >= 0 && candidate->slot < 256) {
    m_nLock[freeSlot] = candidate->slot;
    ++m_nLockCount;
  }
  return 1;
}

// The arguments are untyped: callers must pass an int and a const unsigned char pointer, with a
// readable slot for each tube that fires. An invalid target does not stop its tube; that missile
// flies straight.
int CWH_Missile::Fire(...) {
  va_list args;
  WEAPON_VA_START(args);
  int count = va_arg(args, int);
  const unsigned char* slots = va_arg(args, const unsigned char*);
  va_end(args);
  // The count can come from the network: never more tubes than there are.
  if (!slots || count <= 0) return 0;
  if (count > TubeCount()) count = TubeCount();
  for (int i = 0; i < count; ++i) {
    CHARACTER* target = pCharacter[slots[i]];
    if (!IsValidCharacter(target)) target = nullptr;
    // An empty record pool grows by one record, so that a shot always adds
    // exactly one record per tube.
    FLIGHT* f = nullptr;
    if (auto* head = m_FreeRecords.GetHead()) {
      f = head->value;
      m_FreeRecords.RemoveNode(head);
    } else {
      f = new FLIGHT;
    }
    *f = FLIGHT{};
    // With no free set, models stays null: the missile flies and hits as usual but is not drawn.
    if (auto* head = m_FreeModels.GetHead()) {
      f->models = head->value;
      m_FreeModels.RemoveNode(head);
      InitializeMatrix(&f->models[0].world);
    }
    f->target = target;
    f->tube = m_Tubes[static_cast<size_t>(i)];
    // With a stagger of 5, tubes 0, 1 and 2 launch at the current tick, 5 and 10 ticks later.
    // Until then the record waits in m_Flying with launched at 0.
    f->launchTick = dwV3DCurrentFrameTick + static_cast<DWORD>(m_nStagger * i);
    f->targetSlot = slots[i];
    f->visible = 1;
    if (m_nKindWords[5]) {
      m_dwFlightSoundLength = static_cast<DWORD>(GetPlayTime(m_nKindWords[5]));
      f->lastFlightSound = 0;
    }
    // Points at the live matrix rather than a copy, so Steer follows the target as it moves.
    f->targetPoint = target ? &target->world._41 : nullptr;
    m_Flying.AddTail(f);
  }
  // Heat is charged once per shot, however many tubes fire.
  QueryHeat(this, m_fHeat, bServerSystem);
  if (m_pCharacter) PlayAt(m_nKindWords[4], m_pCharacter->position);
  return 1;
}

// Only marks the record, which stays in m_Flying until Update calls Finish. State 1 keeps Handler
// from moving it and EndShot from ending it again.
void CWH_Missile::Explode(FLIGHT* f, int kind, CHARACTER* victim, _AABB_BSP* leaf) {
  f->hitKind = kind;
  f->victim = victim;
  f->hitLeaf = leaf;
  f->hitMark = 1;
  f->state = 1;
}

// Turns the direction towards the target by at most the limit for the missile's age. Without a
// valid target the direction stays as it is.
void CWH_Missile::Steer(FLIGHT* f) {
  if (!f->target || !IsValidCharacter(f->target) || !f->targetPoint) return;
  __3DCOORD to = {f->targetPoint[0] - f->position.x, f->targetPoint[1] - f->position.y,
                  f->targetPoint[2] - f->position.z};
  if (!Unit(&to)) return;
  __3DCOORD axis = Cross(f->direction, to);
  float sine = Length(axis);
  // Straight at the target or straight away from it: no turn.
  if (!Unit(&axis)) return;
  // Both vectors are unit length, so the cross product's length is the sine; rounding can push it
  // just above 1, outside the arcsine's range.
  float angle = GetArcSin(std::min(sine, 1.0f));
  // With the default 8.0 and 0.1, a missile of age 30 may turn by 5 and one of age 80 or more no
  // longer turns. A negative limit is raised to 0 below.
  float limit = m_fTurnStart - static_cast<float>(GetFrameGap(f->launchTick, dwV3DCurrentFrameTick)) * m_fTurnDecrease;
  float turn = angle <= limit ? angle : std::max(limit, 0.0f);
  if (turn <= 0) return;
  D3DMATRIX m;
  InitializeMatrix(&m);
  MakeRotationMatrix(&m, &axis, static_cast<int>(turn * 8));
  VertexRotate(&f->direction, &m, &f->direction);
  // The step length and the hit distance rely on a unit direction, so rounding must not build up
  // over many turns.
  Unit(&f->direction);
}

// One flight step per call, m_fSpeed long. Nodes are not removed here, so walking by n->next is
// fine.
DWORD CWH_Missile::Handler() {
  _AABB_BSP* own = m_pCharacter ? &m_pCharacter->leaf : nullptr;
  for (auto* n = m_Flying.GetHead(); n; n = n->next) {
    FLIGHT* f = n->value;
    if (!f->launched || f->state != 0) continue;
    if (GetFrameGap(f->launchTick, dwV3DCurrentFrameTick) > m_nLife) {
      Explode(f, HIT_SOLID, nullptr, nullptr);
      continue;
    }
    float t = m_fSpeed;
    // The whole step is tested before the missile moves, so a fast one cannot skip over a thin
    // obstacle. On a hit, t is the distance to it.
    _AABB_BSP* leaf = GetCollideLineAABBBSP(pGroundBSP, &f->position, &f->direction, m_fSpeed, &t, own, 4);
    if (leaf) {
      CHARACTER* victim = LeafCharacter(leaf);
      if (victim && CheckAllyRelation(victim, m_pCharacter)) victim = nullptr;
      if (victim && bServerSystem) CharacterDamage(victim, kDamage, m_pCharacter, false);
      // Stops 0.1 short of the surface: a hit at 2.0 moves the missile 1.9. Finish places the
      // decal and effects at this point.
      f->position.x += (t - 0.1f) * f->direction.x;
      f->position.y += (t - 0.1f) * f->direction.y;
      f->position.z += (t - 0.1f) * f->direction.z;
      Explode(f, victim ? HIT_CHARACTER : HIT_SOLID, victim, leaf);
      continue;
    }
    f->position.x += f->direction.x * m_fSpeed;
    f->position.y += f->direction.y * m_fSpeed;
    f->position.z += f->direction.z * m_fSpeed;
    // Steering comes after the move, so the new direction counts from the next step.
    Steer(f);
  }
  return 1;
}

// Start and direction are taken from the part as it stands now, not when Fire ran, so staggered
// missiles follow a moving launcher.
void CWH_Missile::Launch(FLIGHT* f) {
  f->launched = 1;
  f->position = MuzzlePoint(m_pPart, f->tube);
  f->direction = {0, 0, 0};
  if (f->tube && m_pPart) VertexRotate(&f->tube->vector2, &m_pPart->world, &f->direction);
  // If the tube gives no direction, the character's aim is used, then a fixed axis, so the
  // direction is always unit length.
  if (!Unit(&f->direction)) {
    GetCharacterAimmingVector(m_pCharacter, &f->direction);
    if (!Unit(&f->direction)) f->direction = AxisNegativeZ;
  }
  // An obstacle found here ends the missile at its start, before its first step.
  if (_AABB_BSP* wall = CheckLineOfFire(&f->position)) Explode(f, HIT_SOLID, nullptr, wall);
  if (f->models && f->models[0].objects) ObjectAppear(f->models[0].objects);
}

void CWH_Missile::ShowModel(FLIGHT* f) {
  if (!f->models) return;
  __3DCOORD axis = Cross(m_Reference, f->direction);
  float sine = Length(axis);
  float cosine = m_Reference.x * f->direction.x + m_Reference.y * f->direction.y + m_Reference.z * f->direction.z;
  D3DMATRIX m;
  // Rotates the model's reference axis onto the flight direction: for (0,1,0) and (1,0,0) the axis
  // is (0,0,-1) and the angle 90 degrees, passed as 720 eighths. Parallel or opposite vectors give
  // no axis and go to TurnMatrix.
  if (Unit(&axis)) {
    InitializeMatrix(&m);
    MakeRotationMatrix(&m, &axis, static_cast<int>(GetDegreeFromSinCos(sine, cosine) * 8));
    m._41 = f->position.x, m._42 = f->position.y, m._43 = f->position.z;
  } else {
    m = TurnMatrix(m_Reference, f->direction, f->position);
  }
  for (int i = 0; i < m_nObjectsPerSet; ++i) {
    OBJECT_PACKAGE& p = f->models[i];
    // Written even when nothing is drawn, so that every package of the set keeps up with the
    // missile.
    p.world = m;
    if (!f->visible || !p.objects || (p.objects->state & OBJ_STATE_HIDDEN)) continue;
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&p), reinterpret_cast<std::uintptr_t>(&p.world),
                      0, 0, 0);
  }
}

void CWH_Missile::Finish(FLIGHT* f) {
  // A fresh record's hitKind is 0, which equals HIT_CHARACTER, so it means nothing until state is
  // set.
  if (f->state == 0) return;
  if (f->hitKind == HIT_SOLID) {
    if (pGroundSpot && pAnimate && m_nDecalAnimation >= 0 && m_nDecalAnimation < wAnimateCount)
      pGroundSpot->AddSpot(&f->position, &f->direction, m_fDecalSize, &pAnimate[m_nDecalAnimation],
                           static_cast<unsigned long>(m_nDecalHold), static_cast<unsigned long>(m_nDecalFade),
                           CGroundSpot::SPOT_EXPLOSION, nullptr);
  } else {
    // HIT_CHARACTER is only ever set together with a victim. The push follows the flight sideways
    // with a fixed lift: direction (0.6, 0, 0.8) gives (1.2, 0.9, 1.6).
    KnockBack(f->victim, {2 * f->direction.x, 0.9f, 2 * f->direction.z}, 30);
  }
  // Missiles that expired or were ended through EndShot have no leaf, so they get neither hit
  // sound nor explosion effect.
  if (f->hitLeaf && IsBSPNodeVisible(f->hitLeaf)) {
    PlayHitSound(this, f->hitLeaf, f->position);
    __3DCOORD back = {-f->direction.x, -f->direction.y, -f->direction.z};
    if (m_pCharacter) m_pCharacter->eventHandlers.AddTail(new CES_PathEffect(&f->position, &back, m_nExplosionAnimation));
  }
  if (f->models) FadeOrHide(f->models[0].objects);
}

// Calls Handler itself only while bServerSystem is off. Finishing records are handled before
// flying ones, so a missile that ends now is looked at for reuse in the next call.
int CWH_Missile::Update() {
  if (!bServerSystem) Handler();
  m_Finishing.Begin();
  while (auto* n = m_Finishing.NextNode()) {
    FLIGHT* f = n->value;
    OBJECT* first = f->models ? f->models[0].objects : nullptr;
    // The set goes back only once its first object is hidden, or a new shot could take a model
    // that is still fading. A record without a model returns at once.
    if (!first || (first->state & OBJ_STATE_HIDDEN)) {
      if (f->models) m_FreeModels.AddTail(f->models);
      m_FreeRecords.AddTail(f);
      m_Finishing.RemoveNode(n);
      continue;
    }
    NewPrimitiveQueue(STACK_OBJECT_PACKAGE, reinterpret_cast<std::uintptr_t>(&f->models[0]),
                      reinterpret_cast<std::uintptr_t>(&f->models[0].world), 0, 0, 0);
  }
  m_Flying.Begin();
  while (auto* n = m_Flying.NextNode()) {
    FLIGHT* f = n->value;
    if (f->state == 0) {
      // The signed difference keeps the order right when the tick counter wraps: launch tick 1005
      // at tick 1000 gives -5, so the missile waits.
      if (static_cast<int>(dwV3DCurrentFrameTick - f->launchTick) < 0) continue;
      if (!f->launched) Launch(f);
      ShowModel(f);
      // Restarts the sound once its play time has passed, which makes it loop along the path.
      if (m_nKindWords[5] && dwV3DCurrentFrameTick - f->lastFlightSound > m_dwFlightSoundLength) {
        PlayAt(m_nKindWords[5], f->position);
        f->lastFlightSound = dwV3DCurrentFrameTick;
      }
    }
    // A separate test rather than an else, since Launch may have just exploded the missile.
    if (f->state == 1) {
      Finish(f);
      m_Finishing.AddTail(f);
      m_Flying.RemoveNode(n);
    }
  }
  return 1;
}

// ------------------------------------------------------ network tracking

void* CWH_Missile::GetShot(int back) { return back < 0 ? nullptr : ShotFromTail(m_Flying, back); }

// The pointer is only compared with the lists before it is read, so a stale one is turned down
// without being followed.
bool CWH_Missile::GetShotState(void* shot, SShotState* out) {
  auto* f = static_cast<FLIGHT*>(shot);
  // A record back in the free pool has ended; only held ones are read.
  if (!f || (m_Flying.Find(f) < 0 && m_Finishing.Find(f) < 0)) return false;
  *out = {};
  out->ended = f->state != 0;
  // hitKind counts only after the end, because a missile in flight already reads as HIT_CHARACTER.
  out->victim = out->ended && f->hitKind == HIT_CHARACTER ? f->victim : nullptr;
  out->placed = f->launched;
  out->position = f->position;
  // This is the unit direction, without the speed; PlaceShot normalizes what it is given, so the
  // two fit together.
  out->velocity = f->direction;
  return true;
}

// The first ending stands: a missile that has already exploded is left alone. No damage is dealt
// here.
void CWH_Missile::EndShot(void* shot, CHARACTER* victim) {
  auto* f = static_cast<FLIGHT*>(shot);
  if (!f || m_Flying.Find(f) < 0 || f->state != 0) return;
  Explode(f, victim ? HIT_CHARACTER : HIT_SOLID, victim, nullptr);
}

void CWH_Missile::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  auto* f = static_cast<FLIGHT*>(shot);
  // Before its launch the tube sets the start; the flight takes it from there.
  if (!f || m_Flying.Find(f) < 0 || f->state != 0 || !f->launched) return;
  if (position) f->position = *position;
  // Works on a copy, so a zero velocity leaves the old direction intact. Only the heading is used:
  // (0, 0, 7) becomes (0, 0, 1), and the speed stays m_fSpeed.
  __3DCOORD d = velocity ? *velocity : __3DCOORD{0, 0, 0};
  if (velocity && Unit(&d)) f->direction = d;
}
