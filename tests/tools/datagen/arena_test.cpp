// The generated arenas: their trees load, every named place stands free on a
// floor, the waypoint graph is connected along clear lines, and a box walks
// up the stairs and the ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"
#include "tools/datagen/groundfile.h"

namespace {

struct ArenaTree {
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  // With its fixtures at rest, or only the fixed geometry.
  explicit ArenaTree(const Arena& a, bool fixtures = false) {
    std::string chunk = BuildBspChunk(ArenaSolidTriangles(a, fixtures));
    EXPECT_EQ(LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &count, &nodes), 1);
    pGroundBSP = nodes;
  }
  ~ArenaTree() {
    pGroundBSP = nullptr;
    ReleaseBSP(count, nodes);
    DeleteBSPNodes(nodes);
  }
};

// Walks a box of robot size in steps along dir with gravity, as a character
// would move: kind 2, stepping up to 0.5.
_BOUNDBOX Walk(_BOUNDBOX box, __3DCOORD step, int moves) {
  SCollisionParam cp;
  cp.root = pGroundBSP;
  cp.mask = 1;
  cp.mode = SCP_MODE_STEP_UP;
  cp.stepHeight = 0.5f;
  DWORD flags = 0;
  cp.resultFlags = &flags;
  for (int i = 0; i < moves; ++i) {
    cp.box = box;
    cp.velocity = {step.x, step.y - 0.3f, step.z};
    flags = 0;
    DetectCollision(&cp);
    box = cp.result;
  }
  return box;
}

}  // namespace

TEST(Arenas, PlacesStandFreeOnFloors) {
  for (const Arena& a : BuildArenas()) {
    SCOPED_TRACE(a.file);
    ArenaTree tree(a, true);  // waypoints stand on the jump pad and the lift too
    ASSERT_NE(tree.nodes, nullptr);
    std::size_t triangles = a.triangles.size();
    for (const ArenaFixture& f : a.fixtures) triangles += f.triangles.size();
    EXPECT_EQ(tree.count, triangles * 2 - 1);
    int starts = 0, items = 0;
    for (const ArenaDummy& d : a.dummies) {
      SCOPED_TRACE(d.name);
      if (d.name.rfind("start point", 0) == 0) ++starts;
      if (d.name.rfind("item_", 0) == 0) ++items;
      __3DCOORD p = {d.pos[0], d.pos[1], d.pos[2]}, down = {0, -1, 0};
      float t = 0;
      _AABB_BSP* floor = GetCollideLineAABBBSP(pGroundBSP, &p, &down, 100, &t, nullptr, COLLISION_MASK_SIGHT);
      ASSERT_NE(floor, nullptr);
      EXPECT_NEAR(t, 1.5f, 1e-4f);
      EXPECT_GT(floor->face->ny, 0.99f);
      _BOUNDBOX body = {p.x - 0.5f, p.x + 0.5f, p.y - 1.4f, p.y + 0.5f, p.z - 0.5f, p.z + 0.5f};
      _AABB_COLLISION out[64];
      EXPECT_EQ(GetCollisionList(out, pGroundBSP, &body, nullptr, 64), 0u);
    }
    EXPECT_GE(starts, 8);
    EXPECT_GE(items, 3);
  }
}

TEST(Arenas, WaypointGraphIsConnectedAlongClearLines) {
  for (const Arena& a : BuildArenas()) {
    SCOPED_TRACE(a.file);
    ArenaTree tree(a);
    std::map<std::uint32_t, const ArenaDummy*> byId;
    for (const ArenaDummy& d : a.dummies) {
      if (d.type == 1) {
        EXPECT_TRUE(byId.emplace(d.id, &d).second) << "duplicate id " << d.id;
      }
    }
    ASSERT_FALSE(byId.empty());
    EXPECT_EQ(a.dummies.front().name, "root");
    std::multimap<std::uint32_t, std::uint32_t> edges;
    for (const ArenaLink& l : a.links) {
      SCOPED_TRACE(l.name);
      ASSERT_TRUE(byId.count(l.from) && byId.count(l.to));
      const float* p = byId[l.from]->pos;
      const float* q = byId[l.to]->pos;
      __3DCOORD from = {p[0], p[1], p[2]}, to = {q[0], q[1], q[2]};
      EXPECT_FALSE(RayCasting(&from, &to, COLLISION_MASK_SIGHT));
      EXPECT_GT(l.cost, 0.0f);
      edges.emplace(l.from, l.to);
    }
    std::set<std::uint32_t> seen = {a.dummies.front().id};
    std::vector<std::uint32_t> todo = {a.dummies.front().id};
    while (!todo.empty()) {
      std::uint32_t at = todo.back();
      todo.pop_back();
      auto range = edges.equal_range(at);
      for (auto it = range.first; it != range.second; ++it)
        if (seen.insert(it->second).second) todo.push_back(it->second);
    }
    EXPECT_EQ(seen.size(), byId.size());
  }
}

