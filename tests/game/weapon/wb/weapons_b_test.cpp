// The flamethrower, grenade launcher, hold laser and rocket launcher fired
// in a small scene: the generated Foundry on a started engine, a shooter
// robot with the weapon mounted from the generated weapon table and a
// target robot in front of it. Every frame runs the characters (their
// weapons' Handler and Update), the world's scripts and the scene pass, so
// that pooled models fade and hide as in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Engine/anim2d/anim2d.h"
#include "Engine/camera/camera.h"
#include "Engine/cloth/cloth.h"
#include "Engine/container/list.h"
#include "Engine/math/boundbox.h"
#include "Engine/object/object.h"
#include "Engine/particle/particle.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/effect/effectpools.h"
#include "game/effect/eventscript.h"
#include "game/effect/groundspot.h"
#include "game/effect/scriptlist.h"
#include "game/effect/toss.h"
#include "game/frame/frame.h"
#include "game/input/input.h"
#include "game/objhandler/factory.h"
#include "game/objhandler/glow.h"
#include "game/weapon/flame.h"
#include "game/weapon/gauge.h"
#include "game/weapon/grenade.h"
#include "game/weapon/holdlaser.h"
#include "game/weapon/laser.h"
#include "game/weapon/rocket.h"
#include "game/weapon/weaponrules.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/charweapon.h"
#include "game/world/loader.h"
#include "game/world/queries.h"
#include "game/world/robot.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"
#include "platform/graphics/gldevice.h"
#include "platform/window/video.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/world/worldfixture.h"
#include "tests/pngfile.h"

