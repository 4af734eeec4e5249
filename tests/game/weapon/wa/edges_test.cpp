// The edge cases of the gun, missile launcher, laser and blade that guard
// against faults: blocks that are short or name too many parts, counts sent
// from outside, empty pools, full victim lists, allies in the way, and the
// laser's segment chain in open space.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/weapon/beam.h"
#include "game/weapon/blade.h"
#include "game/weapon/gun.h"
#include "game/weapon/laser.h"
#include "game/weapon/missile.h"
#include "tests/game/weapon/wa/weaponscene.h"

using weapontest::Centre;
using weapontest::Health;
using weapontest::WeaponScene;

namespace {

using Edges = WeaponScene;

// A copy of the kind's block from the weapon table, cut or changed.
std::string BlockOf(CWeaponHandler* h) {
  return std::string(static_cast<const char*>(h->GetInitData()), static_cast<size_t>(h->GetInitDataSize()));
}

TEST_F(Edges, ShortOrOverfullBlocksAreRefused) {
  CHARACTER* walker = Add(3, 0, 0, 0);
  CHARACTER* tank = Add(2, 0, 5, 0);
  CHARACTER* scout = Add(1, 0, 10, 0);
  ASSERT_TRUE(walker && tank && scout);
  struct Case {
    CHARACTER* owner;
    int type;
  } cases[] = {{scout, 1}, {tank, 2}, {walker, 4}, {walker, 5}};
  for (const Case& k : cases) {
    CWeaponHandler* source = Weapon(k.owner, k.type);
    ASSERT_NE(source, nullptr) << k.type;
    std::string block = BlockOf(source);
    _WEAPON w;
    w.owner = k.owner;
    // Every cut inside the numbers is refused, never read past.
    for (size_t cut : {size_t(3), size_t(20), size_t(39)}) {
      CWeaponHandler* h = CreateWeaponHandler(&w, static_cast<unsigned long>(k.type));
      std::string shorter = block.substr(0, std::min(cut, block.size() - 1));
      EXPECT_EQ(h->Initialize(static_cast<int>(shorter.size()), shorter.data()), 0) << k.type << " cut at " << cut;
      delete h;
    }
    CWeaponHandler* whole = CreateWeaponHandler(&w, static_cast<unsigned long>(k.type));
    EXPECT_EQ(whole->Initialize(static_cast<int>(block.size()), block.data()), 1) << k.type;
    delete whole;
  }
  // A blade block naming eleven parts is refused.
  std::string eleven;
  for (int v : {25, 11, 6, 7, 6, 7, 6, 7, 6, 7, 6, 7, 6, 0, 0, 0, 0, 0, 0}) eleven.append(reinterpret_cast<char*>(&v), 4);
  _WEAPON w;
  w.owner = walker;
  CWH_Blade blade(&w);
  EXPECT_EQ(blade.Initialize(static_cast<int>(eleven.size()), eleven.data()), 0);
}

TEST_F(Edges, MissileCountFromOutsideIsBoundedAndThePoolGrows) {
  CHARACTER* tank = Add(2, 0, 0, 0);
  CHARACTER* target = Add(1, 1, 0, -20);
  ASSERT_TRUE(tank && target);
  auto* launcher = static_cast<CWH_Missile*>(Weapon(tank, 2));
  ASSERT_EQ(launcher->TubeCount(), 4);
  EXPECT_EQ(GetMissileTubeCount(launcher), 4);
  std::vector<unsigned char> slots(99, static_cast<unsigned char>(target->slot));
  EXPECT_EQ(launcher->Fire(0, slots.data()), 0);
  EXPECT_EQ(launcher->Fire(-3, slots.data()), 0);
  EXPECT_EQ(launcher->Fire(4, nullptr), 0);
  EXPECT_EQ(launcher->Flying().GetCount(), 0);
  launcher->Fire(99, slots.data());
  EXPECT_EQ(launcher->Flying().GetCount(), 4) << "one missile per tube, however many are asked for";
  // Six volleys at once need 24 records of a pool of 20: each shot still
  // adds one record per tube, and the missiles without a model fly unseen.
  for (int i = 0; i < 5; ++i) launcher->Fire(4, slots.data());
  EXPECT_EQ(launcher->Flying().GetCount(), 24);
  EXPECT_EQ(launcher->FreeModelSets(), 0);
  int frames = 0;
  while ((launcher->Flying().GetCount() || launcher->Finishing().GetCount()) && frames < 1000) Frame(), ++frames;
  EXPECT_EQ(launcher->Flying().GetCount(), 0);
  EXPECT_EQ(launcher->FreeModelSets(), CWH_Missile::kModelSets) << "every model set came back";
  EXPECT_EQ(launcher->FreeRecords(), 24);
}

TEST_F(Edges, LaserInOpenSpaceDrawsFiftyOneSegmentsAndAnAllyStopsTheBeamUnharmed) {
  CHARACTER* walker = Add(3, 0, 0, 0);
  CHARACTER* ally = Add(1, 0, 0, -12);
  ASSERT_TRUE(walker && ally);
  auto* laser = static_cast<CWH_Laser*>(Weapon(walker, 4));
  ASSERT_NE(laser, nullptr);
  // Nothing in the way at all: a 500-unit beam of 51 segments, 10 apart.
  _AABB_BSP* ground = pGroundBSP;
  pGroundBSP = nullptr;
  __3DCOORD up = {0, 1, 0};
  ASSERT_EQ(laser->Fire(&up), 1);
  pGroundBSP = ground;
  EXPECT_EQ(laser->SegmentCount(), 51);
  EXPECT_EQ(laser->Segments().GetCount(), 51);
  ASSERT_NE(laser->Beam(), nullptr);
  const V3DTLVERTEX* v = laser->Beam()->Vertices();
  EXPECT_NEAR(v[1].sy - v[0].sy, 500.0f, 0.01f);
  auto first = laser->Segments().GetHead()->value, second = laser->Segments().GetHead()->next->value;
  EXPECT_NEAR(second.group[0].world._42 - first.group[0].world._42, 10.0f, 0.001f);

  // At an ally: the beam stops there, no damage, no sprite, no push.
  CLaser* previous = laser->Beam();
  __3DCOORD from = laser->GetMuzzlePoint(), to = Centre(ally);
  __3DCOORD d = {to.x - from.x, to.y - from.y, to.z - from.z};
  float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d = {d.x / l, d.y / l, d.z / l};
  int health = Health(ally), sprites = GlobalScriptList.GetCount(), pushes = ally->effectHandlers.GetCount();
  ASSERT_EQ(laser->Fire(&d), 1);
  EXPECT_NE(laser->Beam(), previous) << "a new shot replaces the beam at once";
  const V3DTLVERTEX* b = laser->Beam()->Vertices();
  float length = std::sqrt((b[1].sx - b[0].sx) * (b[1].sx - b[0].sx) + (b[1].sy - b[0].sy) * (b[1].sy - b[0].sy) +
                           (b[1].sz - b[0].sz) * (b[1].sz - b[0].sz));
  EXPECT_LT(length, 12.0f) << "the beam ends at the ally";
  EXPECT_EQ(laser->SegmentCount(), 6) << "a short beam spreads six segments over its length";
  EXPECT_EQ(Health(ally), health);
  EXPECT_EQ(GlobalScriptList.GetCount(), sprites);
  EXPECT_EQ(ally->effectHandlers.GetCount(), pushes);
}

TEST_F(Edges, ABladeSwingHitsEachEnemyOnceAndAtMostTen) {
  CHARACTER* walker = Add(3, 0, 0, 0);
  ASSERT_NE(walker, nullptr);
  std::vector<CHARACTER*> enemies;
  for (int i = 0; i < 11; ++i) enemies.push_back(Add(1, 1, 0.2f * (i % 4) - 0.3f, -1.2f - 0.1f * (i / 4)));
  CHARACTER* ally = Add(1, 0, 0.5f, -1.0f);
  for (CHARACTER* e : enemies) ASSERT_NE(e, nullptr);
  ASSERT_NE(ally, nullptr);
  auto* blade = static_cast<CWH_Blade*>(Weapon(walker, 5));
  ASSERT_NE(blade, nullptr);
  int allyHealth = Health(ally);
  ASSERT_EQ(blade->Fire(CWH_Blade::kMeleeMotion), 1);
  for (int i = 0; i < 600 && blade->SwingActive(); ++i) Frame();
  EXPECT_FALSE(blade->SwingActive());
  int hit = 0;
  for (CHARACTER* e : enemies) {
    int lost = 200 - Health(e);
    EXPECT_TRUE(lost == 0 || lost == 25) << "hit once or not at all, lost " << lost;
    hit += lost == 25;
  }
  EXPECT_EQ(hit, CWH_Blade::kMaxSwingHits) << "the eleventh is left out of this swing";
  EXPECT_EQ(Health(ally), allyHealth);
}

}  // namespace
