/*
 * Drops mines and takes each through its states until it explodes and is removed. Handler makes
 * the decisions: whether a falling mine lands or blows up, when an armed one is triggered, and
 * when the delay is over. Update carries them out: it puts a landed mine into the ground BSP, sets
 * off the blast, and erases the mine one Update later. The two share the state, time and position
 * of each SMine. The tree points at the leaf inside the SMine, so a mine must go through Clear
 * before it is freed.
 */
#include "game/equipment/mine.h"

#include <new>

#include "Engine/collision/collision.h"
#include "Engine/log/tolvlog.h"
#include "Engine/object/object.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/equipment/placedshots.h"
#include "game/world/character.h"
#include "game/world/queries.h"
#include "game/world/worldglobals.h"

COPT_Option* NewMine(_WEAPON* weapon) { return new (std::nothrow) COPT_Mine(weapon); }

COPT_Mine::COPT_Mine(_WEAPON* weapon) : COPT_DroppedOption(weapon, kId) {}

COPT_Mine::~COPT_Mine() {
  for (auto& m : m_Mines) Clear(m.get());
  m_Mines.clear();
}

int COPT_Mine::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  // The list is read from its start and in fixed order; LoadChargesAndPole is handed the same list
  // between the numbers and the sounds, so it must stay in that place.
  params->Rewind();
  int capacity = params->GetInt();
  int load = params->GetInt();
  m_nDamage = params->GetInt();
  m_fRadius = params->GetFloat();
  m_nTriggerDelay = params->GetInt();
  m_nLifetime = params->GetInt();
  m_nInterval = params->GetInt();
  // Parameters 8 to 12 are read and not used.
  params->GetInt();
  params->GetInt();
  params->GetFloat();
  params->GetInt();
  params->GetInt();
  if (!LoadChargesAndPole(params, "MINE", capacity, load, side)) return 0;
  m_nSoundLanding = params->GetInt();
  m_nSoundExplosion = params->GetInt();
  m_nSoundDrop = params->GetInt();
  return 1;
}

int COPT_Mine::Fire(...) { return DropMine(); }

// If Drop fails, the unique_ptr frees the mine and nothing is added to m_Mines.
int COPT_Mine::DropMine() {
  auto mine = std::make_unique<SMine>();
  if (!Drop(mine.get(), m_nSoundDrop)) return 0;
  // Set at the drop, not at the landing, so the fall counts towards the lifetime.
  mine->time = dwV3DCurrentFrameTick;
  mine->leaf.leafKind = BSP_LEAF_BOX;
  // The kind on which Handler lets a falling mine land. The leaf is only prepared here; Update
  // links it into the tree after landing.
  mine->leaf.nodeKind = BSP_NODE_FILE;
  mine->leaf.typeBits = OPT_TOUCH_LEAF_BITS;
  mine->leaf.mask2 = 0xFFFF;
  mine->leaf.owner = mine->group->objects;
  // The vector holds pointers, so leaf addresses stay valid while it grows or closes gaps.
  m_Mines.push_back(std::move(mine));
  return 1;
}

// Team mates and the owner do not set it off. Without an owning character, anyone in range does.
bool COPT_Mine::EnemyNear(SMine* mine) {
  CHARACTER* found[MAX_CHARACTERS_IN_RANGE];
  int n = GetCharacterInRange(found, &mine->position, m_fRadius);
  for (int i = 0; i < n; ++i)
    if (!m_pCharacter || found[i]->team != m_pCharacter->team) return true;
  return false;
}

DWORD COPT_Mine::Handler() {
  for (auto& m : m_Mines) {
    switch (m->state) {
      case FALLING: {
        _AABB_BSP* leaf = m->path->Handler();
        if (!leaf) break;
        if (leaf->nodeKind == BSP_NODE_FILE) {
          m->normal = m->path->LastNormal();
          m->state = LANDED;
        } else {
          // The blast uses m->position, which is otherwise filled in only on landing.
          m->position = m->path->Position();
          m->state = EXPLODE;
        }
        break;
      }
      case ARMED: {
        int frames = GetFrameGap(m->time, dwV3DCurrentFrameTick);
        // The frame test comes first, so the range search is done only at 0, 5, 10 and so on
        // frames after the drop.
        bool trigger = frames % kScanFrames == 0 && EnemyNear(m.get());
        // A mine whose lifetime is over goes through the trigger delay as well: with a lifetime of
        // 300 and a delay of 20, it is triggered at frame 301 and explodes 20 frames later.
        if (trigger || frames > m_nLifetime) {
          m->state = TRIGGERED;
          // From here on time holds the moment of triggering, no longer the drop.
          m->time = dwV3DCurrentFrameTick;
        }
        break;
      }
      case TRIGGERED:
        if (GetFrameGap(m->time, dwV3DCurrentFrameTick) >= m_nTriggerDelay) m->state = EXPLODE;
        break;
      default:
        break;
    }
  }
  return 1;
}

