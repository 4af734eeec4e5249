// The server manager: admission, the broadcasters, the match stages, items,
// menu states, bandwidth, dropping and bans; and the exported Server_
// functions.
#include "net/game/csmanager.h"

#include <cstdio>
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmessage.h"
#include "net/game/gameservices.h"
#include "net/game/lan/glmaker.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netread.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

// Runs the server's side of a match: it admits connections into eight slots, moves the match
// through its stages and passes events on to the players through their message ports. Server_Init
// brings up the driver, the manager and then the rule for the chosen mode; Server_Release takes
// them down again. In the pass that does not interpolate, Update sends changed menu states and
// items, looks for the end of the match and runs the rule. Drops are only requested during the
// work and carried out at the end of Update.
CS_Manager* server_manager = nullptr;
DWORD server_guid = 0;

namespace {
CNetDriver* g_pServerDriver = nullptr;

void ResMessage(int id) {
  char text[256];
  if (Res_LoadString(id, text, sizeof text)) GUI_MessageBox(text, nullptr, 1, nullptr);
}
}  // namespace

CS_Manager::CS_Manager() {
  m_ServerInfo.Clear();
  m_ServerInfo.byOpen = 1;
  if (SGUI_ServerInfo* gui = GUI_GetServerInfo()) {
    // The masks keep the mode within 0 to 31 and the random options within 0 to 3; a mode of 33
    // would be stored as 1.
    m_ServerInfo.byMode = static_cast<BYTE>(gui->nMode & 0x1F);
    m_ServerInfo.byRandomOptions = static_cast<BYTE>(gui->nRandomOptions & 3);
    NetCopyText(m_ServerInfo.szRoomName, gui->szRoomName);
    NetCopyText(m_ServerInfo.szRoomPassword, gui->szRoomPassword);
    NetCopyText(m_ServerInfo.szGroundFile, gui->szMap);
    m_ServerInfo.wFragLimit = static_cast<WORD>(gui->nFragLimit);
    m_ServerInfo.wTimeLimit = static_cast<WORD>(gui->nTimeLimit);
    m_ServerInfo.wSpawnArmour = static_cast<WORD>(gui->nSpawnArmour);
    m_ServerInfo.wSpawnShield = static_cast<WORD>(gui->nSpawnShield);
  }
  m_ServerInfo.byMask = 0xFF;
  static const char* const kStages[] = {"STAGE_MENU", "STAGE_PREPARE_PLAYING", "STAGE_PLAYING", "STAGE_FINALE"};
  for (int i = 0; i < 4; ++i) m_Stage.AddState(i, kStages[i]);
}

CS_Manager::~CS_Manager() { CS_Manager::Release(); }

int CS_Manager::Init(CNetDriver* driver, int portCount) {
  if (CNetManager::Init(driver, portCount) < 0) return -1;
  // One driver of type 1 and one receive buffer for each slot; Read polls these before the
  // manager's main driver. A single driver that does not start fails the whole Init.
  for (int e = 0; e < 8; ++e) {
    CNetDriver* loop = GetSystemNetDriver(1, e);
    if (!loop || loop->Init() != 0) return -1;
    m_apLoopBuf[e] = new CNetBuf(loop, nullptr);
  }
  if (NET_bEnableGLMaker) {
    auto* maker = new CGLM_LAN(driver);
    // An announcer that does not start is thrown away and Init goes on: the server then runs
    // without it.
    if (maker->Init() == 1)
      m_GLMakers.push_back(maker);
    else
      delete maker;
  }
  // Gives every slot its message, character and weapon ports. A port number at or beyond
  // m_port_count is passed over, so a manager with fewer ports simply lacks the later ones.
  for (int slot = 0; slot < 8; ++slot) {
    int msg = NET_GetPortID(slot, 1, 0);
    if (msg < m_port_count) SetPort(msg, new CS_Message(slot));
    int chr = NET_GetPortID(slot, 0, 0);
    if (chr < m_port_count) SetPort(chr, new CS_Character);
    for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i)
      if (NET_GetPortID(slot, 2, i) < m_port_count) SetPort(NET_GetPortID(slot, 2, i), new CS_Weapon);
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i)
      if (NET_GetPortID(slot, 3, i) < m_port_count) SetPort(NET_GetPortID(slot, 3, i), new CS_Weapon);
  }
  return 1;
}

