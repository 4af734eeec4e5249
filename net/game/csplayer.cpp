// One participant's connection on the server: admission of its log-on, its
// keep-alive and time-out, and leaving.
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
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

int CS_Connection::GetPriority(CNetClient*) {
  static int priority = NetVarInt("s_priority_connection", 10000002);
  return priority;
}

int CS_Connection::ReadingCompleted() {
  while (GetReadAvailable() > 0) {
    BYTE id;
    if (NetReadValue(this, &id) < 0) return -1;
    if (id == NET_MSG_KEEPALIVE) continue;
    // One log-on per connection.
    if (id != NET_MSG_LOGON || m_nLogons++ > 0) return -1;
    int r = m_pPlayer->ReadLogon(this);
    if (r <= 0) return r;
  }
  return 1;
}

int CS_Connection::WritingCompleted() {
  CNetClient* player = m_pPlayer;
  // The slot's own ports go out from now on: a client opens them when it
  // is accepted, and a packet naming a port it has not opened is refused.
  if (player->m_slot >= 0) {
    player->m_port_refs[NET_GetPortID(player->m_slot, 1, 0)].m_send = 1;
    player->m_port_refs[NET_GetPortID(player->m_slot, 0, 0)].m_send = 1;
  }
  return 1;
}

CS_Player::CS_Player() {
  m_Info.Clear();
  static const char* const kNames[] = {"DISCONNECTED", "ACCEPTED", "READY", "LOADING",
                                       "PREPARE_PLAYING", "WAITING", "PLAYING"};
  for (int i = 0; i < 7; ++i) m_State.AddState(i, kNames[i]);
  m_pConnection = new CS_Connection(this);
  SetOwnPort(m_pConnection);
}

int CS_Player::Init() {
  CS_Manager* manager = static_cast<CS_Manager*>(m_manager);
  m_nCreateTime = manager->m_now;
  int msg = NET_GetPortID(m_slot, 1, 0);
  manager->InitPort(msg, -1);
  // The slot's messages go out once the accept has been delivered: the
  // client opens its message port when it reads the accept, and a packet
  // with records for a port it has not opened yet would be refused whole.
  m_port_refs[msg].m_accept = 1;
  m_port_refs[0].m_accept = m_port_refs[0].m_send = 1;
  // The slot's character both ways; its weapons go out to the others.
  constexpr int kHistory = 60;
  int chr = NET_GetPortID(m_slot, 0, 0);
  if (CNetDataPort* p = manager->GetPort(chr)) {
    p->SetReadingHistory(new CNetDataHistory(kHistory, new CS_Character, chr));
    p->SetWritingHistory(new CNetDataHistory(kHistory, new CS_Character, chr));
    if (p->m_object && !p->m_object->m_created) manager->InitPort(chr, -1);
  }
  m_port_refs[chr].m_accept = 1;
  for (int kind = 2; kind <= 3; ++kind)
    for (int i = 0; i < (kind == 2 ? NET_SHORT_WEAPON_PORTS : NET_LONG_WEAPON_PORTS); ++i) {
      int id = NET_GetPortID(m_slot, kind, i);
      if (CNetDataPort* p = manager->GetPort(id)) p->SetWritingHistory(new CNetDataHistory(kHistory, new CS_Weapon, id));
    }
  // Weapon records carry no time byte.
  for (int id = 1; id < NET_PORT_COUNT; ++id)
    if (NET_PortWeapon(id)) m_port_refs[id].m_time_byte = 0;
  for (int s = 0; s < 8; ++s)
    if (CS_Message* port = manager->GetMessagePort(s))
      if (port->m_created) port->InitPrevInfo(m_slot);
  std::memset(m_anWriteCount, 0, sizeof m_anWriteCount);
  manager->SetBandwidth();
  return 1;
}

int CS_Player::Release() {
  if (m_manager && m_slot >= 0) {
    auto release = [this](int id) {
      if (CNetDataPort* p = m_manager->GetPort(id))
        if (p->m_object && p->m_object->m_created) m_manager->ReleasePort(id);
    };
    release(NET_GetPortID(m_slot, 0, 0));
    release(NET_GetPortID(m_slot, 1, 0));
    for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) release(NET_GetPortID(m_slot, 2, i));
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) release(NET_GetPortID(m_slot, 3, i));
  }
  m_State.Jump(CS_DISCONNECTED);
  return 1;
}