namespace {

constexpr WORD kW = 320, kH = 240;
// Weapon table ids of the generated "weapon.dat" (the record index).
constexpr unsigned long kFlameId = 5, kGrenadeId = 6, kHoldLaserId = 7, kRocketId = 8;
// An open stretch of the Foundry floor, running along z at x = 0.
constexpr float kShooterZ = 30.0f;

float Heat(CHARACTER* c) {
  auto* robot = dynamic_cast<CCH_Robot*>(c->controller);
  return robot && robot->GetGauge() ? robot->GetGauge()->GetGauge() : 0.0f;
}

__3DCOORD Centre(CHARACTER* c) {
  const _BOUNDBOX& b = c->leaf.box;
  return {(b.minx + b.maxx) * 0.5f, (b.miny + b.maxy) * 0.5f, (b.minz + b.maxz) * 0.5f};
}

class WeaponsB : public ::testing::Test {
 protected:
  void SetUp() override {
    dwBGColor = 0x102030;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kW, kH));
    data.emplace();
    ASSERT_TRUE(data->Ok());
    // Object handlers as the game makes them: pooled models fade and hide.
    InstallObjectHandlerFactory();
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&ItemTexture, "texture/item/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    ASSERT_EQ(Load2DTexture("tolv.2DT", &EffectTexture), 1);
    CreateGroundSpot(256);
    InitEffectList();
    bServerSystem = 1;
    bBulletMark = 1;
    SetExternalForce(&ExternalForce);
    CLoadGround ground(const_cast<char*>("foundry.gnd"));
    ASSERT_EQ(ground.Load(), 1u);
    shooter = LoadRobot();
    target = LoadRobot();
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(target, nullptr);
    // Enemies: robots of one team are allies, whom most kinds spare.
    shooter->team = 1;
    target->team = 2;
    LoadTexture(&CharTexture, 0);
    LoadTexture(&ItemTexture, 0);
    ChangeControlCharacter(shooter);
    bSceneActive = 1;
    Place(8.0f);
  }
  void TearDown() override {
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    DeleteGroundSpot();
    ReleaseEffectList();
    ReleaseAll2DAnimate();
    ProcessReleasedTexture();
    for (TEXTURE_PACKAGE* p : {&GNDTexture, &CharTexture, &ItemTexture, &EffectTexture}) ReleaseTexturePackage(p);
    data.reset();
    enginetest::Stop(window);
    dwBGColor = 0;
    GetObjectHandler = nullptr;
    bServerSystem = 1;
    dwCurrentFrameKey = dwPreviousFrameKey = 0;
  }

  static CHARACTER* LoadRobot() {
    CLoadCharacter robot(1, -1, -1, -1);
    return robot.Load() == 1 ? robot.m_pCharacter : nullptr;
  }

  // The shooter on the open floor facing -z, the target distance in front
  // of it facing back; both settle on the floor with full armour and shield.
  void Place(float distance, float x = 0, float z = kShooterZ) {
    // A little above the floor: a box placed touching it counts as stuck,
    // and the collision puts a stuck character back where it last was free.
    __3DCOORD a = {x, 0.3f, z}, b = {x, 0.3f, z - distance};
    __3DCOORD ahead = {0, 0, -1}, back = {0, 0, 1};
    SetCharacterPosition(shooter, &a);
    SetCharacterDirection(shooter, &ahead);
    SetCharacterPosition(target, &b);
    SetCharacterDirection(target, &back);
    Steps(30);
    for (CHARACTER* c : {shooter, target}) {
      c->armor = c->shield = 100;
      c->defence = 1.0f;
    }
  }

  // The handler of the weapon mounted from the table, made current.
  CWeaponHandler* Mount(unsigned long id) {
    if (!AddWeaponToCharacter(shooter, id)) return nullptr;
    _WEAPON* w = shooter->weapons.GetTail()->value;
    shooter->currentWeapon = w;
    LoadTexture(&EffectTexture, 0);
    return w->handler;
  }

  // One frame of the game: characters (and their weapons), the world's
  // scripts, the scene pass. The picture of the frame.
  plat::Image Step() {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += 33;
    ++dwV3DFrameCount;
    ProcessAllCharacters();
    GlobalScriptList.Begin();
    while (CList<CEventHandler*>::Node* node = GlobalScriptList.NextNode()) {
      CEventHandler* h = node->value;
      if (h && h->Handler() == 0) {
        delete h;
        GlobalScriptList.RemoveNode(node);
      }
    }
    return Render();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  // The scene pass alone from the side of the two robots: what the frame's
  // queued projectiles and effects add is missing from a second call.
  plat::Image Render() {
    __3DCOORD s = shooter->position, t = target->position;
    __3DCOORD at = {(s.x + t.x) * 0.5f, 1.5f, (s.z + t.z) * 0.5f}, up = {0, 1, 0};
    __3DCOORD eye = {at.x + 12.0f, at.y + 4.0f, at.z + 2.0f};
    SetCameraLookAt(&eye, &at, &up);
    BeginScene();
    RenderScene(0, &matrix2);
    EndScene();
    plat::Image img;
    plat::ReadBackSurface(lpDDSback, img);
    return img;
  }
  static int Differing(const plat::Image& a, const plat::Image& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
  }
  static void Save(const plat::Image& img, const std::string& name) {
    std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
    EXPECT_TRUE(testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); },
                                  std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
  }
  static int Lost(CHARACTER* c) { return 200 - c->armor - c->shield; }
  // Whatever a hit left in the world: decals, world scripts, the shooter's
  // hit effects, colour pulses.
  int EffectsShown() const {
    return pGroundSpot->GetActiveCount() + GlobalScriptList.GetCount() + shooter->eventHandlers.GetCount() +
           _CHRCOLOR_List.GetCount();
  }

  std::optional<worldtest::DataArchive> data;
  HWND window = nullptr;
  CHARACTER* shooter = nullptr;
  CHARACTER* target = nullptr;
};

// ---- one table over the kinds ----------------------------------------------------

struct KindCase {
  const char* name;
  unsigned long id;
  float distance;
  int firingFrames;  // frames the fire key is held (1: one shot)
  int frames;        // frames the scene runs in all
  int pictureFrame;  // the frame whose picture is kept
  bool server;
};

std::string CaseName(const testing::TestParamInfo<KindCase>& info) {
  return std::string(info.param.name) + (info.param.server ? "" : "OnAClient");
}

