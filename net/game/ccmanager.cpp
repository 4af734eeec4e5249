// The client manager, the room-slot records, and the exported Client_
// functions that start, run and stop the client side each frame.
#include "net/game/ccmanager.h"

#include <cstdio>
#include <cstring>

#include "net/game/ccmessage.h"
#include "net/game/chrport.h"
#include "net/game/gameservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netread.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/game/weaponport.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "platform/system/clock.h"

// Null while no client side exists. Client_Init puts a new manager here and Client_Release deletes
// and clears it, so the Client_ functions test it before use.
CC_Manager* client_manager = nullptr;
// Not owned through this pointer: once AddClient succeeds, the client belongs to client_manager.
// Client_Release clears both together.
CC_Client* my_client = nullptr;
// A request flag that tears nothing down by itself. It is raised when the player's own client is
// destroyed or the server deletes its slot, and Client_Init lowers it once the new client is
// added.
bool Client_Shutdown = false;

namespace {
// Kept apart from the manager so that Client_Release can still shut the driver down after the
// manager is deleted.
CNetDriver* g_pClientDriver = nullptr;
}  // namespace

// ------------------------------------------------------------------ manager

CC_Manager::CC_Manager() {
  // Zeroing leaves each slot unused with a null pInfo, so GetClientInfo gives null until a record
  // is made.
  std::memset(m_aSlots, 0, sizeof m_aSlots);
  m_ServerInfo.Clear();
}

// Builds the port objects of all eight slots up front, whether or not anyone sits there. An object
// being present therefore says nothing about use; later code tests m_created for that.
int CC_Manager::Init(CNetDriver* driver, int portCount) {
  if (CNetManager::Init(driver, portCount) < 0) return -1;
  for (int slot = 0; slot < 8; ++slot) {
    int msg = NET_GetPortID(slot, 1, 0);
    // Ids at or past m_port_count are skipped, so a manager with fewer ports simply lacks those
    // objects.
    if (msg < m_port_count) SetPort(msg, new CC_Message(slot));
    int chr = NET_GetPortID(slot, 0, 0);
    if (chr < m_port_count) SetPort(chr, new CC_Character);
    for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i)
      if (NET_GetPortID(slot, 2, i) < m_port_count) SetPort(NET_GetPortID(slot, 2, i), new CC_Weapon);
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i)
      if (NET_GetPortID(slot, 3, i) < m_port_count) SetPort(NET_GetPortID(slot, 3, i), new CC_Weapon);
  }
  return 1;
}

int CC_Manager::Release() {
  int r = CNetManager::Release();
  // The loaders are not deleted here, because LoadCharacter also handed them to NET_AddLoader.
  // Clearing the pointers lets a slot be queued again.
  for (CLoader*& l : m_apLoader) l = nullptr;
  return r;
}

int CC_Manager::Update(bool interpolating) {
  if (CNetManager::Update(interpolating) < 0) return -1;
  // Recomputed from the start time instead of summed, so frame errors don't add up: m_now 65000
  // with start 5000 gives 60000. The value freezes when NET_ReportPoints clears m_bMatchRunning.
  if (m_bMatchRunning) m_nGameElapsed = m_now - m_nGameStartTime;
  return 1;
}

// Compares each client's m_slot rather than indexing m_clients, so slot needs no range check.
CC_Client* CC_Manager::GetClient(int slot) {
  for (SClientEntry& e : m_clients)
    if (e.used && e.client && e.client->m_slot == slot) return static_cast<CC_Client*>(e.client);
  return nullptr;
}

// Hands out the live record, not a copy: what a caller writes through it changes the slot itself,
// as OnClientInfo relies on.
SClientInfo* CC_Manager::GetClientInfo(int slot) {
  if (slot < 0 || slot >= 8 || !m_aSlots[slot].byUsed) return nullptr;
  return m_aSlots[slot].pInfo;
}

// The cast is unchecked and rests on Init having put CC_Message objects on these port ids.
CC_Message* CC_Manager::GetMessagePort(int slot) {
  CNetDataPort* p = GetPort(NET_GetPortID(slot, 1, 0));
  return p ? static_cast<CC_Message*>(p->m_object) : nullptr;
}

