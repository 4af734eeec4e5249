// Path following: walking straight to a destination in sight, arrival, and
// a route over the waypoint graph when a pillar of the Foundry hides the
// destination (from the route's start, too).
#include "Engine/collision/collision.h"
#include "Engine/waypoint/pdummygraph.h"
#include "event/ai/pathfollower.h"
#include "tests/event/ai/aitest.h"
#include "tests/game/world/worldfixture.h"

namespace {

using aitest::AITest;
using aitest::Console;
using aitest::ConsoleText;

// A target that stands where the test puts it and records where it is sent.
class CProbe : public CEventTarget {
 public:
  CProbe(float x, float y, float z, POINT_DUMMY* near = nullptr) : m_Pos{x, y, z}, m_pNear(near) {}
  const char* GetName() override { return "probe"; }
  void MoveTo(float x, float y, float z) override { m_Goals.push_back({x, y, z}); }
  void GetPosition(float* x, float* y, float* z) override {
    *x = m_Pos.x;
    *y = m_Pos.y;
    *z = m_Pos.z;
  }
  void SetDirection(float, float, float) override {}
  void GetDirection(float*, float*, float*) override {}
  void* GetTargetObject() override { return nullptr; }
  bool IsValid() override { return m_bValid; }
  POINT_DUMMY* FindNearPointDummy() override { return m_pNear; }

  __3DCOORD m_Pos;
  POINT_DUMMY* m_pNear;
  bool m_bValid = true;
  std::vector<__3DCOORD> m_Goals;
};

bool Same(const __3DCOORD& a, const __3DCOORD& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(AITest, ADestinationInSightIsApproachedUntilStrictlyCloserThanFive) {
  CProbe mover(0, 0, 0), destination(0, 0, -5.0f);
  CEventPathFollower follower;
  follower.Init(&mover, &destination, 0.0f);
  EXPECT_FALSE(follower.Update()) << "not attached to the mover";
  SetPathFollower(&mover, &follower);
  EXPECT_TRUE(follower.Update()) << "exactly 5 away is not there yet";
  ASSERT_EQ(mover.m_Goals.size(), 1u);
  EXPECT_TRUE(Same(mover.m_Goals[0], destination.m_Pos));
  destination.m_Pos.z = -4.99f;
  EXPECT_FALSE(follower.Update()) << "arrived";
  destination.m_bValid = false;
  destination.m_Pos.z = -40.0f;
  EXPECT_FALSE(follower.Update()) << "the destination is gone";
  EXPECT_TRUE(Console().empty()) << "no planning in plain view\n" << ConsoleText();
  // Another move takes the mover over: this one stops.
  destination.m_bValid = true;
  CEventPathFollower other;
  SetPathFollower(&mover, &other);
  EXPECT_FALSE(follower.Update());
  SetPathFollower(&mover, nullptr);
}

// The one-link route A -> B past a pillar of the Foundry (x 14..16, z
// 29..31), with a mover whose near waypoint is A, a destination whose near
// waypoint is B, and the follower attached to the mover.
struct COneLinkRoute {
  COneLinkRoute(__3DCOORD from, __3DCOORD to)
      : mover(from.x, from.y, from.z, &points.a), destination(to.x, to.y, to.z, &points.b) {}
  ~COneLinkRoute() {
    SetPathFollower(&mover, nullptr);
    follower.Reset();
    if (!made) return;
    ReleasePDummyGraph();
    delete[] points.a.links;
  }
  bool Make() {
    made = ground.Ok() && points.Make();
    if (!made) return false;
    follower.Init(&mover, &destination, 0.0f);
    SetPathFollower(&mover, &follower);
    return true;
  }
  bool DestinationSeenFrom(__3DCOORD p) { return IsVisiblePosition(&p, &destination.m_Pos); }

  worldtest::ArenaGround ground;
  aitest::PillarWaypoints points;
  CProbe mover, destination;
  CEventPathFollower follower;
  bool made = false;
};

TEST_F(AITest, AOneLinkRouteVisitsOnlyItsStartThenTheDestination) {
  COneLinkRoute route({15, 1.5f, 24}, {15, 1.5f, 36});
  ASSERT_TRUE(route.Make());
  ASSERT_FALSE(route.DestinationSeenFrom(route.mover.m_Pos));
  const __3DCOORD a = route.points.a.position;
  EXPECT_TRUE(route.follower.Update());
  EXPECT_EQ(Console(), (std::vector<std::string>{"find shortest path from A to B...", " Success", "path : A  -> B"}));
  ASSERT_EQ(route.mover.m_Goals.size(), 1u);
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), a)) << "the start of the only link";
  // At A: the route is done (B is not a goal of its own); this update still
  // steers to A, the next one straight to the destination, in sight from A.
  route.mover.m_Pos = {9.5f, 1.5f, 24};
  ASSERT_TRUE(route.DestinationSeenFrom(route.mover.m_Pos));
  EXPECT_TRUE(route.follower.Update());
  EXPECT_EQ(route.follower.GetPath(), nullptr);
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), a));
  EXPECT_TRUE(route.follower.Update());
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), route.destination.m_Pos));
  EXPECT_EQ(Console().size(), 3u) << ConsoleText();
}

TEST_F(AITest, AOneLinkRouteWhoseStartDoesNotSeeTheDestinationGoesOnToItsEnd) {
  // Near A the pillar hides the destination: released at A, the route would
  // be planned again from A at every update and the mover would stay there.
  COneLinkRoute route({10, 1.5f, 25}, {20, 1.5f, 35});
  ASSERT_TRUE(route.Make());
  ASSERT_FALSE(route.DestinationSeenFrom(route.mover.m_Pos));
  EXPECT_TRUE(route.follower.Update());
  EXPECT_EQ(Console(), (std::vector<std::string>{"find shortest path from A to B...", " Success", "path : A  -> B",
                                                 "next mid-goal is 'B'"}));
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), route.points.a.position)) << "this update still steers to A";
  EXPECT_TRUE(route.follower.Update());
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), route.points.b.position)) << "the link's end, with no new plan";
  // At B the route is done; the destination is in sight from there.
  route.mover.m_Pos = {9, 1.5f, 35};
  EXPECT_TRUE(route.follower.Update());
  EXPECT_EQ(route.follower.GetPath(), nullptr);
  EXPECT_TRUE(route.follower.Update());
  EXPECT_TRUE(Same(route.mover.m_Goals.back(), route.destination.m_Pos));
  EXPECT_EQ(Console().size(), 4u) << ConsoleText();
}

}  // namespace
