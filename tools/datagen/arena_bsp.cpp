// Building an AABB BSP over triangles.
#include "tools/datagen/arena_bsp.h"

#include <algorithm>
#include <cstring>

namespace {

struct Node {
  float box[6];  // min x, max x, min y, max y, min z, max z
  std::uint32_t typeBits = 0;
  int child[2] = {-1, -1};
  int triangle = -1;
};

struct Builder {
  const std::vector<BspTriangle>& tris;
  std::vector<Node> nodes;
  std::vector<int> order;

  float Centroid(int t, int axis) const {
    const float* v = tris[t].v;
    return (v[axis] + v[3 + axis] + v[6 + axis]) / 3.0f;
  }

  // Builds the node over order[lo, hi) and returns its number; nodes are
  // numbered in pre-order, so the root is node 0.
  int Build(int lo, int hi) {
    int me = int(nodes.size());
    nodes.emplace_back();
    if (hi - lo == 1) {
      Node& n = nodes[me];
      n.triangle = order[lo];
      const float* v = tris[n.triangle].v;
      for (int a = 0; a < 3; ++a) {
        n.box[a * 2] = std::min({v[a], v[3 + a], v[6 + a]});
        n.box[a * 2 + 1] = std::max({v[a], v[3 + a], v[6 + a]});
      }
      n.typeBits = tris[n.triangle].typeBits;
      return me;
    }
    float lo3[3] = {1e30f, 1e30f, 1e30f}, hi3[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = lo; i < hi; ++i)
      for (int a = 0; a < 3; ++a) {
        float c = Centroid(order[i], a);
        lo3[a] = std::min(lo3[a], c), hi3[a] = std::max(hi3[a], c);
      }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (hi3[a] - lo3[a] > hi3[axis] - lo3[axis]) axis = a;
    int mid = (lo + hi) / 2;
    std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi,
                     [&](int x, int y) { return Centroid(x, axis) < Centroid(y, axis); });
    int a = Build(lo, mid);
    int b = Build(mid, hi);
    Node& n = nodes[me];
    n.child[0] = a, n.child[1] = b;
    for (int k = 0; k < 3; ++k) {
      n.box[k * 2] = std::min(nodes[a].box[k * 2], nodes[b].box[k * 2]);
      n.box[k * 2 + 1] = std::max(nodes[a].box[k * 2 + 1], nodes[b].box[k * 2 + 1]);
    }
    n.typeBits = nodes[a].typeBits | nodes[b].typeBits;
    return me;
  }
};

void Put(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
void U32(std::string& out, std::uint32_t v) { Put(out, &v, 4); }

}  // namespace

std::string BuildBspChunk(const std::vector<BspTriangle>& triangles) {
  std::string out;
  if (triangles.empty()) return out;
  Builder b{triangles, {}, {}};
  b.order.resize(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) b.order[i] = int(i);
  b.nodes.reserve(triangles.size() * 2);
  b.Build(0, int(triangles.size()));
  U32(out, 0x10000000);
  U32(out, std::uint32_t(b.nodes.size()));
  for (const Node& n : b.nodes) {
    U32(out, 0);
    Put(out, n.box, 24);
    U32(out, n.typeBits);
    bool leaf = n.triangle >= 0;
    U32(out, leaf ? 0 : 2);
    U32(out, leaf ? 0xFFFFFFFF : std::uint32_t(n.child[0]));
    U32(out, leaf ? 0xFFFFFFFF : std::uint32_t(n.child[1]));
    if (leaf) {
      U32(out, 1);
      Put(out, triangles[n.triangle].v, 36);
    }
  }
  return out;
}
