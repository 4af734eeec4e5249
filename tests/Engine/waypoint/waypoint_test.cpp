#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/container/list.h"
#include "Engine/file/chunk.h"
#include "Engine/waypoint/pdummygraph.h"
#include "tests/Engine/file/filetestutil.h"

namespace {

// A ground graph built in memory; released with the scene.
class Graph : public ::testing::Test {
 protected:
  void SetUp() override { InitPDummyGraph(); }
  void TearDown() override {
    ReleasePDummyGraph();
    for (auto* n = GroundPointDummyList.GetHead(); n; n = n->next) {
      ReleasePointDummy(n->value);
      delete n->value;
    }
    GroundPointDummyList.RemoveAll();
    SetRootPDummy(nullptr);
  }
  POINT_DUMMY* Dummy(const char* name, DWORD id, float y = 0) {
    auto* d = new POINT_DUMMY{};
    d->flags = 1;
    d->id = id;
    d->name = new char[std::strlen(name) + 1];
    std::strcpy(d->name, name);
    d->linkCapacity = 4;
    d->links = new PDUMMY_LINK*[4]();
    d->position = {0, y, 0};
    GroundPointDummyList.AddTail(d);
    if (!GetRootPDummy()) SetRootPDummy(d);
    return d;
  }
  PDUMMY_LINK* Link(POINT_DUMMY* a, POINT_DUMMY* b, float cost) {
    auto* l = new PDUMMY_LINK{};
    std::snprintf(l->name, sizeof l->name, "%s-%s", a->name, b->name);
    l->from = a, l->to = b, l->cost = cost;
    EXPECT_EQ(AddPDummyLink(l), 1);
    return l;
  }
};

}  // namespace

TEST_F(Graph, CheapestPathAndTies) {
  POINT_DUMMY* a = Dummy("A", 1);
  POINT_DUMMY* b = Dummy("B", 2);
  POINT_DUMMY* c = Dummy("C", 3);
  POINT_DUMMY* d = Dummy("D", 4);
  POINT_DUMMY* lone = Dummy("Lone", 5);
  PDUMMY_LINK* ab = Link(a, b, 1);
  PDUMMY_LINK* bc = Link(b, c, 1);
  Link(a, c, 3);
  PDUMMY_PATH* p = FindShortestPath(a, c);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->cost, 2);
  ASSERT_EQ(p->count, 2);
  EXPECT_EQ(p->links[0], ab);
  EXPECT_EQ(p->links[1], bc);
  ReleasePDummyPathObj(p);

  // A second route of the same cost through D: A->D was inserted after A->B,
  // so D is expanded first, but B->C enters the open list last and wins.
  Link(a, d, 1);
  Link(d, c, 1);
  p = FindShortestPath(a, c);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->cost, 2);
  EXPECT_EQ(p->links[1], bc);
  ReleasePDummyPathObj(p);

  // The same dummy: an empty path that still takes a record.
  p = FindShortestPath(b, b);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 0);
  EXPECT_FLOAT_EQ(p->cost, 0);
  ReleasePDummyPathObj(p);

  // No path: null, and the record went back (all 64 can still be taken).
  EXPECT_EQ(FindShortestPath(a, lone), nullptr);
  EXPECT_EQ(FindShortestPath(c, a), nullptr);
  std::vector<PDUMMY_PATH*> held;
  for (int i = 0; i < PDUMMY_PATH_POOL; ++i) held.push_back(FindShortestPath(a, b));
  for (PDUMMY_PATH* h : held) EXPECT_NE(h, nullptr);
  EXPECT_EQ(FindShortestPath(a, b), nullptr);
  for (PDUMMY_PATH* h : held) ReleasePDummyPathObj(h);
  ReleasePDummyPathObj(held[0]);  // twice: ignored
  held.clear();
  for (int i = 0; i < PDUMMY_PATH_POOL; ++i) held.push_back(NewPDummyPathObj());
  EXPECT_EQ(NewPDummyPathObj(), nullptr);
  for (PDUMMY_PATH* h : held) ReleasePDummyPathObj(h);
}