TEST(Arenas, BoxesWalkUpStairsAndRamps) {
  Arena foundry = BuildFoundryArena();
  ArenaTree tree(foundry);
  // Stairs from x = 10 up to the east platform (y = 3) at x = 20.
  _BOUNDBOX atStairs = {7, 8, 0.05f, 1.85f, -0.5f, 0.5f};
  _BOUNDBOX up = Walk(atStairs, {0.4f, 0, 0}, 60);
  EXPECT_GT(up.minx, 20.0f);
  EXPECT_NEAR(up.miny, 3.0f, 0.1f);
  // The ramp from x = -10 up to the west platform at x = -20.
  _BOUNDBOX atRamp = {-8, -7, 0.05f, 1.85f, -0.5f, 0.5f};
  up = Walk(atRamp, {-0.4f, 0, 0}, 60);
  EXPECT_LT(up.maxx, -20.0f);
  EXPECT_NEAR(up.miny, 3.0f, 0.1f);
  // Walking into an outer wall stops at it.
  _BOUNDBOX nearWall = {30, 31, 0.05f, 1.85f, 20, 21};
  _BOUNDBOX stopped = Walk(nearWall, {0.5f, 0, 0}, 40);
  EXPECT_LE(stopped.maxx, 38.0f);
  EXPECT_GT(stopped.maxx, 37.5f);
  EXPECT_NEAR(stopped.miny, 0.0f, 0.1f);
}

TEST(Arenas, GroundFileHoldsTheDummiesAndLinksInOrder) {
  Arena a = BuildCanyonArena();
  std::string pak(8, '\0');
  pak[0] = 4;  // a stand-in package: its size, then four bytes
  std::string file = WriteGroundFile(a, pak);
  // After the package: chunks in ascending id order.
  std::size_t at = pak.size();
  std::uint32_t last = 0;
  std::map<std::uint32_t, int> counts;
  while (at + 12 <= file.size()) {
    std::uint32_t id, check, size;
    std::memcpy(&id, &file[at], 4);
    std::memcpy(&check, &file[at + 4], 4);
    std::memcpy(&size, &file[at + 8], 4);
    EXPECT_GE(id, last);
    EXPECT_EQ(check, 0u);
    last = id;
    ++counts[id];
    at += 12 + size;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(counts[0x1002], int(a.dummies.size()));
  EXPECT_EQ(counts[0x1004], 1);
  EXPECT_EQ(counts[0x1006], 2);
  EXPECT_EQ(counts[0x1007], int(a.links.size()));
}

#include "Engine/file/chunk.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/container/list.h"
#include "tests/Engine/file/filetestutil.h"
#include "tools/datagen/datagen.h"

namespace {
using GeneratedGround = filetest::DataArchive;

namespace {

// A generated ground file put into the test's data folder, loaded as the
// game loads it: its tree of sections and fixtures (each with its BSP) as
// the ground's BSP, its dummies and links after the package, the waypoints
// of the tree's leaves. Everything is released on leaving.
struct LoadedGround {
  OBJECT_PACKAGE* packages = nullptr;
  unsigned long count = 0;    // packages in the tree
  unsigned long objects = 0;  // objects the package file holds
  _AABB_BSP* tree = nullptr;
  int links = 0;              // links the graph took
  bool graph = false;
  bool ok = false;

  explicit LoadedGround(const std::string& path, const std::string& bytes) {
    CChunk file(path.c_str(), 0);
    if (file.IsValid() != 0) return;
    {
      CPAKFile pak(&file);
      if (!pak.IsPAKValid()) return;
      objects = pak.GetObjectCount();
      pak.LoadLODObjectTree(&packages, &count, nullptr, &tree);
    }
    if (!tree) return;
    pGroundBSP = tree;
    std::uint32_t size = 0;
    if (bytes.size() < 4) return;
    std::memcpy(&size, bytes.data(), 4);
    file.SetFilePointer(4 + size, 0);
    InitPDummyGraph();
    graph = true;
    while (CChunk* c = file.FindChunk(CHUNK_GROUND_POINT_DUMMY)) {
      if (POINT_DUMMY* d = NewPointDummyFromChunk(c)) GroundPointDummyList.AddTail(d);
      delete c;
    }
    while (CChunk* c = file.FindChunk(CHUNK_GROUND_PDUMMY_LINK)) {
      auto* l = new PDUMMY_LINK;
      if (LoadPDummyLink(c, l) && AddPDummyLink(l))
        ++links;
      else
        delete l;
      delete c;
    }
    InitPDummyArray();
    InitPDummyBSP();
    ok = true;
  }
  ~LoadedGround() {
    if (graph) {
      ReleasePDummyGraph();
      for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) DeletePointDummy(n->value);
      GroundPointDummyList.RemoveAll();
      SetRootPDummy(nullptr);
    }
    pGroundBSP = nullptr;
    if (tree) {
      ReleaseBSP(count, tree);
      delete[] tree;
    }
    for (unsigned long i = 0; i < count; ++i) ReleaseObjectPackage(&packages[i], 0);
    delete[] packages;
  }
  LoadedGround(const LoadedGround&) = delete;
  LoadedGround& operator=(const LoadedGround&) = delete;
};

}  // namespace
}

