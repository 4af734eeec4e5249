// The gun, missile launcher, laser and blade in a scene of robots on the
// arena's ground: a shot travels (or hits at once) as the kind says, the
// target loses the kind's damage, the hit makes its effect and the shooter's
// heat rises; a machine that does not decide the game deals no damage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Engine/camera/camera.h"
#include "Engine/math/matrixops.h"
#include "Engine/sprite/sprite.h"
#include "game/controls/commandbits.h"
#include "game/effect/eventscript.h"
#include "game/input/input.h"
#include "game/weapon/beam.h"
#include "game/weapon/blade.h"
#include "game/weapon/gun.h"
#include "game/weapon/laser.h"
#include "game/weapon/missile.h"
#include "game/weapon/gauge.h"
#include "game/world/robot.h"
#include "tests/game/weapon/wa/weaponscene.h"

using weapontest::Centre;
using weapontest::Health;
using weapontest::WeaponScene;

namespace {

float Heat(CHARACTER* c) {
  auto* robot = dynamic_cast<CCH_Robot*>(c->controller);
  return robot && robot->GetGauge() ? robot->GetGauge()->GetGauge() : -1.0f;
}

struct KindCase {
  const char* name;
  int robot;           // carries the kind
  int type;
  float distance;      // of the target in front of the shooter
  int damagePerHit;
  int hits;            // of one shot
  bool instant;        // resolved in the frame it is fired
  std::function<void(CWeaponHandler*, CHARACTER* shooter, CHARACTER* target)> fire;
};

const KindCase kKinds[] = {
    {"gun", 1, 1, 12, 12, 1, false,
     [](CWeaponHandler* h, CHARACTER*, CHARACTER* t) {
       __3DCOORD p = Centre(t);
       h->Fire(&p);
     }},
    {"missile", 2, 2, 20, 30, 1, false,
     [](CWeaponHandler* h, CHARACTER*, CHARACTER* t) {
       unsigned char slots[4];
       std::memset(slots, t->slot, sizeof slots);
       h->Fire(4, slots);
     }},
    {"laser", 3, 4, 12, 30, 1, true,
     [](CWeaponHandler* h, CHARACTER*, CHARACTER* t) {
       __3DCOORD from = static_cast<CWH_Laser*>(h)->GetMuzzlePoint(), to = Centre(t);
       __3DCOORD d = {to.x - from.x, to.y - from.y, to.z - from.z};
       float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
       d.x /= l, d.y /= l, d.z /= l;
       h->Fire(&d);
     }},
    {"blade", 3, 5, 1.5f, 25, 1, false, [](CWeaponHandler* h, CHARACTER*, CHARACTER*) { h->Fire(40); }},
};

class Kinds : public WeaponScene, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, AShotReachesAnEnemyAndOnlyTheDecidingSideDamagesIt) {
  const KindCase& k = GetParam();
  for (int server : {1, 0}) {
    SCOPED_TRACE(server ? "deciding machine" : "client");
    CHARACTER* shooter = Add(k.robot, 0, 0, 0);
    CHARACTER* target = Add(1, 1, 0, -k.distance);
    ASSERT_TRUE(shooter && target);
    CWeaponHandler* h = Weapon(shooter, k.type);
    ASSERT_NE(h, nullptr) << "robot " << k.robot << " carries kind " << k.type;
    bServerSystem = server;
    int before = Health(target);
    float heat = Heat(shooter);
    int effects = shooter->eventHandlers.GetCount() + GlobalScriptList.GetCount();
    k.fire(h, shooter, target);
    if (k.type != 5) {
      // Only the deciding machine commits heat.
      EXPECT_EQ(Heat(shooter) > heat, server == 1);
    }
    if (k.instant) {
      EXPECT_EQ(before - Health(target), server ? k.damagePerHit : 0) << "hit in the frame it is fired";
    }
    // The shot travels: wait for the hit itself, with a generous bound.
    auto landed = [&] {
      switch (k.type) {
        case 1: return static_cast<CWH_Gun*>(h)->Bullets().GetCount() == 0;
        case 2: return static_cast<CWH_Missile*>(h)->Flying().GetCount() == 0;
        case 5: return !static_cast<CWH_Blade*>(h)->SwingActive();
        default: return true;
      }
    };
    int frames = 0;
    while (!landed() && frames < 600) Frame(), ++frames;
    EXPECT_LT(frames, 600);
    if (!k.instant) {
      EXPECT_GT(frames, 0) << "the shot takes time";
    }
    EXPECT_GT(shooter->eventHandlers.GetCount() + GlobalScriptList.GetCount(), effects) << "the hit shows";
    for (int i = 0; i < 5; ++i) Frame();
    // Knock-back can push the target out of the way of later missiles: every
    // hit deals the kind's damage, at least `hits` of them land.
    int lost = before - Health(target);
    if (server) {
      EXPECT_GE(lost, k.damagePerHit * k.hits) << "after " << frames << " frames";
      EXPECT_EQ(lost % k.damagePerHit, 0);
    } else {
      EXPECT_EQ(lost, 0);
    }
    ReleaseAllCharacter();
    ClearCharacterTable();
    for (auto* n = GlobalScriptList.GetHead(); n; n = n->next) delete n->value;
    GlobalScriptList.RemoveAll();
  }
}

