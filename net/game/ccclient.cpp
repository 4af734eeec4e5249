// One local participant's connection to the game server: log-on with
// retries, the accept, keep-alive, the server's instant datagrams, and
// leaving.
#include <cstdio>
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/chrport.h"
#include "net/game/gameservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netread.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/weaponport.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

namespace {
constexpr int RED = static_cast<int>(0xFFFF0000u);
// Copies kept of each character and weapon port.
constexpr int kHistory = 60;

// A message-library text in a message box (style 1); nothing when missing.
void ResMessageBox(int id, unsigned long style = 1) {
  char text[256];
  if (Res_LoadString(id, text, sizeof text)) GUI_MessageBox(text, nullptr, style, nullptr);
}

bool CancelConnecting(unsigned long) {
  if (my_client && client_manager) client_manager->DestroyClient(my_client->m_slot);
  return true;
}
}  // namespace

// ---------------------------------------------------------------- connection

int CC_Connection::Created() {
  CNetReliable::Created();
  m_nRead = -1;
  m_nDelivered = -1;
  m_nKeepAlive = 0;
  return 1;
}

int CC_Connection::GetPriority(CNetClient*) {
  static int priority = NetVarInt("s_priority_connection", 10000002);
  return priority;
}

int CC_Connection::ReadingCompleted() {
  while (GetReadAvailable() > 0) {
    BYTE id;
    if (NetReadValue(this, &id) < 0) return -1;
    ++m_nRead;
    // The accept is the first and only message the server sends here.
    if (id != NET_MSG_ACCEPT || m_nRead > 0) return -1;
    if (m_pClient->ReadAccept(this) < 0) return -1;
  }
  return 1;
}

int CC_Connection::Update(bool interpolating) {
  if (interpolating || m_pClient->m_State.GetCurrentID() < CC_ACCEPTED) return 0;
  int frame = m_pClient->m_manager ? m_pClient->m_manager->m_frame_time : 0;
  m_nKeepAlive -= frame;
  if (m_nKeepAlive <= 0) {
    m_nKeepAlive = NetVarInt("c_keepalive_timeout", 5000);
    if (WriteByte(NET_MSG_KEEPALIVE) < 0) return -1;
  }
  return 1;
}

// -------------------------------------------------------------------- client

CC_Client::CC_Client() {
  m_Info.Clear();
  m_Status.Clear();
  static const char* const kNames[] = {"DISCONNECTED", "CONNECTING", "ACCEPTED", "READY",
                                       "LOADING",      "PREPARE_PLAYING", "WAITING", "PLAYING"};
  for (int i = 0; i < 8; ++i) m_State.AddState(i, kNames[i]);
  m_pConnection = new CC_Connection(this);
  SetOwnPort(m_pConnection);
}

CC_Client::~CC_Client() = default;

int CC_Client::Init() {
  // Port 0 is this connection's own, open both ways.
  m_port_refs[0].m_accept = 1;
  m_port_refs[0].m_send = 1;
  if (!IsPlayer() || !m_manager) return 1;
  // The player reads every slot's character and weapons.
  for (int slot = 0; slot < 8; ++slot) {
    int chr = NET_GetPortID(slot, 0, 0);
    m_port_refs[chr].m_accept = 1;
    m_port_refs[chr].m_time_byte = 0;
    if (CNetDataPort* p = m_manager->GetPort(chr)) p->SetReadingHistory(new CNetDataHistory(kHistory, new CC_Character, chr));
    for (int kind = 2; kind <= 3; ++kind)
      for (int i = 0; i < (kind == 2 ? NET_SHORT_WEAPON_PORTS : NET_LONG_WEAPON_PORTS); ++i) {
        int id = NET_GetPortID(slot, kind, i);
        m_port_refs[id].m_accept = 1;
        if (CNetDataPort* p = m_manager->GetPort(id)) p->SetReadingHistory(new CNetDataHistory(kHistory, new CC_Weapon, id));
      }
  }
  return 1;
}

