// Floor waypoints: the arena's tree (with its fixtures at rest, as the ground
// is loaded) is built and probed with the engine's own collision queries, as
// the game probes the ground.
#include "tools/datagen/arena_waypoints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "tools/datagen/arena_bsp.h"

namespace {

constexpr float kEye = 1.5f;    // waypoints and robots stand this high over their floor
constexpr float kStep = 0.5f;   // the highest rise a robot walks up
constexpr float kGrid = 1.0f;   // spacing of the sampled places
constexpr float kOffset = 0.7f; // the first sampled place from the arena's edge

struct Place {
  float x, y, z;  // the floor under the place
};

class Probe {
 public:
  explicit Probe(const Arena& a) {
    std::string chunk = BuildBspChunk(ArenaSolidTriangles(a, true));
    m_saved = pGroundBSP;
    if (LoadAABBBSPFromMemory(chunk.data(), chunk.size(), nullptr, nullptr, &m_count, &m_nodes) == 1)
      pGroundBSP = m_nodes;
  }
  ~Probe() {
    pGroundBSP = m_saved;
    if (m_nodes) {
      ReleaseBSP(m_count, m_nodes);
      DeleteBSPNodes(m_nodes);
    }
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  bool Ok() const { return m_nodes != nullptr; }

  // The leaf a line straight down from p meets first, and how far down.
  _AABB_BSP* Down(float x, float y, float z, float reach, float* t) const {
    __3DCOORD p = {x, y, z}, down = {0, -1, 0};
    *t = reach;
    return GetCollideLineAABBBSP(m_nodes, &p, &down, reach, t, nullptr, COLLISION_MASK_SIGHT);
  }
  bool Open(float x, float y, float z) const {
    _BOUNDBOX body = {x - 0.5f, x + 0.5f, y + 0.02f, y + 1.92f, z - 0.5f, z + 0.5f};
    _AABB_COLLISION out[64];
    return GetCollisionList(out, m_nodes, &body, nullptr, 64) == 0;
  }
  // Below a first floor: under a deck (whose bottom faces down) rather than
  // inside a block left without a bottom, where a line up meets nothing.
  bool UnderDeck(float x, float y, float z) const {
    __3DCOORD p = {x, y + 0.1f, z}, up = {0, 1, 0};
    float t = 100;
    return GetCollideLineAABBBSP(m_nodes, &p, &up, 100, &t, nullptr, COLLISION_MASK_SIGHT) != nullptr;
  }
  bool Sees(const Place& p, const Place& q) const {
    __3DCOORD a = {p.x, p.y + kEye, p.z}, b = {q.x, q.y + kEye, q.z};
    return !RayCasting(&a, &b, COLLISION_MASK_SIGHT);
  }
  // A straight walk from p to q: clear at eye height and just above the
  // floor, the floor under the line never rising more than a step, nor
  // dropping away unless drop is set.
  bool Walkable(const Place& p, const Place& q, bool drop = false) const {
    if (!Sees(p, q)) return false;
    __3DCOORD a = {p.x, p.y + 0.3f, p.z}, b = {q.x, q.y + 0.3f, q.z};
    if (RayCasting(&a, &b, COLLISION_MASK_SIGHT)) return false;
    const float len = std::hypot(q.x - p.x, q.z - p.z);
    const int n = std::max(1, int(len / 0.25f));
    float last = p.y;
    for (int i = 1; i <= n; ++i) {
      const float f = float(i) / float(n);
      const float x = p.x + (q.x - p.x) * f, z = p.z + (q.z - p.z) * f;
      const float over = std::max(last, p.y + (q.y - p.y) * f) + kStep + 0.1f;
      float t = 0;
      if (!Down(x, over, z, over + 1, &t)) return false;
      const float y = over - t;
      if (y - last > kStep || (!drop && last - y > kStep)) return false;
      last = y;
    }
    return std::fabs(last - q.y) < 0.05f;
  }

 private:
  DWORD m_count = 0;
  _AABB_BSP* m_nodes = nullptr;
  _AABB_BSP* m_saved = nullptr;
};

}  // namespace

void AddFloorWaypoints(Arena& a) {
  Probe probe(a);
  if (!probe.Ok()) return;
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const ArenaTriangle& t : a.triangles)
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], t.v[i * 3 + k]), hi[k] = std::max(hi[k], t.v[i * 3 + k]);

  // Every open place on a floor, under decks too, by the leaf below it.
  std::map<_AABB_BSP*, std::vector<Place>> places;
  std::vector<_AABB_BSP*> order;  // leaves in the order first met, so the result is the same every run
  for (float x = lo[0] + kOffset; x < hi[0]; x += kGrid)
    for (float z = lo[2] + kOffset; z < hi[2]; z += kGrid) {
      float from = hi[1] + 5;
      for (int layer = 0; layer < 4 && from > lo[1]; ++layer) {
        float t = 0;
        _AABB_BSP* leaf = probe.Down(x, from, z, from - lo[1] + 5, &t);
        if (!leaf) break;
        const float y = from - t;
        from = y - 0.3f;
        if (!leaf->face || leaf->face->ny < 0.7f || !probe.Open(x, y, z)) continue;
        if (layer > 0 && !probe.UnderDeck(x, y, z)) continue;
        // A place on an edge belongs to every triangle beside it: the
        // game's tree may give it either.
        std::vector<_AABB_BSP*> mine = {leaf};
        for (float dx : {-0.05f, 0.05f})
          for (float dz : {-0.05f, 0.05f}) {
            float u = 0;
            _AABB_BSP* other = probe.Down(x + dx, y + kEye, z + dz, kEye + 1, &u);
            if (other && other->face && other->face->ny >= 0.7f && std::fabs(u - kEye) < 0.05f &&
                std::find(mine.begin(), mine.end(), other) == mine.end())
              mine.push_back(other);
          }
        for (_AABB_BSP* l : mine) {
          auto [it, fresh] = places.try_emplace(l);
          if (fresh) order.push_back(l);
          it->second.push_back({x, y, z});
        }
      }
    }

  // The waypoint each leaf gets now: the last one cast down onto it.
  std::map<_AABB_BSP*, Place> owner;
  std::uint32_t next = 0;
  std::vector<std::pair<std::uint32_t, Place>> graph;  // waypoints that may be linked to
  for (const ArenaDummy& d : a.dummies) {
    if (d.type != 1) continue;
    next = std::max(next, d.id + 1);
    float t = 0;
    if (_AABB_BSP* leaf = probe.Down(d.pos[0], d.pos[1], d.pos[2], 100, &t)) {
      owner[leaf] = {d.pos[0], d.pos[1] - t, d.pos[2]};
      graph.push_back({d.id, {d.pos[0], d.pos[1] - t, d.pos[2]}});
    }
  }

  std::vector<std::pair<std::uint32_t, Place>> added;
  for (_AABB_BSP* leaf : order) {
    const std::vector<Place>& here = places[leaf];
    auto seenBy = [&](const Place& w) {
      int n = 0;
      for (const Place& p : here) n += probe.Sees(p, w) ? 1 : 0;
      return n;
    };
    auto own = owner.find(leaf);
    if (own != owner.end() && seenBy(own->second) == int(here.size())) continue;
    const Place* best = nullptr;
    int bestSeen = -1;
    // Away from the triangle's edges, where a line down could meet its
    // neighbour in the game's tree.
    auto inside = [&](const Place& c) {
      for (float dx : {-0.05f, 0.05f})
        for (float dz : {-0.05f, 0.05f}) {
          float t = 0;
          if (probe.Down(c.x + dx, c.y + kEye, c.z + dz, kEye + 1, &t) != leaf) return false;
        }
      return true;
    };
    for (const Place& c : here) {
      if (!inside(c)) continue;
      const int n = seenBy(c);
      if (n > bestSeen) bestSeen = n, best = &c;
    }
    if (best) added.push_back({next++, *best});
  }

  // Link each new waypoint, in rounds until none is added, to the nearest
  // waypoint of the graph it can walk to and back; then those left (the
  // tops of pillars and walls) to the nearest one they can drop down to,
  // a dead end no route passes through. Those that reach none are left out.
  std::vector<bool> linked(added.size(), false);
  for (int pass = 0; pass < 2; ++pass)
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t i = 0; i < added.size(); ++i) {
      if (linked[i]) continue;
      const Place& p = added[i].second;
      const std::pair<std::uint32_t, Place>* to = nullptr;
      float nearest = 1e30f;
      for (const auto& g : graph) {
        const float d = std::hypot(g.second.x - p.x, g.second.y - p.y, g.second.z - p.z);
        if (d >= nearest || d < 0.01f) continue;
        if (pass == 0 ? probe.Walkable(p, g.second) && probe.Walkable(g.second, p) : probe.Walkable(p, g.second, true))
          nearest = d, to = &g;
      }
      if (!to) continue;
      linked[i] = progress = true;
      const std::uint32_t id = added[i].first;
      a.dummies.push_back({"wp_" + std::to_string(id), {p.x, p.y + kEye, p.z}, 1, id});
      a.links.push_back({"link " + std::to_string(id) + "-" + std::to_string(to->first), id, to->first, nearest});
      a.links.push_back({"link " + std::to_string(to->first) + "-" + std::to_string(id), to->first, id, nearest});
      graph.push_back(added[i]);
    }
  }

}
