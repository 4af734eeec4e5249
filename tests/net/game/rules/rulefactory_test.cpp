// The registry of game modes: the nine rows in mode order and the rule
// objects of the modes this build has.
#include <gtest/gtest.h>

#include <memory>

#include "net/game/rules/deathmatch.h"
#include "net/game/rules/lms.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/teamdm.h"
#include "tests/net/game/rules/fakeruleworld.h"

namespace {

TEST(RuleFactory, TheNineModesInOrder) {
  NET_InitGameRuleFactory();
  // There is no release between the two calls, so starting up again must be allowed on a filled
  // registry.
  NET_InitGameRuleFactory();  // a second start-up replaces the first
  const char* names[9] = {"DEATHMATCH",     "TEAM DEATHMATCH", "LAST MAN STANDING", "HEAD HUNTER", "HUNTING TARGET",
                          "ALL KILL ONE MARK", "SHARING ARMOR", "PUSHING OUT",       "KILL ADMIN"};
  const char* keys[9] = {"GAMETYPEDM", "GAMETYPETDM", "GAMETYPELS", "GAMETYPEHH", "GAMETYPEHT",
                         "GAMETYPEAK", "GAMETYPESD",  "GAMETYPEPO", "GAMETYPEKA"};
  for (int mode = 0; mode < 9; ++mode) {
    SNetGameRuleInfo* info = NET_GetGameRuleInfo(mode);
    ASSERT_NE(info, nullptr) << mode;
    EXPECT_STREQ(info->pszName, names[mode]);
    EXPECT_STREQ(info->pszDialogKey, keys[mode]);
  }
  // EXPECT_EQ on C strings compares addresses, not text: the row must hold the very pointer that
  // GRNAME_DM gives.
  EXPECT_EQ(NET_GetGameRuleInfo(0)->pszName, GRNAME_DM);
  EXPECT_EQ(NET_GetGameRuleInfo(7)->pszName, GRNAME_PO);
  // This name exists although none of the nine rows uses it.
  EXPECT_STREQ(GRNAME_CTF, "CAPTURE THE FLAG");
  EXPECT_EQ(NET_GetGameRuleInfo(9), nullptr);
  EXPECT_EQ(NET_GetGameRuleInfo(-1), nullptr);
  NET_ReleaseGameRuleFactory();
  // After the release even a valid mode has no row.
  EXPECT_EQ(NET_GetGameRuleInfo(0), nullptr);
}

TEST(RuleFactory, RulesOfEachMode) {
  // Declared before the rules, so it is destroyed after them. It must also exist before they are
  // made, since creating the last man standing rule closes the world's room.
  CFakeRuleWorld world;
  NET_InitGameRuleFactory();
  std::unique_ptr<CNetGameRuleServer> dm(NET_CreateServerRule(0)), tdm(NET_CreateServerRule(1)),
      lms(NET_CreateServerRule(2));
  // The cast gives null for an object of another class, so this checks which rule the mode number
  // selects.
  EXPECT_NE(dynamic_cast<CGRS_DeathMatch*>(dm.get()), nullptr);
  EXPECT_NE(dynamic_cast<CGRS_TeamDM*>(tdm.get()), nullptr);
  EXPECT_NE(dynamic_cast<CGRS_LMS*>(lms.get()), nullptr);
  std::unique_ptr<CNetGameRuleClient> cdm(NET_CreateClientRule(0)), ctdm(NET_CreateClientRule(1)),
      clms(NET_CreateClientRule(2));
  EXPECT_FALSE(cdm->UseTeamColor());
  EXPECT_TRUE(ctdm->UseTeamColor());
  EXPECT_NE(dynamic_cast<CGRC_LMS*>(clms.get()), nullptr);
  // Modes 3 to 8 have both halves; the team modes among them use team
  // colours.
  for (int mode = 3; mode <= 8; ++mode) {
    std::unique_ptr<CNetGameRuleServer> server(NET_CreateServerRule(mode));
    std::unique_ptr<CNetGameRuleClient> client(NET_CreateClientRule(mode));
    // ASSERT leaves the test on a null, which protects the call through client below.
    ASSERT_NE(server, nullptr) << mode;
    ASSERT_NE(client, nullptr) << mode;
    // For example, mode 6 must give true and mode 7 false.
    EXPECT_EQ(client->UseTeamColor(), mode == 3 || mode == 5 || mode == 6) << mode;
  }
  // Unknown modes give none.
  for (int mode : {9, -1, 31}) {
    // 9 is the first number past the last row.
    EXPECT_EQ(NET_CreateServerRule(mode), nullptr) << mode;
    EXPECT_EQ(NET_CreateClientRule(mode), nullptr) << mode;
  }
  // The rules of modes 0 to 2 are still alive here and are deleted when the test returns, so their
  // destructors must work without the registry.
  NET_ReleaseGameRuleFactory();
}

}  // namespace
