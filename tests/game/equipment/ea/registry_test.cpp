// The registry: binding kinds to the definitions by name, ids, names and
// items made by the factories; and the generated data set's definition file.
#include <cstring>
#include <memory>
#include <string>

#include "Engine/archive/dvamanager.h"
#include "Engine/cache/objectresource.h"
#include "game/equipment/option.h"
#include "game/equipment/optparamlist.h"
#include "game/equipment/registry.h"
#include "game/startup/archives.h"
#include "game/world/charload.h"
#include "tests/game/equipment/ea/eqfixture.h"

namespace {

// A kind that reads a pole model and a number (kept as its count).
class CProbe : public COPT_Option {
 public:
  explicit CProbe(_WEAPON* w) : COPT_Option(w, 50) {}
  ~CProbe() override { DetachOptionObject(m_pCharacter); }
  DWORD Handler() override { return 0; }
  DWORD InputHandler() override { return 0; }
  int LoadParam(COPT_ParamList* params, unsigned long side) override {
    char model[32];
    params->GetString(model, sizeof model);
    m_nCount = params->GetInt();
    return LoadPoleObject(model, static_cast<int>(side));
  }
};
COPT_Option* NewProbe(_WEAPON* w) { return new CProbe(w); }

std::string Block(const char* name, const char* pole, int number) {
  return std::string("OPTION { NAME \"") + name + "\" DESC \"d\" ICON \"i.tga\" LARGEICON \"l.tga\" PARAM { \"" +
         pole + "\", " + std::to_string(number) + " } }\n";
}

// A registry over a given text, installed as pOptionRegistry.
struct TextRegistry {
  explicit TextRegistry(const std::string& text) {
    EXPECT_EQ(reg.ReadOptionText(text.c_str()), 1);
    pOptionRegistry = &reg;
  }
  ~TextRegistry() { pOptionRegistry = nullptr; }
  COPT_Registry reg;
};

struct Registry : ::testing::Test {
  worldtest::DataArchive archive;
  eqtest::Robot robot;
  void SetUp() override { ASSERT_TRUE(archive.Ok() && robot.ok()); }
};

TEST_F(Registry, NamesBindIgnoringCaseButItemsNeedTheExactName) {
  TextRegistry r(Block("time bomb", "opt_timebomb", 4) + Block("Odd", "opt_mine", 1));
  EXPECT_EQ(r.reg.Register(new COPT_Factory(NewProbe), "TIME BOMB", 50), 1);
  EXPECT_EQ(r.reg.Register(new COPT_Factory(NewProbe), "MINE", 52), 0);
  // The record got the id, but its spelling is not the kind's.
  EXPECT_EQ(OPT_GetDescHead()->nId, 50);
  EXPECT_EQ(OPT_GetIDByName("TIME BOMB"), 0u);
  EXPECT_EQ(OPT_GetIDByName("time bomb"), 50u);
  EXPECT_EQ(OPT_GetItem("time bomb", &robot.weapon, 1), nullptr);
  std::unique_ptr<COPT_Option> item(OPT_GetItem("TIME BOMB", &robot.weapon, 1));
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->GetName(), "time bomb");
  EXPECT_STREQ(item->GetLargeIcon(), "l.tga");
  EXPECT_EQ(item->GetFireKey(), OPT_KEY_RIGHT);
  EXPECT_EQ(item->GetCount(), 4);
  // An unclaimed record keeps id 0; asking for 0 finds it.
  char name[64] = "?";
  OPT_GetNameByID(0, name, sizeof name);
  EXPECT_STREQ(name, "Odd");
}

TEST_F(Registry, FirstOfTwoRecordsWithTheSameNameIsBound) {
  TextRegistry r(Block("MINE", "opt_mine", 1) + Block("MINE", "opt_mine", 2));
  EXPECT_EQ(r.reg.Register(new COPT_Factory(NewProbe), "MINE", 52), 1);
  EXPECT_EQ(OPT_GetDescHead()->nId, 52);
  EXPECT_EQ(OPT_GetDescHead()->pNext->nId, 0);
  std::unique_ptr<COPT_Option> item(OPT_GetItem("MINE", &robot.weapon, 0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetCount(), 1);
}

TEST_F(Registry, EveryItemReadsTheFactoryCopyFromTheStart) {
  TextRegistry r(Block("MINE", "opt_mine", 7));
  r.reg.Register(new COPT_Factory(NewProbe), "MINE", 52);
  std::unique_ptr<COPT_Option> left(OPT_GetItem("MINE", &robot.weapon, 0));
  ASSERT_NE(left, nullptr);
  left->AddCount(5);
  std::unique_ptr<COPT_Option> right(OPT_GetItem("MINE", &robot.weapon, 1));
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->GetCount(), 12);
  EXPECT_EQ(right->GetCount(), 7);
  EXPECT_EQ(left->GetFireKey(), OPT_KEY_LEFT);
}

