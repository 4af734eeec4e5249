// The network settings: the 37 keys with their defaults, the bandwidth
// derived from its level, the table's string values and the last login id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "net/game/netsettings.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a folder of its own, where velko3d.ini is written.
class NetSettings : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs that run at the same time apart. An
  // aborted run may have left a folder of the same name, so it is emptied before use. The working
  // directory belongs to the whole process, which is why the old one is kept for TearDown.
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::path(::testing::TempDir()) / ("netsettings_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before deleting it: otherwise the process would stand in a removed
    // directory and the next SetUp could not ask for its current path.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // next Read. Each call replaces the whole file.
  void WriteIni(const std::string& text) { std::ofstream(dir_ / "velko3d.ini") << text; }
  int Int(const char* name) {
    // No setting here expects -12345, so a lookup that fills in nothing also fails the caller's
    // comparison.
    int v = -12345;
    EXPECT_TRUE(NET_var.GetValue(name, &v)) << name;
    return v;
  }
  std::string Text(const char* name) {
    char* v = nullptr;
    EXPECT_TRUE(NET_var.GetValue(name, &v)) << name;
    // A std::string must not be built from a null pointer, and "(null)" keeps a missing text
    // distinct from an empty one.
    return v ? v : "(null)";
  }
  fs::path old_, dir_;
};

TEST_F(NetSettings, AMissingFileGivesTheDefaults) {
  // SetUp has just made the folder empty, so there is no velko3d.ini to read.
  NET_profile.Read();
  struct {
    const char* name;
    int value;
  } ints[] = {{"net_protocol_version", 13}, {"net_show_status", 0},        {"net_make_logfile", 0},
              {"net_bandwidth", 20000},    {"net_bandwidth_level", 2},     {"s_fps", 20},
              {"s_max_fps", 20},           {"s_port", 16969},              {"s_localport_base", 1000},
              {"s_client_timeout", 25000}, {"s_restart_delay", 7500},      {"s_client_dead_delay", 10000},
              {"s_priority_connection", 10000002}, {"s_priority_message", 10000001},
              {"s_priority_character", 5000000},   {"s_priority_weapon", 10},
              {"c_fps", 25},               {"c_max_fps", 30},              {"c_port", 0},
              {"c_spawn_delay", 1000},     {"c_dead_delay", 3000},         {"c_calcnet_delay", 1000},
              {"c_max_connection_trying_cnt", 5}, {"c_client_timeout", 25000}, {"c_keepalive_timeout", 5000},
              {"c_interp_threshold", 500}, {"w_hl_latency", 250},          {"glm_inet_timeout_create", 1000},
              {"glm_inet_create_trying_cnt", 10}, {"glm_inet_timeout_keepalive", 20000},
              {"gll_inet_timeout_request", 2500}, {"gll_inet_default_num_servers", 20}};
  for (const auto& v : ints) EXPECT_EQ(Int(v.name), v.value) << v.name;
  EXPECT_EQ(Text("qn_prev_login_id"), "");
  // The fixed servers are on this machine until the player names others.
  for (const char* addr : {"net_master_server_addr", "qn_quarnnet_addr", "qn_gamelist_addr", "qn_login_addr"}) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that lets a port follow the address.
    std::string a = Text(addr);
    EXPECT_TRUE(a.rfind("127.0.0.1", 0) == 0 || a == "localhost") << addr << " = " << a;
  }
  int count = 0;
  for (const auto& v : ints) count += NET_var.FindValue(v.name) != nullptr;
  // The 32 numbers above plus five texts, the login id and the four addresses, make 37.
  EXPECT_EQ(count + 5, 37);
  int unused = 7;
  EXPECT_FALSE(NET_var.GetValue("no_such_setting", &unused));
  // A failed lookup leaves the caller's variable as it was.
  EXPECT_EQ(unused, 7);
  EXPECT_FALSE(NET_var.SetValue("no_such_setting", 1));
}

TEST_F(NetSettings, FileValuesAndTheBandwidthLevel) {
  struct {
    const char* level;
    int bandwidth;
  } cases[] = {{"0", 3500}, {"1", 7000}, {"2", 20000}, {"7", 20000}, {"-1", 3500}};
  // The level decides, so the 99999 in the file never shows. Levels outside 0 to 2 take the
  // nearest end: 7 gives 20000 like 2, and -1 gives 3500 like 0.
  for (const auto& c : cases) {
    WriteIni(std::string("[network]\nnet_bandwidth=99999\nnet_bandwidth_level=") + c.level +
             "\n[SERVER]\ns_port=17000\nc_fps=40\n[QUARNNET]\nqn_quarnnet_addr=lobby.example.invalid\n");
    NET_profile.Read();
    EXPECT_EQ(Int("net_bandwidth"), c.bandwidth) << c.level;
  }
  // The file of the last case is still in place. Its c_fps stands under [SERVER] and is taken from
  // there despite the prefix.
  EXPECT_EQ(Int("s_port"), 17000);
  EXPECT_EQ(Int("c_fps"), 40);
  EXPECT_EQ(Text("qn_quarnnet_addr"), "lobby.example.invalid");
  // Values set at run time last until the next read.
  NET_var.SetValue("s_fps", 10);
  EXPECT_EQ(Int("s_fps"), 10);
  NET_profile.Read();
  // The file has no s_fps, so reading puts the default 20 back over the 10.
  EXPECT_EQ(Int("s_fps"), 20);
}

TEST_F(NetSettings, TheLastLoginIdIsWrittenAndReadBack) {
  NET_profile.WritePrevLoginID("Ace");
  EXPECT_EQ(Text("qn_prev_login_id"), "Ace");
  // Spoiling the value in the table first proves that the "Ace" found after Read came from the
  // file.
  NET_var.SetValue("qn_prev_login_id", "other");
  NET_profile.Read();
  EXPECT_EQ(Text("qn_prev_login_id"), "Ace");
  std::string path = NET_profile.GetINIFilename();
  EXPECT_EQ(fs::path(path), dir_ / "velko3d.ini");
}

TEST(AssocArray, ValuesOfEachTypeAndNewerEntriesFirst) {
  CAssocArray table;
  static const char* const kName = "x";
  table.RegisterValue(kName);
  int i = -1;
  ASSERT_TRUE(table.GetValue("x", &i));
  // A newly registered entry reads as 0, replacing the -1.
  EXPECT_EQ(i, 0);
  table.SetValue("x", "first");
  table.SetValue("x", "second");  // the first copy is freed (leak check)
  char* s = nullptr;
  table.GetValue("x", &s);
  EXPECT_STREQ(s, "second");
  char caller[] = "caller";
  table.SetValue("x", caller);
  caller[0] = 'C';
  table.GetValue("x", &s);
  EXPECT_STREQ(s, "caller");  // a copy, not the caller's text
  table.SetValue("x", 2.5f);
  float f = 0;
  table.GetValue("x", &f);
  EXPECT_EQ(f, 2.5f);
  table.GetValue("x", &s);
  // Unlike a lookup of an unknown name, this one overwrites the variable, which still pointed at
  // "caller".
  EXPECT_EQ(s, nullptr);  // a number is no text
  // Above the int maximum of 2147483647, so the value survives only if it is kept as unsigned.
  table.SetValue("x", 4000000000u);
  unsigned u = 0;
  table.GetValue("x", &u);
  EXPECT_EQ(u, 4000000000u);
  table.RegisterValue("x");  // the newer entry hides the older
  table.GetValue("x", &i);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(table.FindValue("X"), nullptr);  // names are case-sensitive
  table.PrintAll();
}

}  // namespace
