// Weapons mounted on characters: the weapon base and kind 0, objects
// attached to the model, objects hidden, reference weapons, and the records
// that are refused.
#include <gtest/gtest.h>

#include "Engine/object/object.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/character.h"
#include "game/world/charcache.h"
#include "game/world/charweapon.h"
#include "game/world/worldglobals.h"
#include "tests/game/world/worldfixture.h"
#include "tools/datagen/charwriter.h"

using worldtest::DataArchive;
using worldtest::ScopedCharacter;

namespace {

// A weapon table of kind-0 weapons: 0 bare; 1 with the cannon on the right
// arm that hides the antenna (tag 16); 2 of a kind without a class; 3 and 4
// always active with the same key; 5 whose handler refuses its block.
std::string Table() {
  std::vector<WeaponRecordDesc> w(6);
  WeaponSetDesc set;
  set.first = "geom/option/cannon_right.pak";
  set.items = {{0, "add", 4}};
  w[1].sets = {set};
  w[1].hidden = {{16, 0}};
  w[2].type = 3;
  w[3].flags = w[4].flags = 0x10;
  w[5].initFlag = 1;
  w[5].initBlock = "abcd";
  return WriteWeaponDat(w);
}

// The generated directory with robot 1 armed with weapons 1, 3 and 4.
std::map<std::string, std::string> Armed() {
  std::vector<CharRecordDesc> records;
  CharRecordDesc camera;
  camera.name = "CAMERA", camera.pak = "scout.pak", camera.chr = "camera.chr", camera.actions = {"avatar.act"};
  CharRecordDesc robot;
  robot.name = "HAWK", robot.pak = "scout.pak", robot.chr = "scout.chr", robot.actions = {"scout.act"};
  robot.controller = 2;
  robot.weapons = {1, 3, 4, 2, 5};
  records = {camera, robot};
  return {{"data/weapon.dat", Table()}, {"data/char.dat", WriteCharDat(records)}};
}

// Whether the mesh of that tag is hidden on the model.
bool TagHidden(CHARACTER* c, DWORD tag) {
  for (WORD i = 0; i < c->objectCount; ++i)
    for (OBJECT* o = c->objects[i]->objects; o; o = o->next)
      if (o->partValue == tag) return (o->state & OBJ_STATE_HIDDEN) != 0;
  return false;
}
bool AntennaHidden(CHARACTER* c) { return TagHidden(c, 16); }

}  // namespace

TEST(WeaponBase, FactoryMakesKindZeroOnly) {
  _WEAPON w;
  CWeaponHandler* h = CreateWeaponHandler(&w, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetType(), 0);
  EXPECT_EQ(h->Handler(), 0u);
  EXPECT_EQ(h->Fire(), 1);
  EXPECT_EQ(h->IsReady(0), 1);
  EXPECT_EQ(h->QueryFire(0), 1);
  EXPECT_EQ(h->Select(), 0);
  EXPECT_EQ(h->EnableInput(false), 1);
  EXPECT_EQ(h->Initialize(0, nullptr), 0);
  int block = 7;
  EXPECT_EQ(h->Initialize(4, &block), 0) << "kind 0 reads no block";
  EXPECT_EQ(h->GetInitDataSize(), 4);
  h->SetName(5, "EMPTY");
  h->SetName(5, nullptr);
  EXPECT_STREQ(h->GetName(), "EMPTY");
  EXPECT_EQ(h->m_bNamed, 1);
  delete h;
  for (unsigned long type : {3ul, 7ul, 12ul, 20ul, 1000ul}) EXPECT_EQ(CreateWeaponHandler(&w, type), nullptr) << type;
}

TEST(WeaponsOnCharacters, MountedReferencedAndRemoved) {
  DataArchive data(Armed());
  ASSERT_TRUE(data.Ok());
  ScopedCharacter copy(1);
  ASSERT_TRUE(copy.ok);
  CHARACTER_CACHE_ENTRY* entry = nullptr;
  ASSERT_TRUE(CharacterResource.Find(1, &entry));
  CHARACTER* cached = entry->character;

  // Weapon 2 has no handler and 5 refuses its block: neither is mounted.
  ASSERT_EQ(cached->weapons.GetCount(), 1);
  ASSERT_EQ(cached->activeWeapons.GetCount(), 2);
  _WEAPON* gun = cached->weapons.GetHead()->value;
  EXPECT_EQ(cached->currentWeapon, gun);
  EXPECT_EQ(gun->reference, 0);
  EXPECT_EQ(cached->objectCount, 7) << "the cannon hangs on the right arm";
  EXPECT_TRUE(AntennaHidden(cached));
  // Only the antenna: the body, head and legs stay shown.
  for (DWORD tag : {10u, 11u, 14u}) EXPECT_FALSE(TagHidden(cached, tag)) << tag;
  for (auto* n = cached->activeWeapons.GetHead(); n; n = n->next) EXPECT_EQ(n->value->selected, 1);

  // The copy has weapon records and handlers of its own over the same sets.
  CHARACTER* c = copy.c;
  ASSERT_EQ(c->weapons.GetCount(), 1);
  _WEAPON* mine = c->weapons.GetHead()->value;
  EXPECT_NE(mine, gun);
  EXPECT_NE(mine->handler, gun->handler);
  EXPECT_EQ(mine->handler->m_pCharacter, c);
  EXPECT_EQ(mine->reference, 1);
  EXPECT_EQ(mine->sets, gun->sets);
  EXPECT_EQ(c->objectCount, 7);
  EXPECT_TRUE(AntennaHidden(c));

  // Two always-active weapons with one key: the first answers.
  EXPECT_EQ(GetConcurrentWeaponHandler(c, 0x10), c->activeWeapons.GetHead()->value->handler);
  EXPECT_EQ(GetConcurrentWeaponHandler(c, 0x11), nullptr);

  // Deleting the copy's weapon leaves the cached one and the model alone.
  DeleteWeapon(c, 1ul);
  EXPECT_EQ(c->weapons.GetCount(), 0);
  EXPECT_EQ(c->currentWeapon, nullptr);
  EXPECT_EQ(cached->weapons.GetCount(), 1);
  EXPECT_NE(gun->handler, nullptr);
  EXPECT_EQ(cached->objectCount, 7);
  EXPECT_TRUE(AntennaHidden(cached));
  EXPECT_TRUE(AntennaHidden(c));

  // Deleting the source detaches its objects and shows the antenna again.
  cached->weapons.Remove(gun);
  DeleteWeapon(cached, gun);
  EXPECT_EQ(cached->objectCount, 6);
  EXPECT_FALSE(AntennaHidden(cached));
  EXPECT_EQ(CountObjectPackages(cached->model), 6);
}

