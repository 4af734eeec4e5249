// Minimal versions of the settings table and the rule framework for this
// library's core: the settings keep their defaults (no settings file is
// read), and one mode, "DEATHMATCH", whose rules allow everything and never
// end the match.
#include "net/game/wip_na_deps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts with no entries: the names exist only after SNetProfile::Read has registered them, and
// until then both GetValue and SetValue return false for them.
CAssocArray NET_var;
SNetProfile NET_profile;

// Takes the next pointer before deleting a node. Only a type 3 value owns heap text, so the other
// union members must not reach free; the names are not freed because the table only points at
// them.
CAssocArray::~CAssocArray() {
  while (m_head) {
    SPair* next = m_head->next;
    if (m_head->type == 3) std::free(m_head->value.s);
    delete m_head;
    m_head = next;
  }
}

// Pushes an int entry of value 0 at the head. The name pointer is kept, not copied, so the text
// must outlive the table. Duplicates are not looked for: a second entry of the same name would
// hide the first, as FindValue stops at the first match from the head.
bool CAssocArray::RegisterValue(const char* name) {
  m_head = new SPair{name, 0, {0}, m_head};
  return true;
}

SPair* CAssocArray::FindValue(const char* name) {
  for (SPair* p = m_head; p; p = p->next)
    if (std::strcmp(p->name, name) == 0) return p;
  return nullptr;
}

// The numeric overloads neither check the stored type nor convert, so a setting must be read with
// the type it was last set with: 2.5f read as an int gives its bit pattern, not 2. An unknown name
// returns false and leaves the caller's variable as it was, so a default put there beforehand
// survives.
bool CAssocArray::GetValue(const char* name, int* value) {
  SPair* p = FindValue(name);
  if (!p) return false;
  *value = p->value.i;
  return true;
}
bool CAssocArray::GetValue(const char* name, unsigned* value) {
  SPair* p = FindValue(name);
  if (!p) return false;
  *value = p->value.u;
  return true;
}
bool CAssocArray::GetValue(const char* name, float* value) {
  SPair* p = FindValue(name);
  if (!p) return false;
  *value = p->value.f;
  return true;
}
// This overload does look at the type: a number gives true with a null pointer. The text still
// belongs to the table and is freed by the next SetValue on that name, so callers must not free it
// or hold on to it.
bool CAssocArray::GetValue(const char* name, char** value) {
  SPair* p = FindValue(name);
  if (!p) return false;
  *value = p->type == 3 ? p->value.s : nullptr;
  return true;
}

namespace {
// Common first step of the setters: frees the old text while the type still says there is one,
// then switches the type. Null for an unregistered name makes the setter return false, so setting
// a value does not create an entry.
SPair* Reset(CAssocArray* a, const char* name, int type) {
  SPair* p = a->FindValue(name);
  if (!p) return nullptr;
  if (p->type == 3) std::free(p->value.s);
  p->type = type;
  return p;
}
}  // namespace

bool CAssocArray::SetValue(const char* name, int value) {
  SPair* p = Reset(this, name, 0);
  if (p) p->value.i = value;
  return p != nullptr;
}
bool CAssocArray::SetValue(const char* name, unsigned value) {
  SPair* p = Reset(this, name, 1);
  if (p) p->value.u = value;
  return p != nullptr;
}
bool CAssocArray::SetValue(const char* name, float value) {
  SPair* p = Reset(this, name, 2);
  if (p) p->value.f = value;
  return p != nullptr;
}
// Stores a heap copy, which Reset or the destructor frees later; a null value is stored as empty
// text.
bool CAssocArray::SetValue(const char* name, const char* value) {
  SPair* p = Reset(this, name, 3);
  if (p) p->value.s = strdup(value ? value : "");
  return p != nullptr;
}
void CAssocArray::PrintAll() {}