// Server_Release calls this and then deletes the manager, whose destructor calls it again. The
// list is therefore emptied and each buffer pointer set to null, so that the second run deletes
// nothing twice.
int CS_Manager::Release() {
  int r = CNetManager::Release();
  for (CGameListMaker* m : m_GLMakers) delete m;
  m_GLMakers.clear();
  for (CNetBuf*& b : m_apLoopBuf) {
    delete b;
    b = nullptr;
  }
  return r;
}

int CS_Manager::Read() {
  for (CNetBuf* b : m_apLoopBuf)
    if (b && subRead(b, -1) == -1) return -1;
  return CNetManager::Read();
}

// Offers the packet to each announcer whose type equals the buffer's channel. An announcer's -1
// only keeps the packet from the ones after it; the result is 0 either way, so it does not end the
// server's frame.
int CS_Manager::ReadOutOfBand(CNetBuf* buffer) {
  for (CGameListMaker* m : m_GLMakers)
    if (m->m_nType == buffer->GetChannel() && m->Read(buffer) == -1) return 0;
  return 0;
}

int CS_Manager::EndFrame() {
  // A failed announcement is the announcer's to retry; it does not end the
  // frame before the transport has done its part.
  for (CGameListMaker* m : m_GLMakers) m->Update(m_frame_time);
  return CNetManager::EndFrame();
}

// The cast relies on every client of this manager having been added as a CS_Player, as
// CreateClient does.
CS_Player* CS_Manager::GetPlayer(int slot) { return static_cast<CS_Player*>(CNetManager::GetClient(slot)); }

CS_Message* CS_Manager::GetMessagePort(int slot) {
  CNetDataPort* p = GetPort(NET_GetPortID(slot, 1, 0));
  return p ? static_cast<CS_Message*>(p->m_object) : nullptr;
}

// A slot can hold a player and still not be valid: until it has logged on, its state is
// CS_DISCONNECTED. Code that needs the slot itself, such as CreateClient and SetBandwidth,
// therefore tests the player pointer instead.
bool CS_Manager::IsValidClient(int slot) {
  CS_Player* p = GetPlayer(slot);
  return p && p->m_State.GetCurrentID() > CS_DISCONNECTED;
}

// ---------------------------------------------------------------- admission

int CS_Manager::CreateClient(CNetBuf* buffer) {
  // A request holds the game id and then the magic string. One that fails either check gets no
  // answer; the refusals further down do send the reason back.
  DWORD guid;
  char magic[8];
  if (buffer->GetAvailable(true) < 4 || buffer->ReadDword(&guid) < 0) return -1;
  // A join by address knows no game id and sends 0; a stale id from an
  // earlier game is refused.
  if (NET_bLocalGame && guid != server_guid && guid != 0) return -1;
  buffer->ReadString(magic);
  if (std::strcmp(magic, NET_CONNECT_MAGIC) != 0) return -1;

  CS_Player* player = new CS_Player;
  // The player needs a send buffer aimed at the sender before anything else, because refuse
  // answers through it.
  player->m_send_buf = buffer->Clone();
  std::memcpy(player->m_send_buf->GetAddr(), buffer->GetAddr(), sizeof(sockaddr_in));
  // Sends the reason, deletes the player and gives the -1 to return, so the player must not be
  // used after it. The array has room for 4 bytes of reason.
  auto refuse = [&](std::initializer_list<BYTE> bytes) {
    BYTE data[4];
    int n = 0;
    for (BYTE b : bytes) data[n++] = b;
    player->WriteInstant(data, n);
    delete player;
    return -1;
  };
  // A room that is not open still takes players while the stage is STAGE_MENU.
  if (!m_ServerInfo.byOpen && m_Stage.GetCurrentID() > STAGE_MENU)
    return refuse({NET_INSTANT_REJECT, NET_REJECT_STARTED});
  if (CheckForBanAddr(buffer->GetAddr())) return refuse({NET_INSTANT_BANNED});
  int slot = -1;
  if (buffer->GetAddr()->sin_family == NET_FAMILY_LOCAL) {
    player->m_byLocal = 1;
    // A local connection names its slot by its port: with the base of 1000, port 1003 asks for
    // slot 3. A port outside the eight leaves -1 and is refused as full.
    slot = buffer->GetAddr()->sin_port - NetVarInt("s_localport_base", 1000);
    if (slot < 0 || slot >= 8) slot = -1;
  } else {
    // Slot 0 is the host's own player's, even before it has logged on.
    for (int s = 1; s < 8 && slot < 0; ++s)
      if (m_abyMenuState[s] == MENU_OPEN && !CNetManager::GetClient(s)) slot = s;
    // A flood of connect requests that never log on must not keep players
    // out: a newcomer takes the slot of the one that has waited longest.
    if (slot < 0) slot = FreeWaitingSlot();
  }
  // The slot is tested again because a local connection chose it by port, without a look at who is
  // there.
  if (slot >= 0 && !CNetManager::GetClient(slot) && subAddClient(player, slot) == slot) return slot;
  return refuse({NET_INSTANT_REJECT, NET_REJECT_FULL});
}

