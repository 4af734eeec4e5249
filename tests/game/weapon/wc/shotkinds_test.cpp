// The scatter gun (kind 11), machine gun (17), bouncing shot (18) and heavy
// gun (19) as the generated robots carry them, in a scene of two robots in
// the generated Foundry arena, processed and drawn frame by frame as the
// game does; and the init blocks they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <algorithm>

#include "Engine/anim2d/anim2d.h"
#include "Engine/camera/camera.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "game/effect/groundspot.h"
#include "game/frame/frame.h"
#include "game/weapon/bouncingshot.h"
#include "game/weapon/gauge.h"
#include "game/weapon/heavygun.h"
#include "game/weapon/machinegun.h"
#include "game/weapon/scattergun.h"
#include "game/weapon/shotcommon.h"
#include "net/game/netquarn.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "game/world/charweapon.h"
#include "game/world/camera.h"
#include "game/world/ground.h"
#include "game/world/loader.h"
#include "game/world/robot.h"
#include "game/world/scene.h"
#include "game/world/worldglobals.h"
#include "platform/graphics/gldevice.h"
#include "tests/Engine/render/enginefixture.h"
#include "tests/game/world/worldfixture.h"
#include "tests/pngfile.h"
#include "tools/datagen/charwriter.h"

namespace {

// Builds a small arena scene per test, loads robots from generated data, fires their weapon
// handlers and steps frames by hand until damage, heat, effects or slot states can be checked.
// ShotScene owns the window, data archive and ground, while the frame clock, the bServerSystem
// switch and the texture packages are globals shared by all its tests. A scene test loads its
// robots, calls Settle, then fetches a handler and fires it. ShotBlocks needs no scene: it packs
// init blocks byte by byte and checks which ones Initialize accepts.
constexpr WORD kW = 320, kH = 240;

class ShotScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dwBGColor = 0x102030;
    ASSERT_NO_FATAL_FAILURE(enginetest::Start(window, kW, kH));
    data.emplace();
    ASSERT_TRUE(data->Ok());
    InitTexturePackage(&GNDTexture, "texture/ground/");
    InitTexturePackage(&CharTexture, "texture/char/");
    InitTexturePackage(&ItemTexture, "texture/item/");
    InitTexturePackage(&EffectTexture, "texture/effect/");
    InitTexturePackage(&OptionTexture, "texture/option/");
    ASSERT_TRUE(Load2DTexture("tolv.2DT", &EffectTexture));
    CreateGroundSpot(1280);
    bBulletMark = 1;
    bServerSystem = 1;
    bSceneActive = 1;
    ground.emplace(const_cast<char*>("foundry.gnd"));
    ASSERT_EQ(ground->Load(), 1u);
  }
  void TearDown() override {
    // Teardown runs against the order of SetUp: characters and ground go first, then the spots,
    // animations and textures, and the data archive and window last.
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    ground.reset();
    DeleteGroundSpot();
    ReleaseAll2DAnimate();
    ProcessReleasedTexture();
    for (TEXTURE_PACKAGE* p : {&GNDTexture, &CharTexture, &ItemTexture, &EffectTexture, &OptionTexture})
      ReleaseTexturePackage(p);
    data.reset();
    enginetest::Stop(window);
    // These are process-wide globals, so they are set again here for whichever test runs next.
    dwBGColor = 0;
    bServerSystem = 1;
    bSceneActive = 0;
  }

  // Robot id standing at (x, 0, z), turned towards -z.
  CHARACTER* Robot(int id, float x, float z) {
    // Gives nullptr when the load fails, so callers assert on the result before using it. The
    // robot starts one unit above the floor and drops during the frames that Settle runs.
    CLoadCharacter loader(id, -1, -1, -1);
    if (loader.Load() != 1) return nullptr;
    CHARACTER* c = loader.m_pCharacter;
    __3DCOORD at = {x, 1.0f, z}, forward = {0, 0, -1};
    SetCharacterPosition(c, &at);
    SetCharacterDirection(c, &forward);
    return c;
  }
  // A frame as the game runs it: characters (weapons included), then the
  // scene drawn from beside the line of fire.
  void Frame() {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    // Time is advanced by hand, so results don't depend on the speed of the machine. The fallback
    // of 33 keeps the clock moving when dwFrameGap is still 0.
    dwV3DCurrentFrameTick += dwFrameGap ? dwFrameGap : 33;
    ProcessAllCharacters();
    __3DCOORD eye = {7, 5, 25}, at = {0, 1, 21}, up = {0, 1, 0};
    SetCameraLookAt(&eye, &at, &up);
    BeginScene();
    RenderScene(0, &matrix2);
    EndScene();
  }
  // Call this after the robots are loaded: it hands control to the player, loads the textures and
  // runs 40 frames so that everybody stands at rest before the first shot.
  void Settle(CHARACTER* player) {
    ChangeControlCharacter(player);
    bSceneActive = 1;  // a scene released in between must be active again
    LoadTexture(&CharTexture, 0);
    LoadTexture(&GNDTexture, 0);
    LoadTexture(&EffectTexture, 0);
    for (int i = 0; i < 40; ++i) Frame();
  }
  void Save(const std::string& name) {
    plat::Image img;
    plat::ReadBackSurface(lpDDSback, img);
    std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
    EXPECT_TRUE(testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); },
                                  std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
  }
  // Returns 0 for a character without a robot controller or gauge, so a "heat rose" check then
  // fails instead of crashing.
  static float Heat(CHARACTER* c) {
    auto* r = dynamic_cast<CCH_Robot*>(c->controller);
    return r && r->GetGauge() ? r->GetGauge()->GetGauge() : 0;
  }
  // One unit above the feet, so a shot aimed here goes for the body and not the floor.
  static __3DCOORD Centre(CHARACTER* c) { return {c->position.x, c->position.y + 1.0f, c->position.z}; }

  std::optional<worldtest::DataArchive> data;
  std::optional<CLoadGround> ground;
  HWND window = nullptr;
};