namespace {
// One default: a non-null text makes the setting a string and its value is ignored, otherwise the
// value is stored as an int.
struct SDefault {
  const char* name;
  int value;
  const char* text;
};
const SDefault kDefaults[] = {
    {"net_protocol_version", 13, nullptr}, {"net_show_status", 0, nullptr},
    {"net_make_logfile", 0, nullptr},      {"net_master_server_addr", 0, "127.0.0.1:16970"},
    {"net_bandwidth", 20000, nullptr},     {"net_bandwidth_level", 2, nullptr},
    {"s_fps", 20, nullptr},                {"s_max_fps", 20, nullptr},
    {"s_port", 16969, nullptr},            {"s_localport_base", 1000, nullptr},
    {"s_client_timeout", 25000, nullptr},  {"s_restart_delay", 7500, nullptr},
    {"s_client_dead_delay", 10000, nullptr}, {"s_priority_connection", 10000002, nullptr},
    {"s_priority_message", 10000001, nullptr}, {"s_priority_character", 5000000, nullptr},
    {"s_priority_weapon", 10, nullptr},    {"c_fps", 25, nullptr},
    {"c_max_fps", 30, nullptr},            {"c_port", 0, nullptr},
    {"c_spawn_delay", 1000, nullptr},      {"c_dead_delay", 3000, nullptr},
    {"c_calcnet_delay", 1000, nullptr},    {"c_max_connection_trying_cnt", 5, nullptr},
    {"c_client_timeout", 25000, nullptr},  {"c_keepalive_timeout", 5000, nullptr},
    {"c_interp_threshold", 500, nullptr},  {"qn_quarnnet_addr", 0, "127.0.0.1"},
    {"qn_gamelist_addr", 0, "127.0.0.1"},  {"qn_login_addr", 0, "127.0.0.1"},
    {"qn_prev_login_id", 0, ""},           {"w_hl_latency", 250, nullptr},
};
}  // namespace

// Names are registered once per process, since RegisterValue would add them again, but the values
// are written on each call. Calling it again therefore puts settings changed at run time back to
// their defaults.
bool SNetProfile::Read() {
  static bool registered = false;
  if (!registered) {
    for (const SDefault& d : kDefaults) NET_var.RegisterValue(d.name);
    registered = true;
  }
  for (const SDefault& d : kDefaults) {
    if (d.text)
      NET_var.SetValue(d.name, d.text);
    else
      NET_var.SetValue(d.name, d.value);
  }
  return true;
}

// The default reports success without sending anything; the server rule below inherits it.
bool CNetGameRuleServer::WriteMsg(void*, int, int) { return true; }

namespace {
class CMinimalServerRule : public CNetGameRuleServer {
 public:
  bool Initiailze() override { return true; }
  bool ClientCreated(int) override { return true; }
  bool ClientDeleted(int) override { return true; }
  bool ClientDestroyed(int, int) override { return true; }
  bool ClientItem(int, int, int) override { return true; }
  bool ClientDamaged(int, int, int, bool) override { return true; }
  bool ResetClient(int) override { return true; }
  bool CanStart() override { return true; }
  bool CanRespawn(int) override { return true; }
  // The one false among the answers here: the objective counts as not reached.
  bool CheckObjective() override { return false; }
  bool Update() override { return true; }
};
// Gives each player rank 1 and score 0 whatever the id, and keeps the dialog names of the base
// class.
class CMinimalClientRule : public CNetGameRuleClient {
 public:
  bool UseTeamColor() override { return false; }
  bool ClientDestroyed(int, int) override { return true; }
  bool ClientDamaged(int, int, int) override { return true; }
  bool ResetClient(int) override { return true; }
  int GetRank(int) override { return 1; }
  int GetScore(int) override { return 0; }
  bool ReadMsg(CC_Message*) override { return true; }
  bool OnKilled(int, int) override { return true; }
};
// Makes a new T on each call and keeps no pointer to it, so the object is the caller's. The void
// pointer lets one factory interface serve both the server and the client rules.
template <typename T>
class TInstance : public CNetGameRuleInstance {
 public:
  void* Create() override { return new T; }
};
SNetGameRuleInfo g_aRules[1];
int g_nRules = 0;
}  // namespace

// Allocates two factories on each call, so a further call needs NET_ReleaseGameRuleFactory in
// between.
void NET_InitGameRuleFactory() {
  g_aRules[0] = {"DEATHMATCH", "GAMETYPEDM", new TInstance<CMinimalServerRule>, new TInstance<CMinimalClientRule>};
  g_nRules = 1;
}

void NET_ReleaseGameRuleFactory() {
  for (int i = 0; i < g_nRules; ++i) {
    delete g_aRules[i].pServer;
    delete g_aRules[i].pClient;
  }
  // With the count at 0 a second release deletes nothing, and NET_GetGameRuleInfo stops handing
  // out the entry whose factories are gone.
  g_nRules = 0;
}

// With one rule set up, mode 0 gives its entry and -1 or 1 gives null; before the setup and after
// the release every mode gives null.
SNetGameRuleInfo* NET_GetGameRuleInfo(int mode) { return mode >= 0 && mode < g_nRules ? &g_aRules[mode] : nullptr; }

void NET_InitScoreTable() {}