TEST_F(Registry, ItemWhosePoleCannotLoadIsNotMade) {
  TextRegistry r(Block("MINE", "no_such_pole", 1));
  r.reg.Register(new COPT_Factory(NewProbe), "MINE", 52);
  const WORD before = robot.c()->objectCount;
  EXPECT_EQ(OPT_GetItem("MINE", &robot.weapon, 0), nullptr);
  EXPECT_EQ(robot.c()->objectCount, before);
}

TEST_F(Registry, NameByIdStaysInItsBuffer) {
  TextRegistry r(Block("REPAIR STATION", "opt_repair", 1));
  r.reg.Register(new COPT_Factory(NewProbe), "REPAIR STATION", 49);
  char name[7] = "xxxxxx";
  OPT_GetNameByID(49, name, sizeof name);
  EXPECT_STREQ(name, "REPAIR");
  // An id no record has gives an empty name, not the old contents.
  OPT_GetNameByID(62, name, sizeof name);
  EXPECT_STREQ(name, "");
}

TEST(RegistryFile, MissingOrBrokenFileGivesNoEquipment) {
  QuarnDataDVA = nullptr;
  OPT_InitOption();
  ASSERT_NE(pOptionRegistry, nullptr);
  EXPECT_EQ(OPT_GetDescHead(), nullptr);
  EXPECT_EQ(OPT_GetIDByName("TIME BOMB"), 0u);
  EXPECT_EQ(OPT_GetItem("TIME BOMB", nullptr, 0), nullptr);
  OPT_ReleaseOption();
  EXPECT_EQ(pOptionRegistry, nullptr);
  COPT_Registry reg;
  EXPECT_EQ(reg.ReadOptionText("OPTION { NAME }"), 0);
  EXPECT_EQ(reg.GetDescHead(), nullptr);
}

// The generated data set: every kind has its definition, in its order, with
// its id, and every pole model it names exists on both sides.
TEST(RegistryFile, GeneratedDefinitionsCoverEveryKind) {
  worldtest::DataArchive archive;
  ASSERT_TRUE(archive.Ok());
  CDVA_Manager dva;
  ASSERT_TRUE(dva.Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true));
  QuarnDataDVA = &dva;
  OPT_InitOption();
  const std::pair<const char*, int> kinds[] = {
      {"TIME BOMB", 50}, {"BARRICADE", 51}, {"MINE", 52},       {"EX.COOLING", 53},     {"RADAR", 54},
      {"STEALTH", 55},   {"E.M.P.", 56},    {"TELEPORT", 57},   {"KAMIKAZE", 58},       {"WEB", 60},
      {"BOOSTER", 59},   {"EXTENSION", 61}, {"LIGHTNING", 63},  {"REPAIR STATION", 49}, {"M.D.FIELD", 48},
      {"A.B.C.", 47}};
  COPT_OptionDesc* d = OPT_GetDescHead();
  for (const auto& [name, id] : kinds) {
    ASSERT_NE(d, nullptr) << name;
    EXPECT_STREQ(d->pszName, name);
    EXPECT_EQ(d->nId, id);
    EXPECT_EQ(OPT_GetIDByName(name), static_cast<unsigned long>(id));
    char back[64];
    OPT_GetNameByID(id, back, sizeof back);
    EXPECT_STREQ(back, name);
    ASSERT_NE(d->pParamList, nullptr);
    EXPECT_GT(d->pParamList->GetCount(), 1) << name;
    d = d->pNext;
  }
  EXPECT_EQ(d, nullptr);
  // A robot carries a pole of each kind's model on either side.
  eqtest::Robot robot;
  ASSERT_TRUE(robot.ok());
  for (const char* pole : {"opt_timebomb", "opt_barricade", "opt_mine", "opt_cooling", "opt_radar", "opt_stealth",
                           "opt_emp", "opt_teleport", "opt_kamikaze", "opt_web", "opt_booster", "opt_extension",
                           "opt_lightning", "opt_repair", "opt_mdfield", "opt_abc"})
    for (int side : {0, 1}) {
      CProbe probe(&robot.weapon);
      EXPECT_EQ(probe.LoadPoleObject(pole, side), 1) << pole << side;
    }
  OPT_ReleaseOption();
  QuarnDataDVA = nullptr;
}