// The node is set only for a mine whose leaf is in the tree, so this also works for one still
// falling.
void COPT_Mine::Clear(SMine* m) {
  if (m->node) DeleteAABBBSPLeaf(m->node, &m->leaf);
  m->node = nullptr;
  PutBack(m);
}

int COPT_Mine::Update() {
  // On the server Update does not advance the decisions itself; Handler has to be called
  // separately there.
  if (!bServerSystem) Handler();
  UpdateDisable();
  int elapsed = 0;
  DWORD time = GetDisableTime(&elapsed);
  UpdateChargeHud(&m_Hud, m_Stock, m_bEnabled != 0, time, elapsed, m_dwLastFire, m_nInterval, 0.0f);
  for (std::size_t i = 0; i < m_Mines.size();) {
    SMine* m = m_Mines[i].get();
    OBJECT_PACKAGE* p = m->group;
    const __3DCOORD pos = m->path->Position();
    switch (m->state) {
      case FALLING:
        ShowFalling(m, pos);
        break;
      case LANDED:
        ShowLanded(m, pos, m_nSoundLanding);
        m->position = pos;
        m->leaf.box = p->box;
        // The model's box is relative to the mine and the tree works in world space: -2 to 2 at x
        // = 100 becomes 98 to 102.
        m->leaf.box.minx += pos.x, m->leaf.box.maxx += pos.x;
        m->leaf.box.miny += pos.y, m->leaf.box.maxy += pos.y;
        m->leaf.box.minz += pos.z, m->leaf.box.maxz += pos.z;
        m->node = GetEnclosingAABBBSP(pGroundBSP, &m->leaf.box);
        // Without an enclosing node the mine has no leaf in the tree but is armed all the same.
        if (m->node) AddAABBBSPLeaf(m->node, &m->leaf);
        m->state = ARMED;
        break;
      case EXPLODE:
        TolvLog.WriteLog("  Mine bomb : %s\r\n", m_pCharacter ? m_pCharacter->name : "");
        OptionExplosion(m_pCharacter, m->position, m_nDamage, m_fRadius, m_nSoundExplosion);
        m->state = FINISHED;
        break;
      case FINISHED:
        // Logged before Clear, which sets the node to null.
        TolvLog.WriteLog("  Releasing Mine - %d\r\n", m->node ? static_cast<int>(m->node->count) : 0);
        Clear(m);
        // Needs m, so it must come before the erase that frees the mine.
        ChargeEnded(m->generation);
        m_Mines.erase(m_Mines.begin() + static_cast<std::ptrdiff_t>(i));
        // The next mine has moved into place i, so i must not be raised.
        continue;
      default:
        break;
    }
    ++i;
  }
  return 1;
}

// The mines vanish without a blast and without ChargeEnded being called for them.
int COPT_Mine::Reset() {
  ResetStock();
  for (auto& m : m_Mines) Clear(m.get());
  m_Mines.clear();
  return COPT_Option::Reset();
}

// ------------------------------------------------------ network tracking

COPT_Mine::SMine* COPT_Mine::Held(void* shot) const { return placedshots::Find(m_Mines, shot); }

void* COPT_Mine::GetShot(int back) { return placedshots::FromLast(m_Mines, back); }

bool COPT_Mine::GetShotState(void* shot, SShotState* out) {
  SMine* m = Held(shot);
  if (!m) return false;
  *out = {};
  out->ended = m->state >= EXPLODE;
  out->placed = 1;
  bool falling = m->state == FALLING && m->path;
  // While it falls, only the path knows where the mine is; m->position is not kept up to date.
  out->position = falling ? m->path->Position() : m->position;
  if (falling) out->velocity = m->path->Velocity();
  return true;
}

void COPT_Mine::EndShot(void* shot, CHARACTER*) {
  SMine* m = Held(shot);
  // A mine already exploding is left alone, so it cannot go off twice.
  if (!m || m->state >= EXPLODE) return;
  // The blast goes off where the mine is now.
  if (m->state == FALLING && m->path) m->position = m->path->Position();
  m->state = EXPLODE;
}

void COPT_Mine::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  SMine* m = Held(shot);
  // Only a falling mine may move: once landed, its box in the tree is fixed and would not follow.
  placedshots::PlaceInFlight(m, m && m->state == FALLING, position, velocity);
}