class EveryKind : public WeaponsB, public testing::WithParamInterface<KindCase> {
 protected:
  // The kind's shot at the target for this frame.
  void FireAt(CWeaponHandler* h) {
    // The flamethrower asks IsReady alone; the others commit with QueryFire.
    if (h->GetType() == 6 ? !h->IsReady(0) : !h->QueryFire(0)) return;
    __3DCOORD aim = Centre(target);
    switch (h->GetType()) {
      case 9:
        h->Fire(&aim);
        break;
      case 10: {
        auto* r = static_cast<CWH_Rocket*>(h);
        __3DCOORD m = weaponrules::MuzzlePoint(r->m_pPart, r->m_pMuzzle);
        __3DCOORD d = {aim.x - m.x, aim.y - m.y, aim.z - m.z};
        float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = {d.x / l, d.y / l, d.z / l};
        h->Fire(&d);
        break;
      }
      default:
        h->Fire();
        break;
    }
  }
};

TEST_P(EveryKind, FiresTravelsHitsAndShowsIt) {
  const KindCase& k = GetParam();
  Place(k.distance);
  CWeaponHandler* h = Mount(k.id);
  ASSERT_NE(h, nullptr) << "the record mounts with its handler";
  EXPECT_NE(h->GetName()[0], 0);
  bServerSystem = k.server ? 1 : 0;
  float heatBefore = Heat(shooter);
  int firstLoss = -1;
  int effects = 0;
  bool pictured = false;
  for (int f = 0; f < k.frames; ++f) {
    if (f < k.firingFrames) FireAt(h);
    if (f == 0 && k.server) {
      EXPECT_GT(Heat(shooter), heatBefore) << "the shot commits its heat";
    }
    plat::Image shot = Step();
    if (firstLoss < 0 && Lost(target) > 0) firstLoss = f;
    effects = std::max(effects, EffectsShown());
    if (f == k.pictureFrame) {
      Save(shot, std::string("weapon_") + k.name + ".png");
      EXPECT_GT(Differing(shot, Render()), 30) << "the shot is drawn in its frame";
      pictured = true;
    }
  }
  EXPECT_TRUE(pictured);
  EXPECT_GT(effects, 0) << "the hit leaves an effect or a decal";
  if (!k.server) {
    EXPECT_EQ(Lost(target), 0) << "a copy that does not decide deals no damage";
    return;
  }
  ASSERT_GE(firstLoss, 0) << "the target was hit";
  if (k.id == kHoldLaserId)
    EXPECT_EQ(firstLoss, 0) << "the beam hits in the frame it fires";
  else
    EXPECT_GT(firstLoss, 0) << "the shot flies before it hits";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         testing::Values(KindCase{"flame", kFlameId, 6.0f, 12, 24, 6, true},
                                         KindCase{"grenade", kGrenadeId, 19.0f, 1, 60, 18, true},
                                         KindCase{"holdlaser", kHoldLaserId, 8.0f, 10, 14, 5, true},
                                         KindCase{"rocket", kRocketId, 14.0f, 1, 20, 2, true},
                                         KindCase{"flame", kFlameId, 6.0f, 12, 24, 6, false},
                                         KindCase{"grenade", kGrenadeId, 19.0f, 1, 60, 18, false},
                                         KindCase{"holdlaser", kHoldLaserId, 8.0f, 10, 14, 5, false},
                                         KindCase{"rocket", kRocketId, 14.0f, 1, 20, 2, false}),
                         CaseName);

// ---- the robots' own weapons: gun, missiles, laser and blade ----------------------

// Each demo robot carries its own kinds (1 scout: gun; 2 tank: missiles;
// 3 walker: laser and blade); one shot at the target, run until the picture
// frame, whose picture is kept: what the shot adds to the scene (a bullet or
// missile in flight, the beam, the swing's trail) is queued for that frame
// alone, so the same scene drawn again without it differs.
struct RobotKindCase {
  const char* name;
  int robot;
  int type;
  float distance;
  int pictureFrame;
};

