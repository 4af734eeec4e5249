/*
 * Drops bombs whose fuse depends on how long the key was held, and runs each one until it
 * explodes. InputHandler builds up m_nPresses and on release passes it to Fire, which has DropBomb
 * add an entry to m_Bombs. Handler moves the bombs and decides when they change state; Update
 * shows them, carries out landing and explosion, and removes the finished ones. The network
 * methods work on the same list and leave the explosion itself to Update.
 */
#include "game/equipment/timebomb.h"

#include <new>

#include "Engine/timing/frameclock.h"
#include "game/effect/groundspot.h"
#include "game/effect/toss.h"
#include "game/equipment/optkinds.h"
#include "game/equipment/optparamlist.h"
#include "game/equipment/placedshots.h"
#include "game/input/input.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"

COPT_Option* NewTimeBomb(_WEAPON* weapon) { return new (std::nothrow) COPT_TimeBomb(weapon); }

COPT_TimeBomb::COPT_TimeBomb(_WEAPON* weapon) : COPT_DroppedOption(weapon, kId) {}

// Every bomb goes through PutBack before it is destroyed; clearing the vector alone would skip
// that.
COPT_TimeBomb::~COPT_TimeBomb() {
  while (!m_Bombs.empty()) {
    PutBack(m_Bombs.back().get());
    m_Bombs.pop_back();
  }
}

int COPT_TimeBomb::LoadParam(COPT_ParamList* params, unsigned long side) {
  if (!params) return 0;
  params->Rewind();
  int capacity = params->GetInt();
  int load = params->GetInt();
  m_nDamage = params->GetInt();
  m_fRadius = params->GetFloat();
  m_nPressLimit = params->GetInt();
  m_nInterval = params->GetInt();
  params->GetInt();  // read and not used
  m_nDecalAnim = params->GetInt();
  m_fDecalSize = params->GetFloat();
  m_nDecalHold = params->GetInt();
  m_nDecalFade = params->GetInt();
  if (!LoadChargesAndPole(params, "TIME BOMB", capacity, load, side)) return 0;
  m_nSoundExplosion = params->GetInt();
  m_nSoundLanding = params->GetInt();
  m_nSoundTick = params->GetInt();
  m_nSoundDrop = params->GetInt();
  m_dwTickLength = OptionSoundLength(m_nSoundTick);
  return 1;
}

// Drops a hold counted earlier, so that it cannot fire a bomb once the item is selected again.
int COPT_TimeBomb::Select() {
  m_nPresses = 0;
  return 1;
}

DWORD COPT_TimeBomb::InputHandler() {
  m_bHolding = (dwCurrentFrameKey & m_dwFireKey) != 0;
  if (m_bHolding) {
    // The count grows by one per call while the item may fire and wraps to 1 at the limit. With a
    // limit of 60 it runs from 1 to 59, which gives fuses of 53 to 227 frames.
    if (QueryFire(1) && ++m_nPresses >= m_nPressLimit) m_nPresses = 1;
  } else if (m_nPresses > 0) {
    if (QueryFire(1)) {
      // The count travels as one byte, so the press limit must not exceed 256 if the fuse is to
      // arrive unchanged.
      if (NET_bInitialized)
        NET_FireByte(this, static_cast<unsigned char>(m_nPresses));
      else
        Fire(m_nPresses);
      m_Hud.dwTextColor = OPT_COLOR_READY;
    }
    m_nPresses = 0;
  }
  return 1;
}

int COPT_TimeBomb::Fire(...) {
  va_list args;
  OPT_VA_START(args);
  int presses = va_arg(args, int);
  va_end(args);
  return DropBomb(presses);
}

int COPT_TimeBomb::DropBomb(int presses) {
  auto bomb = std::make_unique<SBomb>();
  // A refused drop returns before the list is touched, and the unique_ptr frees the bomb.
  if (!Drop(bomb.get(), m_nSoundDrop)) return 0;
  bomb->fireTime = dwV3DCurrentFrameTick;
  bomb->fuse = presses * 3 + 50;
  m_Bombs.push_back(std::move(bomb));
  return 1;
}