struct KindCase {
  int type;
  int robot;  // the generated robot that carries it
  const char* name;
};
const KindCase kKinds[] = {{11, 1, "scatter"}, {17, 1, "machinegun"}, {18, 3, "bouncing"}, {19, 2, "heavygun"}};

}  // namespace

// Each kind on the robot that carries it fires at a robot 8 units ahead: a
// client copy (bServerSystem clear) leaves it whole, the deciding copy
// wears it down; the shot makes its hit effect and adds heat.
TEST_F(ShotScene, EveryKindHitsTheRobotAhead) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    CHARACTER* shooter = Robot(k.robot, 0, 28);
    CHARACTER* target = Robot(2, 0, 20);
    ASSERT_TRUE(shooter && target);
    target->team = 1;  // an enemy: allies take no damage from these kinds
    Settle(shooter);
    CWeaponHandler* h = GetWeaponHandler(shooter, k.type, 0);
    ASSERT_NE(h, nullptr) << "the generated robot carries the kind";
    // Armor and shield are summed so that damage shows whichever of the two absorbs it.
    int before = target->armor + target->shield;

    bServerSystem = 0;
    __3DCOORD aim = Centre(target);
    ASSERT_EQ(h->Fire(&aim), 1);
    // Sixty frames let the first shot run its course while the copy is still a client. A shot
    // still in flight when bServerSystem is set again could otherwise be counted as the second
    // one's damage.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(target->armor + target->shield, before) << "a client copy deals no damage";

    bServerSystem = 1;
    // Read right before the second shot, with no frame in between, so cooling can't hide the heat
    // it adds.
    float heat = Heat(shooter);
    aim = Centre(target);
    ASSERT_EQ(h->Fire(&aim), 1);
    EXPECT_GT(Heat(shooter), heat);
    bool saved = false;
    int effects = 0;
    // Stops at the first loss of armor or shield, or after 90 frames. The largest handler count is
    // kept because an effect may end before the loop does.
    for (int i = 0; i < 90 && target->armor + target->shield == before; ++i) {
      Frame();
      effects = std::max(effects, shooter->eventHandlers.GetCount());
      if (i == 2) Save(std::string("weapon_") + k.name + ".png"), saved = true;
    }
    // The comma expression samples before it steps: the first pass reads the count left by the
    // last frame, the second the count one frame later, which catches an effect added just after
    // the damage.
    for (int i = 0; i < 2; ++i) effects = std::max(effects, shooter->eventHandlers.GetCount()), Frame();
    // A hit within the first two frames ends the loop before i reaches 2, so the picture is taken
    // here instead.
    if (!saved) Save(std::string("weapon_") + k.name + ".png");
    EXPECT_LT(target->armor + target->shield, before) << "the deciding copy damages the target";
    EXPECT_GT(effects, 0) << "a hit effect at the impact";
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    // The next round needs a fresh ground after the scene was released; emplace destroys the old
    // loader before it builds the new one.
    ground.emplace(const_cast<char*>("foundry.gnd"));
    ASSERT_EQ(ground->Load(), 1u);
  }
}