class RobotKinds : public WeaponsB, public testing::WithParamInterface<RobotKindCase> {};

TEST_P(RobotKinds, TheShotIsSeenInFlightOrAtItsTarget) {
  const RobotKindCase& k = GetParam();
  if (k.robot != 1) {
    DeleteCharacter(shooter);
    CLoadCharacter robot(k.robot, -1, -1, -1);
    ASSERT_EQ(robot.Load(), 1u);
    shooter = robot.m_pCharacter;
    shooter->team = 1;
    LoadTexture(&CharTexture, 0);
    ChangeControlCharacter(shooter);
  }
  Place(k.distance);
  CWeaponHandler* h = nullptr;
  for (auto* n = shooter->weapons.GetHead(); n; n = n->next)
    if (n->value->handler && n->value->handler->GetType() == k.type) h = n->value->handler;
  ASSERT_NE(h, nullptr) << "robot " << k.robot << " carries kind " << k.type;
  LoadTexture(&EffectTexture, 0);
  __3DCOORD aim = Centre(target);
  switch (k.type) {
    case 1:
      h->Fire(&aim);
      break;
    case 2: {
      unsigned char slots[4];
      std::memset(slots, target->slot, sizeof slots);
      h->Fire(4, slots);
      break;
    }
    case 4: {
      __3DCOORD from = static_cast<CWH_Laser*>(h)->GetMuzzlePoint();
      __3DCOORD d = {aim.x - from.x, aim.y - from.y, aim.z - from.z};
      float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      d = {d.x / l, d.y / l, d.z / l};
      h->Fire(&d);
      break;
    }
    default:
      h->Fire(40);
      break;
  }
  for (int f = 0; f <= k.pictureFrame; ++f) {
    plat::Image shot = Step();
    if (f < k.pictureFrame) continue;
    Save(shot, std::string("weapon_") + k.name + ".png");
    EXPECT_GT(Differing(shot, Render()), 30) << "the shot is drawn in its frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RobotKinds,
                         testing::Values(RobotKindCase{"gun", 1, 1, 12.0f, 0}, RobotKindCase{"missile", 2, 2, 20.0f, 6},
                                         RobotKindCase{"laser", 3, 4, 12.0f, 0}, RobotKindCase{"blade", 3, 5, 1.5f, 3}),
                         [](const testing::TestParamInfo<RobotKindCase>& i) { return std::string(i.param.name); });

// ---- the numbers and edge cases of each kind ------------------------------------

TEST_F(WeaponsB, FlameBurnsOncePerParticleAndHeatsTheVictim) {
  Place(6.0f);
  auto* h = static_cast<CWH_Flame*>(Mount(kFlameId));
  ASSERT_NE(h, nullptr);
  float hottest = 0;
  for (int f = 0; f < 10 + h->m_FlameAnimation.animate.length + 1; ++f) {
    if (f < 10 && h->IsReady(0)) h->Fire();
    Step();
    hottest = std::max(hottest, Heat(target));
  }
  ASSERT_GT(Lost(target), 0);
  EXPECT_EQ(Lost(target) % h->m_nDamage, 0) << "each burning particle deals the damage once";
  EXPECT_GT(hottest, 0.0f) << "a burn heats the victim's own gauge";
  bool pulse = false;
  for (auto* n = _CHRCOLOR_List.GetHead(); n; n = n->next) pulse |= n->value->Character() == target;
  EXPECT_TRUE(pulse) << "the victim glows red";
  EXPECT_EQ(h->m_pParticles, nullptr) << "the stream has aged out";

  // Overheated, holding fire emits nothing.
  auto* robot = dynamic_cast<CCH_Robot*>(shooter->controller);
  ASSERT_NE(robot, nullptr);
  robot->GetGauge()->SetGauge(1000.0f, 1);
  EXPECT_EQ(h->IsReady(0), 0);
}

// The particles fly at the flame speed along the robot's facing, turned by
// the spread (the direction handed to the particle tail has the speed's
// length, the tail's own speed is 1), and live the flame animation's length:
// a target within speed x life is burnt, one beyond it is not.
TEST_F(WeaponsB, FlameParticlesFlyAtTheFlameSpeedAsFarAsTheyLive) {
  auto* h = static_cast<CWH_Flame*>(Mount(kFlameId));
  ASSERT_NE(h, nullptr);
  ASSERT_GT(h->m_fSpeed, 1.0f) << "the data's speed tells the readings of the tail's speed apart";
  const float life = static_cast<float>(h->m_FlameAnimation.animate.length);
  const float reach = h->m_fSpeed * life;
  struct Case {
    float distance;
    bool burnt;
  };
  for (const Case& c : {Case{reach - 4.0f, true}, Case{reach + 4.0f, false}}) {
    SCOPED_TRACE(testing::Message() << "target " << c.distance << " ahead, reach " << reach);
    Place(c.distance);
    auto* robot = dynamic_cast<CCH_Robot*>(shooter->controller);
    ASSERT_NE(robot, nullptr);
    robot->GetGauge()->SetGauge(0.0f, 0);
    ASSERT_EQ(h->IsReady(0), 1);
    ASSERT_EQ(h->Fire(), 1);
    // The stream's direction: the robot's facing, or its body's axis when
    // the body points down.
    const D3DMATRIX& w = shooter->world;
    __3DCOORD along = {-w._31, 0, -w._33};
    if (OBJECT_PACKAGE* body = GetCharacterObject(shooter, 1); body && body->world._32 < 0)
      along = {-body->world._31, -body->world._32, -body->world._33};
    const float radius = std::fabs(std::sin(h->m_fSpread * 3.14159265f / 1440.0f));
    int fresh = 0;
    for (_PARTICLE* p = h->m_pParticles; p && fresh < 2; p = p->next, ++fresh) {
      float dx = p->velocity.x - along.x * h->m_fSpeed, dy = p->velocity.y - along.y * h->m_fSpeed,
            dz = p->velocity.z - along.z * h->m_fSpeed;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), radius, 2e-3f) << "turned within the spread";
      EXPECT_LT(p->velocity.z, -0.9f * h->m_fSpeed) << "towards the target at the flame speed";
    }
    EXPECT_EQ(fresh, 2) << "two particles a frame";
    for (int f = 1; f < 8; ++f) {
      if (h->IsReady(0)) h->Fire();
      Step();
    }
    Steps(h->m_FlameAnimation.animate.length + 1);
    EXPECT_EQ(h->m_pParticles, nullptr) << "the stream has aged out";
    EXPECT_EQ(Lost(target) > 0, c.burnt) << "lost " << Lost(target);
  }
}

