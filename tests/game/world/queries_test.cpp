// World queries: friend or foe, characters near a point, start points, the
// move vectors, the AI's firing helper and the debug switches.
#include "game/world/queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/math/matrixops.h"
#include "Engine/render/renderstate.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/debugflags.h"
#include "game/world/firing.h"
#include "game/world/startpoints.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventhandlers.h"
#include "game/effect/eventscript.h"
#include "game/effect/scriptlist.h"
#include "game/effect/crosshairs.h"
#include "game/world/ground.h"
#include "tests/game/world/worldfixture.h"

namespace {

// Characters in PlayerList for one test, shown, with a box around their
// position.
class Scene {
 public:
  // The scene owns its characters. Each leaves the global PlayerList before it is freed, so the
  // next test finds no dangling entry there.
  ~Scene() {
    for (CHARACTER* c : m_List) {
      PlayerList.Remove(c);
      delete c;
    }
  }
  // The box stands on y = 0, 1 unit wide and deep and 2 high. The slot is the order of adding,
  // starting from 0.
  CHARACTER* Add(float x, float z, int team = 0, int npc = 0) {
    auto* c = new CHARACTER;
    c->shown = 1;
    c->team = team;
    c->npc = npc;
    c->position = {x, 0, z};
    c->leaf.box = {x - 0.5f, x + 0.5f, 0, 2, z - 0.5f, z + 0.5f};
    c->slot = static_cast<int>(m_List.size());
    PlayerList.AddTail(c);
    m_List.push_back(c);
    return c;
  }

 private:
  std::vector<CHARACTER*> m_List;
};

// A weapon kind that records its shots.
class CountingWeapon : public CWeaponHandler {
 public:
  // The base class gets no weapon, only the kind number, by which FireWeapon tells a missile
  // launcher (2) from a gun (1).
  explicit CountingWeapon(int type) : CWeaponHandler(nullptr, type) {}
  DWORD Handler() override { return 1; }
  DWORD InputHandler() override { return 1; }
  int Fire(...) override {
    ++shots;
    return 1;
  }
  int shots = 0;
};

}  // namespace

TEST(Queries, AllyAndEnemyRelations) {
  CHARACTER a, b, other, npc;
  b.team = a.team = 1;
  other.team = 2;
  npc.npc = 1;
  // An NPC is neither ally nor enemy, not even to itself, and a null partner gives false for both
  // questions. Two players are allies when their teams match.
  struct Case {
    CHARACTER *x, *y;
    bool ally, enemy;
  } cases[] = {{&a, &a, true, false},    {&a, &b, true, false},      {&a, &other, false, true},
               {&a, &npc, false, false}, {&npc, &npc, false, false}, {&a, nullptr, false, false}};
  for (const Case& k : cases) {
    EXPECT_EQ(CheckAllyRelation(k.x, k.y), k.ally);
    EXPECT_EQ(CheckEnemyRelation(k.x, k.y), k.enemy);
  }
}

TEST(Queries, NamesAndValidity) {
  Scene scene;
  CHARACTER* c = scene.Add(0, 0);
  std::strcpy(c->name, "Raven");
  // The search ignores case: "raven" finds "Raven".
  char lower[] = "raven", none[] = "hawk";
  EXPECT_EQ(FindCharacterByName(lower), c);
  EXPECT_EQ(FindCharacterByName(none), nullptr);
  EXPECT_EQ(FindCharacterByName(nullptr), nullptr);
  EXPECT_TRUE(IsValidCharacter(c));
  c->armor = 0;
  EXPECT_FALSE(IsValidCharacter(c));
  CHARACTER outside;
  EXPECT_FALSE(IsValidCharacter(&outside)) << "not in the scene";
}