// An ally in the line of fire stops the bullet unharmed; the heavy gun's
// blast spares nobody.
TEST_F(ShotScene, AnAllyIsHitButOnlyTheBlastHurtsIt) {
  for (auto [type, robot, hurt] : {std::tuple{17, 1, false}, {11, 1, false}, {19, 2, true}}) {
    SCOPED_TRACE(type);
    CHARACTER* shooter = Robot(robot, 0, 28);
    CHARACTER* ally = Robot(2, 0, 20);
    ASSERT_TRUE(shooter && ally);
    ally->team = shooter->team;
    Settle(shooter);
    CWeaponHandler* h = GetWeaponHandler(shooter, type, 0);
    ASSERT_NE(h, nullptr);
    __3DCOORD aim = Centre(ally);
    h->Fire(&aim);
    if (auto* sg = dynamic_cast<CWH_ShotObject*>(h)) {
      EXPECT_EQ(sg->PelletsInFlight(), 2 * sg->m_nPellets) << "a spread from each arm";
      // The list keeps firing order across the two sets, so its head belongs to the first arm and
      // its tail to the second. Opposite signs in _11 mean the x axis is flipped.
      OBJECT_PACKAGE* first = sg->InFlight().GetHead()->value->group;
      OBJECT_PACKAGE* second = sg->InFlight().GetTail()->value->group;
      EXPECT_FLOAT_EQ(second->world._11, -first->world._11) << "the second set mirrored";
    }
    for (int i = 0; i < 45; ++i) Frame();
    // Robot 2 counts as unharmed while armor plus shield is at least 200.
    EXPECT_EQ(ally->armor + ally->shield < 200, hurt);
    if (auto* mg = dynamic_cast<CWH_MachineGun*>(h)) {
      EXPECT_EQ(mg->BulletsInFlight(), 0) << "every bullet stopped (or expired) and went back";
    }
    ReleaseSceneAtOnce();
    ClearCharacterTable();
    ground.emplace(const_cast<char*>("foundry.gnd"));
    ASSERT_EQ(ground->Load(), 1u);
  }
}

// The bullet kinds leave holes where they strike the floor.
TEST_F(ShotScene, PelletsAndBulletsLeaveHolesInTheFloor) {
  CHARACTER* shooter = Robot(1, 0, 28);
  ASSERT_NE(shooter, nullptr);
  Settle(shooter);
  for (int type : {11, 17}) {
    CWeaponHandler* h = GetWeaponHandler(shooter, type, 0);
    ASSERT_NE(h, nullptr);
    // Counted afresh for each kind, so holes left by the scatter gun don't pass for the machine
    // gun's.
    int spots = pGroundSpot->GetActiveCount();
    __3DCOORD floor = {0, 0, 24};
    h->Fire(&floor);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(pGroundSpot->GetActiveCount(), spots) << type;
  }
}