TEST_F(Graph, WalksLinksAndNames) {
  POINT_DUMMY* root = Dummy("Root", 1);
  POINT_DUMMY* b = Dummy("B", 2);
  POINT_DUMMY* c = Dummy("C", 3);
  Link(root, b, 1);
  Link(b, c, 1);
  Link(c, root, 1);
  static std::vector<POINT_DUMMY*> seen;
  static int answer;
  auto record = [](POINT_DUMMY* d, unsigned long) {
    seen.push_back(d);
    return answer;
  };
  answer = 1;
  seen.clear();
  TraversePDummyGraph(nullptr, record, 0);
  EXPECT_EQ(seen, (std::vector<POINT_DUMMY*>{root, b, c}));
  answer = 2;
  seen.clear();
  TraversePDummyGraph(nullptr, record, 0);
  EXPECT_EQ(seen, (std::vector<POINT_DUMMY*>{root}));
  answer = 0;
  seen.clear();
  TraversePDummyGraph(b, record, 0);
  EXPECT_EQ(seen.size(), 1u);

  EXPECT_EQ(FindPointDummyByName(nullptr, "root"), root);
  EXPECT_EQ(FindPointDummyByName(nullptr, "nothing"), nullptr);
  EXPECT_EQ(FindPointDummyByID(3), c);
  EXPECT_EQ(FindPointDummyByID(9), nullptr);

  // Removing a link keeps the others in order; a dummy's links grow by doubling.
  PDUMMY_LINK* extra[5];
  for (auto*& l : extra) l = Link(root, c, 2);
  EXPECT_EQ(root->linkCount, 6);
  EXPECT_EQ(root->linkCapacity, 8);
  RemovePDummyLink(extra[0]);
  EXPECT_EQ(root->linkCount, 5);
  EXPECT_EQ(root->links[1], extra[1]);
}

namespace {
class GroundChunks : public filetest::DataArchive {};

std::string DummyChunk(const char* name, std::uint32_t type, std::uint32_t id, float y, std::size_t cut = 1000) {
  std::string s(name, std::strlen(name) + 1);
  auto f = [&](float v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  f(1), f(y), f(2);
  f(0), f(0), f(0);
  filetest::Put32(s, type);
  if (type == 1) filetest::Put32(s, id), filetest::Put32(s, 7);
  for (float v : {0.f, 1.f, 0.f, 1.f, 0.f, 1.f}) f(v);
  return filetest::Chunk(0x1002, s.substr(0, cut));
}

std::string LinkChunk(const char* name, std::uint32_t from, std::uint32_t to, float cost) {
  std::string s(name, std::strlen(name) + 1);
  filetest::Put32(s, from);
  filetest::Put32(s, to);
  s.append(reinterpret_cast<const char*>(&cost), 4);
  return filetest::Chunk(0x1007, s);
}
}  // namespace

TEST_F(GroundChunks, DummiesAndLinksReadFromChunks) {
  Put("ground.gnd", DummyChunk("start point 1", 0, 0, 5) + DummyChunk("wp", 1, 10, 1) + DummyChunk("ROOT", 1, 11, 2) +
                        DummyChunk("cut", 1, 12, 0, 30) + LinkChunk("l1", 10, 11, 2.5f) +
                        LinkChunk("dangling", 11, 99, 1));
  InitPDummyGraph();
  CChunk root("ground.gnd", 0);
  ASSERT_EQ(root.IsValid(), 0);
  std::vector<POINT_DUMMY*> loaded;
  while (CChunk* c = root.FindChunk(0x1002)) {
    auto* d = new POINT_DUMMY;
    if (c->IsChunkValid() && LoadPointDummy(c, d)) {
      loaded.push_back(d);
      GroundPointDummyList.AddTail(d);
    } else {
      delete d;
    }
    delete c;
  }
  ASSERT_EQ(loaded.size(), 3u);  // the cut record is refused
  EXPECT_STREQ(loaded[0]->name, "start point 1");
  EXPECT_EQ(loaded[0]->id, 0u);
  EXPECT_EQ(loaded[1]->id, 10u);
  EXPECT_EQ(loaded[1]->value, 7u);
  EXPECT_FLOAT_EQ(loaded[1]->position.y, 1);
  EXPECT_EQ(loaded[1]->linkCapacity, 4);
  EXPECT_EQ(GetRootPDummy(), loaded[2]);  // named root, whatever came first
  std::vector<PDUMMY_LINK*> links;
  while (CChunk* c = root.FindChunk(0x1007)) {
    auto* l = new PDUMMY_LINK;
    ASSERT_EQ(LoadPDummyLink(c, l), 1);
    delete c;
    if (!AddPDummyLink(l)) links.push_back(l);  // kept by the graph otherwise
  }
  EXPECT_EQ(loaded[1]->linkCount, 1);
  EXPECT_EQ(loaded[1]->links[0]->to, loaded[2]);
  EXPECT_FLOAT_EQ(loaded[1]->links[0]->cost, 2.5f);
  EXPECT_EQ(loaded[2]->linkCount, 1);
  EXPECT_EQ(loaded[2]->links[0]->to, nullptr);  // unknown id
  PDUMMY_PATH* p = FindShortestPath(loaded[1], loaded[2]);
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->cost, 2.5f);
  ReleasePDummyPathObj(p);
  ReleasePDummyGraph();
  for (PDUMMY_LINK* l : links) delete l;
  for (POINT_DUMMY* d : loaded) {
    ReleasePointDummy(d);
    delete d;
  }
  GroundPointDummyList.RemoveAll();
  SetRootPDummy(nullptr);
}

