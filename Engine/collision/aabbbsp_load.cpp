// Reading and releasing a BSP chunk. The content is checked as it is read:
// a damaged tree is refused whole, so the walks may trust what they get.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/collision/aabbbsp.h"
#include "Engine/collision/bspmemory.h"
#include "Engine/collision/bspresolve.h"
#include "Engine/file/fileservice.h"
#include "Engine/log/tolvlog.h"

namespace {

constexpr DWORD kNoChild = 0xFFFFFFFF;

using ReadFn = std::function<bool(void*, DWORD)>;

bool Finite(const float* f, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

void FreeNodes(DWORD count, _AABB_BSP* nodes) {
  ReleaseBSP(count, nodes);
  delete[] nodes;
}

int Refuse(const char* why, DWORD index, DWORD count, _AABB_BSP* nodes, DWORD* outCount, _AABB_BSP** outNodes) {
  TolvLog.WriteLog("BSP refused: %s (node %u)\r\n", why, index);
  if (nodes) FreeNodes(count, nodes);
  if (outCount) *outCount = 0;
  if (outNodes) *outNodes = nullptr;
  return 0;
}

BSP_OUTLINE* ReadOutline(const ReadFn& read) {
  WORD n = 0;
  if (!read(&n, 2)) return nullptr;
  auto outline = std::make_unique<BSP_OUTLINE>();
  std::memset(outline.get(), 0, sizeof(BSP_OUTLINE));
  outline->count = n;
  if (!read(outline->extra, sizeof outline->extra)) return nullptr;
  outline->points = new float[n ? n : 1][2];
  outline->edges = new float[n ? n : 1][2];
  outline->turns = new float[n ? n : 1];
  auto discard = [&] {
    delete[] outline->points;
    delete[] outline->edges;
    delete[] outline->turns;
    return nullptr;
  };
  if (n && !read(outline->points, DWORD(n) * 8)) return discard();
  if (!Finite(&outline->points[0][0], n * 2)) return discard();
  for (int i = 0; i < n; ++i) {
    const float* a = outline->points[i];
    const float* b = outline->points[(i + 1) % n];
    float dx = b[0] - a[0], dy = b[1] - a[1];
    float len = std::sqrt(dx * dx + dy * dy);
    // Two equal points have no direction: the edge stays zero.
    outline->edges[i][0] = len > 0 ? dx / len : 0;
    outline->edges[i][1] = len > 0 ? dy / len : 0;
  }
  for (int i = 0; i < n; ++i) {
    const float* before = outline->edges[(i + n - 1) % n];
    const float* after = outline->edges[i];
    outline->turns[i] = before[0] * after[0] + before[1] * after[1];
  }
  return outline.release();
}

void FreeOutline(BSP_OUTLINE* outline) {
  if (!outline) return;
  delete[] outline->points;
  delete[] outline->edges;
  delete[] outline->turns;
  delete outline;
}

// The fewest bytes a node takes in the chunk: value, box, type, child count
// and two child numbers.
constexpr std::size_t kMinNodeBytes = 4 + 24 + 4 + 4 + 8;

// left: how many bytes the chunk can hold at most from here, so that a count
// beyond the data is refused before the array is made.
int LoadBSP(const ReadFn& read, std::size_t left, OBJECT* owner, D3DMATRIX* world, DWORD* outCount,
            _AABB_BSP** outNodes) {
  if (outCount) *outCount = 0;
  if (outNodes) *outNodes = nullptr;
  DWORD header = 0, count = 0;
  if (!read(&header, 4)) return Refuse("no header", 0, 0, nullptr, outCount, outNodes);
  bool second = header == BSP_SECOND_FORM;
  count = header;
  if (second && !read(&count, 4)) return Refuse("no node count", 0, 0, nullptr, outCount, outNodes);
  if (count == 0) return Refuse("no nodes", 0, 0, nullptr, outCount, outNodes);
  if (count > left / kMinNodeBytes) return Refuse("node count beyond the data", 0, 0, nullptr, outCount, outNodes);

  // The nodes are read straight into the array the caller gets; its size is
  // bounded by the data above.
  auto* nodes = new _AABB_BSP[count];
  std::memset(static_cast<void*>(nodes), 0, sizeof(_AABB_BSP) * count);
  std::vector<DWORD> childNumbers;
  childNumbers.reserve(std::size_t(count) * 2);
  DWORD readCount = 0;  // nodes read so far: what a failure must free
  auto fail = [&](const char* why, DWORD index) {
    for (DWORD i = 0; i < readCount; ++i) {
      if (nodes[i].face) {
        ReleaseFace(nodes[i].face);
        delete nodes[i].face;
      }
      FreeOutline(nodes[i].outline);
    }
    delete[] nodes;
    return Refuse(why, index, 0, nullptr, outCount, outNodes);
  };
  for (DWORD i = 0; i < count; ++i) {
    _AABB_BSP& node = nodes[i];
    DWORD childCount = 0, children[2];
    float box[6];
    if (!read(&node.value, 4) || !read(box, 24) || !read(&node.rawType, 4) || !read(&childCount, 4) ||
        !read(children, 8))
      return fail("node count beyond the data", i);
    ++readCount;
    if (!Finite(box, 6)) return fail("box not finite", i);
    if (childCount > 2) return fail("more than two children", i);
    node.box = {box[0], box[1], box[2], box[3], box[4], box[5]};
    node.world = world;
    node.leafKind = BSP_LEAF_FACE;
    node.nodeKind = BSP_NODE_FILE;
    node.mask2 = 0xFFFF;
    node.owner = owner;
    node.typeBits = second ? (node.rawType & 0xFFFF) : 0xFFFF;
    node.count = childCount;
    childNumbers.push_back(childCount > 0 ? children[0] : kNoChild);
    childNumbers.push_back(childCount > 1 ? children[1] : kNoChild);
    if (childCount == 0) {
      DWORD leafType = 0;
      if (!read(&leafType, 4)) return fail("leaf beyond the data", i);
      if (leafType == 0) {
        WORD triangle = 0;
        if (!read(&triangle, 2)) return fail("leaf beyond the data", i);
        node.face = new FACE{};
        node.face->type = 0;
        node.face->triangle = triangle;
      } else if (leafType == 1) {
        float v[9];
        if (!read(v, 36)) return fail("leaf beyond the data", i);
        if (!Finite(v, 9)) return fail("vertex not finite", i);
        node.face = new FACE{};
        node.face->type = 1;
        for (int k = 0; k < 3; ++k) node.face->v[k] = new __3DCOORD{v[k * 3], v[k * 3 + 1], v[k * 3 + 2]};
        ComputeFaceGeometry(node.face);
      } else if (leafType == 2) {
        node.outline = ReadOutline(read);
        if (!node.outline) return fail("outline beyond the data", i);
        node.leafKind = BSP_LEAF_OUTLINE;
      } else {
        node.leafKind = BSP_LEAF_BOX;
      }
    }
  }

  // Links: every child number in range, no node a child twice, the root no
  // child at all; then no parent chain may go round a cycle. A node that no
  // other names as a child is kept: no walk reaches it, so it does no harm.
  std::vector<DWORD> parentOf(count, kNoChild);
  for (DWORD i = 0; i < count; ++i) {
    for (int k = 0; k < 2; ++k) {
      DWORD c = childNumbers[i * 2 + k];
      if (c == kNoChild) continue;
      if (c >= count) return fail("child number out of range", i);
      if (c == 0 || parentOf[c] != kNoChild) return fail("node is a child twice or forms a cycle", i);
      parentOf[c] = i;
    }
  }
  // Depth below the root, or below the top of a chain the root does not
  // reach (kOutside added), for the nodes whose chain is known.
  constexpr int kUnknown = -1, kOutside = 1 << 30;
  std::vector<int> depth(count, kUnknown);
  depth[0] = 0;
  for (DWORD i = 1; i < count; ++i) {
    // Walk up until a node of known depth or the top of a chain; a walk
    // longer than the node count has gone round a cycle.
    DWORD at = i, steps = 0;
    while (at != kNoChild && depth[at] == kUnknown && steps <= count) {
      at = parentOf[at];
      ++steps;
    }
    if (at != kNoChild && depth[at] == kUnknown) return fail("nodes form a cycle", i);
    int d = at == kNoChild ? kOutside + int(steps) - 1 : depth[at] + int(steps);
    if (d < kOutside && d >= BSP_WALK_STACK - 2) return fail("tree deeper than the walks hold", i);
    for (DWORD j = i; j != kNoChild && depth[j] == kUnknown; j = parentOf[j]) depth[j] = d--;
  }

  for (DWORD i = 0; i < count; ++i) {
    _AABB_BSP& n = nodes[i];
    n.capacity = n.count > 2 ? n.count : 2;
    n.children = new _AABB_BSP*[n.capacity]();
    n.parent = i == 0 ? nullptr : (parentOf[i] == kNoChild ? nullptr : &nodes[parentOf[i]]);
    for (DWORD k = 0; k < n.count; ++k) {
      DWORD c = childNumbers[i * 2 + k];
      n.children[k] = c == kNoChild ? nullptr : &nodes[c];
    }
  }
  if (owner && !ResolveBSPFaces(owner, count, nodes)) {
    FreeNodes(count, nodes);
    return Refuse("triangle number beyond the object's polygons", 0, 0, nullptr, outCount, outNodes);
  }
  if (outCount) *outCount = count;
  if (outNodes) *outNodes = nodes;
  return 1;
}

}  // namespace

int LoadAABBBSP(FileService* file, OBJECT* owner, D3DMATRIX* world, DWORD* count, _AABB_BSP** nodes, int) {
  ReadFn read = [file](void* dst, DWORD n) {
    DWORD got = 0;
    file->ReadFile(dst, n, &got);
    return got == n;
  };
  DWORD size = file->GetSize(), at = file->GetPosition();
  return LoadBSP(read, at < size ? size - at : 0, owner, world, count, nodes);
}

int LoadAABBBSPFromMemory(const void* data, std::size_t size, OBJECT* owner, D3DMATRIX* world, DWORD* count,
                          _AABB_BSP** nodes) {
  const auto* bytes = static_cast<const BYTE*>(data);
  std::size_t at = 0;
  ReadFn read = [&](void* dst, DWORD n) {
    if (size - at < n) return false;
    std::memcpy(dst, bytes + at, n);
    at += n;
    return true;
  };
  return LoadBSP(read, size, owner, world, count, nodes);
}

void ReleaseFace(FACE* face) {
  if (!face || face->type != 1) return;
  for (auto*& v : face->v) {
    delete v;
    v = nullptr;
  }
}

void ReleaseBSP(DWORD count, _AABB_BSP* nodes) {
  if (!nodes) return;
  for (DWORD i = 0; i < count; ++i) {
    _AABB_BSP& n = nodes[i];
    if (n.face) {
      ReleaseFace(n.face);
      delete n.face;
      n.face = nullptr;
    }
    // Outlines are owned by their leaf as well.
    FreeOutline(n.outline);
    n.outline = nullptr;
    delete[] n.children;
    n.children = nullptr;
    n.count = n.capacity = 0;
  }
}

void ComputeFaceGeometry(FACE* f) {
  const __3DCOORD& a = *f->v[0];
  const __3DCOORD& b = *f->v[1];
  const __3DCOORD& c = *f->v[2];
  f->e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
  f->e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
  f->normal = {f->e1.y * f->e2.z - f->e1.z * f->e2.y, f->e1.z * f->e2.x - f->e1.x * f->e2.z,
               f->e1.x * f->e2.y - f->e1.y * f->e2.x};
  float len = std::sqrt(f->normal.x * f->normal.x + f->normal.y * f->normal.y + f->normal.z * f->normal.z);
  // A triangle without area has no plane; a zero normal keeps every plane
  // test of it false instead of dividing by zero.
  float inv = len > 0 ? 1.0f / len : 0.0f;
  f->nx = f->normal.x * inv;
  f->ny = f->normal.y * inv;
  f->nz = f->normal.z * inv;
  f->d = f->nx * a.x + f->ny * a.y + f->nz * a.z;
  f->cx = (a.x + b.x + c.x) * 0.33333334f;
  f->cy = (a.y + b.y + c.y) * 0.33333334f;
  f->cz = (a.z + b.z + c.z) * 0.33333334f;
}

void DeleteBSPNodes(_AABB_BSP* nodes) { delete[] nodes; }

_BOUNDBOX GetBSPRootBox(const _AABB_BSP* root) { return root ? root->box : _BOUNDBOX{}; }