INSTANTIATE_TEST_SUITE_P(WeaponKinds, Kinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// Missiles leave their tubes straight ahead and turn toward their target: a
// target well off to the side is reached only by missiles that home.
TEST_F(WeaponScene, MissilesTurnTowardATargetOffToTheSide) {
  CHARACTER* shooter = Add(2, 0, 0, 0);
  CHARACTER* target = Add(1, 1, 8, -20);  // some 22 degrees off the tubes' line
  ASSERT_TRUE(shooter && target);
  auto* h = static_cast<CWH_Missile*>(Weapon(shooter, 2));
  ASSERT_NE(h, nullptr);
  const int before = Health(target);
  std::vector<unsigned char> slots(static_cast<size_t>(h->TubeCount()), static_cast<unsigned char>(target->slot));
  h->Fire(h->TubeCount(), slots.data());
  int frames = 0;
  while (h->Flying().GetCount() > 0 && frames < 600) Frame(), ++frames;
  EXPECT_LT(frames, 600);
  EXPECT_GE(before - Health(target), CWH_Missile::kDamage) << "no missile reached the target";
}

// The tubes go in runs to the held characters in lock-slot order.
TEST(MissileLocks, TubesAreSpreadOverTheHeldCharacters) {
  const int held[4] = {7, 2, 5, 3};
  struct Case {
    int tubes, locks;
    std::vector<unsigned char> targets;
  } cases[] = {
      {4, 1, {7, 7, 7, 7}},
      {4, 2, {7, 7, 2, 2}},
      {4, 3, {7, 2, 5, 7}},  // runs of one, from the first again
      {4, 4, {7, 2, 5, 3}},
      {6, 4, {7, 2, 5, 3, 7, 2}},
      {2, 3, {7, 2}},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> got(static_cast<size_t>(c.tubes), 255);
    SpreadTubesOverLocks(c.tubes, held, c.locks, got.data());
    EXPECT_EQ(got, c.targets) << c.tubes << " tubes, " << c.locks << " locks";
  }
}

// A view for the crosshair: an 800 x 600 screen, near 1 and far 200; the
// camera set by LookAt. The engine's view globals come back afterwards.
class Sight {
 public:
  Sight()
      : m_Camera(Camera), m_View(matrix2), m_Projection(matrix1), m_Front(fFrontClippingDistance),
        m_H(fHViewAngle), m_V(fVViewAngle) {
    SetD3DProjectionMatrix(&matrix1, 1.0f, 0.75f, 1.0f, 200.0f);
    fFrontClippingDistance = 1.0f;
    fHViewAngle = 1.0f, fVViewAngle = 0.75f;
  }
  ~Sight() {
    Camera = m_Camera, matrix2 = m_View, matrix1 = m_Projection;
    fFrontClippingDistance = m_Front, fHViewAngle = m_H, fVViewAngle = m_V;
  }
  Sight(const Sight&) = delete;
  Sight& operator=(const Sight&) = delete;
  // The crosshair (the middle of the screen) on the point, seen from eye.
  static void LookAt(__3DCOORD eye, __3DCOORD at) {
    __3DCOORD up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
  }

 private:
  __3DCOORD m_Camera;
  D3DMATRIX m_View, m_Projection;
  float m_Front, m_H, m_V;
};

// The launcher as the player aims it: each frame its input handler locks
// the enemy under the crosshair into the highest free lock slot (not an
// ally, not one already held), marks every held lock on the screen, drops a
// lock whose robot is destroyed or leaves the screen, and on the fire
// command sends the tubes over the held locks in slot order.
TEST_F(WeaponScene, TheLauncherLocksOnAsTheCrosshairPassesAndSpreadsItsTubes) {
  CHARACTER* shooter = Add(2, 0, 0, 0);
  CHARACTER* a = Add(1, 1, -6, -20);
  CHARACTER* ally = Add(1, 0, -3, -20);
  CHARACTER* b = Add(1, 1, 0, -20);
  CHARACTER* c = Add(1, 1, 6, -20);
  CHARACTER* d = Add(1, 1, 3, -16);
  ASSERT_TRUE(shooter && a && ally && b && c && d);
  auto* h = static_cast<CWH_Missile*>(Weapon(shooter, 2));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->TubeCount(), 4);
  h->Select();
  Sight sight;
  const __3DCOORD from = shooter->position;
  const __3DCOORD eye = {from.x, from.y + 3, from.z + 6};  // behind and above the shooter
  // One frame of the scene, then the handler's input with the crosshair
  // on the point; the sprites queued by the handler.
  auto aim = [&](__3DCOORD at, DWORD keys) {
    Frame();
    Sight::LookAt(eye, at);
    ClearFrameBitmapStack();
    dwCurrentFrameKey = keys;
    h->InputHandler();
    dwCurrentFrameKey = 0;
    return static_cast<int>(dwFrameBitmapCount);
  };
  auto slots = [&] {
    std::vector<int> s;
    for (int i = 0; i < CWH_Missile::kLockSlots; ++i) s.push_back(h->LockSlot(i));
    return s;
  };

  // Fire with nothing held sends nothing; the enemy under the crosshair
  // locks into the highest slot.
  const int crosshairOnly = aim(Centre(a), CMD_FIRE);
  EXPECT_EQ(h->Flying().GetCount(), 0) << "no lock was held when fire was given";
  EXPECT_EQ(slots(), (std::vector<int>{-1, -1, -1, a->slot}));
  EXPECT_EQ(h->LockCount(), 1);
  // Held: marked (a ring and a frame), not taken twice; an ally is not taken.
  EXPECT_EQ(aim(Centre(a), 0), crosshairOnly + 2) << "the held lock is marked";
  aim(Centre(ally), 0);
  EXPECT_EQ(slots(), (std::vector<int>{-1, -1, -1, a->slot}));
  aim(Centre(b), 0);
  EXPECT_EQ(aim(Centre(c), 0), crosshairOnly + 4);
  EXPECT_EQ(slots(), (std::vector<int>{-1, c->slot, b->slot, a->slot}));
  EXPECT_EQ(h->LockCount(), 3);
  // A destroyed robot's lock is dropped; its slot is the highest free one
  // and takes the next enemy in the same frame.
  b->armor = 0;
  aim(Centre(d), 0);
  EXPECT_EQ(slots(), (std::vector<int>{-1, c->slot, d->slot, a->slot}));
  EXPECT_EQ(h->LockCount(), 3);

  // Fire, once the launcher's interval has passed since the match began:
  // one missile per tube, the tubes in runs of 4 / 3 = 1 over the held
  // locks in slot order, from the first again.
  for (int i = 0; i < 600 && !h->IsReady(0); ++i) aim(Centre(ally), 0);
  EXPECT_EQ(h->LockCount(), 3);
  aim(Centre(ally), CMD_FIRE);
  std::vector<CHARACTER*> targets;
  for (auto* n = h->Flying().GetHead(); n; n = n->next) targets.push_back(n->value->target);
  EXPECT_EQ(targets, (std::vector<CHARACTER*>{c, d, a, c}));

  // Turning the view away leaves every lock off the screen: all drop.
  aim({eye.x, eye.y, eye.z + 10}, 0);
  EXPECT_EQ(slots(), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_EQ(h->LockCount(), 0);
  ReleaseAllCharacter();
  ClearCharacterTable();
}

}  // namespace

