// Builds BSP chunk content byte by byte for the tests, and the small tree
// the query tests share: a floor of two triangles at y = 0, a wall box and a
// ledge triangle facing up at y = 2.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "Engine/collision/bspmemory.h"

struct BspBytes {
  std::vector<std::uint8_t> b;
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void U16(std::uint16_t v) { Raw(&v, 2); }
  void F32(float v) { Raw(&v, 4); }
  void Raw(const void* p, size_t n) {
    auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void Box(const _BOUNDBOX& x) {
    for (float f : {x.minx, x.maxx, x.miny, x.maxy, x.minz, x.maxz}) F32(f);
  }
  void Inner(const _BOUNDBOX& box, std::uint32_t type, std::uint32_t a, std::uint32_t c = 0xFFFFFFFF,
             std::uint32_t count = 2) {
    U32(0);
    Box(box);
    U32(type);
    U32(count);
    U32(a);
    U32(c);
  }
  void LeafHead(const _BOUNDBOX& box, std::uint32_t type, std::uint32_t leafType) {
    U32(0);
    Box(box);
    U32(type);
    U32(0);
    U32(0xFFFFFFFF);
    U32(0xFFFFFFFF);
    U32(leafType);
  }
  void Triangle(const _BOUNDBOX& box, std::uint32_t type, const float v[9]) {
    LeafHead(box, type, 1);
    for (int i = 0; i < 9; ++i) F32(v[i]);
  }
  void BoxLeaf(const _BOUNDBOX& box, std::uint32_t type) { LeafHead(box, type, 3); }
};

// Nodes: 0 root (children 1, 2); 1 floor group (children 3, 4); 2 group of
// the wall box 5 and the ledge face 6. Floor and wall block sight (0x1000),
// the ledge does not (type 0x0100).
inline BspBytes SmallArenaBytes() {
  BspBytes w;
  w.U32(BSP_SECOND_FORM);
  w.U32(7);
  w.Inner({-10, 10, -1, 10, -10, 10}, 0, 1, 2);
  w.Inner({-10, 10, -1, 0, -10, 10}, 0, 3, 4);
  w.Inner({-10, 10, 0, 5, -10, 10}, 0, 5, 6);
  const float a[9] = {-10, 0, -10, -10, 0, 10, 10, 0, 10};
  const float b[9] = {-10, 0, -10, 10, 0, 10, 10, 0, -10};
  w.Triangle({-10, 10, 0, 0, -10, 10}, 0x1100, a);
  w.Triangle({-10, 10, 0, 0, -10, 10}, 0x1100, b);
  w.BoxLeaf({2, 3, 0, 5, -10, 10}, 0x1100);
  const float c[9] = {-8, 2, -8, -8, 2, -4, -4, 2, -4};
  w.Triangle({-8, -4, 2, 2, -8, -4}, 0x0100, c);
  return w;
}

// Owns a tree read from bytes.
struct LoadedBsp {
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  int ok = 0;
  explicit LoadedBsp(const BspBytes& w) { ok = LoadAABBBSPFromMemory(w.b.data(), w.b.size(), nullptr, nullptr, &count, &nodes); }
  ~LoadedBsp() {
    ReleaseBSP(count, nodes);
    DeleteBSPNodes(nodes);
  }
  LoadedBsp(const LoadedBsp&) = delete;
  LoadedBsp& operator=(const LoadedBsp&) = delete;
};

// A tree over a list of leaves (triangles and boxes), split in halves.
struct LeafDesc {
  bool triangle;
  float v[9];       // triangle vertices
  _BOUNDBOX box;    // box leaves
  std::uint32_t type = 0xFFFF;
};

inline LeafDesc Tri(std::initializer_list<float> v, std::uint32_t type = 0xFFFF) {
  LeafDesc s{true, {}, {}, type};
  int i = 0;
  for (float f : v) s.v[i++] = f;
  s.box = {s.v[0], s.v[0], s.v[1], s.v[1], s.v[2], s.v[2]};
  for (int k = 1; k < 3; ++k) {
    s.box.minx = std::min(s.box.minx, s.v[k * 3]), s.box.maxx = std::max(s.box.maxx, s.v[k * 3]);
    s.box.miny = std::min(s.box.miny, s.v[k * 3 + 1]), s.box.maxy = std::max(s.box.maxy, s.v[k * 3 + 1]);
    s.box.minz = std::min(s.box.minz, s.v[k * 3 + 2]), s.box.maxz = std::max(s.box.maxz, s.v[k * 3 + 2]);
  }
  return s;
}
inline LeafDesc BoxL(_BOUNDBOX b, std::uint32_t type = 0xFFFF) { return LeafDesc{false, {}, b, type}; }

inline BspBytes TreeOf(const std::vector<LeafDesc>& leaves) {
  struct Node {
    _BOUNDBOX box;
    int a = -1, b = -1, leaf = -1;
  };
  std::vector<Node> nodes;
  std::function<int(int, int)> build = [&](int lo, int hi) {
    int me = int(nodes.size());
    nodes.push_back({});
    if (hi - lo == 1) {
      nodes[me].box = leaves[lo].box;
      nodes[me].leaf = lo;
      return me;
    }
    int mid = (lo + hi) / 2;
    int a = build(lo, mid), b = build(mid, hi);
    _BOUNDBOX x = nodes[a].box, y = nodes[b].box;
    nodes[me].box = {std::min(x.minx, y.minx), std::max(x.maxx, y.maxx), std::min(x.miny, y.miny),
                     std::max(x.maxy, y.maxy), std::min(x.minz, y.minz), std::max(x.maxz, y.maxz)};
    nodes[me].a = a;
    nodes[me].b = b;
    return me;
  };
  build(0, int(leaves.size()));
  BspBytes w;
  w.U32(BSP_SECOND_FORM);
  w.U32(std::uint32_t(nodes.size()));
  for (const Node& n : nodes) {
    if (n.leaf < 0) {
      w.Inner(n.box, 0xFFFF, n.a, n.b);
    } else if (leaves[n.leaf].triangle) {
      w.Triangle(n.box, leaves[n.leaf].type, leaves[n.leaf].v);
    } else {
      w.BoxLeaf(n.box, leaves[n.leaf].type);
    }
  }
  return w;
}