int CC_Manager::DestroyClient(int slot) {
  CC_Client* c = GetClient(slot);
  if (!c) return 0;
  // A computer player's driver is shut down here, while its receive buffer can still be reached.
  // The player's driver is left to Client_Release.
  if (c->m_byKind == 2 && c->m_recv_buf) c->m_recv_buf->GetDriver()->Shutdown();
  RemoveClient(slot);
  // After RemoveClient, c is compared but no longer dereferenced.
  if (c == my_client) Client_Shutdown = true;
  return 1;
}

int CC_Manager::DestroyRemoteClient(int slot) {
  if (slot < 0 || slot >= 8) return -1;
  GUI_DisableRoomMenuSlot(slot);
  // Clearing byUsed is enough to hide the record. Info and pInfo keep their old contents until
  // MakeRemoteSlot rewrites them.
  m_aSlots[slot].byUsed = 0;
  // Releases a port just when its object was created, so ports that were never opened, or have no
  // object, are passed over.
  auto release = [this](int id) {
    if (CNetDataPort* p = GetPort(id))
      if (p->m_object && p->m_object->m_created) ReleasePort(id);
  };
  release(NET_GetPortID(slot, 0, 0));
  release(NET_GetPortID(slot, 1, 0));
  for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) release(NET_GetPortID(slot, 2, i));
  for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) release(NET_GetPortID(slot, 3, i));
  return 1;
}

void CC_Manager::MakeRemoteSlot(int slot, const char* name) {
  if (slot < 0 || slot >= 8) return;
  SSlot& record = m_aSlots[slot];
  record.byUsed = 1;
  record.Info.Clear();
  NetCopyText(record.Info.szName, name ? name : "");
  record.Info.byKind = 1;
  // A local participant keeps a single record: pInfo is pointed at its own m_Info, and neither the
  // character port nor the room row is opened here.
  if (CC_Client* local = GetClient(slot)) {
    record.pInfo = &local->m_Info;
    return;
  }
  record.pInfo = &record.Info;
  // The m_created test keeps a repeated message for the same slot from opening the character port
  // twice.
  int chr = NET_GetPortID(slot, 0, 0);
  if (CNetDataPort* p = GetPort(chr))
    if (p->m_object && !p->m_object->m_created) InitPort(chr, -1);
  GUI_EnableRoomMenuSlot(slot, false);
}

void CC_Manager::LoadCharacter(int slot) {
  SClientInfo* info = GetClientInfo(slot);
  // OnStart and OnClientInfo can both ask for the same slot, so a loader already queued ends the
  // call. The null test also guards the m_apLoader index, since GetClientInfo gives null outside 0
  // to 7.
  if (!info || m_apLoader[slot]) return;
  // A slot whose robot is loaded already keeps it.
  if (CC_Character* port = Client_GetClientChr(slot))
    if (port->m_pCharacter) return;
  // Record ids count from 1 and may carry the random mark. The mark is stripped, then 3 reads GUI
  // entry 2; 0 or an id past the list gives -1.
  auto option = [](BYTE id) {
    id &= ~SClientInfo::RANDOM_MARK;
    if (id == 0 || id > GUI_GetNumAvailableOptions()) return -1;
    SGUI_OptionInfo* o = GUI_GetAvailableOptionInfo(id - 1);
    return o ? static_cast<int>(o->nLeftId) : -1;
  };
  // The record carries the room's selection index (what the robot chooser
  // and the loading picture show); the loader takes the robot's id.
  int character = GetCharacterID(static_cast<int>(info->dwCharacterId & ~SClientInfo::RANDOM_MARK));
  int left = info->byOptionCount > 0 ? option(info->abyOptionIds[0]) : -1;
  int right = info->byOptionCount > 1 ? option(info->abyOptionIds[1]) : -1;
  CLoader* loader = new CLoadCharacter(character, slot, left, right);
  m_apLoader[slot] = loader;
  NET_AddLoader(loader);
}

void CC_Manager::StartMatchView() {
  m_bMatchRunning = true;
  if (bSceneActive) SetNetMatchStartView();
  // Serves a first start and a restart alike, so the ending dialog of an earlier match goes before
  // the starting one appears. A rule may have no such dialog, which a null name shows.
  if (NET_GR_client) {
    if (const char* ending = NET_GR_client->GetEndingDlgName()) GUI_DestroyDialog(ending);
    if (const char* starting = NET_GR_client->GetStartingDlgName()) GUI_CreateDialog(starting);
  }
}

