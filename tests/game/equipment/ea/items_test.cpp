// Pick-up items from the generated item meshes on a robot: what each kind
// gives and says, its pick condition, one pick per frame, the timed kinds'
// endings, the respawn, the server's pick announcement, and the web.
#include <string>
#include <vector>

#include "Engine/collision/sweep.h"
#include "Engine/object/object.h"
#include "Engine/object/pakfile.h"
#include "Engine/texture/texture.h"
#include "game/effect/eventscript.h"
#include "game/objhandler/factory.h"
#include "game/objhandler/itemeffect.h"
#include "game/objhandler/itemkinds.h"
#include "game/objhandler/items.h"
#include "game/weapon/gauge.h"
#include "game/world/character.h"
#include "game/world/chrobjects.h"
#include "game/world/charcache.h"
#include "game/world/damage.h"
#include "game/world/robot.h"
#include "game/world/worldglobals.h"
#include "tests/game/equipment/ea/eqfixture.h"

namespace {
struct Shown {
  std::string text;
  unsigned long colour;
};
std::vector<Shown> g_Messages;
}  // namespace

// The HUD's message line, recorded.
void GUI_EventMessage2(const char* text, unsigned long, unsigned long colour) { g_Messages.push_back({text, colour}); }

namespace {
struct ItemState {
  int kind, mode;
  unsigned long value;
};
std::vector<ItemState> g_ItemStates;
// The indicator calls of one kind and mode, with their values.
std::vector<unsigned long> ItemStates(int kind, int mode) {
  std::vector<unsigned long> values;
  for (const ItemState& s : g_ItemStates)
    if (s.kind == kind && s.mode == mode) values.push_back(s.value);
  return values;
}
}  // namespace

// The HUD's item indicators, recorded.
void GUI_SetItemState(int kind, int mode, unsigned long value) { g_ItemStates.push_back({kind, mode, value}); }

namespace {

// An item package loaded from the generated data, its handler, and the
// robot that touches it as the local player on the deciding machine.
struct Items : ::testing::Test {
  worldtest::DataArchive archive;
  eqtest::Robot robot;
  eqtest::Clock clock;
  OBJECT_PACKAGE package{};
  void SetUp() override {
    ASSERT_TRUE(archive.Ok() && robot.ok());
    InstallObjectHandlerFactory();
    bServerSystem = 1;
    pControlCharacter = robot.c();
    robot.c()->shown = 1;
    PlayerList.AddTail(robot.c());
    g_Messages.clear();
  }
  void TearDown() override {
    DeleteAll(GlobalScriptList);
    DeleteAll(robot.c()->effectHandlers);
    DeleteAll(robot.c()->eventHandlers);
    ReleaseObjectPackage(&package, 0);
    ProcessReleasedTexture();
    ReleaseTexturePackage(&ItemTexture);
    pControlCharacter = nullptr;
    PlayerList.Remove(robot.c());
  }
  static void DeleteAll(CList<CEventHandler*>& list) {
    for (auto* n = list.GetHead(); n; n = n->next) delete n->value;
    list.RemoveAll();
  }
  COH_Item* Load(const char* file) {
    InitObjectPackage(&package);
    CPAKFile pak(0, (std::string("geom/item/") + file).c_str());
    if (!pak.IsPAKValid() || !pak.LoadObjectPackage(0, &package, &ItemTexture, 0) || !package.objects) return nullptr;
    package.objects->matrix = &package.world;
    for (auto* h = package.objects->handlers.GetHead(); h; h = h->next)
      if (h->value->m_dwType == OHT_ITEM) {
        ObjectAppear(package.objects);
        return static_cast<COH_Item*>(h->value);
      }
    return nullptr;
  }
  // Runs the robot's effects and the global scripts for a number of frames.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock.Step();
      for (CList<CEventHandler*>* list : {&GlobalScriptList, &robot.c()->effectHandlers}) {
        list->Begin();
        while (auto* n = list->NextNode()) {
          if (n->value->Handler() == 0) {
            delete n->value;
            list->RemoveNode(n);
          }
        }
      }
    }
  }
};

