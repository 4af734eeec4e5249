// Any bytes as BSP chunk content: the reader refuses or accepts them, and
// an accepted tree survives every query without leaving it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/collision/bspmemory.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "tests/Engine/collision/bsp_fixture.h"

namespace {

int Run(const std::uint8_t* data, std::size_t size) {
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  if (!LoadAABBBSPFromMemory(data, size, nullptr, nullptr, &count, &nodes)) return 0;
  static _AABB_COLLISION out[256];
  _BOUNDBOX box = {-5, 5, -5, 5, -5, 5};
  GetCollisionList(out, nodes, &box, nullptr, 256);
  GetCustomCollisionList(out, nodes, &box, nullptr, 0x1000, 256);
  PLANE_EQUATION planes[2] = {{1, 0, 0, 3}, {0, -1, 0, 3}};
  GetFrustumCollisionList(out, nodes, 2, planes, 256);
  IsCollideAABBBSPWithBoundBox(nodes, &box, nullptr);
  __3DCOORD from = {0, 10, 0}, down = {0, -1, 0};
  float t;
  GetCollideLineAABBBSP(nodes, &from, &down, 100, &t, nullptr, 0xFFFF);
  pGroundBSP = nodes;
  __3DCOORD to = {3, -10, 1};
  RayCasting(&from, &to, 0xFFFF);
  SCollisionParam cp;
  cp.root = nodes;
  cp.mask = 0xFFFF;
  cp.box = {-1, 1, 0, 2, -1, 1};
  cp.velocity = {2, -3, 1};
  cp.mode = SCP_MODE_STEP_UP;
  cp.stepHeight = 0.5f;
  DetectCollision(&cp);
  pGroundBSP = nullptr;
  ReleaseBSP(count, nodes);
  DeleteBSPNodes(nodes);
  return 0;
}

}  // namespace

// Each input is tried as it is, and spliced into a valid tree (the first two
// bytes give where), so that near-valid trees are explored too and the
// queries get to walk what passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run(data, size);
  if (size < 3) return 0;
  static const BspBytes base = SmallArenaBytes();
  std::vector<std::uint8_t> spliced = base.b;
  std::size_t at = (data[0] | (data[1] << 8)) % spliced.size();
  for (std::size_t i = 2; i < size; ++i, ++at) {
    if (at < spliced.size())
      spliced[at] = data[i];
    else
      spliced.push_back(data[i]);
  }
  return Run(spliced.data(), spliced.size());
}