// ------------------------------------------------------- room slot records

void NET_ClientInfoToGUI(int slot, const SClientInfo* info) {
  SGUI_ClientInfo* gui = GUI_GetClientInfo(slot);
  if (!gui || !info) return;
  // The GUI uses -1 for none, 0 for random and a positive id for a choice: 0 becomes -1, 5 stays
  // 5, and a marked 5 becomes 0, which hides what was drawn.
  auto option = [](BYTE id) { return id == 0 ? -1 : (id & SClientInfo::RANDOM_MARK) ? 0 : id; };
  // The name too: a computer player's row is marked by the menu states,
  // which can reach the host's player before the computer player's own
  // accept makes its record known, so the row would stay nameless.
  if (gui->nKind != 2) {
    // The length is bounded by the field and the zero added afterwards, so a name that fills its
    // field without a terminator still ends properly.
    const std::size_t n = strnlen(info->szName, sizeof info->szName);
    std::memcpy(gui->szName, info->szName, n);
    gui->szName[n] = 0;
  }
  gui->nCharacterId = (info->dwCharacterId & SClientInfo::RANDOM_MARK) ? 0 : static_cast<int>(info->dwCharacterId);
  gui->nLeftOptionId = info->byOptionCount > 0 ? option(info->abyOptionIds[0]) : -1;
  gui->nRightOptionId = info->byOptionCount > 1 ? option(info->abyOptionIds[1]) : -1;
  gui->nTeam = static_cast<int>(info->dwTeam);
  gui->byReady = info->byReady;
  gui->nRank = info->byKind == 2 ? -1 : info->byGrade;
}

bool NET_ClientInfoFromGUI(int slot, SClientInfo* info) {
  SGUI_ClientInfo* gui = GUI_GetClientInfo(slot);
  if (!gui || !info) return false;
  // The copy is what MakeFlag compares with at the end, so the result is true just when a field
  // really changed.
  SClientInfo before = *info;
  // A GUI value of 0 means random. The character is drawn once and marked, and later calls see the
  // mark and keep it; without that test each update would draw again and send a new record.
  if (gui->nCharacterId > 0)
    info->dwCharacterId = static_cast<DWORD>(gui->nCharacterId);
  else if (!(info->dwCharacterId & SClientInfo::RANDOM_MARK))
    info->dwCharacterId = static_cast<DWORD>(NET_GetRandomChrID()) | SClientInfo::RANDOM_MARK;
  // Works like the character: -1 stores 0 for none, a positive id is stored unmarked, and random
  // is drawn just once.
  auto option = [](int chosen, BYTE* id) {
    if (chosen == -1)
      *id = 0;
    else if (chosen > 0)
      *id = static_cast<BYTE>(chosen);
    else if (!(*id & SClientInfo::RANDOM_MARK))
      *id = static_cast<BYTE>(NET_GetRandomOptWeaponID() | SClientInfo::RANDOM_MARK);
  };
  // Both entries are written below, so the count must cover them first.
  if (info->byOptionCount < 2) info->byOptionCount = 2;
  option(gui->nLeftOptionId, &info->abyOptionIds[0]);
  option(gui->nRightOptionId, &info->abyOptionIds[1]);
  info->dwTeam = static_cast<DWORD>(gui->nTeam);
  info->byReady = gui->byReady;
  return info->MakeFlag(&before) != 0;
}

void NET_ReportPoints() {
  if (!client_manager || !client_manager->m_bMatchRunning) return;
  // Cleared before anything is shown, so a second call for the same match reports nothing.
  client_manager->m_bMatchRunning = false;
  if (!NET_GR_client || !my_client) return;
  int score = NET_GR_client->GetScore(my_client->m_slot);
  SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
  ScreenResMsg(1, score);
  // A lobby game tells the lobby the player's result: 1 for the winner.
  if (!NET_bLocalGame && Clt) Clt->SendPointGame(NET_GR_client->GetRank(my_client->m_slot) == 1 ? 1 : 2, score);
}

// ------------------------------------------------------ exported functions