// The generated ground file read back with the engine's readers: its tree of
// sections through the package reader (each section with its BSP) as the
// ground's BSP, its dummies and links after the package, the waypoints of
// the ground's leaves and a path across the arena.
TEST_F(GeneratedGround, ReadsBackWithTheEngineReaders) {
  std::vector<GeneratedFile> files;
  GenerateArenas(files);
  const GeneratedFile* ground = nullptr;
  for (const GeneratedFile& f : files)
    if (f.path == "data/geom/ground/foundry.gnd") ground = &f;
  ASSERT_NE(ground, nullptr);
  Folder("geom/");
  Folder("geom/ground/");
  Put("geom/ground/foundry.gnd", ground->bytes);
  Arena arena = BuildFoundryArena();

  LoadedGround g("geom/ground/foundry.gnd", ground->bytes);
  ASSERT_TRUE(g.ok);
  ASSERT_EQ(g.objects, 4 + arena.fixtures.size());
  ASSERT_EQ(g.count, 5u + arena.fixtures.size());  // the root, four sections and the fixtures
  // Every start point stands over the ground's floor.
  for (const ArenaDummy& d : arena.dummies) {
    if (d.name.rfind("start point", 0) != 0) continue;
    SCOPED_TRACE(d.name);
    __3DCOORD p = {d.pos[0], d.pos[1], d.pos[2]}, down = {0, -1, 0};
    float t = 0;
    _AABB_BSP* floor = GetCollideLineAABBBSP(pGroundBSP, &p, &down, 100, &t, nullptr, COLLISION_MASK_SIGHT);
    ASSERT_NE(floor, nullptr);
    EXPECT_NEAR(t, 1.5f, 1e-4f);
    EXPECT_EQ(floor->nodeKind, BSP_NODE_FILE);
  }

  // The ground chunks follow the package.
  EXPECT_EQ(GroundPointDummyList.GetCount(), int(arena.dummies.size()));
  EXPECT_STREQ(GetRootPDummy()->name, "root");
  EXPECT_EQ(g.links, int(arena.links.size()));
  // The waypoint of a place: the one assigned to the floor below it.
  __3DCOORD nearStairs = {6.5f, 1.5f, 0.5f};
  POINT_DUMMY* here = FindVisiblePDummy(&nearStairs);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(here->flags & ~PDUMMY_VISIT_MARK, 1u);
  PDUMMY_PATH* path = FindShortestPath(FindPointDummyByName(nullptr, "wp_4"), FindPointDummyByName(nullptr, "wp_9"));
  ASSERT_NE(path, nullptr);
  EXPECT_GE(path->count, 4);  // 4 -> 2 -> 1 -> 8 -> 9
  ReleasePDummyPathObj(path);
}