TEST_F(ShotScene, MachineGunFiresEveryMuzzleOrOnePerGroupInTurn) {
  CHARACTER* shooter = Robot(1, 0, 28);
  ASSERT_NE(shooter, nullptr);
  Settle(shooter);
  auto* mg = dynamic_cast<CWH_MachineGun*>(GetWeaponHandler(shooter, 17, 0));
  ASSERT_NE(mg, nullptr);
  // The totals below rest on this layout: two groups of three muzzles give 6 bullets per full
  // salvo and 2 per alternating shot.
  ASSERT_EQ(mg->m_nGroupCount, 2);
  ASSERT_EQ(mg->m_Groups[0].muzzleCount, 3);
  ASSERT_EQ(mg->m_Groups[1].muzzleCount, 3);
  __3DCOORD far = {0, 1, -30};
  mg->m_bAlternate = false;
  float heat = Heat(shooter);
  mg->Fire(&far);
  EXPECT_EQ(mg->BulletsInFlight(), 6);
  EXPECT_NEAR(Heat(shooter) - heat, 6 * mg->m_fHeat, 0.01f) << "heat once per bullet";
  mg->m_bAlternate = true;
  for (int shot = 0; shot < 4; ++shot) {
    // Checked before each shot: the index reads 0, 1, 2, then 0 again for shots 0 to 3.
    EXPECT_EQ(mg->m_Groups[0].nextMuzzle, shot % 3);
    mg->Fire(&far);
  }
  // No frame runs between the shots, so none of the first 6 bullets has expired; four shots from
  // two groups add 4 * 2 = 8.
  EXPECT_EQ(mg->BulletsInFlight(), 6 + 8);
  EXPECT_EQ(mg->m_Groups[1].nextMuzzle, 1) << "1, 2, 3, 1: the next is the second";
}

TEST_F(ShotScene, HeavyGunEleventhShotReplacesTheOldestShell) {
  CHARACTER* shooter = Robot(2, 0, 28);
  ASSERT_NE(shooter, nullptr);
  Settle(shooter);
  auto* hg = dynamic_cast<CWH_HeavyGun*>(GetWeaponHandler(shooter, 19, 0));
  ASSERT_NE(hg, nullptr);
  // The index is static, shared by all heavy guns, so an earlier test may have left it anywhere.
  CWH_HeavyGun::SetNextShellIndex(0);
  __3DCOORD up = {0, 100, 28};
  for (int i = 0; i < 10; ++i) {
    hg->Fire(&up);
    // Two frames per shot let each shell climb away from the muzzle. The ten shots take 20 frames,
    // which must stay below the flight time or shell 0 would burst before the check.
    for (int f = 0; f < 2; ++f) Frame();
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hg->Shell(i).state, CWH_HeavyGun::SHELL_FLYING) << i;
  EXPECT_EQ(CWH_HeavyGun::NextShellIndex(), 0);
  float oldest = hg->Shell(0).position.y;
  hg->Fire(&up);
  EXPECT_LT(hg->Shell(0).position.y, oldest) << "shell 0 starts again at the muzzle";
  EXPECT_EQ(hg->Shell(0).steps, 0);
  // Untouched, a shell bursts in the air after its flight frames.
  for (int i = 0; i < hg->m_nFlightFrames + 1; ++i) Frame();
  EXPECT_EQ(hg->Shell(0).state, CWH_HeavyGun::SHELL_SPENT);
}

TEST_F(ShotScene, BouncingShotEndsAfterItsBouncesAndDropsShotsWithoutASlot) {
  CHARACTER* shooter = Robot(3, 0, 28);
  ASSERT_NE(shooter, nullptr);
  Settle(shooter);
  auto* b = dynamic_cast<CWH_BoundingObj*>(GetWeaponHandler(shooter, 18, 0));
  ASSERT_NE(b, nullptr);
  b->m_nMaxBounces = 2;
  // Far longer than the 100 frames below, so only the bounce limit can end the shot.
  b->m_nLife = 10000;
  // Dropped straight down under the bridge it bounces between the floor
  // and the bridge's underside.
  __3DCOORD sky = {0, 1000, 28};
  // Fire occupies slot 0 in the regular way; its position and velocity are then overwritten to set
  // up the drop.
  ASSERT_EQ(b->Fire(&sky), 1);
  CWH_BoundingObj::SLOT& s = b->Slot(0);
  s.position = {0, 1.2f, -7.5f};
  s.velocity = {0, -0.5f, 0};
  int contacts = 0;
  for (int i = 0; i < 100 && s.state == CWH_BoundingObj::SLOT_FLYING; ++i) {
    int before = s.bounces;
    Frame();
    contacts += s.bounces - before;
    if (s.state == CWH_BoundingObj::SLOT_FLYING && s.bounces > 0) {
      // The first contact is the floor, so after an odd number of bounces the shot rises and after
      // an even number it falls. With 2 bounces the factor is -1, which turns a negative
      // velocity.y positive.
      EXPECT_GT(s.velocity.y * (s.bounces % 2 ? 1.0f : -1.0f), 0) << "mirrored at every contact";
    }
  }
  EXPECT_NE(s.state, CWH_BoundingObj::SLOT_FLYING);
  EXPECT_EQ(s.bounces, 3) << "ends at the third contact";
  // The per-frame differences add up to the final count minus the initial one, so 3 here also
  // shows that the slot started at 0 bounces.
  EXPECT_EQ(contacts, 3);
  // Every slot in flight: the next shot is dropped.
  for (int i = 0; i < b->SlotCount(); ++i) b->Slot(i).state = CWH_BoundingObj::SLOT_FLYING;
  float heat = Heat(shooter);
  EXPECT_EQ(b->Fire(&sky), 0);
  EXPECT_EQ(Heat(shooter), heat) << "a dropped shot adds no heat";
}