int CC_Client::Release() {
  Disconnect();
  if (m_manager && m_slot >= 0) {
    int chr = NET_GetPortID(m_slot, 0, 0);
    if (CNetDataPort* p = m_manager->GetPort(chr)) {
      p->SetWritingHistory(nullptr);
      if (p->m_object && p->m_object->m_created) m_manager->ReleasePort(chr);
    }
    int msg = NET_GetPortID(m_slot, 1, 0);
    if (CNetDataPort* p = m_manager->GetPort(msg))
      if (p->m_object && p->m_object->m_created) m_manager->ReleasePort(msg);
  }
  return 1;
}

int CC_Client::Connect() {
  m_resend_timeout = 3000;
  ++m_nConnectTries;
  if (!bServerSystem) {
    char text[256];
    if (Res_LoadString(2, text, sizeof text)) {
      std::size_t len = std::strlen(text);
      for (int i = 1; i < m_nConnectTries && len + 1 < sizeof text; ++i) text[len++] = '.';
      text[len] = 0;
      GUI_MessageBox(text, nullptr, 2, CancelConnecting);
    }
  }
  // The connect prefix goes ahead of the next packet, once.
  if (m_send_buf && m_send_buf->m_write_pos == 0) {
    m_send_buf->WriteDword(server_guid);
    m_send_buf->WriteString(NET_CONNECT_MAGIC);
  }
  if (m_State.GetCurrentID() != CC_DISCONNECTED) return 1;
  if (m_State.ReqAndAckTransition(2, CC_CONNECTING) < 0) return -1;
  if (m_State.RequestTransition(0, -1) < 0) return -1;
  BYTE version = static_cast<BYTE>(NetVarInt("net_protocol_version", 13));
  if (m_pConnection->WriteByte(NET_MSG_LOGON) < 0 || m_pConnection->WriteByte(version) < 0 ||
      m_pConnection->WriteString(m_Info.szName) < 0 || m_pConnection->WriteByte(m_byKind) < 0)
    return -1;
  return 1;
}

int CC_Client::TimeOut() {
  if (m_State.GetCurrentID() != CC_CONNECTING) return 0;
  // A computer player tries again as the player does: its log-on goes to
  // the server of this same process, and a time-out here only means that
  // one frame of the host took longer than the time-out (a busy machine),
  // so that the server had no frame in which to answer. Dropped at once, it
  // left its room place taken by nobody.
  if (m_nConnectTries <= NetVarInt("c_max_connection_trying_cnt", 5)) return Connect();
  if (!IsPlayer()) {
    if (m_manager) m_manager->DestroyClient(m_slot);
    return 0;
  }
  return Disconnected();
}

int CC_Client::Disconnected() {
  SetScreenMsgColor(RED);
  int state = m_State.GetCurrentID();
  if (state == CC_DISCONNECTED) return 0;
  if (IsPlayer()) {
    if (state == CC_CONNECTING) {
      // The join ends here and the menu that follows has no chat to carry
      // the line: the reason also stands in a box in place of the
      // "Connecting to Host" one, as the server's refusals do.
      GUI_CloseCurrentMessageBox();
      ScreenResMsg(9);
      ResMessageBox(9);
    } else {
      ScreenResMsg(4);
      NET_ReportPoints();
    }
  }
  if (m_manager) m_manager->DestroyClient(m_slot);
  return 0;
}

int CC_Client::Disconnect() {
  // A connect request may have been admitted before its accept was read:
  // the server is told then too (it ignores the word from a sender it does
  // not know), or it keeps the slot until the silent player times out.
  if (m_State.GetCurrentID() >= CC_CONNECTING) {
    const BYTE leaving[] = {NET_INSTANT_LEAVING, 0};
    for (int i = 0; i < 3; ++i) WriteInstant(leaving, sizeof leaving);
  }
  m_State.Jump(CC_DISCONNECTED);
  return 1;
}

