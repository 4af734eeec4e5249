// Ray casts and swept-box moves per second against the generated Foundry
// arena, ours beside Bullet's (a btBvhTriangleMeshShape of the same
// triangles, rayTest and convexSweepTest with a box) in the same run; the
// same rays and moves go to both. Our rays hit front faces only, so Bullet's
// ray test filters back faces too, and before timing every ray's answer is
// checked to be the same on both sides.
//
// Trees: our tree is built offline (by the data tools) and only loaded by
// the game, Bullet's is built when the shape is made. So our load is timed
// against Bullet's build, and our offline build on its own, each over arenas
// of 1 to 8 copies of the Foundry's triangles to show how they grow.
//
// Figures are medians of interleaved repetitions (see main).
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"
#include "bench/interleaved.h"

namespace {

constexpr float kRayLength = 50;
constexpr int kCases = 4096;

struct Ray {
  __3DCOORD from, dir;
};
struct MoveCase {
  _BOUNDBOX box;
  __3DCOORD velocity;
};

// The arena's triangles, `copies` times side by side along x.
std::vector<BspTriangle> Triangles(const Arena& a, int copies = 1) {
  std::vector<BspTriangle> out;
  for (int c = 0; c < copies; ++c) {
    for (const ArenaTriangle& t : a.triangles) {
      BspTriangle b;
      std::copy(t.v, t.v + 9, b.v);
      for (int k = 0; k < 9; k += 3) b.v[k] += 100.0f * float(c);
      b.typeBits = kArenaSolidBits;
      out.push_back(b);
    }
  }
  return out;
}

std::unique_ptr<btTriangleMesh> BulletMesh(const std::vector<BspTriangle>& tris) {
  auto mesh = std::make_unique<btTriangleMesh>();
  for (const BspTriangle& t : tris)
    mesh->addTriangle({t.v[0], t.v[1], t.v[2]}, {t.v[3], t.v[4], t.v[5]}, {t.v[6], t.v[7], t.v[8]});
  return mesh;
}

// Our tree read from chunk bytes; released with the object.
struct OurTree {
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  bool ok = false;
  explicit OurTree(const std::string& chunk)
      : ok(LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &count, &nodes) == 1) {}
  ~OurTree() {
    ReleaseBSP(count, nodes);
    DeleteBSPNodes(nodes);
  }
  OurTree(const OurTree&) = delete;
  OurTree& operator=(const OurTree&) = delete;
};

// Both rays' answers: hit or not, and where.
struct Answer {
  bool hit;
  float t;
};

Answer OurRay(_AABB_BSP* root, const Ray& r) {
  float t = kRayLength;
  bool hit = GetCollideLineAABBBSP(root, &r.from, &r.dir, kRayLength, &t, nullptr, COLLISION_MASK_SIGHT) != nullptr;
  return {hit, t};
}

Answer BulletRay(btCollisionWorld* world, const Ray& r) {
  btVector3 from(r.from.x, r.from.y, r.from.z);
  btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * kRayLength;
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // our rule: front faces only
  world->rayTest(from, to, cb);
  return {cb.hasHit(), cb.hasHit() ? cb.m_closestHitFraction * kRayLength : kRayLength};
}

struct Scene {
  Arena arena = BuildFoundryArena();
  std::vector<BspTriangle> tris = Triangles(arena);
  OurTree tree{BuildBspChunk(tris)};
  std::vector<Ray> rays;
  std::vector<MoveCase> moves;
  std::string mismatch;  // empty when both sides answer every ray alike
  double hitShare = 0;