namespace {

// The fire command as the player holds it: the gun aims where the view
// looks and fires while the command is held, once per interval; nothing
// without it.
TEST_F(WeaponScene, HoldingTheFireCommandFiresTheGunOncePerInterval) {
  CHARACTER* shooter = Add(1, 0, 0, 0);
  ASSERT_NE(shooter, nullptr);
  auto* gun = static_cast<CWH_Gun*>(Weapon(shooter, 1));
  ASSERT_NE(gun, nullptr);
  bServerSystem = 1;
  dwCurrentFrameKey = 0;
  gun->InputHandler();
  EXPECT_EQ(gun->Bullets().GetCount(), 0) << "no command, no shot";
  dwCurrentFrameKey = CMD_FIRE;
  gun->InputHandler();
  EXPECT_EQ(gun->Bullets().GetCount(), 1) << "the held command fires";
  gun->InputHandler();
  EXPECT_EQ(gun->Bullets().GetCount(), 1) << "the interval has not passed";
  dwCurrentFrameKey = 0;
  ReleaseAllCharacter();
  ClearCharacterTable();
}

// The blade's combo as the player presses it: a press of the fire command
// while the walker stands swings the blade (its motion 40), and once the
// swing is over the next press swings it again.
TEST_F(WeaponScene, EachPressOfTheCombosKeySwingsTheBlade) {
  CHARACTER* walker = Add(3, 0, 0, 0);
  ASSERT_NE(walker, nullptr);
  for (int i = 0; i < 90 && !(walker->collisionFlags & CHR_ON_GROUND); ++i) Frame();
  ASSERT_TRUE(walker->collisionFlags & CHR_ON_GROUND);
  auto* blade = static_cast<CWH_Blade*>(Weapon(walker, 5));
  ASSERT_NE(blade, nullptr);
  blade->Select();
  for (int press = 1; press <= 2; ++press) {
    dwPreviousFrameKey = 0;
    dwCurrentFrameKey = CMD_FIRE;
    blade->InputHandler();
    dwPreviousFrameKey = dwCurrentFrameKey = 0;
    ASSERT_TRUE(blade->SwingActive()) << "press " << press;
    EXPECT_EQ(GetMotionID(walker), CWH_Blade::kMeleeMotion);
    for (int i = 0; i < 600 && (blade->SwingActive() || walker->motionState); ++i) Frame();
    EXPECT_FALSE(blade->SwingActive());
    EXPECT_EQ(walker->motionState, 0) << "the swing is over";
  }
  ReleaseAllCharacter();
  ClearCharacterTable();
}

}  // namespace