#include <random>

// Boxes walked at random through both arenas, with gravity and at speeds up
// to running pace, never end inside the geometry or outside the walls.
TEST(Arenas, RandomWalksStayInTheOpen) {
  for (const Arena& a : BuildArenas()) {
    SCOPED_TRACE(a.file);
    ArenaTree tree(a);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    int moves = 0;
    float farthest = 0;
    for (const ArenaDummy& d : a.dummies) {
      if (d.name.rfind("start point", 0) != 0) continue;
      _BOUNDBOX box = {d.pos[0] - 0.5f, d.pos[0] + 0.5f, d.pos[1] - 1.45f, d.pos[1] + 0.35f, d.pos[2] - 0.5f,
                       d.pos[2] + 0.5f};
      SCollisionParam cp;
      cp.root = pGroundBSP;
      cp.mask = 1;
      cp.mode = SCP_MODE_STEP_UP;
      cp.stepHeight = 0.5f;
      DWORD flags = 0;
      cp.resultFlags = &flags;
      for (int i = 0; i < 300; ++i, ++moves) {
        float speed = 2.5f * (u(rng) + 1);
        cp.box = box;
        cp.velocity = {u(rng) * speed, -0.3f, u(rng) * speed};
        flags = 0;
        DetectCollision(&cp);
        box = cp.result;
        // Inside the outer walls and above the lowest floor.
        ASSERT_GT(box.miny, -0.05f) << "move " << i;
        _AABB_COLLISION out[64];
        _BOUNDBOX shrunk = {box.minx + 0.05f, box.maxx - 0.05f, box.miny + 0.05f, box.maxy - 0.05f,
                            box.minz + 0.05f, box.maxz - 0.05f};
        DWORD n = GetCollisionList(out, pGroundBSP, &shrunk, nullptr, 64);
        for (DWORD k = 0; k < n; ++k)
          ASSERT_FALSE(CheckIntersection(&shrunk, out[k].node->face)) << "move " << i << " inside a face";
      }
      farthest = std::max(farthest, std::hypot(box.minx + 0.5f - d.pos[0], box.minz + 0.5f - d.pos[2]));
    }
    EXPECT_GE(moves, 8 * 300);
    EXPECT_GT(farthest, 5.0f);  // they did get about
  }
}

// The follow camera has room behind a robot at every start point of the
// Canyon, the arena of network matches (the Foundry's points by its north
// wall are kept: the campaign's scene and its pictures stand on them). A robot
// spawns facing -z (the start points carry no direction), and the camera
// sweeps its box of ±1 from the top of the robot to its place behind and
// above it (the tallest demo robot: 2.9 high, the camera 9.9 back at 30
// degrees); a wall or a bridge at its back would stop it inside the robot
// or lift it over a wall, where the player sees the robot from inside or
// not at all.
TEST(Arenas, TheFollowCameraHasRoomBehindARobotAtEveryStartPointOfTheCanyon) {
  constexpr float kHeight = 2.9f, kDistance = 9.9f;
  const float up = kDistance * 0.5f, back = kDistance * std::sqrt(3.0f) * 0.5f;
  {
    const Arena a = BuildCanyonArena();
    ArenaTree tree(a);
    for (const ArenaDummy& d : a.dummies) {
      if (d.name.rfind("start point", 0) != 0) continue;
      SCOPED_TRACE(d.name);
      const float x = d.pos[0], y = d.pos[1] - 1.5f + kHeight, z = d.pos[2];
      SCollisionParam cp;
      cp.root = pGroundBSP;
      cp.mask = 0x100;
      cp.kind = 0;
      cp.mode = 0;
      cp.inputFlags = cp.outputFlags = SCP_IO_RESPONSE;
      cp.box = {x - 1, x + 1, y - 1, y + 1, z - 1, z + 1};
      cp.velocity = {0, up, back};
      DetectCollision(&cp);
      const float dx = cp.result.minx + 1 - x, dy = cp.result.miny + 1 - y, dz = cp.result.minz + 1 - z;
      EXPECT_GT(std::sqrt(dx * dx + dy * dy + dz * dz), 0.9f * kDistance) << "camera at " << dx << ", " << dy << ", "
                                                                            << dz << " from the robot's top";
    }
  }
}