TEST_F(WeaponsB, GrenadeFallsOffWithDistanceFromTheBlast) {
  Place(19.0f);
  auto* h = static_cast<CWH_Grenade*>(Mount(kGrenadeId));
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->Fire(), 1);
  ASSERT_EQ(h->Grenades().GetCount(), 1);
  CWH_Grenade::GRENADE* g = h->Grenades().GetHead()->value;
  _BOUNDBOX box{};
  __3DCOORD p{};
  for (int f = 0; f < 60 && g->state == 0; ++f) {
    box = target->leaf.box;  // where the target stands when the shooter's weapons run
    Step();
    p = g->path->Position();
  }
  ASSERT_EQ(g->state, 2) << "the grenade went off";
  float d = GetBoundBoxDistance(&box, &p);
  ASSERT_LE(d, h->m_fRadius) << "the target stands in the blast";
  EXPECT_EQ(Lost(target), static_cast<int>(static_cast<float>(h->m_nMaxDamage) + h->DamageSlope() * d));
  EXPECT_GT(pGroundSpot->GetActiveCount() + GlobalScriptList.GetCount(), 0) << "scorch mark and explosion";
  bool pushed = false;
  for (auto* n = target->effectHandlers.GetHead(); n; n = n->next) pushed |= dynamic_cast<CES_Splash*>(n->value) != nullptr;
  EXPECT_TRUE(pushed || target->position.z != p.z) << "the target is pushed away";
  Steps(20);
  EXPECT_EQ(h->Grenades().GetCount(), 0) << "the faded grenade goes back to the pool";
}

