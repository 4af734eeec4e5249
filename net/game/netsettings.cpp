/*
 * Keeps the network settings as named, typed values in one list and fills them from the settings
 * file. NET_RegisterVars creates one entry per row of kVars, and the setters change only entries
 * that exist, so registration has to come before a value is stored. SNetProfile::Read then takes
 * each row from the file or its default, and afterwards switches logging and derives the bandwidth
 * from what it read. Values are looked up by name through NET_var, which owns the memory of its
 * texts.
 */
#include "net/game/netsettings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/fs.h"
#include "platform/files/profile.h"
#include "tavrix/tavrix.h"

CAssocArray NET_var;
SNetProfile NET_profile;

namespace {

enum Kind { INT_KEY, STRING_KEY };

// One setting: name is both its key in the file and its name in NET_var. The kind decides which of
// the two defaults is used; the other is a filler.
struct SVarDesc {
  const char* name;
  const char* section;
  Kind kind;
  int intDefault;
  const char* textDefault;
};

// The fixed server addresses name this machine by default, so that nothing
// reaches outside it until a player sets a real server in velko3d.ini.
const SVarDesc kVars[] = {
    {"net_protocol_version", "NETWORK", INT_KEY, 13, nullptr},
    {"net_show_status", "NETWORK", INT_KEY, 0, nullptr},
    {"net_make_logfile", "NETWORK", INT_KEY, 0, nullptr},
    {"net_master_server_addr", "NETWORK", STRING_KEY, 0, "127.0.0.1:16970"},
    {"net_bandwidth", "NETWORK", INT_KEY, 100000, nullptr},
    {"net_bandwidth_level", "NETWORK", INT_KEY, 2, nullptr},
    {"s_fps", "SERVER", INT_KEY, 20, nullptr},
    {"s_max_fps", "SERVER", INT_KEY, 20, nullptr},
    {"s_port", "SERVER", INT_KEY, 16969, nullptr},
    {"s_localport_base", "SERVER", INT_KEY, 1000, nullptr},
    {"s_client_timeout", "SERVER", INT_KEY, 25000, nullptr},
    {"s_restart_delay", "SERVER", INT_KEY, 7500, nullptr},
    {"s_client_dead_delay", "SERVER", INT_KEY, 10000, nullptr},
    {"s_priority_connection", "SERVER", INT_KEY, 10000002, nullptr},
    {"s_priority_message", "SERVER", INT_KEY, 10000001, nullptr},
    {"s_priority_character", "SERVER", INT_KEY, 5000000, nullptr},
    {"s_priority_weapon", "SERVER", INT_KEY, 10, nullptr},
    // The client's send rates live in the SERVER section.
    {"c_fps", "SERVER", INT_KEY, 25, nullptr},
    {"c_max_fps", "SERVER", INT_KEY, 30, nullptr},
    {"c_port", "CLIENT", INT_KEY, 0, nullptr},
    {"c_spawn_delay", "CLIENT", INT_KEY, 1000, nullptr},
    {"c_dead_delay", "CLIENT", INT_KEY, 3000, nullptr},
    {"c_calcnet_delay", "CLIENT", INT_KEY, 1000, nullptr},
    {"c_max_connection_trying_cnt", "CLIENT", INT_KEY, 5, nullptr},
    {"c_client_timeout", "CLIENT", INT_KEY, 25000, nullptr},
    {"c_keepalive_timeout", "CLIENT", INT_KEY, 5000, nullptr},
    {"c_interp_threshold", "CLIENT", INT_KEY, 500, nullptr},
    {"qn_quarnnet_addr", "QUARNNET", STRING_KEY, 0, "127.0.0.1"},
    {"qn_gamelist_addr", "QUARNNET", STRING_KEY, 0, "localhost"},
    {"qn_login_addr", "QUARNNET", STRING_KEY, 0, "localhost"},
    {"qn_prev_login_id", "QUARNNET", STRING_KEY, 0, ""},
    {"w_hl_latency", "WEAPON", INT_KEY, 250, nullptr},
    {"glm_inet_timeout_create", "GAMELIST", INT_KEY, 1000, nullptr},
    {"glm_inet_create_trying_cnt", "GAMELIST", INT_KEY, 10, nullptr},
    {"glm_inet_timeout_keepalive", "GAMELIST", INT_KEY, 20000, nullptr},
    {"gll_inet_timeout_request", "GAMELIST", INT_KEY, 2500, nullptr},
    {"gll_inet_default_num_servers", "GAMELIST", INT_KEY, 20, nullptr},
};
// The number has to be changed along with the table, so a row cannot be added or lost unnoticed.
static_assert(sizeof kVars / sizeof kVars[0] == 37);

// Bytes per second the server may send at each bandwidth level.
const int kBandwidth[3] = {3500, 7000, 20000};

// The type tells whether there is a text to delete, so this has to run before an entry's type is
// changed. The pointer is cleared so that no freed address stays behind.
void FreeString(SPair* p) {
  if (p->type == SPair::TYPE_STRING) delete[] p->value.s;
  p->value.s = nullptr;
}

}  // namespace

// ---- CAssocArray -----------------------------------------------------------

CAssocArray::~CAssocArray() {
  while (m_pHead) {
    SPair* next = m_pHead->next;
    FreeString(m_pHead);
    delete m_pHead;
    m_pHead = next;
  }
}

// Keeps the name's pointer, not a copy, so the name must outlive the entry; those in kVars are
// literals. Duplicates are not checked: a second entry would go in front and hide the first from
// FindValue.
bool CAssocArray::RegisterValue(const char* name) {
  SPair* p = new SPair;
  p->name = name;
  p->next = m_pHead;
  m_pHead = p;
  return true;
}