// Each kind made from the shipped definitions, on either side of a robot:
// its parameters are read in the order the kind reads them, so the item is
// made and its HUD shows the number the file gives in the place the kind
// takes it from (a string read where a number stands would give 0 there,
// and a missing pole model would refuse the item).
TEST(RegistryFile, EveryKindIsMadeFromTheShippedDefinitions) {
  worldtest::DataArchive archive;
  ASSERT_TRUE(archive.Ok());
  CDVA_Manager dva;
  ASSERT_TRUE(dva.Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true));
  QuarnDataDVA = &dva;
  OPT_InitOption();
  eqtest::Robot robot;
  ASSERT_TRUE(robot.ok());
  // The HUD text after LoadParam: loaded and spare charges of the throwing
  // kinds (their first two parameters), the stock (first parameter) of the
  // other stock kinds, the radar's and the extension's own texts.
  const std::pair<const char*, const char*> kinds[] = {
      {"TIME BOMB", "6/0"}, {"BARRICADE", "4/0"}, {"MINE", "6/0"},      {"EX.COOLING", "3"},     {"RADAR", "ON"},
      {"STEALTH", "3"},   {"E.M.P.", "3"},    {"TELEPORT", "3"},  {"KAMIKAZE", ""},        {"WEB", "4"},
      {"BOOSTER", "3"},   {"EXTENSION", "0"}, {"LIGHTNING", "4"}, {"REPAIR STATION", "3"}, {"M.D.FIELD", "3"},
      {"A.B.C.", ""}};
  for (const auto& [name, text] : kinds)
    for (unsigned long side : {0ul, 1ul}) {
      std::unique_ptr<COPT_Option> item(OPT_GetItem(name, &robot.weapon, side));
      ASSERT_NE(item, nullptr) << name << " side " << side;
      EXPECT_STREQ(item->m_Hud.szText, text) << name << " side " << side;
      EXPECT_EQ(item->GetFireKey(), side ? OPT_KEY_RIGHT : OPT_KEY_LEFT) << name;
    }
  OPT_ReleaseOption();
  QuarnDataDVA = nullptr;
}

// Every model a shipped definition names is in the data set, in the folder
// its kind loads it from: a missing one leaves the kind's pool empty in the
// running game, so the item is carried but throws or shows nothing.
TEST(RegistryFile, EveryModelTheShippedDefinitionsNameIsInTheDataSet) {
  worldtest::DataArchive archive;
  ASSERT_TRUE(archive.Ok());
  CDVA_Manager dva;
  ASSERT_TRUE(dva.Open(const_cast<char*>(QUARN_GAME_DIR "/quarndata.dva"), true));
  QuarnDataDVA = &dva;
  OPT_InitOption();
  eqtest::OptionTextures textures;
  const std::pair<const char*, bool> kinds[] = {  // kind, effect folder (else the equipment folder)
      {"TIME BOMB", false}, {"BARRICADE", false}, {"MINE", false},    {"WEB", false},      {"REPAIR STATION", false},
      {"TELEPORT", true},   {"KAMIKAZE", true},   {"BOOSTER", true},  {"LIGHTNING", true}, {"M.D.FIELD", true}};
  int models = 0;
  for (COPT_OptionDesc* d = OPT_GetDescHead(); d; d = d->pNext) {
    ASSERT_NE(d->pParamList, nullptr);
    const bool* effect = nullptr;
    for (const auto& [name, inEffects] : kinds)
      if (std::strcmp(d->pszName, name) == 0) effect = &inEffects;
    d->pParamList->Rewind();
    for (int i = 0; i < d->pParamList->GetCount(); ++i) {
      char text[256];
      const std::size_t n = d->pParamList->GetString(text, sizeof text);
      if (n < 4 || std::strcmp(text + n - 4, ".pak") != 0) continue;
      ASSERT_NE(effect, nullptr) << d->pszName << " names " << text << " but reads no model file";
      const std::string path = *effect ? GetEffectPAKPath(text) : GetOptionPAKPath(text);
      CObjectList pool(path.c_str(), *effect ? &EffectTexture : &OptionTexture, 1);
      EXPECT_TRUE(pool.IsValid() && pool.GetAvailableCount() == 1) << d->pszName << ": " << path;
      ++models;
    }
    d->pParamList->Rewind();
  }
  EXPECT_EQ(models, 19);
  OPT_ReleaseOption();
  ProcessReleasedTexture();
  ReleaseTexturePackage(&EffectTexture);
  QuarnDataDVA = nullptr;
}

}  // namespace