  // Bullet's side.
  std::unique_ptr<btTriangleMesh> mesh = BulletMesh(tris);
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionWorld> world;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btBoxShape> box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.9f, 0.5f));

  Scene() {
    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), config.get());
    object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape.get());
    world->addCollisionObject(object.get());
    world->updateAabbs();

    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> x(-37, 37), y(0.5f, 7), u(-1, 1), len(1, 3), dy(-0.5f, 0.1f);
    for (int i = 0; i < kCases; ++i) {
      __3DCOORD d = {u(rng), u(rng) * 0.5f, u(rng)};
      float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (l < 1e-3f) d = {1, 0, 0}, l = 1;
      rays.push_back({{x(rng), y(rng), x(rng)}, {d.x / l, d.y / l, d.z / l}});
      float cx = x(rng), cz = x(rng), a = u(rng) * 3.14159f, v = len(rng);
      moves.push_back({{cx - 0.5f, cx + 0.5f, 0.05f, 1.85f, cz - 0.5f, cz + 0.5f},
                       {std::cos(a) * v, dy(rng), std::sin(a) * v}});
    }
    CompareRays();
  }
  ~Scene() { world->removeCollisionObject(object.get()); }

  // Every ray: the same hit or miss, and the same distance to within a
  // thousandth of a unit.
  void CompareRays() {
    if (!tree.ok) {
      mismatch = "our tree did not load";
      return;
    }
    int hits = 0, differ = 0;
    char first[200] = "";
    for (std::size_t i = 0; i < rays.size(); ++i) {
      Answer a = OurRay(tree.nodes, rays[i]), b = BulletRay(world.get(), rays[i]);
      hits += a.hit;
      if (a.hit == b.hit && (!a.hit || std::fabs(a.t - b.t) <= 1e-3f)) continue;
      if (differ++ == 0)
        std::snprintf(first, sizeof first, "ray %zu: ours %s at %.5f, Bullet's %s at %.5f", i, a.hit ? "hit" : "miss",
                      a.t, b.hit ? "hit" : "miss", b.t);
    }
    hitShare = double(hits) / double(rays.size());
    if (differ) mismatch = std::to_string(differ) + " rays answered differently; first " + first;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// A benchmark whose result is wrong reports an error instead of a figure,
// and the program then ends with status 1.
bool g_failed = false;
void Fail(benchmark::State& state, const char* why) {
  g_failed = true;
  state.SkipWithError(why);
}

// Skips the benchmark when the two sides do not answer alike.
bool Checked(benchmark::State& state, const Scene& s) {
  if (s.mismatch.empty()) return true;
  Fail(state, s.mismatch.c_str());
  return false;
}

void BM_RayCast_Quarn(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Checked(state, s)) return;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(OurRay(s.tree.nodes, s.rays[i++ % s.rays.size()]));
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = s.hitShare;
}

void BM_RayCast_Bullet(benchmark::State& state) {
  Scene& s = TheScene();
  if (!Checked(state, s)) return;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BulletRay(s.world.get(), s.rays[i++ % s.rays.size()]));
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = s.hitShare;
}