TEST(Queries, RangeResultsStopAtTheArray) {
  Scene scene;
  // More characters than the result array can hold, all at one spot inside the range, so that the
  // limit ends the search.
  for (int i = 0; i < 130; ++i) scene.Add(0, 0);
  scene.Add(50, 50);  // out of range
  scene.Add(1, 0)->shown = 0;
  CHARACTER* out[MAX_CHARACTERS_IN_RANGE + 1];
  // The extra last element is a guard: a write past the limit would replace the null.
  out[MAX_CHARACTERS_IN_RANGE] = nullptr;
  __3DCOORD centre = {0, 1, 0};
  EXPECT_EQ(GetCharacterInRange(out, &centre, 3.0f), MAX_CHARACTERS_IN_RANGE);
  EXPECT_EQ(out[MAX_CHARACTERS_IN_RANGE], nullptr) << "nothing written past the array";
  EXPECT_EQ(GetCharacterInRange(out, &centre, 3.0f, 10), 10);
  _BOUNDBOX box = {40, 60, 0, 1, 40, 60};
  EXPECT_EQ(GetCharacterInBoundBox(out, &box), 1);
}

TEST(Queries, StartPoints) {
  POINT_DUMMY points[2] = {};
  points[0].position = {10, 0, 10};
  points[1].position = {-10, 0, -10};
  POINT_DUMMY* table[2] = {&points[0], &points[1]};
  // The global table now points at this test's local arrays, so it has to be cleared before the
  // test returns.
  apChrStartPoint = table;
  dwChrStartPointCount = 2;
  Scene scene;
  // 2 units from point 0 at (10, 10): inside the radius of 3, outside the radius of 1.
  scene.Add(10, 12);
  EXPECT_FALSE(IsStartPositionAvailable(0, 3.0f)) << "a character stands near";
  EXPECT_TRUE(IsStartPositionAvailable(0, 1.0f));
  EXPECT_TRUE(IsStartPositionAvailable(1, 3.0f));
  EXPECT_FALSE(IsStartPositionAvailable(2, 3.0f)) << "index equal to the count";
  EXPECT_FALSE(IsStartPositionAvailable(-1, 3.0f));

  CHARACTER c;
  c.position = {5, 5, 5};
  EXPECT_EQ(SetCharacterStartPosition(&c, 1), &points[1]);
  EXPECT_FLOAT_EQ(c.position.x, -10);
  // An index outside the table returns null but still moves the character, from x = -10 to 0.
  EXPECT_EQ(SetCharacterStartPosition(&c, -3), nullptr);
  EXPECT_FLOAT_EQ(c.position.x, 0) << "placed at the origin";
  EXPECT_EQ(SetCharacterStartPosition(&c, 2), nullptr);
  EXPECT_EQ(SetCharacterRandomStartPosition(&c, 20), &points[1]) << "the only free one";
  // The fallback to the first point does not ask whether it is free: the character at (10, 12)
  // still stands near it.
  EXPECT_EQ(SetCharacterRandomStartPosition(&c, 0), &points[0]) << "no tries: the first";
  apChrStartPoint = nullptr;
  dwChrStartPointCount = 0;
  EXPECT_EQ(SetCharacterRandomStartPosition(&c, 5), nullptr);
}