TEST(WeaponsOnCharacters, RefusedRecordsLeaveTheListsAlone) {
  DataArchive data(Armed());
  ScopedCharacter robot(1);
  ASSERT_TRUE(robot.ok);
  CHARACTER* c = robot.c;
  int weapons = c->weapons.GetCount(), active = c->activeWeapons.GetCount();
  for (unsigned long id : {2ul, 5ul, 6ul, 100000ul}) {
    EXPECT_FALSE(AddWeaponToCharacter(c, id)) << id;
    EXPECT_EQ(c->weapons.GetCount(), weapons) << id;
    EXPECT_EQ(c->activeWeapons.GetCount(), active) << id;
  }
  EXPECT_TRUE(AddWeaponToCharacter(c, 0));
  EXPECT_EQ(c->weapons.GetCount(), weapons + 1);
  EXPECT_EQ(c->weapons.GetTail()->value->index, weapons);
}

namespace {

// Records which slots the frame steps call.
class RecordingWeapon : public CWeaponHandler {
 public:
  explicit RecordingWeapon(_WEAPON* w) : CWeaponHandler(w, 0) {}
  DWORD Handler() override { return ++handler, 1; }
  DWORD InputHandler() override { return ++input, 1; }
  int EnableInput(bool on) override {
    (on ? enabledOn : enabledOff)++;
    return 1;
  }
  int Update() override { return ++update; }
  int handler = 0, input = 0, enabledOn = 0, enabledOff = 0, update = 0;
};

struct Armoury {
  CHARACTER c;
  _WEAPON selected, other, active;
  RecordingWeapon *s, *o, *a;
  Armoury() {
    for (_WEAPON* w : {&selected, &other, &active}) w->owner = &c;
    selected.handler = s = new RecordingWeapon(&selected);
    other.handler = o = new RecordingWeapon(&other);
    active.handler = a = new RecordingWeapon(&active);
    c.weapons.AddTail(&other);
    c.weapons.AddTail(&selected);
    c.activeWeapons.AddTail(&active);
    c.currentWeapon = &selected;
  }
  ~Armoury() {
    delete s;
    delete o;
    delete a;
  }
};

}  // namespace

TEST(WeaponSteps, InputGoesToTheSelectedAndActiveWeaponsWhileTheCharacterCanAct) {
  Armoury w;
  WeaponInputStep(&w.c);
  EXPECT_EQ(w.s->input, 1);
  EXPECT_EQ(w.s->enabledOn, 1);
  EXPECT_EQ(w.a->input, 1);
  EXPECT_EQ(w.o->input, 0);
  EXPECT_EQ(w.o->enabledOff, 1);
  // In a gesture or destroyed: no input, but every weapon hears input is off.
  w.c.canAct = 0;
  WeaponInputStep(&w.c);
  EXPECT_EQ(w.s->input + w.a->input, 2);
  EXPECT_EQ(w.s->enabledOff, 1);
  EXPECT_EQ(w.a->enabledOff, 1);
  EXPECT_EQ(w.o->enabledOff, 2);
}

TEST(WeaponSteps, HandlerRunsOnlyWhereTheGameIsDecided) {
  Armoury w;
  WeaponFrameStep(&w.c);
  int saved = bServerSystem;
  bServerSystem = 0;
  WeaponFrameStep(&w.c);
  bServerSystem = saved;
  for (RecordingWeapon* r : {w.s, w.o, w.a}) {
    EXPECT_EQ(r->handler, 1);
    EXPECT_EQ(r->update, 2);
  }
}

TEST(WeaponsOnCharacters, UnknownEquipmentIsNotMounted) {
  CHARACTER c;
  char name[] = "NO SUCH ITEM";
  EXPECT_FALSE(AddOptionWeapon(&c, name, true));
  EXPECT_EQ(c.activeWeapons.GetCount(), 0);
}