// Makes room by destroying the longest-waiting connection that has not logged on, and returns its
// slot, or -1 when there is none. Slot 0, local players and slots whose menu state is not open are
// never taken.
int CS_Manager::FreeWaitingSlot() {
  int oldest = -1;
  for (int s = 1; s < 8; ++s) {
    CS_Player* p = GetPlayer(s);
    if (!p || p->m_byLocal || p->m_State.GetCurrentID() != CS_DISCONNECTED || m_abyMenuState[s] != MENU_OPEN) continue;
    if (oldest < 0 || p->m_nCreateTime < GetPlayer(oldest)->m_nCreateTime) oldest = s;
  }
  if (oldest >= 0) DestroyClient(oldest);
  return oldest;
}

// The bandwidth is shared out again after a removal, since the remaining remote players can each
// have more.
int CS_Manager::DestroyClient(int slot) {
  if (RemoveClient(slot) < 0) return -1;
  SetBandwidth();
  return 1;
}

// Only marks the player; Update removes it at its end. The caller and any loop over the slots can
// go on using the pointer until then.
void CS_Manager::DropClient(CS_Player* player) {
  if (player) player->m_bDropRequest = true;
}

// Divides the bandwidth among the remote players; local ones get a budget of -1. With the defaults
// and 4 remote players, each packet may hold 20000 / 20 / 4 = 250 bytes. Without remote players
// nothing is changed.
void CS_Manager::SetBandwidth() {
  int n = 0;
  for (int s = 0; s < 8; ++s)
    if (CS_Player* p = GetPlayer(s)) n += p->m_byLocal ? 0 : 1;
  if (n == 0) return;
  int bandwidth = NetVarInt("net_bandwidth", 20000);
  int fps = NetVarInt("s_max_fps", 20);
  if (fps < 1) fps = 1;
  int perPacket = bandwidth / fps / n;
  // Halves the rate until a packet has more than 100 bytes or the rate is 1. With a bandwidth of
  // 4000 and 7 players: 28 bytes at 20, 57 at 10, 114 at 5, where it stops.
  while (perPacket <= 100 && fps > 1) {
    fps /= 2;
    if (fps < 1) fps = 1;
    perPacket = bandwidth / fps / n;
  }
  for (int s = 0; s < 8; ++s)
    if (CS_Player* p = GetPlayer(s)) p->m_byte_budget = p->m_byLocal ? -1 : perPacket;
  // The search starts from s_max_fps each time and stores its result under another name, so the
  // rate can rise again when players leave.
  NET_var.SetValue("s_fps", fps);
}

void CS_Manager::ResetWriteCount(int port, int generation) {
  if (port < 0 || port >= 161) return;
  // Each port has two counters for each player, chosen by the lowest bit of the generation, so
  // clearing one leaves that of the neighbouring generation alone.
  for (int s = 0; s < 8; ++s)
    if (IsValidClient(s)) GetPlayer(s)->m_anWriteCount[port][generation & 1] = 0;
}