// A knock-back lifts a robot off its floor with a vertical speed of 0.9 to
// 1.5 (1.5: the scatter gun's pellets; a blast adds the upward part of its
// push to its 1.0, which only a blast below the robot makes large) and
// drives it sideways until it lands; gravity takes 0.1 a frame, so it rises
// up to some 12 units. Thrown so from every open place on a
// floor (the tops of pillars and terraces too, where a knock-back can put
// it) in eight directions, at a walking and at a flying speed, and moved as
// the character move does it (the horizontal sweep, then the vertical one),
// a robot's box comes down inside the outer walls: none is carried over
// their top to fall outside the arena.
TEST(Arenas, AKnockBackNeverCarriesARobotOverTheOuterWalls) {
  struct Inside {
    float x, z;  // the walls' inner faces at +-x and +-z
  };
  const std::pair<Arena, Inside> arenas[] = {{BuildFoundryArena(), {38, 38}}, {BuildCanyonArena(), {48, 28}}};
  for (const auto& [a, inside] : arenas) {
    SCOPED_TRACE(a.file);
    ArenaTree tree(a);
    float top = 0;
    for (const ArenaTriangle& t : a.triangles)
      for (int i = 0; i < 3; ++i) top = std::max(top, t.v[i * 3 + 1]);
    int throws = 0, escapes = 0;
    for (float x = -inside.x + 1; x < inside.x; x += 3)
      for (float z = -inside.z + 1; z < inside.z; z += 3) {
        __3DCOORD p = {x, top + 20, z}, down = {0, -1, 0};
        float t = 0;
        _AABB_BSP* floor = GetCollideLineAABBBSP(pGroundBSP, &p, &down, top + 40, &t, nullptr, COLLISION_MASK_SIGHT);
        if (!floor || floor->face->ny < 0.99f) continue;
        const float y = p.y - t + 0.02f;
        _BOUNDBOX start = {x - 0.5f, x + 0.5f, y, y + 1.9f, z - 0.5f, z + 0.5f};
        _AABB_COLLISION out[64];
        if (GetCollisionList(out, pGroundBSP, &start, nullptr, 64) != 0) continue;  // not open floor
        for (int dir = 0; dir < 8; ++dir)
          for (float speed : {0.5f, 3.0f}) {
            const float angle = dir * 0.785398f;
            const __3DCOORD push = {std::cos(angle) * speed, 0, std::sin(angle) * speed};
            _BOUNDBOX box = start;
            float vertical = 1.5f;
            SCollisionParam cp;
            cp.root = pGroundBSP;
            cp.mask = 1;
            DWORD flags = 0;
            cp.resultFlags = &flags;
            for (int frame = 0; frame < 300 && box.miny > -50; ++frame) {
              flags = 0;
              cp.mode = 0;
              cp.kind = 2;
              cp.box = box;
              cp.velocity = push;
              DetectCollision(&cp);
              cp.box = cp.result;
              cp.kind = 1;
              cp.velocity = {0, vertical, 0};
              DetectCollision(&cp);
              box = cp.result;
              if (flags & SCP_RESULT_GROUND) break;
              vertical -= 0.1f;
            }
            ++throws;
            const bool in = box.minx > -inside.x - 0.05f && box.maxx < inside.x + 0.05f &&
                            box.minz > -inside.z - 0.05f && box.maxz < inside.z + 0.05f && box.miny > -0.05f;
            if (!in && escapes++ < 5)
              ADD_FAILURE() << "thrown from " << x << ", " << y << ", " << z << " towards " << push.x << ", "
                            << push.z << ": ends at " << box.minx + 0.5f << ", " << box.miny << ", "
                            << box.minz + 0.5f;
          }
      }
    EXPECT_EQ(escapes, 0) << "of " << throws << " throws";
    EXPECT_GT(throws, 1000);
  }
}