// The swept box in two parts. The first contact (BM_SweptBox_Quarn, a
// box that stops there: gathering the leaves along the move and one sweep)
// is the same work as Bullet's sweep, which only finds the first contact;
// the whole response of a sliding box (BM_SweptBoxSlide_Quarn: gathering
// along the widened move, sweep, slide, at most a few contacts) is reported
// apart, with no counterpart.
void SweptBox(benchmark::State& state, DWORD kind) {
  Scene& s = TheScene();
  SCollisionParam cp;
  cp.root = s.tree.nodes;
  cp.mask = 1;
  cp.kind = kind;
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const MoveCase& m = s.moves[i++ % s.moves.size()];
    cp.box = m.box;
    cp.velocity = m.velocity;
    DetectCollision(&cp);
    if (cp.hitCount) ++hits;
    benchmark::DoNotOptimize(cp.result);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_SweptBox_Quarn(benchmark::State& state) { SweptBox(state, 0); }
void BM_SweptBoxSlide_Quarn(benchmark::State& state) { SweptBox(state, 2); }

void BM_SweptBox_Bullet(benchmark::State& state) {
  Scene& s = TheScene();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const MoveCase& m = s.moves[i++ % s.moves.size()];
    btVector3 centre((m.box.minx + m.box.maxx) * 0.5f, (m.box.miny + m.box.maxy) * 0.5f,
                     (m.box.minz + m.box.maxz) * 0.5f);
    btTransform from(btQuaternion::getIdentity(), centre);
    btTransform to(btQuaternion::getIdentity(), centre + btVector3(m.velocity.x, m.velocity.y, m.velocity.z));
    btCollisionWorld::ClosestConvexResultCallback cb(from.getOrigin(), to.getOrigin());
    s.world->convexSweepTest(s.box.get(), from, to, cb);
    if (cb.hasHit()) ++hits;
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// The trees of an arena of n copies: the triangles, our chunk bytes and
// Bullet's mesh, made once per size outside the timing.
struct SizedArena {
  std::vector<BspTriangle> tris;
  std::string chunk;
  std::unique_ptr<btTriangleMesh> mesh;
};

SizedArena& ArenaOf(int copies) {
  static std::map<int, SizedArena> arenas;
  SizedArena& a = arenas[copies];
  if (a.tris.empty()) {
    a.tris = Triangles(TheScene().arena, copies);
    a.chunk = BuildBspChunk(a.tris);
    a.mesh = BulletMesh(a.tris);
  }
  return a;
}

// One triangle per leaf: a full binary tree of 2n - 1 nodes.
bool WholeTree(const OurTree& t, std::size_t triangles) { return t.ok && t.count == 2 * triangles - 1; }

// The bounds both trees cover must be the same box.
bool SameBounds(const OurTree& ours, const btBvhTriangleMeshShape& theirs) {
  btVector3 lo, hi;
  theirs.getAabb(btTransform::getIdentity(), lo, hi);
  const _BOUNDBOX& b = ours.nodes[0].box;
  // Bullet pads its box by the collision margin.
  const float slack = theirs.getMargin() + 1e-3f;
  return std::fabs(lo.x() - b.minx) <= slack && std::fabs(hi.x() - b.maxx) <= slack &&
         std::fabs(lo.y() - b.miny) <= slack && std::fabs(hi.y() - b.maxy) <= slack &&
         std::fabs(lo.z() - b.minz) <= slack && std::fabs(hi.z() - b.maxz) <= slack;
}

// What the game does at run time: read the tree the data tools built.
void BM_TreeLoad_Quarn(benchmark::State& state) {
  SizedArena& a = ArenaOf(int(state.range(0)));
  {
    OurTree check(a.chunk);
    btBvhTriangleMeshShape shape(a.mesh.get(), true);
    if (!WholeTree(check, a.tris.size()) || !SameBounds(check, shape)) {
      Fail(state, "our loaded tree is not the tree of these triangles");
      return;
    }
  }
  for (auto _ : state) {
    OurTree t(a.chunk);
    benchmark::DoNotOptimize(t.nodes);
  }
  state.SetComplexityN(std::int64_t(a.tris.size()));
  state.counters["triangles"] = double(a.tris.size());
}

// Bullet's run-time build of its tree over the same triangles.
void BM_TreeBuild_Bullet(benchmark::State& state) {
  SizedArena& a = ArenaOf(int(state.range(0)));
  for (auto _ : state) {
    btBvhTriangleMeshShape shape(a.mesh.get(), true);
    benchmark::DoNotOptimize(shape.getOptimizedBvh());
  }
  state.SetComplexityN(std::int64_t(a.tris.size()));
  state.counters["triangles"] = double(a.tris.size());
}

// Our offline build on its own (the data tools' cost, not the game's).
void BM_TreeOfflineBuild_Quarn(benchmark::State& state) {
  SizedArena& a = ArenaOf(int(state.range(0)));
  for (auto _ : state) {
    std::string chunk = BuildBspChunk(a.tris);
    benchmark::DoNotOptimize(chunk.data());
    state.PauseTiming();
    bool same = chunk == a.chunk;
    state.ResumeTiming();
    if (!same) {
      Fail(state, "the offline build is not deterministic");
      break;
    }
  }
  state.SetComplexityN(std::int64_t(a.tris.size()));
  state.counters["triangles"] = double(a.tris.size());
}

}  // namespace

BENCHMARK(BM_RayCast_Quarn);
BENCHMARK(BM_RayCast_Bullet);
BENCHMARK(BM_SweptBox_Quarn);
BENCHMARK(BM_SweptBox_Bullet);
BENCHMARK(BM_SweptBoxSlide_Quarn);
BENCHMARK(BM_TreeLoad_Quarn)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_TreeBuild_Bullet)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_TreeOfflineBuild_Quarn)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMicrosecond)->Complexity();

// Medians of interleaved runs; a failed step ends the program with status 1.
int main(int argc, char** argv) { return quarnbench::RunInterleaved(argc, argv, g_failed); }