int CS_Manager::BanClient(int slot) {
  CS_Player* p = GetPlayer(slot);
  if (!p) return -1;
  // The address is copied first because DestroyClient ends the player that holds it. Write_Ban
  // also has to come before that, as it sends the notice through the player.
  sockaddr_in addr = *p->m_send_buf->GetAddr();
  Write_Ban(slot);
  DestroyClient(slot);
  m_BanList.insert(m_BanList.begin(), addr);
  return 1;
}

bool CS_Manager::CheckForBanAddr(sockaddr_in* addr) {
  for (sockaddr_in entry : m_BanList) {
    // The copy takes over the caller's port, so only the rest of the address counts: a banned
    // player is recognised when it returns from another port.
    entry.sin_port = addr->sin_port;
    if (CompareAddr(&entry, addr)) return true;
  }
  return false;
}

// -------------------------------------------------------------- broadcasts

#define FOR_EACH_PORT(port)                                      \
  for (int s_ = 0; s_ < 8; ++s_)                                 \
    if (!IsValidClient(s_)) {                                    \
    } else if (CS_Message* port = GetMessagePort(s_); !port || !port->m_created) { \
    } else

int CS_Manager::Write_NewClient(CS_Player* player) {
  UpdateMenuState(player->m_slot, player->m_Info.byKind == 2 ? MENU_COMPUTER : MENU_PLAYER);
  // The macro passes over slots that have not logged on and ports not yet created. It ends in an
  // open else, so it takes exactly one statement, here an if that leaves out the newcomer itself.
  FOR_EACH_PORT(port) if (port->m_nSlot != player->m_slot) port->Write_NewClient(player);
  if (NET_GR_server) NET_GR_server->ClientCreated(player->m_slot);
  return 1;
}

int CS_Manager::Write_DeleteClient(CS_Player* player) {
  // The rule hears of the departure before the slot is marked open and the others are told. A
  // computer player's slot keeps its menu state.
  if (NET_GR_server) NET_GR_server->ClientDeleted(player->m_slot);
  if (player->m_Info.byKind != 2) UpdateMenuState(player->m_slot, MENU_OPEN);
  FOR_EACH_PORT(port) if (port->m_nSlot != player->m_slot) port->Write_DeleteClient(player);
  return 1;
}

// The banned player gets an instant message of its own, while the others learn of it through their
// message ports. The player must still be in its slot, or it gets no notice.
int CS_Manager::Write_Ban(int slot) {
  UpdateMenuState(slot, MENU_OPEN);
  if (CS_Player* p = GetPlayer(slot)) {
    const BYTE banned[] = {NET_INSTANT_BANNED};
    p->WriteInstant(banned, sizeof banned);
  }
  FOR_EACH_PORT(port) if (port->m_nSlot != slot) port->Write_Ban(slot);
  return 1;
}

int CS_Manager::Write_Drop(int slot) {
  UpdateMenuState(slot, MENU_OPEN);
  if (CS_Player* p = GetPlayer(slot)) {
    const BYTE dropped[] = {NET_INSTANT_DROPPED, static_cast<BYTE>(slot)};
    p->WriteInstant(dropped, sizeof dropped);
  }
  FOR_EACH_PORT(port) if (port->m_nSlot != slot) port->Write_Drop(slot);
  return 1;
}

int CS_Manager::Write_TextMsg(int sender, const char* text) {
  FOR_EACH_PORT(port) port->Write_TextMsg(sender, text);
  return 1;
}

int CS_Manager::Write_ChatMode(int slot, bool on) {
  FOR_EACH_PORT(port) port->Write_ChatMode(slot, on);
  return 1;
}

int CS_Manager::Write_ClientInfo(int slot) {
  CS_Player* p = GetPlayer(slot);
  if (!p) return -1;
  FOR_EACH_PORT(port) port->Write_ClientInfo(p);
  return 1;
}

int CS_Manager::Write_OptionFlag(int slot, const BYTE* data, int n) {
  FOR_EACH_PORT(port) port->Write_OptionFlag(slot, data, n);
  return 1;
}