TEST_F(WeaponsB, GrenadeFuseAndThrowerInItsOwnBlast) {
  auto* h = static_cast<CWH_Grenade*>(Mount(kGrenadeId));
  ASSERT_NE(h, nullptr);
  // A short fuse: still in the air, it goes off after fuse + 1 frame gaps.
  h->m_nFuse = 3;
  ASSERT_EQ(h->Fire(), 1);
  CWH_Grenade::GRENADE* g = h->Grenades().GetTail()->value;
  int frames = 0;
  while (g->state == 0 && frames < 10) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 4);
  EXPECT_GT(g->path->Position().y, 2.0f) << "in the air";
  // The thrower right under its own blast is hurt and pushed too.
  EXPECT_GT(Lost(shooter), 0);
}

TEST_F(WeaponsB, GrenadeThrowsOncePerPress) {
  auto* h = static_cast<CWH_Grenade*>(Mount(kGrenadeId));
  ASSERT_NE(h, nullptr);
  int throws = 0;
  auto press = [&](DWORD previous) {
    dwPreviousFrameKey = previous;
    dwCurrentFrameKey = 0x80;
    DWORD last = h->m_dwLastThrow;
    h->InputHandler();
    throws += h->m_dwLastThrow != last;
  };
  for (int f = 0; f < 40; ++f) {
    press(f == 0 ? 0 : 0x80);
    Step();
  }
  EXPECT_EQ(throws, 1) << "holding the key throws one";
  press(0);
  EXPECT_EQ(throws, 2) << "a new press after the interval throws the next";
}

TEST_F(WeaponsB, HoldLaserHitsEveryFrameAndStopsWithTheKey) {
  auto* h = static_cast<CWH_HoldLaser*>(Mount(kHoldLaserId));
  ASSERT_NE(h, nullptr);
  __3DCOORD aim = Centre(target);
  for (int f = 0; f < 6; ++f) {
    ASSERT_EQ(h->QueryFire(0), 1);
    ASSERT_EQ(h->Fire(&aim), 1);
    Step();
    EXPECT_EQ(Lost(target), (f + 1) * h->m_nDamage) << "damage every frame";
  }
  EXPECT_LT(h->m_fBeamLength, 9.0f) << "the beam stops at the target";
  EXPECT_EQ(h->m_bShown, 1);
  EXPECT_EQ(h->m_pGlow->m_nState, 1) << "the muzzle glows while firing";
  Step();
  EXPECT_NE(h->m_pGlow->m_nState, 1) << "releasing the key hides the glow in the next update";
  EXPECT_EQ(h->m_pPart->objects->state & OBJ_STATE_HIDDEN, 0u) << "but not the arm it sits on";
  Steps(4);
  EXPECT_NE(h->m_pBeam->objects->state & OBJ_STATE_HIDDEN, 0u) << "and the beam fades out";

  // Into the open sky the test reaches 300 units, the beam is drawn 500.
  __3DCOORD sky = {shooter->position.x, 200.0f, shooter->position.z - 1.0f};
  ASSERT_EQ(h->Fire(&sky), 1);
  EXPECT_FLOAT_EQ(h->m_fBeamLength, CWH_HoldLaser::kOpenLength);
  // A target from the network that is not a number fires nothing.
  __3DCOORD broken = {NAN, 0, 0};
  EXPECT_EQ(h->Fire(&broken), 0);
  EXPECT_EQ(h->Fire(nullptr), 0);
}

