// CPU time of one game frame of a fire fight: 8 robots of two teams in the
// generated Foundry arena fire every weapon they carry at the robot across
// the ring whenever the weapon is ready, for 10 s of game time (300 frames,
// one iteration each). A frame is the characters' processing with their
// weapons and handler lists: shots, pooled projectiles and their line tests,
// hit effects, knock-back scripts and decals, with what they queue for the
// scene pass; the queue is dropped undrawn (the engine runs on the headless
// device only so that sprites can be placed). Heat never
// blocks a shot and armour is topped up every frame, so the fight keeps its
// full rate. The goal is 0.5 ms per frame.
//
// Counters: shots (per frame), weapons (mounted in all), kinds (weapon kinds
// that fired), hits (armour and shield taken per frame). A run in which no
// weapon is mounted, a kind never fires or nothing is hit is marked failed.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/camera/camera.h"
#include "Engine/object/objectdraw.h"
#include "bench/render/headlessdevice.h"
#include "game/effect/groundspot.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"

namespace {

constexpr int kRobots = 8;
// The weapon kinds the eight generated robots carry between them.
constexpr int kKinds = 12;
// The walker's blade swing of the generated motion set.
constexpr int kBladeSwing = 40;
constexpr int kSwingFrames = 60;

class FireFight {
 public:
  FireFight() {
    m_Window = renderbench::OpenHeadlessDevice();
    if (!m_Window) return;
    __3DCOORD eye = {0, 12, -4}, at = {0, 1, 24}, up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
    m_bOk = m_Dva.Open(QUARN_GAME_DIR "/quarndata.dva", true);
    FileService::m_GlobalDVA = &m_Dva;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&GNDTexture, "texture/ground/");
    Load2DTexture("tolv.2DT", &EffectTexture);
    Arena arena = BuildFoundryArena();
    std::vector<BspTriangle> tris;
    for (const ArenaTriangle& t : arena.triangles) {
      BspTriangle b;
      std::copy(t.v, t.v + 9, b.v);
      b.typeBits = kArenaSolidBits;
      tris.push_back(b);
    }
    std::string chunk = BuildBspChunk(tris);
    m_bOk = m_bOk && LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &m_dwCount, &m_pNodes);
    pGroundBSP = m_pNodes;
    CreateGroundSpot(1280);
    bServerSystem = 1;
    bBulletMark = 1;
    SetFrameRate(30);
    for (int i = 0; i < kRobots && m_bOk; ++i) {
      CHARACTER* c = NewCharacter();
      if (!c || !LoadCharacterReference(1 + i, c)) {
        m_bOk = false;
        ReleaseCharacter(c);
        break;
      }
      // A ring of radius 10 around the middle of the north half, the two
      // teams alternating.
      const float angle = 6.2831853f * static_cast<float>(i) / kRobots;
      __3DCOORD p = {10.0f * std::sin(angle), 1.0f, 24.0f + 10.0f * std::cos(angle) * 0.8f};
      SetCharacterPosition(c, &p);
      c->team = i % 2;
      c->noGauge = true;
      PlaceCharacterInSlot(c, i);
      PlayerList.AddTail(c);
      m_Robots.push_back(c);
      for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
        for (auto* n = list->GetHead(); n; n = n->next) m_nWeapons += n->value->handler != nullptr;
    }
  }
  ~FireFight() {
    if (!m_Window) return;
    ReleaseAllCharacter();
    DeleteGroundSpot();
    pGroundBSP = nullptr;
    if (m_pNodes) {
      ReleaseBSP(m_dwCount, m_pNodes);
      DeleteBSPNodes(m_pNodes);
    }
    ReleaseAll2DAnimate();
    ProcessReleasedTexture();
    for (TEXTURE_PACKAGE* p : {&EffectTexture, &CharTexture, &GNDTexture}) ReleaseTexturePackage(p);
    FileService::m_GlobalDVA = nullptr;
    m_Dva.Close();
    if (m_Window) renderbench::CloseHeadlessDevice(m_Window);
  }

  bool Ok() const { return m_bOk; }
  int Weapons() const { return m_nWeapons; }
  // The number of weapon kinds that fired at least once.
  int KindsFired() const { return std::popcount(m_dwKindsFired); }

  // One game frame; the shots fired in it.
  int Frame() {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += dwFrameGap;
    int shots = 0;
    ++m_nFrame;
    for (std::size_t i = 0; i < m_Robots.size(); ++i) {
      CHARACTER* c = m_Robots[i];
      CHARACTER* target = m_Robots[(i + kRobots / 2 + 1) % m_Robots.size()];
      c->armor = c->shield = 100;
      for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
        for (auto* n = list->GetHead(); n; n = n->next) {
          CWeaponHandler* h = n->value->handler;
          // A swing holds the robot in its motion, and no other weapon of
          // it is ready meanwhile: the blade swings once every two seconds,
          // the robots in turn.
          if (!h || (h->GetType() == 5 && (m_nFrame + static_cast<int>(i) * 7) % kSwingFrames != 0)) continue;
          if (!h->QueryFire(0)) continue;
          if (Shoot(h, c, target)) {
            ++shots;
            m_dwKindsFired |= 1u << (h->GetType() & 31);
          }
        }
    }
    ProcessAllCharacters();
    ClearPrimitiveQueue();
    return shots;
  }
  // One shot of the kind at the target with the arguments its Fire reads:
  // a target point, a unit direction, the missiles' count and target
  // slots, the blade's swing motion, or nothing. 1 when it fired.
  static int Shoot(CWeaponHandler* h, CHARACTER* c, CHARACTER* target) {
    __3DCOORD aim = {target->position.x, target->position.y + 1.0f, target->position.z};
    switch (h->GetType()) {
      case 2: {  // missiles: every tube locked on the target
        unsigned char slots[4];
        std::memset(slots, target->slot, sizeof slots);
        return h->Fire(4, slots);
      }
      case 4:     // laser
      case 10: {  // rocket: a unit direction from the robot's chest
        __3DCOORD d = {aim.x - c->position.x, aim.y - c->position.y - 1.0f, aim.z - c->position.z};
        float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (l <= 0) return 0;
        d = {d.x / l, d.y / l, d.z / l};
        return h->Fire(&d);
      }
      case 5:  // blade: its swing motion
        return h->Fire(kBladeSwing);
      case 6:  // flamethrower
      case 8:  // grenade launcher
        return h->Fire();
      default:  // gun, hold laser, scatter gun, machine gun, bouncing shot, heavy gun
        return h->Fire(&aim);
    }
  }

  long Taken() const {
    long n = 0;
    for (CHARACTER* c : m_Robots) n += 200 - c->armor - c->shield;
    return n;
  }

 private:
  HWND m_Window = nullptr;
  CDVA_Manager m_Dva;
  DWORD m_dwCount = 0;
  _AABB_BSP* m_pNodes = nullptr;
  std::vector<CHARACTER*> m_Robots;
  int m_nWeapons = 0;
  std::uint32_t m_dwKindsFired = 0;
  int m_nFrame = 0;
  bool m_bOk = false;
};

void BM_FireFight(benchmark::State& state) {
  FireFight fight;
  if (!fight.Ok() || fight.Weapons() == 0) {
    state.SkipWithError("the robots or their weapons did not load");
    return;
  }
  for (int i = 0; i < 30; ++i) fight.Frame();  // the robots land
  long shots = 0, taken = 0;
  for (auto _ : state) {
    shots += fight.Frame();
    taken += fight.Taken();
  }
  if (taken == 0) state.SkipWithError("no shot hit a robot");
  state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
  state.counters["hits"] = benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kAvgIterations);
  state.counters["weapons"] = fight.Weapons();
  state.counters["kinds"] = fight.KindsFired();
  if (fight.KindsFired() < kKinds) state.SkipWithError("not every weapon kind fired");
}
BENCHMARK(BM_FireFight)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