int CS_Manager::Write_PlayerKilled(int victim, int killer) {
  FOR_EACH_PORT(port) port->Write_Killed(victim, killer);
  return 1;
}

int CS_Manager::Write_PlayerSpawned(int slot) {
  CS_Player* p = GetPlayer(slot);
  if (!p) return 0;
  // Only a player in CS_WAITING with no transition under way may spawn. In any other state, or
  // when the transition is refused, the player is dropped and nobody is told of a spawn.
  if (p->m_State.GetCurrentID() != CS_WAITING || p->m_State.IsRequesting() ||
      p->m_State.ReqAndAckTransition(2, CS_PLAYING) < 0) {
    DropClient(p);
    return 0;
  }
  // Tries as many start points as the ground has. When none is available the last one tried is
  // used all the same; on a ground without start points the point stays -1, and the fixed position
  // goes out with it.
  int point = -1;
  for (DWORD i = 0; i < dwChrStartPointCount; ++i) {
    point = NET_GetNextSpawnPos();
    if (IsStartPositionAvailable(point, 5.0f)) break;
  }
  const float position[3] = {0, 200, 0};
  FOR_EACH_PORT(port) port->Write_Spawn(slot, point, position);
  return 1;
}

// Checks in turn that everyone is ready, that the teams differ and that a closed room holds more
// than one player, then asks the rule. The first of its own checks to fail shows its message and
// ends the test.
bool CS_Manager::CanStart() {
  for (int s = 0; s < 8; ++s)
    if (IsValidClient(s) && GetPlayer(s)->m_State.GetCurrentID() != CS_READY) {
      ResMessage(19);
      return false;
    }
  if (NET_GR_client && NET_GR_client->UseTeamColor()) {
    DWORD team = 0;
    // Each valid player is compared with the one before it. A lone player has nobody to differ
    // from, so same stays true and a team mode does not start.
    bool first = true, same = true;
    for (int s = 0; s < 8; ++s) {
      if (!IsValidClient(s)) continue;
      if (!first && GetPlayer(s)->m_Info.dwTeam != team) same = false;
      team = GetPlayer(s)->m_Info.dwTeam;
      first = false;
    }
    if (same) {
      ResMessage(20);
      return false;
    }
  }
  if (!m_ServerInfo.byOpen) {
    int valid = 0;
    for (int s = 0; s < 8; ++s) valid += IsValidClient(s) ? 1 : 0;
    if (valid == 1) {
      ResMessage(21);
      return false;
    }
  }
  return NET_GR_server ? NET_GR_server->CanStart() : true;
}

int CS_Manager::Write_Start() {
  // When the stage refuses the change, no player is told of a start. The request made after the
  // broadcast is the one StartPlaying later acknowledges.
  if (m_Stage.ReqAndAckTransition(2, STAGE_PREPARE_PLAYING) < 0) return -1;
  FOR_EACH_PORT(port) port->Write_Start();
  m_Stage.RequestTransition(0, -1);
  return 1;
}

int CS_Manager::StartPlaying() {
  if (m_Stage.AckTransition(STAGE_PLAYING) < 0) return -1;
  if (NET_GR_server) NET_GR_server->Initiailze();
  NET_InitSpawnPos(static_cast<int>(dwChrStartPointCount));
  m_Stage.RequestTransition(0, -1);
  // Update measures m_nElapsed from this time, so it is set again at every start and restart.
  m_nStartTime = m_now;
  m_nElapsed = 0;
  return 1;
}

int CS_Manager::Write_Finale() {
  FOR_EACH_PORT(port) port->Write_Finale();
  return 1;
}