TEST_F(Items, EachKindGivesWhatItSays) {
  struct Case {
    const char* file;
    int armor, shield;
    const char* message;
    unsigned long colour;
    int armorAfter, shieldAfter;
  };
  const Case cases[] = {
      {"armor.pak", 40, 50, "ARMOR +100", 0xffffc664, 100, 50},
      {"energy.pak", 40, 30, "SHIELD +100", 0xff56e96a, 40, 100},
      {"ammo.pak", 40, 30, "MAGAZINE SUPPLY", 0xffff1e1e, 40, 30},
      {"fullshield.pak", 40, 40, "FULL SHIELD", 0xff56e96a, 40, 100},
      {"insulation.pak", 40, 40, "INSULATION", 0xff0078ff, 40, 40},
      {"reinforced.pak", 40, 40, "REINFORCED", 0xffff1e33, 40, 40},
      {"invincible.pak", 40, 40, "INVINCIBLE", 0xffff9600, 40, 40},
      {"restoration.pak", 40, 40, "ARMOR RESTORATION", 0xffffc664, 40, 40},
      {"plain.pak", 40, 40, nullptr, 0, 40, 40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    ReleaseObjectPackage(&package, 0);
    DeleteAll(robot.c()->effectHandlers);
    DeleteAll(GlobalScriptList);
    g_Messages.clear();
    robot.c()->armor = k.armor;
    robot.c()->shield = k.shield;
    COH_Item* item = Load(k.file);
    ASSERT_NE(item, nullptr);
    item->Collide(1, robot.c(), nullptr);
    if (k.message) {
      ASSERT_EQ(g_Messages.size(), 1u);
      EXPECT_EQ(g_Messages[0].text, k.message);
      EXPECT_EQ(g_Messages[0].colour, k.colour);
    } else {
      EXPECT_TRUE(g_Messages.empty());
    }
    EXPECT_EQ(robot.c()->armor, k.armorAfter);
    EXPECT_EQ(robot.c()->shield, k.shieldAfter);
    EXPECT_EQ(item->m_nState, 3) << "picked items vanish";
    EXPECT_EQ(GlobalScriptList.GetCount(), 1) << "one respawn script";
  }
}

TEST_F(Items, FullRobotsLeaveArmorAndShieldLying) {
  robot.c()->armor = 100;
  robot.c()->shield = 100;
  for (const char* file : {"armor.pak", "energy.pak"}) {
    ReleaseObjectPackage(&package, 0);
    COH_Item* item = Load(file);
    ASSERT_NE(item, nullptr);
    item->Collide(1, robot.c(), nullptr);
    EXPECT_EQ(item->m_nState, 1) << file;
  }
  EXPECT_TRUE(g_Messages.empty());
}

TEST_F(Items, TwoTouchesInOneFramePickOnceAndTheItemComesBack) {
  robot.c()->armor = 10;
  COH_Item* item = Load("armor.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  item->Collide(1, robot.c(), nullptr);
  EXPECT_EQ(g_Messages.size(), 1u);
  EXPECT_EQ(robot.c()->armor, 100);
  // Back after its 300 respawn frames, then it can be picked again.
  Run(300);
  EXPECT_EQ(item->m_nState, 3);
  Run(2);
  EXPECT_EQ(item->m_nState, 1);
  robot.c()->armor = 10;
  item->Collide(1, robot.c(), nullptr);
  EXPECT_EQ(g_Messages.size(), 2u);
}

TEST_F(Items, ClientsPickOnlyWhenTheServerSaysSo) {
  bServerSystem = 0;
  robot.c()->armor = 10;
  COH_Item* item = Load("armor.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  EXPECT_EQ(item->m_nState, 1);
  ActionToObjectPackage(&package, 1, robot.c());
  EXPECT_EQ(item->m_nState, 3);
  EXPECT_EQ(GlobalScriptList.GetCount(), 0) << "a client queues no respawn";
  ASSERT_EQ(g_Messages.size(), 1u);
  EXPECT_EQ(g_Messages[0].text, "ARMOR +100");
}

TEST_F(Items, TimedPowerUpsEndAsTheirKindSays) {
  // Full shield taken at 40 goes back to 40 at the end.
  robot.c()->shield = 40;
  COH_Item* item = Load("fullshield.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  EXPECT_TRUE(robot.c()->fullShield);
  EXPECT_EQ(robot.c()->shield, 100);
  Run(15000 / 33 + 2);
  EXPECT_FALSE(robot.c()->fullShield);
  EXPECT_EQ(robot.c()->shield, 40);
  // A shield that fell below the kept value during the effect stays there.
  ReleaseObjectPackage(&package, 0);
  DeleteAll(GlobalScriptList);
  item = Load("fullshield.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  EXPECT_EQ(robot.c()->shield, 100);
  robot.c()->shield = 25;
  Run(15000 / 33 + 2);
  EXPECT_FALSE(robot.c()->fullShield);
  EXPECT_EQ(robot.c()->shield, 25);

  // Invincible with shield cost 30 on shield 20 leaves shield 0.
  ReleaseObjectPackage(&package, 0);
  DeleteAll(GlobalScriptList);
  robot.c()->shield = 20;
  item = Load("invincible.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  EXPECT_TRUE(robot.c()->invincible);
  Run(10000 / 33 + 2);
  EXPECT_FALSE(robot.c()->invincible);
  EXPECT_EQ(robot.c()->shield, 0);

  // A robot destroyed during the effect is no longer valid: the effect ends
  // at once without its ending, so no shield is charged (the armour of 0
  // is not raised to 1: that ending only runs for a valid robot, whose
  // armour is above 0).
  ReleaseObjectPackage(&package, 0);
  DeleteAll(GlobalScriptList);
  robot.c()->shield = 60;
  item = Load("invincible.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  ASSERT_EQ(robot.c()->effectHandlers.GetCount(), 1);
  robot.c()->armor = 0;
  Run(1);
  EXPECT_EQ(robot.c()->effectHandlers.GetCount(), 0);
  EXPECT_EQ(robot.c()->armor, 0);
  EXPECT_EQ(robot.c()->shield, 60);
}

// Another robot's effect of the same kind ends while the player's still
// runs: the player's indicator stays on until the player's own effect ends.
TEST_F(Items, OnlyThePlayersOwnEffectSwitchesItsIndicatorOff) {
  eqtest::Robot other(2);
  ASSERT_TRUE(other.ok());
  other.c()->shown = 1;
  PlayerList.AddTail(other.c());
  COH_Item* item = Load("insulation.pak");
  ASSERT_NE(item, nullptr);
  const int kind = static_cast<int>(item->GetKind());
  const int frames = item->GetDuration() / 33;
  ASSERT_GT(frames, 10);
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Run(1);
      CList<CEventHandler*>& list = other.c()->effectHandlers;
      list.Begin();
      while (auto* node = list.NextNode())
        if (node->value->Handler() == 0) {
          delete node->value;
          list.RemoveNode(node);
        }
    }
  };
  g_ItemStates.clear();
  StartItemEffect(other.c(), item, 0);
  EXPECT_TRUE(ItemStates(kind, 1).empty()) << "another robot's effect does not show";
  run(frames / 2);
  StartItemEffect(robot.c(), item, 0);
  EXPECT_EQ(ItemStates(kind, 1), std::vector<unsigned long>{1});
  run(frames / 2 + 5);
  EXPECT_EQ(other.c()->effectHandlers.GetCount(), 0) << "the other robot's effect has ended";
  EXPECT_EQ(robot.c()->effectHandlers.GetCount(), 1);
  EXPECT_EQ(ItemStates(kind, 1), std::vector<unsigned long>{1}) << "the player's indicator stays on";
  run(frames / 2 + 5);
  EXPECT_EQ(robot.c()->effectHandlers.GetCount(), 0);
  EXPECT_EQ(ItemStates(kind, 1), (std::vector<unsigned long>{1, 0}));
  DeleteAll(other.c()->effectHandlers);
  PlayerList.Remove(other.c());
}

TEST_F(Items, ArmorRestorationRepeatsEachInterval) {
  robot.c()->armor = 40;
  COH_Item* item = Load("restoration.pak");
  ASSERT_NE(item, nullptr);
  item->Collide(1, robot.c(), nullptr);
  // 5 armour every 1000 ms for 15 s.
  Run(3100 / 33);
  EXPECT_EQ(robot.c()->armor, 40 + 3 * 5);
}

template <class T>
bool Is(CObjectHandler* h) {
  return dynamic_cast<T*>(h) != nullptr;
}

// Each type is made as its own kind's class, and its pick condition holds
// back the pick in the blocking state and lets it through in the other.
// Kinds without a condition of their own pick only on the deciding machine.
TEST_F(Items, EachKindHasItsOwnClassAndPickCondition) {
  struct Case {
    DWORD type;
    bool (*isKind)(CObjectHandler*);
    void (*state)(CHARACTER* c, bool blocking);
  };
  auto serverOnly = [](CHARACTER*, bool blocking) { bServerSystem = blocking ? 0 : 1; };
  const Case cases[] = {
      {OHT_ITEM_COOLING, Is<COH_CoolingItem>,
       [](CHARACTER* c, bool blocking) {
         static_cast<CCH_Robot*>(c->controller)->GetGauge()->SetGauge(blocking ? 0.0f : 50.0f, 0);
       }},
      {OHT_ITEM_ARMOR, Is<COH_ArmorItem>,
       [](CHARACTER* c, bool blocking) { c->armor = blocking ? GetCharacterMaxArmor() : 10; }},
      {OHT_ITEM_SHIELD, Is<COH_ShieldItem>, [](CHARACTER* c, bool blocking) { c->shield = blocking ? 100 : 10; }},
      {OHT_ITEM_FULL_SHIELD, Is<COH_FullShieldItem>, [](CHARACTER* c, bool blocking) { c->fullShield = blocking; }},
      {OHT_ITEM_ARMOR_RESTORATION, Is<COH_ArmorRestorationItem>, serverOnly},
      {OHT_ITEM_COOLING_DURATION, Is<COH_CoolingDurationItem>, serverOnly},
      {OHT_ITEM_INSULATION, Is<COH_InsulationItem>, [](CHARACTER* c, bool blocking) { c->insulation = blocking; }},
      {OHT_ITEM_REINFORCED, Is<COH_ReinforcedItem>, [](CHARACTER* c, bool blocking) { c->reinforced = blocking; }},
      {OHT_ITEM_MAGAZINE, Is<COH_MagazineItem>, serverOnly},
      {OHT_ITEM_INVINCIBLE, Is<COH_InvincibleItem>, [](CHARACTER* c, bool blocking) { c->invincible = blocking; }},
      {OHT_ITEM_PLAIN, Is<COH_PlainItem>, serverOnly},
  };
  ASSERT_NE(robot.c()->controller, nullptr);
  ASSERT_EQ(robot.c()->controller->m_dwType, 2u);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    OBJECT object{};
    CObjectHandler* handler = NewItemHandler(&object, k.type);
    ASSERT_NE(handler, nullptr);
    for (const Case& other : cases) EXPECT_EQ(other.isKind(handler), other.type == k.type) << other.type;
    auto* item = static_cast<COH_Item*>(handler);
    EXPECT_EQ(item->m_dwType, OHT_ITEM);
    EXPECT_EQ(item->GetKind(), k.type);
    bServerSystem = 1;
    k.state(robot.c(), true);
    clock.Step();
    item->Touched(robot.c());
    EXPECT_NE(item->GetPickTick(), dwV3DCurrentFrameTick) << "held back";
    k.state(robot.c(), false);
    clock.Step();
    item->Touched(robot.c());
    EXPECT_EQ(item->GetPickTick(), dwV3DCurrentFrameTick) << "picked";
    delete handler;
    robot.c()->fullShield = robot.c()->insulation = robot.c()->reinforced = robot.c()->invincible = false;
  }
  bServerSystem = 1;
}

// Whether the ground BSP holds a leaf of the object.
bool InGround(_AABB_BSP* node, const OBJECT* object) {
  if (!node) return false;
  if (node->owner == object && node->leafKind == BSP_LEAF_BOX && node->nodeKind == BSP_NODE_FILE) return true;
  for (DWORD i = 0; i < node->count; ++i)
    if (node->children && InGround(node->children[i], object)) return true;
  return false;
}
int ObjectLeaves(_AABB_BSP* node) {
  if (!node) return 0;
  int n = node->leafKind == BSP_LEAF_BOX && node->nodeKind == BSP_NODE_FILE ? 1 : 0;
  for (DWORD i = 0; i < node->count; ++i)
    if (node->children) n += ObjectLeaves(node->children[i]);
  return n;
}

TEST_F(Items, ShownItemsAreInTheGroundAndPickedOnesAreNot) {
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  robot.c()->armor = 10;
  const int before = ObjectLeaves(pGroundBSP);
  COH_Item* item = Load("armor.pak");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(InGround(pGroundBSP, package.objects));
  item->Collide(1, robot.c(), nullptr);
  EXPECT_FALSE(InGround(pGroundBSP, package.objects));
  Run(302);
  EXPECT_TRUE(InGround(pGroundBSP, package.objects));
  // Released while shown: nothing of it stays in the ground.
  ReleaseObjectPackage(&package, 0);
  InitObjectPackage(&package);
  EXPECT_EQ(ObjectLeaves(pGroundBSP), before);
}

// A robot's move into a shown item, as the world moves it each frame: the
// sweep finds the item's leaf, its handler takes the item for the robot,
// and the robot goes on through where it stood (an item is no wall).
TEST_F(Items, ARobotMovingThroughAnItemTakesItAndPassesOn) {
  worldtest::ArenaGround ground;
  ASSERT_TRUE(ground.Ok());
  robot.c()->armor = 10;
  COH_Item* item = Load("armor.pak");
  ASSERT_NE(item, nullptr);
  SCollisionParam cp;
  cp.kind = 2;
  cp.inputFlags = cp.outputFlags = SCP_IO_RESPONSE;
  cp.box = {-3.0f, -2.0f, 0.05f, 2.05f, -0.5f, 0.5f};  // on the open floor, beside the item
  cp.velocity = {4.0f, 0.0f, 0.0f};
  cp.root = pGroundBSP;
  cp.user = robot.c();
  cp.mask = 1;
  ASSERT_EQ(DetectCollision(&cp), 1);
  EXPECT_EQ(item->m_nState, 3) << "the robot did not take the item";
  EXPECT_EQ(robot.c()->armor, 100);
  EXPECT_FALSE(InGround(pGroundBSP, package.objects));
  EXPECT_GT(cp.result.minx, 0.8f) << "the item stopped the robot at " << cp.result.maxx;
}

TEST_F(Items, WebSlowsOnceUntilItWearsOff) {
  OBJECT object{};
  COH_Web web(&object);
  robot.c()->motionRate = 100;
  web.Collide(1, robot.c(), nullptr);
  web.Collide(1, robot.c(), nullptr);
  EXPECT_EQ(robot.c()->eventHandlers.GetCount(), 1);
  EXPECT_EQ(robot.c()->motionRate, 50) << "a quarter, held to the 50 percent floor";
  unsigned long caught = 0;
  ASSERT_TRUE(robot.c()->optionFlags->GetFlag(60, &caught));
  EXPECT_EQ(caught, 1u);
}

}  // namespace
