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
// Counters: shots (per frame), weapons (mounted in all), hits (armour and
// shield taken per frame). A run in which no weapon is mounted or nothing
// is hit is marked failed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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

  // One game frame; the shots fired in it.
  int Frame() {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += dwFrameGap;
    int shots = 0;
    for (std::size_t i = 0; i < m_Robots.size(); ++i) {
      CHARACTER* c = m_Robots[i];
      CHARACTER* target = m_Robots[(i + kRobots / 2 + 1) % m_Robots.size()];
      c->armor = c->shield = 100;
      __3DCOORD aim = {target->position.x, target->position.y + 1.0f, target->position.z};
      for (CList<_WEAPON*>* list : {&c->weapons, &c->activeWeapons})
        for (auto* n = list->GetHead(); n; n = n->next) {
          CWeaponHandler* h = n->value->handler;
          if (!h || !h->QueryFire(0)) continue;
          h->Fire(&aim);
          ++shots;
        }
    }
    ProcessAllCharacters();
    ClearPrimitiveQueue();
    return shots;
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
}
BENCHMARK(BM_FireFight)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