int CS_Manager::Write_Restart() {
  // Acknowledges the transition that ProcessFinale requested on entering the finale. If that
  // fails, neither the rule nor any player has been touched yet.
  if (m_Stage.AckTransition(STAGE_PLAYING) < 0) return -1;
  if (NET_GR_server) NET_GR_server->Initiailze();
  m_nStartTime = m_now;
  m_nElapsed = 0;
  m_Stage.RequestTransition(0, -1);
  for (int s = 0; s < 8; ++s) {
    if (!IsValidClient(s)) continue;
    CS_Player* p = GetPlayer(s);
    // A player killed in the last moments still has its respawn pending:
    // cleared first, the rule's reset only refills its gauges and the
    // player spawns again through the wait of the new match, instead of
    // being spawned here while it still plays (which would drop it).
    if (CS_Message* port = GetMessagePort(s)) port->m_Status.byMask &= ~SChrStatus::RESPAWN_PENDING;
    if (NET_GR_server) NET_GR_server->ResetClient(s);
    // Players already in the match go back to CS_PREPARE_PLAYING and are told to restart; those
    // still short of that state keep it.
    if (p->m_State.GetCurrentID() >= CS_PREPARE_PLAYING) {
      p->m_State.Jump(CS_PREPARE_PLAYING);
      p->m_State.RequestTransition(0, -1);
      if (CS_Message* port = GetMessagePort(s)) port->Write_Restart();
    }
  }
  return 1;
}

// ------------------------------------------------------ items, menu states

void CS_Manager::ItemPicked(int item, int slot) {
  if (item < 0 || item >= 256 || slot < 0 || slot >= 8) return;
  // One byte holds the flags and, in its low bits, the slot that took the item. ITEM_PRESENT is
  // left out, so WriteItemStateBase no longer lists the item.
  m_abyItems[item] = static_cast<BYTE>(ITEM_CHANGED | ITEM_PICKED | slot);
}

void CS_Manager::ItemSpawned(int item) {
  if (item < 0 || item >= 256) return;
  // Replaces the whole byte: an item picked and spawned again before UpdateItems runs goes out
  // only as spawned.
  m_abyItems[item] = ITEM_CHANGED | ITEM_PRESENT;
}

// Sorts the changed items into one list for each picking slot and one of spawned items, then sends
// the lists to each remote player in the match. The change marks are cleared while sorting, so a
// player passed over this time does not get these changes in a later call.
int CS_Manager::UpdateItems() {
  BYTE picked[8][256];
  int pickedCount[8] = {};
  BYTE spawned[256];
  int spawnedCount = 0;
  for (int i = 0; i < 256; ++i) {
    BYTE& state = m_abyItems[i];
    if (!(state & ITEM_CHANGED)) continue;
    state &= ~ITEM_CHANGED;
    if (state & ITEM_PICKED) {
      int slot = state & 0x1F;
      if (slot < 8) picked[slot][pickedCount[slot]++] = static_cast<BYTE>(i);
    } else if (state & ITEM_PRESENT) {
      spawned[spawnedCount++] = static_cast<BYTE>(i);
    }
  }
  for (int s = 0; s < 8; ++s) {
    CS_Player* p = GetPlayer(s);
    if (!IsValidClient(s) || p->m_byLocal || p->m_State.GetCurrentID() < CS_PREPARE_PLAYING) continue;
    CS_Message* port = GetMessagePort(s);
    if (!port) continue;
    for (int slot = 0; slot < 8; ++slot)
      if (pickedCount[slot]) port->Write_ItemPicked(slot, pickedCount[slot], picked[slot]);
    if (spawnedCount) port->Write_ItemSpawned(spawnedCount, spawned);
  }
  return 1;
}

int CS_Manager::WriteItemStateBase(CS_Message* port) {
  BYTE present[256];
  int n = 0;
  for (int i = 0; i < 256; ++i)
    if (m_abyItems[i] & ITEM_PRESENT) present[n++] = static_cast<BYTE>(i);
  // The count travels in one byte: at most 255 items in one message.
  for (int at = 0; at < n; at += 255) {
    // With all 256 items present, the first message carries 255 and the second 1.
    int count = n - at < 255 ? n - at : 255;
    if (port->Write_ItemSpawned(count, present + at) < 0) return -1;
  }
  return 1;
}

// Only notes the new state. Update compares the states with those last sent, so several changes
// before that pass go out together in one message.
void CS_Manager::UpdateMenuState(int slot, int state) {
  if (slot >= 0 && slot < 8) m_abyMenuState[slot] = static_cast<BYTE>(state);
}

int CS_Manager::GetMenuState(int slot) { return slot >= 0 && slot < 8 ? m_abyMenuState[slot] : -1; }

