// Faces that name a triangle of their object's polygons, and the object's
// handlers that a swept move touches.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/collision/sweep.h"
#include "Engine/object/object.h"
#include "tests/Engine/collision/bsp_fixture.h"
#include "Engine/handler/eventhandler.h"

namespace {

// A wall object: two polygons, the second holding the triangles of the
// plane x = 2 (facing -x) as triangles 1 and 2 of the object.
struct WallObject {
  OBJECT obj;
  WallObject() {
    ClearObject(&obj);
    obj.polygonCount = 2;
    obj.polygons = new POLYGON[2]();
    const float first[3][3] = {{0, -5, 0}, {0, -5, 1}, {1, -5, 0}};
    const float wall[4][3] = {{2, -10, -10}, {2, -10, 10}, {2, 10, 10}, {2, 10, -10}};
    // Triangles are numbered across the polygons in order: three indices here make triangle 0, and
    // the six of the next polygon make triangles 1 and 2.
    Fill(obj.polygons[0], &first[0][0], 3, {0, 1, 2});
    Fill(obj.polygons[1], &wall[0][0], 4, {0, 1, 2, 0, 2, 3});
  }
  static void Fill(POLYGON& p, const float* v, int n, std::vector<WORD> idx) {
    MakeVertexArray(0x1, &p.vertices, n, 0, 1, 0);
    LockVertexArray(&p.vertices);
    // Copies the three position floats to the start of the vertex; this has to happen between lock
    // and unlock.
    for (int i = 0; i < n; ++i) std::memcpy(VERTEX_ACCESS(&p.vertices, i), v + i * 3, 12);
    UnlockVertexArray(&p.vertices);
    p.indexCount = WORD(idx.size());
    p.indices = new WORD[idx.size()];
    std::copy(idx.begin(), idx.end(), p.indices);
  }
  ~WallObject() { ReleaseObject(&obj); }
};

// Two leaves of type 0, whose payload is a 16-bit triangle number instead of vertices. The header
// is a plain count, so the nodes get type bits 0xFFFF and pass the masks used below despite the 0
// in their records.
BspBytes TwoFaceTree(std::uint16_t a, std::uint16_t b) {
  BspBytes w;
  w.U32(3);
  w.Inner({2, 2, -10, 10, -10, 10}, 0, 1, 2);
  for (std::uint16_t t : {a, b}) {
    w.LeafHead({2, 2, -10, 10, -10, 10}, 0, 0);
    w.U16(t);
  }
  return w;
}

// Records the calls it gets and gives a fixed answer: 1 lets the sweep carry on with its own
// response, 0 ends the move.
class Toucher : public CObjectHandler {
 public:
  Toucher(OBJECT* o, int answer) : CObjectHandler(o, 99, 0), m_answer(answer) { m_bCollide = 1; }
  DWORD Handler() override { return 1; }
  int Collide(int kind, void* what, FACE* face) override {
    calls.push_back({kind, what, face});
    return m_answer;
  }
  struct Call {
    int kind;
    void* what;
    FACE* face;
  };
  std::vector<Call> calls;
  int m_answer;
};

}  // namespace

TEST(ObjectFaces, ResolvedAgainstTheOwnersPolygons) {
  WallObject wall;
  BspBytes bytes = TwoFaceTree(1, 2);
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  ASSERT_EQ(LoadAABBBSPFromMemory(bytes.b.data(), bytes.b.size(), &wall.obj, nullptr, &count, &nodes), 1);
  FACE* f = nodes[1].face;
  ASSERT_NE(f->v[0], nullptr);
  EXPECT_FLOAT_EQ(f->v[2]->y, 10.0f);  // polygon 1's vertex 2
  // The edges (0,0,20) and (0,20,20) have the cross product (-400,0,0), which normalises to -x.
  EXPECT_FLOAT_EQ(f->nx, -1.0f);
  EXPECT_EQ(f->material, &wall.obj.polygons[1].material);
  EXPECT_EQ(nodes[2].faceOwner, &wall.obj);
  __3DCOORD from = {0, 0, 0}, dir = {1, 0, 0};
  float t;
  EXPECT_NE(GetCollideLineAABBBSP(nodes, &from, &dir, 10, &t, nullptr, 0xFFFF), nullptr);
  EXPECT_FLOAT_EQ(t, 2.0f);

  // Triangle 3 would lie beyond the object's polygons: the tree is refused.
  BspBytes beyond = TwoFaceTree(1, 3);
  // The next load reuses count and nodes, so the first tree must be released before they are
  // overwritten.
  ReleaseBSP(count, nodes);
  DeleteBSPNodes(nodes);
  EXPECT_EQ(LoadAABBBSPFromMemory(beyond.b.data(), beyond.b.size(), &wall.obj, nullptr, &count, &nodes), 0);
  EXPECT_EQ(nodes, nullptr);
}

TEST(ObjectFaces, SweptMoveCallsTheHandlers) {
  WallObject wall;
  BspBytes bytes = TwoFaceTree(1, 2);
  DWORD count = 0;
  _AABB_BSP* nodes = nullptr;
  ASSERT_EQ(LoadAABBBSPFromMemory(bytes.b.data(), bytes.b.size(), &wall.obj, nullptr, &count, &nodes), 1);
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    auto* h = new Toucher(&wall.obj, answer);
    wall.obj.handlers.AddTail(h);
    SCollisionParam cp;
    cp.root = nodes;
    // The handler receives this mask as its kind argument, not cp.kind, which is 0.
    cp.mask = 0x105;
    int who = 77;
    cp.user = &who;
    cp.box = {0, 1, 0, 1, 0, 1};
    cp.velocity = {3, 0, 0};
    cp.kind = 0;
    ASSERT_EQ(DetectCollision(&cp), 1);
    ASSERT_FALSE(h->calls.empty());
    EXPECT_EQ(h->calls[0].kind, 0x105);
    EXPECT_EQ(h->calls[0].what, &who);
    // The box spans the diagonal y = z that the two triangles share, so either may be reported
    // first.
    EXPECT_TRUE(h->calls[0].face == nodes[1].face || h->calls[0].face == nodes[2].face);
    if (answer == 1) {
      // Unhindered, the front would go from x = 1 to 4; the wall at x = 2 stops it at or just
      // short of the plane.
      EXPECT_LE(cp.result.maxx, 2.0f);
      EXPECT_GT(cp.result.maxx, 1.9f);
    } else {
      // The handler ended the move where it was.
      EXPECT_FLOAT_EQ(cp.result.maxx, 1.0f);
    }
    // Unlinked before deletion, or the object's list would keep a dangling pointer into the next
    // pass.
    wall.obj.handlers.Remove(h);
    delete h;
  }
  // The faces point into the wall's polygons, so the tree is released while wall still exists.
  ReleaseBSP(count, nodes);
  DeleteBSPNodes(nodes);
}
