// CPU time of one game frame of the character update for 64 robots in the
// generated Foundry arena: each robot plays its motions and moves through
// the ground's BSP against the walls, the floor and the other robots' own
// leaves. Robots walk in the eight move directions and turn every three
// seconds, so they meet walls, pillars and each other. One iteration is one
// frame; 300 iterations are 10 s of game time. The goal is 0.25 ms per frame
// on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Engine/archive/dvamanager.h"
#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/file/fileservice.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/timing/frameclock.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charmotion.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"

namespace {

constexpr int kRobots = 64;

class World {
 public:
  World() {
    sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE);
    cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE);
    asin_ptr = MakeASinTable(V3D_ASIN_TABLE_SIZE);
    m_bOk = m_Dva.Open(QUARN_GAME_DIR "/quarndata.dva", true);
    FileService::m_GlobalDVA = &m_Dva;
    std::snprintf(FileService::sFS_GlobalFilePath, sizeof FileService::sFS_GlobalFilePath, "data/");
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
    SetFrameRate(30);
    for (int i = 0; i < kRobots && m_bOk; ++i) {
      CHARACTER* c = NewCharacter();
      if (!c || !LoadCharacterReference(1 + i % 8, c)) {
        m_bOk = false;
        ReleaseCharacter(c);
        break;
      }
      // An 8 x 8 grid over the hall's floor, clear of the platforms.
      __3DCOORD p = {-17.5f + 5.0f * (i % 8), 1.0f, -30.0f + 3.5f * (i / 8)};
      SetCharacterPosition(c, &p);
      c->position = p;
      SetCharacterDirection(c, 2880 + 360 * (i % 8));
      SetCharacterMotion(c, static_cast<unsigned short>(1 + i % 8), 1, nullptr, 1);
      c->motionMode = 1;
      PlaceCharacterInSlot(c, i);
      PlayerList.AddTail(c);
      m_Robots.push_back(c);
    }
  }
  ~World() {
    ReleaseAllCharacter();
    pGroundBSP = nullptr;
    if (m_pNodes) {
      ReleaseBSP(m_dwCount, m_pNodes);
      DeleteBSPNodes(m_pNodes);
    }
    FileService::m_GlobalDVA = nullptr;
    m_Dva.Close();
  }

  bool Ok() const { return m_bOk; }

  void Frame() {
    ++m_nFrame;
    dwV3DCurrentFrameTick += dwFrameGap;
    for (std::size_t i = 0; i < m_Robots.size(); ++i) {
      CHARACTER* c = m_Robots[i];
      if (m_nFrame % 90 == static_cast<int>(i % 90)) SetCharacterDirection(c, c->heading + 1000);
      CharacterMotion(c, c->motionMode);
      SetCharacterPosition(c);
    }
  }

  // Robots still within the hall's outer walls.
  int Inside() const {
    int n = 0;
    for (CHARACTER* c : m_Robots)
      n += c->position.x > -38 && c->position.x < 38 && c->position.z > -38 && c->position.z < 38;
    return n;
  }

  int OnGround() const {
    int n = 0;
    for (CHARACTER* c : m_Robots) n += (c->collisionFlags & CHR_ON_GROUND) != 0;
    return n;
  }

 private:
  CDVA_Manager m_Dva;
  DWORD m_dwCount = 0;
  _AABB_BSP* m_pNodes = nullptr;
  std::vector<CHARACTER*> m_Robots;
  int m_nFrame = 0;
  bool m_bOk = false;
};

void BM_CharacterUpdate64(benchmark::State& state) {
  World world;
  if (!world.Ok()) {
    state.SkipWithError("the generated data set or arena did not load");
    return;
  }
  // The robots settle onto the floor first.
  for (int i = 0; i < 30; ++i) world.Frame();
  for (auto _ : state) world.Frame();
  state.counters["robots_on_ground"] = world.OnGround();
  state.counters["robots_inside"] = world.Inside();
}
BENCHMARK(BM_CharacterUpdate64)->Iterations(300)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