int CS_Manager::Write_MenuState() {
  for (int s = 0; s < 8; ++s) {
    CS_Player* receiver = GetPlayer(s);
    if (!IsValidClient(s) || receiver->m_Info.byKind == 2) continue;
    CS_Message* port = GetMessagePort(s);
    if (!port || !port->m_created) continue;
    // The id and the eight states in one write: one record, one message.
    BYTE record[1 + 8] = {61};
    BYTE* states = record + 1;
    for (int slot = 0; slot < 8; ++slot) {
      // The top bit tells the receiver which slots it controls. Slot 0 controls every slot except
      // those of logged-on remote players; any other receiver controls only its own.
      bool controls;
      if (s == 0)
        controls = !(IsValidClient(slot) && !GetPlayer(slot)->m_byLocal);
      else
        controls = slot == s;
      states[slot] = static_cast<BYTE>(m_abyMenuState[slot] | (controls ? 0x80 : 0));
    }
    if (port->Write(record, sizeof record) < 0) return -1;
  }
  // Noted as sent only after every receiver has been written; a failed write returns earlier and
  // leaves the states marked as changed.
  std::memcpy(m_abyMenuStateSent, m_abyMenuState, 8);
  return 1;
}

// ---------------------------------------------------------------- per frame

// A room that is not open, whose players are all in one team: nobody is
// left to fight, and nobody can join.
bool CS_Manager::IsOneTeamLeft() {
  if (m_ServerInfo.byOpen) return false;
  DWORD team = 0;
  bool first = true;
  for (int s = 0; s < 8; ++s) {
    if (!IsValidClient(s)) continue;
    if (!first && GetPlayer(s)->m_Info.dwTeam != team) return false;
    team = GetPlayer(s)->m_Info.dwTeam;
    first = false;
  }
  // A closed room with a single player, or with none, ends up here as well.
  return true;
}

int CS_Manager::ProcessFinale() {
  int stage = m_Stage.GetCurrentID();
  // The finale is requested from the start of play (StartPlaying, Write_Restart).
  if (stage == STAGE_PLAYING) {
    if ((NET_GR_server && NET_GR_server->CheckObjective()) || IsOneTeamLeft()) {
      // The request is normally still open from the start of play and only needs acknowledging; if
      // it is not, both steps are done here.
      const int acked = m_Stage.IsRequesting() ? m_Stage.AckTransition(STAGE_FINALE)
                                               : m_Stage.ReqAndAckTransition(2, STAGE_FINALE);
      if (acked < 0) return -1;
      m_nRestartCountdown = NetVarInt("s_restart_delay", 7500);
      Write_Finale();
      m_Stage.RequestTransition(1, -1);
    }
  } else if (stage == STAGE_FINALE) {
    // A restart would find one team again: the host leaves the arena.
    bool leave = IsOneTeamLeft();
    // The default delay of 7500 lasts 375 frames of 20 ms. The prompt appears once, in the frame
    // that brings the countdown below 1, and key presses count only from the next frame on.
    if (m_nRestartCountdown >= 1) {
      m_nRestartCountdown -= m_frame_time;
      if (m_nRestartCountdown < 1)
        GUI_EventMessage5(const_cast<char*>(leave ? "Press Any Button to Leave Arena" : "Press Any Button to RESTART"),
                          0, 0xFFFFFFFF);
    } else if (NET_IsNewKeyPressed()) {
      if (!leave) return Write_Restart();
      Client_Shutdown = true;
    }
  }
  return 1;
}

int CS_Manager::Update(bool interpolating) {
  if (CNetManager::Update(interpolating) < 0) return -1;
  // Goes on through the finale as well, since that stage comes after STAGE_PLAYING.
  if (m_Stage.GetCurrentID() >= STAGE_PLAYING) m_nElapsed = m_now - m_nStartTime;
  if (!interpolating) {
    if (std::memcmp(m_abyMenuState, m_abyMenuStateSent, 8) != 0 && Write_MenuState() < 0) return -1;
    if (UpdateItems() < 0 || ProcessFinale() < 0) return -1;
    if (NET_GR_server && !NET_GR_server->Update()) return -1;
  }
  // Runs in both passes, after the rest of the work, so nothing above still uses a player that is
  // destroyed here. Write_Drop comes first because it needs the player to send its notice.
  for (int s = 0; s < 8; ++s) {
    CS_Player* p = GetPlayer(s);
    if (!p || !p->m_bDropRequest) continue;
    // Nobody was told of a connection that never logged on.
    if (IsValidClient(s)) Write_Drop(s);
    DestroyClient(s);
  }
  return 1;
}