#include "Engine/collision/collision.h"
#include "tests/Engine/collision/bsp_fixture.h"

TEST_F(Graph, DummiesOfTheGroundLeaves) {
  // Two floors: a low one around x = 5 and a high one (y = 2) around x = 25,
  // and a third leaf no waypoint stands on.
  LoadedBsp tree(TreeOf({Tri({0, 0, 0, 0, 0, 10, 10, 0, 10}), Tri({20, 2, 0, 20, 2, 10, 30, 2, 10}),
                         Tri({40, 0, 0, 40, 0, 10, 50, 0, 10})}));
  ASSERT_EQ(tree.ok, 1);
  pGroundBSP = tree.nodes;
  POINT_DUMMY* low = Dummy("root", 1, 1);
  low->position = {3, 1, 7};
  POINT_DUMMY* high = Dummy("high", 2, 3);
  high->position = {23, 3, 7};
  POINT_DUMMY* unlinked = Dummy("unlinked", 3, 1);
  unlinked->position = {43, 1, 7};
  Link(low, high, 1);
  InitPDummyBSP();
  __3DCOORD overLow = {2, 5, 8}, overHigh = {21, 2.5f, 9}, overThird = {41, 1, 9}, overNothing = {15, 5, 5};
  EXPECT_EQ(FindVisiblePDummy(&overLow), low);
  EXPECT_EQ(FindVisiblePDummy(&overHigh), high);
  // No waypoint above it: that leaf gets the lowest dummy of its sibling's
  // subtree (the high floor shares a parent with it).
  EXPECT_EQ(FindVisiblePDummy(&overThird), high);
  EXPECT_EQ(FindVisiblePDummy(&overNothing), nullptr);
  EXPECT_EQ(tree.nodes[0].pointDummy, low);
  pGroundBSP = nullptr;
}

TEST_F(Graph, AWaypointOverTheSharedEdgeOfTwoFloorTriangles) {
  // A square floor cut along the diagonal x + z = 4, the waypoint standing
  // right over it: both triangles' leaves hold it, and so does a point over
  // the edge itself.
  LoadedBsp tree(TreeOf({Tri({0, 0, 0, 0, 0, 4, 4, 0, 0}), Tri({4, 0, 4, 4, 0, 0, 0, 0, 4})}));
  ASSERT_EQ(tree.ok, 1);
  pGroundBSP = tree.nodes;
  POINT_DUMMY* onEdge = Dummy("root", 1, 1);
  onEdge->position = {2, 1, 2};
  InitPDummyBSP();
  __3DCOORD overFirst = {1, 3, 1}, overSecond = {3, 3, 3}, overEdge = {1, 3, 3};
  EXPECT_EQ(FindVisiblePDummy(&overFirst), onEdge);
  EXPECT_EQ(FindVisiblePDummy(&overSecond), onEdge);
  EXPECT_EQ(FindVisiblePDummy(&overEdge), onEdge);
  pGroundBSP = nullptr;
}