int Client_Init(char* address) {
  int serverPort = NetVarInt("s_port", 16969);
  sockaddr_in target{};
  CNetDriver* driver;
  // The address picks the transport: with one, driver kind 2 and "address:port" text; without one,
  // driver kind 1 and the local family.
  if (address) {
    driver = GetSystemNetDriver(2, NetVarInt("c_port", 0));
    char text[128];
    std::snprintf(text, sizeof text, "%s:%d", address, serverPort);
    target.sin_family = AF_INET;
    if (GetAddrFromString(text, &target) < 0) {
      ScreenMsg("invalid address %s", address);
      return -1;
    }
  } else {
    driver = GetSystemNetDriver(1, NetVarInt("s_localport_base", 1000));
    target.sin_family = NET_FAMILY_LOCAL;
    target.sin_port = 0;
  }
  if (!driver || driver->Init() != 0) {
    GUI_MessageBox(const_cast<char*>("Fail to inialize NetDriver"), nullptr, 1, nullptr);
    return -1;
  }
  g_pClientDriver = driver;
  delete client_manager;
  client_manager = new CC_Manager;
  if (client_manager->Init(driver, NET_PORT_COUNT) < 0) {
    GUI_MessageBox(const_cast<char*>("Fail to initialize client"), nullptr, 1, nullptr);
    return -1;
  }
  CC_Client* client = new CC_Client;
  client->m_send_buf = new CNetBuf(driver, &target);
  const char* name = NetVarText("qn_prev_login_id");
  // Options and character start as marked random draws, which the room shows as random until the
  // user chooses.
  int options[2] = {NET_GetRandomOptWeaponID() | static_cast<int>(SClientInfo::RANDOM_MARK),
                    NET_GetRandomOptWeaponID() | static_cast<int>(SClientInfo::RANDOM_MARK)};
  client->SetClientInfo(1, *name ? name : "NONAME", static_cast<DWORD>(NET_GetRandomChrID()) | SClientInfo::RANDOM_MARK,
                        0, 2, options);
  // A client the manager refused is still owned here and must be deleted.
  if (client_manager->AddClient(client, 0) < 0) {
    delete client;
    return -1;
  }
  Client_Shutdown = false;
  my_client = client;
  // After a failed Connect the manager, client and driver stay in place, and Client_Release takes
  // them down.
  if (client->Connect() < 0) return -1;
  SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
  ScreenMsg("Connecting to server...");
  client_manager->m_dwPingSampleTime = plat::TimeGetTime();
  return 1;
}

int Client_Release() {
  if (!client_manager) return 0;
  GUI_ReleaseLoadingScene();
  if (NET_GR_client) {
    // The rule object supplies the dialog names, so the dialogs are destroyed before it is
    // deleted.
    const char* dialogs[] = {NET_GR_client->GetStartingDlgName(), NET_GR_client->GetGameDlgName(),
                             NET_GR_client->GetScoreDlgName(), NET_GR_client->GetEndingDlgName()};
    for (const char* d : dialogs)
      if (d) GUI_DestroyDialog(d);
    delete NET_GR_client;
    NET_GR_client = nullptr;
  }
  // The manager goes first, because its client's send buffer was built on the driver that is shut
  // down below.
  client_manager->Release();
  delete client_manager;
  client_manager = nullptr;
  my_client = nullptr;
  if (g_pClientDriver) g_pClientDriver->Shutdown();
  g_pClientDriver = nullptr;
  return 1;
}

CC_Message* Client_GetClientMsg(int slot) {
  if (!client_manager) return nullptr;
  // Slot -1 stands for the player's own slot.
  if (slot == -1) slot = my_client ? my_client->m_slot : -1;
  return client_manager->GetMessagePort(slot);
}

bool Client_IsLocalClient(int slot) {
  if (!client_manager) return false;
  // The player matches by slot even without a record; another slot counts as local when its record
  // says computer player.
  if (my_client && my_client->m_slot == slot) return true;
  SClientInfo* info = client_manager->GetClientInfo(slot);
  return info && info->byKind == 2;
}

bool Client_CompareGameType(const char* name) {
  // The game type is the rule name registered for the server's mode. No manager, an unknown mode
  // or a null name compares as false.
  SNetGameRuleInfo* info = client_manager ? NET_GetGameRuleInfo(client_manager->m_ServerInfo.byMode) : nullptr;
  return info && name && std::strcmp(info->pszName, name) == 0;
}