int CC_Client::ReadInstant(CNetBuf* buffer) {
  int state = m_State.GetCurrentID();
  if (state == CC_DISCONNECTED || Client_Shutdown) return 0;
  // Only what the server says ends the game: a refusal while the log-on
  // waits for its answer, the host closing, a ban or a drop. Anything else
  // (an unknown id, a refusal for no known reason or out of turn) is refused
  // and the transport drops it as it came: anybody can send a datagram in
  // the server's name.
  BYTE id = 0, reason = 0xFF;
  auto refuse = [this] {
    m_error = NET_ERR_REFUSED;
    return -1;
  };
  if (buffer->ReadByte(&id) < 0) return refuse();
  if (id == NET_INSTANT_REJECT) {
    if (state != CC_CONNECTING || buffer->ReadByte(&reason) < 0 ||
        (reason != NET_REJECT_FULL && reason != NET_REJECT_VERSION && reason != NET_REJECT_STARTED))
      return refuse();
  } else if (id != NET_INSTANT_CLOSED && id != NET_INSTANT_BANNED && id != NET_INSTANT_DROPPED) {
    return refuse();
  }
  Client_Shutdown = true;
  if (!IsPlayer()) {
    if (m_manager) m_manager->DestroyClient(m_slot);
    Client_Shutdown = false;
    return 0;
  }
  SetScreenMsgColor(RED);
  switch (id) {
    case NET_INSTANT_REJECT:
      GUI_CloseCurrentMessageBox();
      ResMessageBox(reason == NET_REJECT_FULL ? 6 : reason == NET_REJECT_VERSION ? 7 : 8);
      break;
    case NET_INSTANT_CLOSED:
      ResMessageBox(3);
      NET_ReportPoints();
      break;
    case NET_INSTANT_BANNED:
      ResMessageBox(5);
      break;
    case NET_INSTANT_DROPPED:
      ResMessageBox(4);
      NET_ReportPoints();
      break;
    default:
      break;
  }
  return 0;
}

int CC_Client::Update(bool interpolating) {
  if (m_pConnection->Update(interpolating) < 0) return -1;
  if (!interpolating && m_State.GetCurrentID() >= CC_ACCEPTED &&
      m_last_send_time - m_last_recv_time >= NetVarInt("c_client_timeout", 25000))
    return Disconnected();
  return 1;
}

void CC_Client::SetClientInfo(BYTE kind, const char* name, DWORD character, DWORD team, int count, int* options) {
  m_Info.Clear();
  m_Info.byKind = kind;
  m_byKind = kind;
  NetCopyText(m_Info.szName, name ? name : "");
  SetName(m_Info.szName);
  m_Info.dwCharacterId = character;
  m_Info.dwTeam = team;
  // The grade the lobby gave its logged-in pilot (0 without a log-in): the
  // room's rank icons and the share of tied points are weighed by it.
  m_Info.byGrade = Clt && Clt->grade <= 6 ? static_cast<BYTE>(Clt->grade) : 0;
  if (count < 0) count = 0;
  if (count > SClientInfo::MAX_OPTIONS) count = SClientInfo::MAX_OPTIONS;
  m_Info.byOptionCount = static_cast<BYTE>(count);
  for (int i = 0; i < count; ++i) m_Info.abyOptionIds[i] = static_cast<BYTE>(options[i]);
  if (kind == 2) m_Info.byReady = 1;
}