DWORD COPT_TimeBomb::Handler() {
  for (auto& b : m_Bombs) {
    if (b->state == FALLING) {
      _AABB_BSP* leaf = b->path->Handler();
      if (!leaf) continue;
      // A hit on a leaf of this kind makes the bomb stick there; a hit on any other kind sets it
      // off at once.
      if (leaf->nodeKind == BSP_NODE_FILE) {
        b->normal = b->path->LastNormal();
        b->state = LANDED;
      } else {
        b->state = EXPLODE;
      }
    } else if (b->state == ARMED) {
      if (m_nSoundTick > 0 && dwV3DCurrentFrameTick - b->lastTick >= m_dwTickLength) {
        PlayOptionSound(m_nSoundTick, b->path->Position());
        b->lastTick = dwV3DCurrentFrameTick;
      }
      // The fuse runs from the drop but is tested only once the bomb is armed, so a bomb that
      // falls for longer than its fuse explodes right after landing.
      if (GetFrameGap(b->fireTime, dwV3DCurrentFrameTick) > b->fuse) b->state = EXPLODE;
    }
  }
  return 1;
}

void COPT_TimeBomb::UpdateHud() {
  int elapsed = 0;
  DWORD time = GetDisableTime(&elapsed);
  float press = 0;
  if (m_bHolding && m_nPresses > 0)
    press = m_nPressLimit > 0 ? static_cast<float>(m_nPresses) / static_cast<float>(m_nPressLimit) : 1.0f;
  UpdateChargeHud(&m_Hud, m_Stock, m_bEnabled != 0, time, elapsed, m_dwLastFire, m_nInterval, press);
}

void COPT_TimeBomb::EndBomb(SBomb* b) {
  PutBack(b);
  ChargeEnded(b->generation);
}

int COPT_TimeBomb::Update() {
  // Runs before the loop below, so a landing or explosion decided here is shown in the same call.
  if (!bServerSystem) Handler();
  UpdateDisable();
  UpdateHud();
  for (std::size_t i = 0; i < m_Bombs.size();) {
    SBomb* b = m_Bombs[i].get();
    const __3DCOORD pos = b->path->Position();
    switch (b->state) {
      case FALLING:
        ShowFalling(b, pos);
        break;
      case LANDED:
        ShowLanded(b, pos, m_nSoundLanding);
        // With 0 as the last tick, the first tick sound comes with the next Handler call, once the
        // clock is past one tick length.
        b->lastTick = 0;
        b->state = ARMED;
        break;
      case EXPLODE:
        OptionExplosion(m_pCharacter, pos, m_nDamage, m_fRadius, m_nSoundExplosion);
        if (pGroundSpot) {
          __3DCOORD at = pos;
          const __3DCOORD down = {0, -1, 0};
          pGroundSpot->AddSpot(&at, &down, m_fDecalSize, AnimationTexture(m_nDecalAnim),
                               static_cast<unsigned long>(m_nDecalHold), static_cast<unsigned long>(m_nDecalFade),
                               CGroundSpot::SPOT_EXPLOSION, nullptr, 5, 6);
        }
        // The bomb stays in the list until the next Update, so GetShotState can still report it as
        // ended.
        b->state = FINISHED;
        break;
      case FINISHED:
        EndBomb(b);
        m_Bombs.erase(m_Bombs.begin() + static_cast<std::ptrdiff_t>(i));
        // The index stays as it is, because the erase moved the next bomb into this place.
        continue;
      default:
        break;
    }
    ++i;
  }
  return 1;
}

int COPT_TimeBomb::Reset() {
  m_nPresses = 0;
  ResetStock();
  return COPT_Option::Reset();
}

// ------------------------------------------------------ network tracking

COPT_TimeBomb::SBomb* COPT_TimeBomb::Held(void* shot) const { return placedshots::Find(m_Bombs, shot); }

void* COPT_TimeBomb::GetShot(int back) { return placedshots::FromLast(m_Bombs, back); }

bool COPT_TimeBomb::GetShotState(void* shot, SShotState* out) {
  SBomb* b = Held(shot);
  if (!b) return false;
  // The ended test relies on the numbers of the enum: EXPLODE and FINISHED must stay above the
  // other states.
  placedshots::PathState(*b, b->state >= EXPLODE, b->state == FALLING, out);
  return true;
}

void COPT_TimeBomb::EndShot(void* shot, CHARACTER*) {
  SBomb* b = Held(shot);
  // A landed bomb not yet in the tree explodes before it is added there.
  if (b && b->state < EXPLODE) b->state = EXPLODE;
}

void COPT_TimeBomb::PlaceShot(void* shot, const __3DCOORD* position, const __3DCOORD* velocity) {
  SBomb* b = Held(shot);
  placedshots::PlaceInFlight(b, b && b->state == FALLING, position, velocity);
}
