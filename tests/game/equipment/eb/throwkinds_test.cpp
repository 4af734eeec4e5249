// Each bomb, barricade, mine, web and repair-station item mounted on one
// robot of the generated data set and used against a second robot three
// units away in the generated arena: what it does to that robot, its stock
// and HUD text, and what it leaves in the ground's BSP.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/collision/collision.h"
#include "Engine/object/object.h"
#include "game/effect/toss.h"
#include "game/equipment/barricade.h"
#include "game/equipment/mine.h"
#include "game/equipment/repairstation.h"
#include "game/equipment/timebomb.h"
#include "game/equipment/web.h"
#include "game/input/input.h"
#include "game/world/optionflag.h"
#include "tests/game/equipment/eb/ebscene.h"

using ebtest::HoldsLeaf;
using ebtest::Params;

namespace {

struct ThrowKinds : ebtest::Scene {};

std::unique_ptr<COPT_ParamList> BombParams(int capacity, int load) {
  return Params({capacity, load, 40, 8.0, 10, 5, 0, 76, 2.0, 80, 50, "timebomb.pak", "bombpole", 0, 0, 0, 0});
}

std::unique_ptr<COPT_ParamList> MineParams(int lifetime) {
  return Params({2, 1, 30, 6.0, 3, lifetime, 0, 0, 0, 0.0, 0, 0, "mine.pak", "minepole", 0, 0, 0});
}

std::unique_ptr<COPT_ParamList> BarricadeParams(int lifetime) {
  return Params({2, 1, lifetime, 5, "barricade.pak", "barricadepole", 7, 0, 0, 0, 0});
}

std::unique_ptr<COPT_ParamList> WebParams() {
  return Params({2, 3000, 500, 220, 1.0, "web.pak", "webpole", 0, 0, 0});
}

std::unique_ptr<COPT_ParamList> RepairParams() {
  return Params({2, 200, 0.0, 25.0, 10.0, 1000, 6.0, "repairpole", "repairstation.pak", 93, "repairhit.pak", 0, 0,
                 0, 0, 0});
}

__3DCOORD Centre(const _BOUNDBOX& b) {
  return {(b.minx + b.maxx) * 0.5f, (b.miny + b.maxy) * 0.5f, (b.minz + b.maxz) * 0.5f};
}

}  // namespace

TEST_F(ThrowKinds, TimeBombFuseIsSetByHoldingAndItsBlastHurtsBothRobots) {
  auto bomb = std::make_unique<COPT_TimeBomb>(&a->weapon);
  ASSERT_EQ(bomb->LoadParam(BombParams(3, 2).get(), 1), 1);
  EXPECT_STREQ(bomb->m_Hud.szText, "2/1");
  EXPECT_EQ(bomb->GetMaxCount(), 3);

  std::vector<int> presses;
  dwPreviousFrameKey = 0;
  dwCurrentFrameKey = bomb->GetFireKey();
  for (int i = 0; i < 12; ++i) {
    bomb->InputHandler();
    presses.push_back(bomb->Presses());
    Frame({bomb.get()});
  }
  EXPECT_EQ(presses, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3}));
  EXPECT_EQ(bomb->m_Hud.dwIconColor, OPT_COLOR_ACTIVE);
  dwCurrentFrameKey = 0;
  bomb->InputHandler();
  ASSERT_EQ(bomb->Bombs().size(), 1u);
  EXPECT_EQ(bomb->Bombs()[0]->fuse, 59);
  EXPECT_STREQ(bomb->m_Hud.szText, "1/1");

  const int armorA = a->c()->armor + a->c()->shield, armorB = b->c()->armor + b->c()->shield;
  const float restB = b->c()->position.y;
  float highestB = restB;
  ASSERT_TRUE(FramesUntil({bomb.get()}, 300,
                          [&] { return !bomb->Bombs().empty() && bomb->Bombs()[0]->state == COPT_TimeBomb::ARMED; }))
      << "the bomb lands on the floor and its fuse runs";
  ASSERT_TRUE(FramesUntil({bomb.get()}, 100, [&] { return bomb->Bombs().empty(); }));
  ASSERT_TRUE(FramesUntil({bomb.get()}, 30, [&] {
    highestB = std::max(highestB, b->c()->position.y);
    return highestB > restB + 0.5f;
  })) << "knocked up and away";
  EXPECT_LT(b->c()->armor + b->c()->shield, armorB);
  EXPECT_LT(a->c()->armor + a->c()->shield, armorA) << "the owner is not spared";
  EXPECT_STREQ(bomb->m_Hud.szText, "2/0");
}