int CS_Player::ReadLogon(CNetReliable* port) {
  CS_Manager* manager = static_cast<CS_Manager*>(m_manager);
  BYTE version, kind;
  char name[SClientInfo::NAME_SIZE];
  if (NetReadValue(port, &version) < 0 || NetReadText(port, name) < 0 || NetReadValue(port, &kind) < 0) return -1;
  int ours = NetVarInt("net_protocol_version", 13);
  if (version != ours) {
    const BYTE refuse[] = {NET_INSTANT_REJECT, NET_REJECT_VERSION, static_cast<BYTE>(ours)};
    WriteInstant(refuse, sizeof refuse);
    manager->DestroyClient(m_slot);
    return 0;
  }
  // A computer player exists only in the host's own process: kind 2 comes
  // only over the loopback endpoints. Another kind is refused, and the
  // connection that asked goes, as for another version.
  if (kind != 1 && !(kind == 2 && m_byLocal)) {
    manager->DestroyClient(m_slot);
    return 0;
  }
  SetName(name);
  m_peer_kind = kind;
  m_Info.byKind = kind;
  if (m_State.ReqAndAckTransition(2, CS_ACCEPTED) < 0) return -1;

  // The accept: the room, the slot and every other participant.
  SServerInfo room = manager->m_ServerInfo;
  room.byMask = 0xFF;
  if (m_pConnection->WriteByte(NET_MSG_ACCEPT) < 0 || room.Write(m_pConnection) < 0 ||
      m_pConnection->WriteByte(static_cast<BYTE>(m_slot)) < 0)
    return -1;
  BYTE n = 0;
  for (int s = 0; s < 8; ++s) n += (s != m_slot && manager->IsValidClient(s)) ? 1 : 0;
  if (m_pConnection->WriteByte(n) < 0) return -1;
  for (int s = 0; s < 8; ++s) {
    if (s == m_slot || !manager->IsValidClient(s)) continue;
    if (m_pConnection->WriteByte(static_cast<BYTE>(s)) < 0 ||
        m_pConnection->WriteString(manager->GetPlayer(s)->m_name) < 0)
      return -1;
  }
  if (CS_Message* mine = manager->GetMessagePort(m_slot))
    for (int s = 0; s < 8; ++s)
      if (s != m_slot && manager->IsValidClient(s) && mine->Write_ClientInfo(manager->GetPlayer(s)) < 0) return -1;
  return manager->Write_NewClient(this) < 0 ? -1 : 1;
}

int CS_Player::Read(CNetBuf* buffer) {
  // A client whose accept was lost asks to connect again: its request
  // arrives ahead of the packet once more and is passed over.
  const int prefix = 4 + static_cast<int>(sizeof NET_CONNECT_MAGIC);
  if (buffer->GetAvailable(true) > prefix &&
      std::memcmp(buffer->GetData() + 1 + buffer->m_read_pos + 4, NET_CONNECT_MAGIC, sizeof NET_CONNECT_MAGIC) == 0)
    buffer->SetReadingPos(prefix, 1);
  return CNetClient::Read(buffer);
}

int CS_Player::Disconnected() {
  CS_Manager* manager = static_cast<CS_Manager*>(m_manager);
  if (!manager || m_State.GetCurrentID() == CS_DISCONNECTED) return 0;
  manager->Write_DeleteClient(this);
  manager->DestroyClient(m_slot);
  return 0;
}

int CS_Player::ReadInstant(CNetBuf* buffer) {
  BYTE id = 0;
  if (buffer->ReadByte(&id) < 0) return 0;
  if (id == NET_INSTANT_LEAVING) return Disconnected();
  return 0;
}

int CS_Player::Update(bool interpolating) {
  // Silence is measured on the server's clock: a server with nothing to
  // send sends nothing, so its last send time would stand still while the
  // peer is gone. A live client sends a keep-alive every few seconds.
  int now = m_manager ? m_manager->m_now : 0;
  if (!interpolating && m_last_recv_time >= 0 && now - m_last_recv_time >= NetVarInt("s_client_timeout", 25000))
    m_bDropRequest = true;
  // A connection that never logged on holds its slot no longer than the
  // log-on time-out, whatever it sends meanwhile.
  if (!interpolating && m_State.GetCurrentID() == CS_DISCONNECTED && m_nCreateTime >= 0 &&
      now - m_nCreateTime >= CS_LOGON_TIMEOUT)
    m_bDropRequest = true;
  return 1;
}

int CS_Player::Write() {
  m_nMaxChrCount = 1;
  m_nMaxWeaponCount = 1;
  return CNetClient::Write();
}

void CS_Player::StartWriting() {
  for (int s = 0; s < 8; ++s) {
    if (s != m_slot) m_port_refs[NET_GetPortID(s, 0, 0)].m_send = 1;
    // A local player shares the server's world and needs no weapon ports.
    if (m_byLocal) continue;
    for (int i = 0; i < NET_SHORT_WEAPON_PORTS; ++i) m_port_refs[NET_GetPortID(s, 2, i)].m_send = 1;
    for (int i = 0; i < NET_LONG_WEAPON_PORTS; ++i) m_port_refs[NET_GetPortID(s, 3, i)].m_send = 1;
  }
}