// ------------------------------------------------------ exported functions

int Server_Init() {
  SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
  // Drawn anew for every server, which lets CreateClient tell a request meant for an earlier game
  // from one for this game.
  server_guid = static_cast<DWORD>(NET_GetRandomInt());
  CNetDriver* driver = GetSystemNetDriver(2, NetVarInt("s_port", 16969));
  if (!driver || driver->Init() != 0) {
    GUI_MessageBox(const_cast<char*>("Fail to inialize network"), nullptr, 1, nullptr);
    return -1;
  }
  g_pServerDriver = driver;
  delete server_manager;
  server_manager = new CS_Manager;
  if (server_manager->Init(driver, NET_PORT_COUNT) < 0) {
    GUI_MessageBox(const_cast<char*>("Fail to initialize server"), nullptr, 1, nullptr);
    return -1;
  }
  // The mode was copied into m_ServerInfo by the manager's constructor, so the rule can only be
  // chosen once the manager exists. A mode without a rule fails the start.
  SNetGameRuleInfo* rule = NET_GetGameRuleInfo(server_manager->m_ServerInfo.byMode);
  if (!rule) return -1;
  NET_GR_server = static_cast<CNetGameRuleServer*>(rule->pServer->Create());
  server_manager->m_test_drop = 0;
  return 1;
}

int Server_Release() {
  if (!server_manager) return 0;
  delete NET_GR_server;
  NET_GR_server = nullptr;
  // The notice goes out three times, as no resend can follow once the manager is gone. It must
  // come before Release, while the players and the driver are still there to send it.
  const BYTE closed[] = {NET_INSTANT_CLOSED, 0};
  for (int s = 0; s < 8; ++s)
    if (CS_Player* p = server_manager->GetPlayer(s))
      for (int i = 0; i < 3; ++i) p->WriteInstant(closed, sizeof closed);
  server_manager->Release();
  delete server_manager;
  server_manager = nullptr;
  if (g_pServerDriver) g_pServerDriver->Shutdown();
  g_pServerDriver = nullptr;
  return 1;
}

CS_Player* Server_GetClient(int slot) { return server_manager ? server_manager->GetPlayer(slot) : nullptr; }

CS_Message* Server_GetClientMsg(int slot) { return server_manager ? server_manager->GetMessagePort(slot) : nullptr; }

// The character comes from the slot's message port; null without a server, a port or a bound
// character.
CHARACTER* Server_GetCharacter(int slot) {
  CS_Message* port = Server_GetClientMsg(slot);
  return port ? port->m_pCharacter : nullptr;
}

// Eight less the closed slots: two closed slots give 6. Without a server the answer is 8.
int Server_GetMaxPlayer() {
  if (!server_manager) return 8;
  int n = 8;
  for (int s = 0; s < 8; ++s) n -= server_manager->GetMenuState(s) == MENU_CLOSED ? 1 : 0;
  return n;
}

// The lowest open slot, or -1. A slot counts as open until its player logs on, so a connection may
// already be waiting in it.
int Server_GetOpenSlotID() {
  if (!server_manager) return -1;
  for (int s = 0; s < 8; ++s)
    if (server_manager->GetMenuState(s) == MENU_OPEN) return s;
  return -1;
}

// The names must match exactly, upper and lower case included; without a server, a rule or a name
// the answer is false.
bool Server_CompareGameType(const char* name) {
  SNetGameRuleInfo* info = server_manager ? NET_GetGameRuleInfo(server_manager->m_ServerInfo.byMode) : nullptr;
  return info && name && std::strcmp(info->pszName, name) == 0;
}