int CC_Client::ReadAccept(CNetReliable* port) {
  if (m_State.GetCurrentID() != CC_CONNECTING) return -1;
  CC_Manager* manager = static_cast<CC_Manager*>(m_manager);
  SServerInfo room = manager->m_ServerInfo;
  BYTE slot, n;
  if (room.Read(port) < 0 || NetReadValue(port, &slot) < 0 || NetReadValue(port, &n) < 0) return -1;
  if (slot >= 8 || n > 8 || !NET_GetGameRuleInfo(room.byMode)) return -1;
  struct {
    BYTE slot;
    char name[SClientInfo::NAME_SIZE];
  } listed[8];
  for (int i = 0; i < n; ++i) {
    if (NetReadValue(port, &listed[i].slot) < 0 || NetReadText(port, listed[i].name) < 0) return -1;
    if (listed[i].slot >= 8 || listed[i].slot == slot) return -1;
  }
  // The slot the server gave must be free here, unless this client holds it.
  if (slot != m_slot && manager->CNetManager::GetClient(slot)) return -1;
  if (m_State.AckTransition(CC_ACCEPTED) < 0) return -1;
  if (IsPlayer()) GUI_CloseCurrentMessageBox();
  m_resend_timeout = 1000;
  manager->m_ServerInfo = room;
  if (slot != m_slot) {
    // The client's place in the manager follows the slot the server gave.
    CNetManager::SClientEntry& from = manager->m_clients[m_slot];
    CNetManager::SClientEntry& to = manager->m_clients[slot];
    delete to.client;
    to = from;
    from.client = nullptr;
    from.used = 0;
    m_slot = slot;
  }

  if (!NET_GR_client) NET_GR_client = static_cast<CNetGameRuleClient*>(NET_GetGameRuleInfo(room.byMode)->pClient->Create());
  if (bServerSystem) m_Info.byReady = 1;
  if (IsPlayer()) {
    if (SGUI_ServerInfo* gui = GUI_GetServerInfo()) {
      NetCopyText(gui->szRoomName, room.szRoomName);
      NetCopyText(gui->szRoomPassword, room.szRoomPassword);
      NetCopyText(gui->szMap, room.szGroundFile);
      gui->nMode = room.byMode;
      gui->nRandomOptions = room.byRandomOptions;
      gui->nFragLimit = room.wFragLimit;
      gui->nTimeLimit = room.wTimeLimit;
      gui->nSpawnArmour = room.wSpawnArmour;
      gui->nSpawnShield = room.wSpawnShield;
    }
    GUI_SetLocalClientIndex(slot);
    GUI_NextDialog("ROOMMENU");
  }
  CC_Manager::SSlot& record = manager->m_aSlots[slot];
  record.byUsed = 1;
  record.pInfo = &m_Info;
  GUI_EnableRoomMenuSlot(slot, true);
  if (NET_GR_client && !NET_GR_client->UseTeamColor()) m_Info.dwTeam = 1000 + slot;
  m_Info.byOptionCount = 2;
  m_Info.abyOptionIds[0] = m_Info.abyOptionIds[1] = 0;
  if (IsPlayer()) {
    if (room.byRandomOptions >= 1)
      m_Info.abyOptionIds[0] = static_cast<BYTE>(NET_GetRandomOptWeaponID() | SClientInfo::RANDOM_MARK);
    if (room.byRandomOptions >= 2)
      m_Info.abyOptionIds[1] = static_cast<BYTE>(NET_GetRandomOptWeaponID() | SClientInfo::RANDOM_MARK);
  }
  NET_ClientInfoToGUI(slot, &m_Info);

  // The own character port: sent from the first spawn on (message 52).
  int chr = NET_GetPortID(slot, 0, 0);
  if (CNetDataPort* p = manager->GetPort(chr)) {
    if (p->m_object && !p->m_object->m_created) manager->InitPort(chr, -1);
    p->SetWritingHistory(new CNetDataHistory(kHistory, new CC_Character, chr));
  }
  m_port_refs[chr].m_send = 0;
  int msg = NET_GetPortID(slot, 1, 0);
  m_port_refs[msg].m_accept = 1;
  m_port_refs[msg].m_send = 1;
  manager->InitPort(msg, -1);

  for (int i = 0; i < n; ++i) {
    manager->MakeRemoteSlot(listed[i].slot, listed[i].name);
    if (IsPlayer()) {
      SetScreenMsgColor(static_cast<int>(0xFFFF0000u));
      ScreenResMsg(10, listed[i].name);
    }
  }
  if (CC_Message* port = manager->GetMessagePort(slot))
    if (port->Write_ClientInfo() < 0) return -1;
  return 1;
}
