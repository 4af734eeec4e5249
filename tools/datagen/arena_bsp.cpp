// Building an AABB BSP over triangles.
#include "tools/datagen/arena_bsp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Node {
  float box[6];  // min x, max x, min y, max y, min z, max z
  std::uint32_t typeBits = 0;
  int child[2] = {-1, -1};
  int triangle = -1;
};

struct Box {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  void Add(const BspTriangle& t) {
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], t.v[k * 3 + a]), hi[a] = std::max(hi[a], t.v[k * 3 + a]);
  }
  void Join(const Box& b) {
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
  }
  float Area() const {
    float d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    return d[0] * d[1] + d[1] * d[2] + d[2] * d[0];
  }
};

struct Builder {
  const std::vector<BspTriangle>& tris;
  std::vector<Node> nodes = {};
  std::vector<int> order = {};

  // Per triangle, worked out once: its centroid and its box.
  std::vector<float> centroid = {};  // 3 per triangle
  std::vector<Box> boxes = {};
  // Scratch of the split search, reused by every node.
  std::vector<int> sorted[3] = {};
  std::vector<float> leftArea = {};

  void Prepare() {
    centroid.resize(tris.size() * 3);
    boxes.resize(tris.size());
    for (std::size_t t = 0; t < tris.size(); ++t) {
      const float* v = tris[t].v;
      for (int a = 0; a < 3; ++a) centroid[t * 3 + a] = (v[a] + v[3 + a] + v[6 + a]) / 3.0f;
      boxes[t].Add(tris[t]);
    }
  }
  float Centroid(int t, int axis) const { return centroid[std::size_t(t) * 3 + axis]; }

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
    // The split of least surface-area cost: for each axis, the triangles
    // in centroid order, cut where the two halves' box areas weighted by
    // their triangle counts add up least. A ray then meets fewer boxes than
    // with a cut at the median.
    int count = hi - lo;
    float bestCost = 1e30f;
    int bestAxis = 0, bestCut = count / 2;
    leftArea.resize(count);
    for (int axis = 0; axis < 3; ++axis) {
      sorted[axis].assign(order.begin() + lo, order.begin() + hi);
      // Ties go by triangle number, so the tree is the same on every run.
      std::sort(sorted[axis].begin(), sorted[axis].end(), [&](int x, int y) {
        float cx = Centroid(x, axis), cy = Centroid(y, axis);
        return cx < cy || (cx == cy && x < y);
      });
      Box acc;
      for (int i = 0; i < count; ++i) {
        acc.Join(boxes[sorted[axis][i]]);
        leftArea[i] = acc.Area();
      }
      Box right;
      for (int i = count - 1; i >= 1; --i) {
        right.Join(boxes[sorted[axis][i]]);
        float cost = leftArea[i - 1] * float(i) + right.Area() * float(count - i);
        if (cost < bestCost) {
          bestCost = cost;
          bestAxis = axis;
          bestCut = i;
        }
      }
    }
    std::copy(sorted[bestAxis].begin(), sorted[bestAxis].end(), order.begin() + lo);
    int mid = lo + bestCut;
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
  Builder b{triangles};
  b.Prepare();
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

BspTriangle SolidBspTriangle(const float* v) {
  BspTriangle b;
  std::copy(v, v + 9, b.v);
  b.typeBits = kArenaSolidBits;
  return b;
}

std::vector<BspTriangle> ArenaSolidTriangles(const Arena& a, bool fixtures) {
  std::vector<BspTriangle> tris;
  for (const ArenaTriangle& t : a.triangles) tris.push_back(SolidBspTriangle(t.v));
  if (fixtures)
    for (const ArenaFixture& f : a.fixtures)
      for (const ArenaTriangle& t : f.triangles) tris.push_back(SolidBspTriangle(t.v));
  return tris;
}