SPair* CAssocArray::FindValue(const char* name) const {
  if (!name) return nullptr;
  for (SPair* p = m_pHead; p; p = p->next)
    if (std::strcmp(p->name, name) == 0) return p;
  return nullptr;
}

bool CAssocArray::GetValue(const char* name, int* out) const {
  SPair* p = FindValue(name);
  if (!p || !out) return false;
  // Copies the raw bits whatever the type, so the caller must ask for the type stored last: a
  // float 1.0 read as int gives 1065353216.
  std::memcpy(out, &p->value, sizeof *out);
  return true;
}

bool CAssocArray::GetValue(const char* name, unsigned* out) const {
  SPair* p = FindValue(name);
  if (!p || !out) return false;
  std::memcpy(out, &p->value, sizeof *out);
  return true;
}

bool CAssocArray::GetValue(const char* name, float* out) const {
  SPair* p = FindValue(name);
  if (!p || !out) return false;
  std::memcpy(out, &p->value, sizeof *out);
  return true;
}

// The text still belongs to the array, and the pointer holds only until the entry is set again or
// the array is destroyed. A number entry gives null yet returns true, so callers need to check
// both.
bool CAssocArray::GetValue(const char* name, char** out) const {
  SPair* p = FindValue(name);
  if (!p || !out) return false;
  // A number read as text would hand out its bits as an address.
  *out = p->type == SPair::TYPE_STRING ? p->value.s : nullptr;
  return true;
}

// Drops the old value and gives the entry its new type; the caller then stores the value. An
// unregistered name gives null, which makes SetValue return false.
SPair* CAssocArray::Set(const char* name, int type) {
  SPair* p = FindValue(name);
  if (!p) return nullptr;
  FreeString(p);
  p->type = type;
  return p;
}

bool CAssocArray::SetValue(const char* name, int value) {
  SPair* p = Set(name, SPair::TYPE_INT);
  if (p) p->value.i = value;
  return p != nullptr;
}

bool CAssocArray::SetValue(const char* name, unsigned value) {
  SPair* p = Set(name, SPair::TYPE_UNSIGNED);
  if (p) p->value.u = value;
  return p != nullptr;
}

bool CAssocArray::SetValue(const char* name, float value) {
  SPair* p = Set(name, SPair::TYPE_FLOAT);
  if (p) p->value.f = value;
  return p != nullptr;
}

bool CAssocArray::SetValue(const char* name, const char* value) {
  SPair* p = Set(name, SPair::TYPE_STRING);
  if (!p) return false;
  // Null is stored as an empty text, so an entry set here holds a real pointer.
  if (!value) value = "";
  std::size_t n = std::strlen(value);
  p->value.s = new char[n + 1];
  std::memcpy(p->value.s, value, n + 1);
  return true;
}

void CAssocArray::PrintAll() const {
  for (const SPair* p = m_pHead; p; p = p->next) {
    switch (p->type) {
      case SPair::TYPE_INT: LogAddNewLine("%s = %d", p->name, p->value.i); break;
      case SPair::TYPE_UNSIGNED: LogAddNewLine("%s = %u", p->name, p->value.u); break;
      case SPair::TYPE_FLOAT: LogAddNewLine("%s = %f", p->name, static_cast<double>(p->value.f)); break;
      case SPair::TYPE_STRING: LogAddNewLine("%s = %s", p->name, p->value.s ? p->value.s : ""); break;
      default: LogAddNewLine("%s = UNKNOWN", p->name); break;
    }
  }
}

// ---- Registration and the settings file ---------------------------------------

void NET_RegisterVars() {
  static bool registered = false;
  // RegisterValue would add every name a second time, so later calls from Read and
  // WritePrevLoginID must stop here.
  if (registered) return;
  registered = true;
  for (const SVarDesc& v : kVars) NET_var.RegisterValue(v.name);
}

const char* SNetProfile::GetINIFilename() {
  // Holds 256 characters of folder, the file name and the NUL; a longer folder is cut by %.256s.
  // Each call refills this same buffer.
  static char path[256 + sizeof "/velko3d.ini"];
  std::snprintf(path, sizeof path, "%.256s/velko3d.ini", plat::GetCurrentFolder().c_str());
  return path;
}

bool SNetProfile::Read() {
  const char* file = GetINIFilename();
  NET_RegisterVars();
  for (const SVarDesc& v : kVars) {
    if (v.kind == INT_KEY) {
      NET_var.SetValue(v.name, plat::GetPrivateProfileIntA(v.section, v.name, v.intDefault, file));
    } else {
      char text[256];
      plat::GetPrivateProfileStringA(v.section, v.name, v.textDefault, text, sizeof text, file);
      NET_var.SetValue(v.name, text);
    }
  }
  int log = 0;
  NET_var.GetValue("net_make_logfile", &log);
  EnableLog(log != 0);
  // The level alone decides the bandwidth; the file's net_bandwidth is
  // always replaced.
  int level = 2;
  NET_var.GetValue("net_bandwidth_level", &level);
  // The level is an index into kBandwidth and must stay within 0 to 2: 5 becomes 2 and gives
  // 20000, -1 becomes 0 and gives 3500.
  if (level < 0) level = 0;
  if (level > 2) level = 2;
  NET_var.SetValue("net_bandwidth", kBandwidth[level]);
  return true;
}

void SNetProfile::WritePrevLoginID(const char* id) {
  if (!id) id = "";
  plat::WritePrivateProfileStringA("QUARNNET", "qn_prev_login_id", id, GetINIFilename());
  // Read may not have run yet, and SetValue fails without the entry. Setting the value here as
  // well makes the new id visible without reading the file again.
  NET_RegisterVars();
  NET_var.SetValue("qn_prev_login_id", id);
}