// A computer player plans its route from the waypoint of the ground leaf
// below it: at every open place of a floor of either arena (under the
// bridges too) that waypoint stands in its sight, so that it can walk
// there in a straight line. Sampled as the game loads the ground: the
// generated file's tree of sections and fixtures read back, its waypoints
// assigned to the leaves.
TEST_F(GeneratedGround, EveryOpenFloorPlaceSeesItsWaypoint) {
  std::vector<GeneratedFile> files;
  GenerateArenas(files);
  Folder("geom/");
  Folder("geom/ground/");
  struct Case {
    Arena arena;
    float x, z;  // the outer walls' inner faces at +-x and +-z
  };
  const Case cases[] = {{BuildFoundryArena(), 38, 38}, {BuildCanyonArena(), 48, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arena.file);
    const GeneratedFile* ground = nullptr;
    for (const GeneratedFile& f : files)
      if (f.path == "data/geom/ground/" + c.arena.file) ground = &f;
    ASSERT_NE(ground, nullptr);
    Put("geom/ground/" + c.arena.file, ground->bytes);
    LoadedGround g("geom/ground/" + c.arena.file, ground->bytes);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.links, int(c.arena.links.size()));  // no waypoint has more links than it can hold
    // The game's route search reaches every waypoint from the root, its
    // open list never running full.
    int waypoints = 0;
    for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) {
      if ((n->value->flags & ~PDUMMY_VISIT_MARK) != 1 || n->value == GetRootPDummy()) continue;
      ++waypoints;
      PDUMMY_PATH* path = FindShortestPath(GetRootPDummy(), n->value);
      EXPECT_NE(path, nullptr) << "no route to " << n->value->name;
      if (path) ReleasePDummyPathObj(path);
    }
    EXPECT_GT(waypoints, 10);

    float top = 0;
    for (const ArenaTriangle& t : c.arena.triangles)
      for (int i = 0; i < 3; ++i) top = std::max(top, t.v[i * 3 + 1]);
    int places = 0, blind = 0;
    for (float x = -c.x + 0.7f; x < c.x; x += 2)
      for (float z = -c.z + 0.7f; z < c.z; z += 2) {
        // Every floor down this column: a deck and the floor below it.
        float from = top + 20;
        for (int layer = 0; layer < 4 && from > 0; ++layer) {
          __3DCOORD p = {x, from, z}, down = {0, -1, 0};
          float t = 0;
          _AABB_BSP* floor = GetCollideLineAABBBSP(pGroundBSP, &p, &down, from + 10, &t, nullptr, COLLISION_MASK_SIGHT);
          if (!floor) break;
          const float y = from - t;
          from = y - 0.3f;
          if (floor->face->ny < 0.7f) continue;
          _BOUNDBOX body = {x - 0.5f, x + 0.5f, y + 0.02f, y + 1.92f, z - 0.5f, z + 0.5f};
          _AABB_COLLISION out[64];
          if (GetCollisionList(out, pGroundBSP, &body, nullptr, 64) != 0) continue;  // not open floor
          // Below the first floor only under a deck (a line up meets its
          // bottom), not inside a block left without a bottom.
          __3DCOORD under = {x, y + 0.1f, z}, up = {0, 1, 0};
          float above = 0;
          if (layer > 0 && !GetCollideLineAABBBSP(pGroundBSP, &under, &up, 100, &above, nullptr, COLLISION_MASK_SIGHT))
            continue;
          ++places;
          __3DCOORD robot = {x, y + 1.5f, z};
          POINT_DUMMY* wp = FindVisiblePDummy(&robot);
          const bool seen = wp && !RayCasting(&robot, &wp->position, COLLISION_MASK_SIGHT);
          if (!seen && blind++ < 8000)
            ADD_FAILURE() << "at " << x << ", " << y << ", " << z << ": waypoint "
                          << (wp ? wp->name : "(none)") << " out of sight"
                          << (wp ? " at " + std::to_string(wp->position.x) + ", " + std::to_string(wp->position.y) +
                                       ", " + std::to_string(wp->position.z)
                                 : "");
        }
      }
    EXPECT_EQ(blind, 0) << "of " << places << " places";
    EXPECT_GT(places, 300);
  }
}