TEST_F(WeaponsB, AnAllyInTheWayIsSpared) {
  target->team = shooter->team;
  auto* beam = static_cast<CWH_HoldLaser*>(Mount(kHoldLaserId));
  ASSERT_NE(beam, nullptr);
  __3DCOORD aim = Centre(target);
  int effects = shooter->eventHandlers.GetCount();
  for (int f = 0; f < 4; ++f) {
    ASSERT_EQ(beam->Fire(&aim), 1);
    Step();
  }
  EXPECT_LT(beam->m_fBeamLength, 9.0f) << "the beam still stops at the ally";
  EXPECT_EQ(shooter->eventHandlers.GetCount(), effects) << "no hit sparks on an ally";
  EXPECT_EQ(Lost(target), 0) << "and no damage";
  Steps(2);
  auto* flame = static_cast<CWH_Flame*>(Mount(kFlameId));
  ASSERT_NE(flame, nullptr);
  Place(6.0f);
  target->team = shooter->team;
  for (int f = 0; f < 10; ++f) {
    flame->Fire();
    Step();
  }
  EXPECT_EQ(Lost(target), 0);
  EXPECT_EQ(_CHRCOLOR_List.GetCount(), 0) << "an ally does not burn";
}

TEST_F(WeaponsB, RocketExplodesNearTheTargetWithFallOff) {
  Place(14.0f);
  auto* h = static_cast<CWH_Rocket*>(Mount(kRocketId));
  ASSERT_NE(h, nullptr);
  __3DCOORD d = {0, 0, -1};
  ASSERT_EQ(h->Fire(&d), 1);
  CWH_Rocket::ROCKET* r = h->Rockets().GetHead()->value;
  __3DCOORD before{};
  for (int f = 0; f < 20 && r->state != 3; ++f) {
    before = target->position;
    Step();
  }
  ASSERT_EQ(r->state, 3);
  __3DCOORD p = r->position;
  EXPECT_GT(GetBoundBoxDistance(&target->leaf.box, &p), 0.0f) << "it went off within 3 units, not touching";
  float dx = before.x - p.x, dy = before.y - p.y, dz = before.z - p.z;
  float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  float f = static_cast<float>(h->m_nMaxDamage) / h->m_fRadius * std::fabs(h->m_fRadius - dist);
  EXPECT_EQ(Lost(target), static_cast<int>(f));
  EXPECT_GT(Heat(target), 0.0f) << "the blast heats the victim's weapons";
  Steps(30);
  EXPECT_EQ(h->Rockets().GetCount(), 0) << "the faded rocket goes back to the pool";
}

TEST_F(WeaponsB, RocketPoolRunsDryAndMuzzleInsideAWall) {
  auto* h = static_cast<CWH_Rocket*>(Mount(kRocketId));
  ASSERT_NE(h, nullptr);
  __3DCOORD up = {0, 1, 0};
  for (int i = 0; i < 10; ++i) ASSERT_EQ(h->Fire(&up), 1) << i;
  float heat = Heat(shooter);
  EXPECT_EQ(h->Fire(&up), 0) << "no group left: no shot";
  EXPECT_EQ(h->Rockets().GetCount(), 10);
  EXPECT_EQ(Heat(shooter), heat) << "and no heat";
  __3DCOORD broken = {NAN, 0, 0};
  EXPECT_EQ(h->Fire(&broken), 0);
  Steps(120);
  EXPECT_EQ(h->Rockets().GetCount(), 0) << "expired rockets explode and return";

  // Against the east wall the right arm's muzzle lies inside it.
  __3DCOORD wall = {37.47f, 0.3f, 20.0f}, ahead = {0, 0, -1};
  SetCharacterPosition(shooter, &wall);
  SetCharacterDirection(shooter, &ahead);
  Steps(20);
  __3DCOORD muzzle = weaponrules::MuzzlePoint(h->m_pPart, h->m_pMuzzle);
  ASSERT_NE(h->CheckLineOfFire(&muzzle), nullptr) << "the muzzle is behind the wall";
  ASSERT_EQ(h->Fire(&ahead), 1);
  CWH_Rocket::ROCKET* r = h->Rockets().GetTail()->value;
  EXPECT_EQ(r->state, 2) << "hit at the muzzle";
  Step();
  EXPECT_EQ(r->state, 3);
  EXPECT_FLOAT_EQ(r->position.x, muzzle.x) << "it exploded where it started";
}

}  // namespace