// A muzzle behind a wall: the shot is already over at the wall.
TEST_F(ShotScene, AMuzzleInsideAWallFiresNothingThrough) {
  CHARACTER* shooter = Robot(3, 0, 36.8f);
  ASSERT_NE(shooter, nullptr);
  Settle(shooter);
  auto* b = dynamic_cast<CWH_BoundingObj*>(GetWeaponHandler(shooter, 18, 0));
  ASSERT_NE(b, nullptr);
  // Move the muzzle 3 units out of the arm, into the north wall.
  __3DCOORD saved = b->m_pMuzzle->position;
  bool inWall = false;
  // The arm's own z axis may point either way in the world, so both directions are tried and the
  // transformed point decides.
  for (float dz : {3.0f, -3.0f}) {
    b->m_pMuzzle->position = {saved.x, saved.y, saved.z + dz};
    __3DCOORD w;
    VectorTransform(&b->m_pMuzzle->position, &b->m_pPart->world, &w);
    if (w.z > 38.5f) {
      inWall = true;
      break;
    }
  }
  ASSERT_TRUE(inWall);
  __3DCOORD ahead = {0, 1, 0};
  b->Fire(&ahead);
  // The muzzle is part of the loaded robot, so it is put back as soon as the shot is fired. No
  // frame runs before the check: Fire itself must have ended the shot.
  b->m_pMuzzle->position = saved;
  EXPECT_EQ(b->Slot(0).state, CWH_BoundingObj::SLOT_FADING);
}

namespace {

// A loaded robot 1 to mount hand-made blocks on.
class ShotBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data.Ok());
    ASSERT_TRUE(robot.ok);
    w.owner = robot.c;
  }
  static void I(std::string& s, std::int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }
  static void F(std::string& s, float v) { s.append(reinterpret_cast<const char*>(&v), 4); }
  static void Sounds(std::string& s) {
    for (int i = 0; i < 6; ++i) I(s, 0);
  }
  worldtest::DataArchive data;
  worldtest::ScopedCharacter robot{1};
  _WEAPON w;
};

// Layout: nine 4-byte fields (three ints, four floats, a reserved int, the group count), one part
// number per group, eight more ints, then four scrambled text lines. A negative count writes no
// part numbers but still stands in the block.
std::string MachineGunBlock(int groups, int interval) {
  std::string s;
  for (int v : {4, 30, interval}) s.append(reinterpret_cast<const char*>(&v), 4);
  for (float f : {2.0f, 0.0f, 1.0f, 0.1f}) s.append(reinterpret_cast<const char*>(&f), 4);
  int reserved = 0;
  s.append(reinterpret_cast<const char*>(&reserved), 4);
  s.append(reinterpret_cast<const char*>(&groups), 4);
  for (int g = 0; g < groups; ++g) {
    int part = 4;
    s.append(reinterpret_cast<const char*>(&part), 4);
  }
  for (int v : {50, 0, 0, 0, 0, 0, 0, 0}) s.append(reinterpret_cast<const char*>(&v), 4);
  for (const char* l : {"MG", "Bullet.pak", "GunFlash.pak", "SparkHit.pak"}) s += ScrambledLine(l);
  return s;
}

}  // namespace