TEST(Queries, MoveVectors) {
  worldtest::MakeAngleTables();
  CHARACTER c;
  // A full turn is 2880 units, so 360 is an eighth, and 2880 is the stored form of heading 0. At
  // this angle both a and b differ from zero, so a swapped axis or sign shows.
  SetCharacterDirection(&c, 2880 + 360);  // turned 45 degrees
  float a = c.world._31, b = c.world._33;
  struct Case {
    int code;
    float x, z;
  } cases[] = {{4, -a, -b}, {8, a, b}, {1, b, -a}, {2, -b, a}, {0x10000001, b - a, -a - b}, {0x10000008, a - b, a + b}};
  // The expected vectors are scaled to length 1 first. The codes with the high bit are diagonals,
  // the sum of two plain moves: 0x10000001 adds code 4 (-a, -b) and code 1 (b, -a), giving (b - a,
  // -a - b) with length sqrt(2).
  for (const Case& k : cases) {
    __3DCOORD v;
    GetChrMoveVector(&c, k.code, &v);
    float l = std::sqrt(k.x * k.x + k.z * k.z);
    // The length's fast reciprocal is good to 2 %.
    EXPECT_NEAR(v.x, k.x / l, 0.02f) << k.code;
    EXPECT_NEAR(v.z, k.z / l, 0.02f) << k.code;
    EXPECT_EQ(v.y, 0.0f);
  }
  for (int unknown : {0, 16, 3, 0x10000003}) {
    // Starting from ones shows that an unknown code writes a zero vector instead of leaving the
    // old contents.
    __3DCOORD v = {1, 1, 1};
    GetChrMoveVector(&c, unknown, &v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
}

TEST(Queries, MissileFireNeedsAnotherPlayer) {
  worldtest::MakeAngleTables();
  Scene scene;
  CHARACTER* shooter = scene.Add(0, 0);
  CountingWeapon launcher(2);
  _WEAPON weapon;
  weapon.handler = &launcher;
  shooter->currentWeapon = &weapon;
  __3DCOORD target = {5, 0, 5};
  FireWeapon(shooter, &target);
  EXPECT_EQ(launcher.shots, 0) << "alone";
  // The NPC stands exactly on the target and still does not count; the player added next is far
  // from it and does. What matters is that another player exists, not where.
  scene.Add(5, 5, 0, 1);
  FireWeapon(shooter, &target);
  EXPECT_EQ(launcher.shots, 0) << "an NPC is no target";
  scene.Add(20, 20);
  FireWeapon(shooter, &target);
  EXPECT_EQ(launcher.shots, 1);

  CountingWeapon gun(1);
  weapon.handler = &gun;
  FireWeapon(shooter, &target);
  EXPECT_EQ(gun.shots, 1);
  // The scene outlives the local weapon and frees the shooter last, so the shooter must not keep a
  // pointer to it.
  shooter->currentWeapon = nullptr;
  FireWeapon(shooter, &target);
  EXPECT_EQ(gun.shots, 1) << "no weapon";
  // The gun is declared after the weapon and so is destroyed before it; the weapon must not still
  // point at it then.
  weapon.handler = nullptr;
}

TEST(Queries, DebugFlags) {
  SetDebugFlag(3, true);
  EXPECT_TRUE(GetDebugFlag(3));
  ToggleDebugFlag(3);
  EXPECT_FALSE(GetDebugFlag(3));
  // Only flags 0 to 31 exist. Setting or toggling a number outside them does nothing, and reading
  // it gives false.
  for (int n : {-1, 32, 1000}) {
    SetDebugFlag(n, true);
    ToggleDebugFlag(n);
    EXPECT_FALSE(GetDebugFlag(n)) << n;
  }
  SetDebugFlag(31, true);
  EXPECT_TRUE(GetDebugFlag(31));
  // The flags are global, so the one left on is cleared for later tests.
  SetDebugFlag(31, false);
}

TEST(Queries, AnAimThatHitsNothingLooksAlongTheView) {
  CHARACTER c;
  InitializeMatrix(&c.world);
  // The fourth row of the matrix is the character's position, (1, 2, 3).
  c.world._41 = 1, c.world._42 = 2, c.world._43 = 3;
  InitializeMatrix(&matrix2);  // forward axis (0, 0, 1)
  CCrosshairs crosshairs(nullptr);
  __3DCOORD target, direction;
  // With nobody hit the result is null, yet both outputs are filled: the direction is the view's
  // forward axis, and the target lies 10000 units along it from the character, so z is 3 + 10000
  // and x stays 1.
  EXPECT_EQ(TryCharacterAimming(&c, &crosshairs, &target, &direction, 30), nullptr);
  EXPECT_FLOAT_EQ(direction.z, 1);
  EXPECT_FLOAT_EQ(target.x, 1);
  EXPECT_FLOAT_EQ(target.z, 3 + 10000);
}
