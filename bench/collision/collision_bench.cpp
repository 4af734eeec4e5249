// Ray casts and swept-box moves per second against the generated Foundry
// arena, ours beside Bullet's (a btBvhTriangleMeshShape of the same
// triangles, rayTest and convexSweepTest with a box) in the same run, and
// the time to build each one's tree. The same rays and moves go to both.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "tools/datagen/arena.h"
#include "tools/datagen/arena_bsp.h"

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

std::vector<BspTriangle> Triangles(const Arena& a) {
  std::vector<BspTriangle> out;
  for (const ArenaTriangle& t : a.triangles) {
    BspTriangle b;
    std::copy(t.v, t.v + 9, b.v);
    b.typeBits = kArenaSolidBits;
    out.push_back(b);
  }
  return out;
}

struct Scene {
  Arena arena = BuildFoundryArena();
  std::vector<BspTriangle> tris = Triangles(arena);
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  std::vector<Ray> rays;
  std::vector<MoveCase> moves;

  // Bullet's side.
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btCollisionWorld> world;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btBoxShape> box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.9f, 0.5f));

  Scene() {
    std::string chunk = BuildBspChunk(tris);
    LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &count, &nodes);
    mesh = std::make_unique<btTriangleMesh>();
    for (const BspTriangle& t : tris)
      mesh->addTriangle({t.v[0], t.v[1], t.v[2]}, {t.v[3], t.v[4], t.v[5]}, {t.v[6], t.v[7], t.v[8]});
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
  }
  ~Scene() {
    world->removeCollisionObject(object.get());
    ReleaseBSP(count, nodes);
    DeleteBSPNodes(nodes);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_RayCast_Quarn(benchmark::State& state) {
  Scene& s = TheScene();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ % s.rays.size()];
    float t;
    if (GetCollideLineAABBBSP(s.nodes, &r.from, &r.dir, kRayLength, &t, nullptr, COLLISION_MASK_SIGHT)) ++hits;
    benchmark::DoNotOptimize(t);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_RayCast_Bullet(benchmark::State& state) {
  Scene& s = TheScene();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = s.rays[i++ % s.rays.size()];
    btVector3 from(r.from.x, r.from.y, r.from.z);
    btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * kRayLength;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    s.world->rayTest(from, to, cb);
    if (cb.hasHit()) ++hits;
    benchmark::DoNotOptimize(cb.m_closestHitFraction);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// Our move does the whole response (gathering, sweep, slide, at most a few
// contacts); Bullet's sweep only finds the first contact.
void BM_SweptBox_Quarn(benchmark::State& state) {
  Scene& s = TheScene();
  SCollisionParam cp;
  cp.root = s.nodes;
  cp.mask = 1;
  cp.kind = 2;
  std::size_t i = 0;
  for (auto _ : state) {
    const MoveCase& m = s.moves[i++ % s.moves.size()];
    cp.box = m.box;
    cp.velocity = m.velocity;
    DetectCollision(&cp);
    benchmark::DoNotOptimize(cp.result);
  }
  state.SetItemsProcessed(state.iterations());
}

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

void BM_TreeBuild_Quarn(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    std::string chunk = BuildBspChunk(s.tris);
    DWORD count = 0;
    _AABB_BSP* nodes = nullptr;
    LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &count, &nodes);
    ReleaseBSP(count, nodes);
    DeleteBSPNodes(nodes);
  }
  state.counters["triangles"] = double(s.tris.size());
}

void BM_TreeBuild_Bullet(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    btBvhTriangleMeshShape shape(s.mesh.get(), true);
    benchmark::DoNotOptimize(&shape);
  }
  state.counters["triangles"] = double(s.tris.size());
}

}  // namespace

BENCHMARK(BM_RayCast_Quarn);
BENCHMARK(BM_RayCast_Bullet);
BENCHMARK(BM_SweptBox_Quarn);
BENCHMARK(BM_SweptBox_Bullet);
BENCHMARK(BM_TreeBuild_Quarn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeBuild_Bullet)->Unit(benchmark::kMicrosecond);