TEST_F(ThrowKinds, TimeBombResetForgetsBombsStillOut) {
  auto bomb = std::make_unique<COPT_TimeBomb>(&a->weapon);
  ASSERT_EQ(bomb->LoadParam(BombParams(3, 2).get(), 0), 1);
  Frame({});  // the pole takes its place on the robot
  ASSERT_EQ(bomb->DropBomb(1), 1);
  EXPECT_EQ(bomb->Reset(), 1);
  EXPECT_STREQ(bomb->m_Hud.szText, "2/1");
  ASSERT_TRUE(FramesUntil({bomb.get()}, 400, [&] { return bomb->Bombs().empty(); }));
  EXPECT_EQ(bomb->Stock().Live(), 0);
  EXPECT_STREQ(bomb->m_Hud.szText, "2/1") << "the old bomb's end hands out nothing";
}

// The network follows a dropped time bomb: its position while it falls
// (where another machine's copy can be moved), and an end from outside
// makes a ticking bomb explode in its next frame, long before its fuse.
TEST_F(ThrowKinds, ATimeBombTheNetworkEndsExplodesBeforeItsFuse) {
  auto bomb = std::make_unique<COPT_TimeBomb>(&a->weapon);
  ASSERT_EQ(bomb->LoadParam(BombParams(3, 2).get(), 1), 1);
  Frame({});
  EXPECT_EQ(bomb->GetShot(0), nullptr);
  ASSERT_EQ(bomb->DropBomb(100), 1);  // a fuse of 350 frames
  void* shot = bomb->GetShot(0);
  ASSERT_EQ(shot, bomb->Bombs()[0].get());
  EXPECT_EQ(bomb->GetShot(1), nullptr);
  SShotState state = {};
  ASSERT_TRUE(bomb->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  EXPECT_EQ(state.position.y, bomb->Bombs()[0]->path->Position().y);
  __3DCOORD moved = state.position;
  moved.x += 0.5f;
  bomb->PlaceShot(shot, &moved, nullptr);
  EXPECT_EQ(bomb->Bombs()[0]->path->Position().x, moved.x);
  ASSERT_TRUE(FramesUntil({bomb.get()}, 300, [&] { return bomb->Bombs()[0]->state == COPT_TimeBomb::ARMED; }));
  const __3DCOORD landed = bomb->Bombs()[0]->path->Position();
  bomb->PlaceShot(shot, &moved, nullptr);
  EXPECT_EQ(bomb->Bombs()[0]->path->Position().x, landed.x) << "a landed bomb stays where it is";
  const int armor = a->c()->armor + a->c()->shield;
  bomb->EndShot(shot, nullptr);
  ASSERT_TRUE(bomb->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  ASSERT_TRUE(FramesUntil({bomb.get()}, 5, [&] { return bomb->Bombs().empty(); }));
  EXPECT_LT(a->c()->armor + a->c()->shield, armor) << "its blast went off";
  EXPECT_FALSE(bomb->GetShotState(shot, &state));
  EXPECT_EQ(bomb->Stock().Live(), 0);
}

TEST_F(ThrowKinds, MineWaitsForAnEnemyAndIgnoresTeamMates) {
  struct Case {
    int team;      // robot b's team (robot a's is 1)
    int lifetime;  // frames
    int within;    // frames after landing by which it must have gone off
    int notBefore;
  } cases[] = {{2, 10000, 20, 0}, {1, 60, 80, 30}};
  for (const Case& c : cases) {
    b->c()->team = c.team;
    auto mine = std::make_unique<COPT_Mine>(&a->weapon);
    ASSERT_EQ(mine->LoadParam(MineParams(c.lifetime).get(), 1), 1);
    // The pole takes its place on the robot, which must stand again after
    // the last blast.
    Frame({});
    ASSERT_TRUE(FramesUntil({}, 120, [&] { return mine->IsReady(0) == 1; }));
    EXPECT_STREQ(mine->m_Hud.szText, "1/1");
    ASSERT_EQ(mine->DropMine(), 1);
    EXPECT_EQ(mine->QueryFire(0), 0) << "the load of one is out";
    ASSERT_TRUE(FramesUntil({mine.get()}, 300,
                            [&] { return !mine->Mines().empty() && mine->Mines()[0]->state == COPT_Mine::ARMED; }));
    EXPECT_TRUE(HoldsLeaf(mine->Mines()[0]->node, &mine->Mines()[0]->leaf));
    const int armor = a->c()->armor + a->c()->shield;
    int frames = 0;
    while (!mine->Mines().empty() && frames < 400) {
      Frame({mine.get()});
      ++frames;
    }
    EXPECT_TRUE(mine->Mines().empty()) << "team " << c.team;
    EXPECT_LE(frames, c.within) << "team " << c.team;
    EXPECT_GE(frames, c.notBefore) << "team " << c.team;
    EXPECT_LT(a->c()->armor + a->c()->shield, armor) << "its blast hurts its owner too";
    EXPECT_STREQ(mine->m_Hud.szText, "1/0");
  }
}

// The network follows a dropped mine: its position while it falls (where
// another machine's copy can be moved), and an end from outside makes it go
// off at once where it is; once gone the handler no longer holds it.
TEST_F(ThrowKinds, AMineTheNetworkEndsGoesOffAtOnce) {
  b->c()->team = 1;  // no enemy near: only the end sets it off
  auto mine = std::make_unique<COPT_Mine>(&a->weapon);
  ASSERT_EQ(mine->LoadParam(MineParams(10000).get(), 1), 1);
  Frame({});
  ASSERT_TRUE(FramesUntil({}, 120, [&] { return mine->IsReady(0) == 1; }));
  EXPECT_EQ(mine->GetShot(0), nullptr);
  ASSERT_EQ(mine->DropMine(), 1);
  void* shot = mine->GetShot(0);
  ASSERT_EQ(shot, mine->Mines()[0].get());
  EXPECT_EQ(mine->GetShot(1), nullptr);
  SShotState state = {};
  ASSERT_TRUE(mine->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  EXPECT_EQ(state.position.y, mine->Mines()[0]->path->Position().y);
  __3DCOORD moved = state.position;
  moved.x += 0.5f;
  mine->PlaceShot(shot, &moved, nullptr);
  EXPECT_EQ(mine->Mines()[0]->path->Position().x, moved.x);
  ASSERT_TRUE(FramesUntil({mine.get()}, 300, [&] { return mine->Mines()[0]->state == COPT_Mine::ARMED; }));
  const int armor = a->c()->armor + a->c()->shield;
  mine->EndShot(shot, nullptr);
  ASSERT_TRUE(mine->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  ASSERT_TRUE(FramesUntil({mine.get()}, 5, [&] { return mine->Mines().empty(); }));
  EXPECT_LT(a->c()->armor + a->c()->shield, armor) << "its blast went off";
  EXPECT_FALSE(mine->GetShotState(shot, &state));
}

// A standing barricade the network ends vanishes and leaves nothing behind,
// long before its lifetime is over.
TEST_F(ThrowKinds, ABarricadeTheNetworkEndsVanishesAtOnce) {
  auto wall = std::make_unique<COPT_Barricade>(&a->weapon);
  ASSERT_EQ(wall->LoadParam(BarricadeParams(100000).get(), 1), 1);
  Frame({});
  ASSERT_EQ(wall->Throw(), 1);
  void* shot = wall->GetShot(0);
  ASSERT_EQ(shot, wall->Live()[0]);
  EXPECT_EQ(wall->GetShot(1), nullptr);
  ASSERT_TRUE(FramesUntil({wall.get()}, 300, [&] { return wall->Live()[0]->state == COPT_Barricade::STANDING; }));
  const COPT_Barricade::SBarricade* b0 = wall->Live()[0];
  ASSERT_TRUE(HoldsLeaf(b0->node, &b0->leaf));
  SShotState state = {};
  ASSERT_TRUE(wall->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  EXPECT_EQ(state.position.x, b0->path->Position().x);
  wall->EndShot(shot, nullptr);
  ASSERT_TRUE(wall->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  Frame({wall.get()});
  EXPECT_FALSE(HoldsLeaf(b0->node, &b0->leaf)) << "its leaf goes with the end";
  // It fades out as it is drawn, then goes back to the free list.
  auto gone = [&] {
    for (COPT_Barricade::SBarricade* live : wall->Live()) ebtest::DrawPass(live->package);
    return wall->Live().empty();
  };
  ASSERT_TRUE(FramesUntil({wall.get()}, 200, gone));
  EXPECT_EQ(wall->FreeCount(), 2);
  EXPECT_FALSE(wall->GetShotState(shot, &state));
}

TEST_F(ThrowKinds, BarricadeBlocksUntilItsLifetimeEndsAndLeavesNothingBehind) {
  auto wall = std::make_unique<COPT_Barricade>(&a->weapon);
  ASSERT_EQ(wall->LoadParam(BarricadeParams(40).get(), 1), 1);
  Frame({});  // the pole takes its place on the robot
  EXPECT_EQ(wall->FreeCount(), 2);
  ASSERT_EQ(wall->Throw(), 1);
  EXPECT_EQ(wall->Throw(), 0) << "within its fire interval";
  ASSERT_TRUE(FramesUntil({wall.get()}, 300, [&] { return wall->Live()[0]->state == COPT_Barricade::STANDING; }));
  const COPT_Barricade::SBarricade* b0 = wall->Live()[0];
  ASSERT_TRUE(HoldsLeaf(b0->node, &b0->leaf));
  EXPECT_EQ(b0->param7, 7);
  // A robot's move coming down onto it stops at its leaf.
  __3DCOORD c = Centre(b0->leaf.box);
  __3DCOORD from = {c.x, b0->leaf.box.maxy + 1.0f, c.z}, step = {0, -1.5f, 0};
  float t = 0;
  EXPECT_EQ(GetCollideLineAABBBSP(pGroundBSP, &from, &step, 1.0f, &t, nullptr, 1), &b0->leaf);

  // It fades out as it is drawn, then goes back to the free list.
  auto gone = [&] {
    for (COPT_Barricade::SBarricade* live : wall->Live()) ebtest::DrawPass(live->package);
    return wall->Live().empty();
  };
  ASSERT_TRUE(FramesUntil({wall.get()}, 200, gone));
  EXPECT_FALSE(HoldsLeaf(b0->node, &b0->leaf));
  EXPECT_EQ(wall->FreeCount(), 2);
  EXPECT_STREQ(wall->m_Hud.szText, "1/0");

  // An item destroyed while its barricade stands takes the leaf along.
  clock.Step(10);
  ASSERT_EQ(wall->Throw(), 1);
  ASSERT_TRUE(FramesUntil({wall.get()}, 300, [&] { return wall->Live()[0]->state == COPT_Barricade::STANDING; }));
  _AABB_BSP* node = wall->Live()[0]->node;
  ASSERT_NE(node, nullptr);
  const DWORD children = node->count;
  wall.reset();
  EXPECT_EQ(node->count, children - 1);
}

TEST_F(ThrowKinds, WebBurstsIntoTenStrandsWhoseBlocksGoWhenItsTimeIsOver) {
  auto web = std::make_unique<COPT_Web>(&a->weapon);
  ASSERT_EQ(web->LoadParam(WebParams().get(), 1), 1);
  Frame({});
  EXPECT_STREQ(web->m_Hud.szText, "2");
  ASSERT_EQ(web->Throw(), 1);
  EXPECT_STREQ(web->m_Hud.szText, "1");
  EXPECT_EQ(web->QueryFire(0), 0) << "one web out at a time";
  auto allStuck = [&] {
    if (web->State() != COPT_Web::STRANDS_OUT) return false;
    for (int i = 0; i < COPT_Web::kStrands; ++i)
      if (web->Strand(i).state != COPT_Web::STRAND_DONE) return false;
    return true;
  };
  ASSERT_TRUE(FramesUntil({web.get()}, 300, allStuck));
  for (int i = 0; i < COPT_Web::kStrands; ++i) EXPECT_TRUE(HoldsLeaf(web->Strand(i).node, &web->Strand(i).leaf)) << i;
  ASSERT_TRUE(FramesUntil({web.get()}, 200, [&] { return web->State() == COPT_Web::IDLE; }));
  for (int i = 0; i < COPT_Web::kStrands; ++i) EXPECT_EQ(web->Strand(i).node, nullptr) << i;
  EXPECT_EQ(web->QueryFire(0), 0) << "still recovering";
  clock.Step(20);
  EXPECT_EQ(web->QueryFire(0), 1);
  ASSERT_EQ(web->Throw(), 1);
  EXPECT_STREQ(web->m_Hud.szText, "0");
  EXPECT_EQ(web->m_Hud.dwTextColor, OPT_COLOR_SECOND);
  EXPECT_EQ(web->AddCount(0), 0);
  EXPECT_STREQ(web->m_Hud.szText, "2") << "a magazine refills it";
}

TEST_F(ThrowKinds, WebStrandSlowsTheRobotThatTouchesItOnce) {
  auto web = std::make_unique<COPT_Web>(&a->weapon);
  ASSERT_EQ(web->LoadParam(WebParams().get(), 1), 1);
  Frame({});
  ASSERT_EQ(web->Strand(0).object->handlers.GetCount(), 1) << "each strand's block carries the slowing handler";
  ASSERT_EQ(web->Throw(), 1);
  ASSERT_TRUE(FramesUntil({web.get()}, 300, [&] { return HoldsLeaf(web->Strand(0).node, &web->Strand(0).leaf); }));
  // Robot b drops onto the strand.
  __3DCOORD above = Centre(web->Strand(0).leaf.box);
  above.y += 2.0f;
  SetCharacterPosition(b->c(), &above);
  unsigned long slowed = 0;
  ASSERT_TRUE(FramesUntil({web.get()}, 60, [&] {
    return b->c()->optionFlags->GetFlag(OPTFLAG_WEB_SLOWED, &slowed) && slowed == 1;
  }));
  EXPECT_EQ(b->c()->eventHandlers.GetCount(), 1) << "one motion-rate script, however many strands";
}

TEST_F(ThrowKinds, RepairStationRepairsAHitRobotAtOnceOrEveryoneNearItsStation) {
  auto repair = std::make_unique<COPT_RepairStation>(&a->weapon);
  ASSERT_EQ(repair->LoadParam(RepairParams().get(), 1), 1);
  Frame({});  // the pole takes its place on the robot
  EXPECT_STREQ(repair->m_Hud.szText, "2");
  EXPECT_EQ(repair->Radius(), 6);

  // A direct hit on robot b.
  b->c()->armor = 50;
  __3DCOORD target = Centre(b->c()->leaf.box);
  __3DCOORD start = {target.x - 2.0f, target.y, target.z};
  __3DCOORD right = {1, 0, 0};
  ASSERT_EQ(repair->Throw(start, right), 1);
  EXPECT_STREQ(repair->m_Hud.szText, "1");
  ASSERT_TRUE(FramesUntil({repair.get()}, 60, [&] { return repair->State() == COPT_RepairStation::IDLE; }));
  EXPECT_EQ(b->c()->armor, 75);
  EXPECT_EQ(repair->Station(), nullptr) << "no station after a direct hit";

  // A throw at the floor sets up a station that repairs within its radius.
  clock.Step(10);
  b->c()->armor = 50;
  __3DCOORD down = {0, -1, 0};
  __3DCOORD beside = {target.x, target.y + 0.5f, target.z + 1.5f};
  ASSERT_EQ(repair->Throw(beside, down), 1);
  ASSERT_TRUE(FramesUntil({repair.get()}, 60, [&] { return repair->State() == COPT_RepairStation::WORKING; }));
  EXPECT_NE(repair->Station(), nullptr);
  ASSERT_TRUE(FramesUntil({repair.get()}, 100, [&] { return repair->State() == COPT_RepairStation::IDLE; }));
  EXPECT_GT(b->c()->armor, 55) << "about 10 a second for a second";
  EXPECT_LT(b->c()->armor, 65);
  EXPECT_EQ(repair->Station(), nullptr);
  EXPECT_STREQ(repair->m_Hud.szText, "0");
  EXPECT_EQ(repair->QueryFire(0), 0) << "none left";
}

// The network follows the thrown web: while it flies it can be moved; an
// end from outside takes its strands' blocks away in the next frame, long
// before its time is over, and it is no longer held.
TEST_F(ThrowKinds, AWebTheNetworkEndsTakesItsStrandsAwayAtOnce) {
  auto web = std::make_unique<COPT_Web>(&a->weapon);
  ASSERT_EQ(web->LoadParam(WebParams().get(), 1), 1);
  Frame({});
  EXPECT_EQ(web->GetShot(0), nullptr);
  ASSERT_EQ(web->Throw(), 1);
  void* shot = web->GetShot(0);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(web->GetShot(1), nullptr);
  SShotState state = {};
  ASSERT_TRUE(web->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  __3DCOORD moved = state.position;
  moved.x += 0.5f;
  web->PlaceShot(shot, &moved, nullptr);
  ASSERT_TRUE(web->GetShotState(shot, &state));
  EXPECT_EQ(state.position.x, moved.x);
  ASSERT_TRUE(FramesUntil({web.get()}, 300, [&] { return HoldsLeaf(web->Strand(0).node, &web->Strand(0).leaf); }));
  ASSERT_TRUE(web->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  web->EndShot(shot, nullptr);
  ASSERT_TRUE(web->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  Frame({web.get()});
  EXPECT_EQ(web->State(), COPT_Web::IDLE);
  for (int i = 0; i < COPT_Web::kStrands; ++i) EXPECT_EQ(web->Strand(i).node, nullptr) << i;
  EXPECT_EQ(web->GetShot(0), nullptr);
  EXPECT_FALSE(web->GetShotState(shot, &state));
}

// The network follows the thrown repair device: a station it ends is taken
// down at once, and a device it ends on a robot repairs that robot as a
// direct hit would, reporting the robot until the device is back.
TEST_F(ThrowKinds, ARepairStationTheNetworkEndsStopsOrHitsTheRobotItNames) {
  auto repair = std::make_unique<COPT_RepairStation>(&a->weapon);
  ASSERT_EQ(repair->LoadParam(RepairParams().get(), 1), 1);
  Frame({});
  EXPECT_EQ(repair->GetShot(0), nullptr);
  const __3DCOORD target = Centre(b->c()->leaf.box);
  const __3DCOORD beside = {target.x, target.y + 0.5f, target.z + 1.5f};
  const __3DCOORD down = {0, -1, 0};
  ASSERT_EQ(repair->Throw(beside, down), 1);
  void* shot = repair->GetShot(0);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(repair->GetShot(1), nullptr);
  SShotState state = {};
  ASSERT_TRUE(repair->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  EXPECT_EQ(state.position.y, beside.y);
  ASSERT_TRUE(FramesUntil({repair.get()}, 60, [&] { return repair->State() == COPT_RepairStation::WORKING; }));
  ASSERT_NE(repair->Station(), nullptr);
  ASSERT_TRUE(repair->GetShotState(shot, &state));
  EXPECT_FALSE(state.ended);
  repair->EndShot(shot, nullptr);
  Frame({repair.get()});
  EXPECT_EQ(repair->Station(), nullptr) << "taken down long before its time";
  ASSERT_TRUE(repair->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  EXPECT_EQ(state.victim, nullptr);
  ASSERT_TRUE(FramesUntil({repair.get()}, 5, [&] { return repair->State() == COPT_RepairStation::IDLE; }));
  EXPECT_FALSE(repair->GetShotState(shot, &state));

  // Thrown upwards, away from every robot: the deciding machine's word that
  // it hit robot b makes it repair b here.
  clock.Step(10);
  b->c()->armor = 50;
  const __3DCOORD up = {0, 1, 0};
  ASSERT_EQ(repair->Throw(beside, up), 1);
  shot = repair->GetShot(0);
  ASSERT_NE(shot, nullptr);
  repair->EndShot(shot, b->c());
  ASSERT_TRUE(repair->GetShotState(shot, &state));
  EXPECT_TRUE(state.ended);
  EXPECT_EQ(state.victim, b->c());
  Frame({repair.get()});
  EXPECT_EQ(b->c()->armor, 75);
  EXPECT_EQ(repair->Station(), nullptr);
  ASSERT_TRUE(repair->GetShotState(shot, &state));
  EXPECT_EQ(state.victim, b->c()) << "still reported until it is back";
}

TEST_F(ThrowKinds, ItemsWithoutTheirPoleOrWithImpossibleStocksAreRefused) {
  std::unique_ptr<COPT_Option> items[] = {
      std::make_unique<COPT_TimeBomb>(&a->weapon), std::make_unique<COPT_Mine>(&a->weapon),
      std::make_unique<COPT_Barricade>(&a->weapon), std::make_unique<COPT_Web>(&a->weapon),
      std::make_unique<COPT_RepairStation>(&a->weapon)};
  std::unique_ptr<COPT_ParamList> lists[] = {
      Params({3, 2, 40, 8.0, 10, 5, 0, 76, 2.0, 80, 50, "timebomb.pak", "nosuchpole", 0, 0, 0, 0}),
      Params({2, 3, 30, 6.0, 3, 60, 0, 0, 0, 0.0, 0, 0, "mine.pak", "minepole", 0, 0, 0}),
      Params({100000, 1, 40, 5, "barricade.pak", "barricadepole", 7, 0, 0, 0, 0}),
      Params({2, 1000, 500, 220, 1.0, "web.pak", "nosuchpole", 0, 0, 0}),
      Params({2, 200, 0.0, 25.0, 10.0, 1000, 6.0, "nosuchpole", "repairstation.pak", 93, "repairhit.pak", 0, 0, 0,
              0, 0})};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[i]->LoadParam(lists[i].get(), 0), 0) << i;
    EXPECT_EQ(items[i]->GetPoleModel(), nullptr) << i;
  }
}

TEST_F(ThrowKinds, WebAndStationFinishOnAMachineThatDoesNotDecide) {
  bServerSystem = 0;
  auto web = std::make_unique<COPT_Web>(&a->weapon);
  auto repair = std::make_unique<COPT_RepairStation>(&a->weapon);
  ASSERT_EQ(web->LoadParam(WebParams().get(), 1), 1);
  ASSERT_EQ(repair->LoadParam(RepairParams().get(), 0), 1);
  Frame({});
  ASSERT_EQ(web->Throw(), 1);
  b->c()->armor = 50;
  __3DCOORD target = Centre(b->c()->leaf.box);
  __3DCOORD start = {target.x - 2.0f, target.y, target.z}, right = {1, 0, 0};
  ASSERT_EQ(repair->Throw(start, right), 1);
  bool burst = false;
  ASSERT_TRUE(FramesUntil({web.get(), repair.get()}, 300, [&] {
    burst = burst || web->State() == COPT_Web::STRANDS_OUT;
    return web->State() == COPT_Web::IDLE && repair->State() == COPT_RepairStation::IDLE;
  })) << "neither waits for a state only the deciding machine sets";
  EXPECT_TRUE(burst);
  for (int i = 0; i < COPT_Web::kStrands; ++i) EXPECT_EQ(web->Strand(i).node, nullptr) << "no blocks here";
  EXPECT_EQ(b->c()->armor, 50) << "only the deciding machine repairs";
}