TEST_F(ShotBlocks, MachineGunGroupsFitTheirArrayAndAZeroIntervalStillSizesThePools) {
  struct Case {
    int groups, interval, result;
  };
  // Eight groups is the largest count accepted; 9 and -1 are refused. Intervals of 0 and -5 must
  // still initialize.
  for (Case c : {Case{2, 3, 1}, Case{8, 3, 1}, Case{9, 3, 0}, Case{-1, 3, 0}, Case{2, 0, 1}, Case{2, -5, 1}}) {
    CWH_MachineGun mg(&w);
    std::string block = MachineGunBlock(c.groups, c.interval);
    EXPECT_EQ(mg.Initialize(static_cast<int>(block.size()), block.data()), c.result) << c.groups << " " << c.interval;
  }
  // Every shorter block is refused, never read past.
  std::string whole = MachineGunBlock(2, 3);
  // The binary part takes 36 + 4 * 2 + 32 = 76 bytes for two groups, written here as 68 + 8. Each
  // length from 1 to 75 gets a new handler, so no half-read state carries over.
  for (std::size_t n = 1; n < 68 + 8; ++n) {
    CWH_MachineGun mg(&w);
    EXPECT_EQ(mg.Initialize(static_cast<int>(n), whole.data()), 0) << n;
  }
}

TEST_F(ShotBlocks, PoolSizesAndRadiusOutsideTheirRangeAreRefused) {
  auto bounce = [](int life, int interval) {
    std::string s;
    for (int v : {life, 2, interval}) I(s, v);
    F(s, 1.0f);
    I(s, 5);
    F(s, 1.0f);
    I(s, 4);
    Sounds(s);
    for (const char* l : {"B", "muzzle2", "BounceBall.pak", "", ""}) s += ScrambledLine(l);
    return s;
  };
  // An interval of 0 is accepted, while a negative life or one of two billion at interval 1 must
  // be refused.
  for (auto [life, interval, result] : {std::tuple{90, 15, 1}, {90, 0, 1}, {-60, 1, 0}, {2000000000, 1, 0}}) {
    CWH_BoundingObj b(&w);
    std::string block = bounce(life, interval);
    EXPECT_EQ(b.Initialize(static_cast<int>(block.size()), block.data()), result) << life << " " << interval;
  }
  auto heavy = [](float radius, const char* muzzle) {
    std::string s;
    I(s, 40);
    F(s, radius);
    F(s, 1.5f);
    I(s, 40);
    I(s, 30);
    F(s, 10);
    I(s, 54);
    I(s, 4);
    for (float f : {1.0f, 1.0f, 1.0f}) F(s, f);
    Sounds(s);
    for (const char* l : {"HG", muzzle, "", "BigBoom.pak"}) s += ScrambledLine(l);
    return s;
  };
  // NAN has its own case because each ordered comparison with it is false, so a plain "radius <=
  // 0" test would let it pass. The last case changes only the muzzle name.
  for (auto [radius, muzzle, result] : {std::tuple{4.0f, "muzzle2", 1}, {0.0f, "muzzle2", 0}, {-1.0f, "muzzle2", 0},
                                        {NAN, "muzzle2", 0}, {4.0f, "nozzle9", 0}}) {
    CWH_HeavyGun hg(&w);
    std::string block = heavy(radius, muzzle);
    EXPECT_EQ(hg.Initialize(static_cast<int>(block.size()), block.data()), result) << radius << " " << muzzle;
    if (result) {
      EXPECT_STREQ(hg.GetName(), "HG");
    }
  }
  EXPECT_STREQ(CWH_HeavyGun(&w).GetName(), "HEAVY GUN") << "the name before a block";
}

TEST(ShotSupport, ABlastAtTheVictimsOwnPositionOnlyLiftsIt) {
  // At distance 0 there is no direction to push in, and dividing by it would give NaN; only the
  // fixed lift of 1.5 remains.
  __3DCOORD p = BlastPush({0, 0, 0}, 2.5f, 0.0f);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 1.5f);
  EXPECT_EQ(p.z, 0.0f);
  // The offset 2 over distance 2 gives a unit direction, times 5 is 5. The lift stays 1.5 although
  // the force doubled.
  p = BlastPush({2, 0, 0}, 5.0f, 2.0f);
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 1.5f);
}
