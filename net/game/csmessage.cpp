/*
 * Handles one slot's game messages on the server: client requests come in and are applied, and
 * server messages go out to that slot's client. An arriving batch runs from ReadingCompleted
 * through Parse to Handle, which answers on this port or passes the result to server_manager. The
 * owner's state machine ties both directions together: a writer requests a transition and a later
 * client message acknowledges it, from start through loading and play to death and waiting. Update
 * runs beside this, binding the slot's character, forcing late respawns and sending gauge changes
 * measured against the last status sent.
 */
#include "net/game/csmessage.h"

#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/msgservices.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netread.h"
#include "net/game/netsettings_access.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/ruleservices.h"
#include "net/game/rules/scoretable.h"

// Looked up anew on each call and null without a manager. Handle tests the result once, so the On
// handlers it calls use it unchecked; the other callers test for themselves.
CS_Player* CS_Message::Owner() { return server_manager ? server_manager->GetPlayer(m_nSlot) : nullptr; }

int CS_Message::Created() {
  CNetReliable::Created();
  m_Status.Clear();
  m_LastStatus.Clear();
  // With the remembered records blank, the next client info of a slot is compared with an empty
  // record, not with what an earlier connection was sent.
  InitPrevInfo(-1);
  return 1;
}

int CS_Message::Destroyed() {
  // The port only borrows the character, so nothing is freed. A null pointer makes the next Update
  // look the character up again.
  m_pCharacter = nullptr;
  return 0;
}

void CS_Message::Init(CHARACTER* character) {
  m_pCharacter = character;
  m_Status.Clear();
  m_LastStatus.Clear();
}

void CS_Message::InitPrevInfo(int slot) {
  for (int s = 0; s < 8; ++s)
    if (slot == -1 || slot == s) m_aPrevInfo[s].Clear();
}

int CS_Message::GetPriority(CNetClient*) {
  // Being static, the setting is read on the first call and then shared by all message ports; a
  // later change to it has no effect while the process runs.
  static int priority = NetVarInt("s_priority_message", 10000001);
  return priority;
}

int CS_Message::ReadingCompleted() {
  // A message that cannot be read is not applied, and the transport drops
  // the rest of its datagram; the sender stays: anybody can send a datagram
  // in a player's name.
  return Parse() < 0 ? -1 : 1;
}

int CS_Message::Parse() {
  // Messages lie back to back with no length between them, so after one that fails the start of
  // the next is unknown and the loop has to stop. A handler's 0 or 1 both let it go on.
  while (GetReadAvailable() > 0) {
    BYTE id;
    if (NetReadValue(this, &id) < 0 || Handle(id) < 0) return -1;
  }
  return 1;
}

int CS_Message::Handle(BYTE id) {
  CS_Player* owner = Owner();
  if (!owner || !server_manager) return -1;
  switch (id) {
    case NET_CMSG_WAIT:
      return OnWait();
    case NET_CMSG_PREPARE_PLAYING:
      return OnPreparePlaying();
    case NET_CMSG_TEXT: {
      char text[CNetReliable::MAX_MESSAGE + 1];
      if (NetReadText(this, text) <= 0) return -1;
      // The sender is the slot of this port, not a value from the message, so a client cannot
      // speak under another slot's number.
      return server_manager->Write_TextMsg(m_nSlot, text);
    }
    case NET_CMSG_CLIENT_INFO:
      return OnClientInfo();
    case NET_CMSG_OPTION_FLAG: {
      BYTE n;
      BYTE records[255];
      // The count is in bytes and must be a whole number of records; 0 passes. As a BYTE it is at
      // most 255, which is exactly what the buffer holds.
      if (NetReadValue(this, &n) < 0 || n % NET_OPTION_FLAG_RECORD != 0 || NetReadExact(this, records, n) < 0)
        return -1;
      // The server's copy of the character takes them at once (a host
      // without a player of its own has no port that would apply the
      // broadcast), then every client gets them.
      UpdateNetCharacterOptionFlags(m_pCharacter, records, n);
      return server_manager->Write_OptionFlag(m_nSlot, records, n);
    }
    case NET_CMSG_CHAT_MODE: {
      BYTE on;
      if (NetReadValue(this, &on) < 0 || on > 1) return -1;
      return server_manager->Write_ChatMode(m_nSlot, on != 0);
    }
    default:
      return -1;
  }
}

int CS_Message::OnWait() {
  CS_Player* owner = Owner();
  CStateManager& state = owner->m_State;
  // A player in play with no transition requested has no death to answer, so its wait is ignored
  // without failing the rest of the batch.
  if (state.GetCurrentID() == CS_PLAYING && !state.IsRequesting()) return 0;
  if (state.AckTransition(CS_WAITING) < 0) return -1;
  if (server_manager->m_Stage.GetCurrentID() == STAGE_FINALE) return 1;
  if (NET_GR_server && NET_GR_server->CanRespawn(m_nSlot)) {
    // While this bit is set, Update sends no status for the slot, and ForcedRespawnDue requires it
    // before it will act.
    m_Status.byMask |= SChrStatus::RESPAWN_PENDING;
    NET_GR_server->ResetClient(m_nSlot);
  }
  return 1;
}

int CS_Message::OnPreparePlaying() {
  CS_Player* owner = Owner();
  if (owner->m_State.AckTransition(CS_PREPARE_PLAYING) < 0) return -1;
  owner->StartWriting();
  // A player entering play sees the items that are there and every robot
  // that plays where it stands.
  if (!owner->m_byLocal && server_manager->WriteItemStateBase(this) < 0) return -1;
  for (int s = 0; s < 8; ++s) {
    if (s == m_nSlot || !server_manager->IsValidClient(s)) continue;
    CS_Player* other = server_manager->GetPlayer(s);
    if (other->m_State.GetCurrentID() != CS_PLAYING || other->m_State.IsRequesting()) continue;
    float position[3] = {0, 100, 0};
    if (CHARACTER* c = Server_GetCharacter(s)) {
      SNetChrPose pose;
      GetNetCharacterPose(c, &pose);
      std::memcpy(position, pose.afPosition, sizeof position);
    }
    // Point -1 tells the receiver that explicit coordinates follow; the default above stands in
    // for a robot that has no character bound yet.
    if (Write_Spawn(s, -1, position) < 0) return -1;
  }
  // The host's own player moves the match stage on, before its reply is written; computer players
  // are local too but are kept out by the kind test.
  if (owner->m_byLocal && owner->m_Info.byKind == 1 && server_manager->StartPlaying() < 0) return -1;
  return Write_PreparePlaying();
}

int CS_Message::OnClientInfo() {
  CS_Player* owner = Owner();
  SClientInfo& info = owner->m_Info;
  // Read overwrites the live record, so the old one is kept to restore the fields a client may not
  // change.
  SClientInfo before = info;
  if (info.Read(this) < 0) return -1;
  // Kills, deaths and the kind are the server's, never the client's.
  info.sKills = before.sKills;
  info.sDeaths = before.sDeaths;
  // A kind that is already set stays; a zero one is filled from the connection's peer kind.
  info.byKind = before.byKind ? before.byKind : static_cast<BYTE>(owner->m_peer_kind);
  CStateManager& state = owner->m_State;
  int id = state.GetCurrentID();
  if (id == CS_READY && !info.byReady) {
    if (state.ReqAndAckTransition(2, CS_ACCEPTED) < 0) return -1;
  } else if (id == CS_ACCEPTED && info.byReady) {
    if (state.ReqAndAckTransition(2, CS_READY) < 0) return -1;
    // Becoming ready when the stage is past the menu means joining a running match, so this client
    // gets its start at once.
    if (server_manager->m_Stage.GetCurrentID() > STAGE_MENU && Write_Start() < 0) return -1;
  } else if (id >= CS_LOADING) {
    // From loading on, the character and options are frozen and ready stays set; other fields of
    // the record may still change.
    info.byReady = 1;
    info.dwCharacterId = before.dwCharacterId;
    info.byOptionCount = before.byOptionCount;
    std::memcpy(info.abyOptionIds, before.abyOptionIds, sizeof info.abyOptionIds);
  }
  return server_manager->Write_ClientInfo(m_nSlot);
}

int CS_Message::Update(bool interpolating) {
  // The hosting process shares one world with its server: the slot's
  // character is the client's.
  if (!m_pCharacter) {
    CHARACTER* character = Client_GetCharacter(NET_GetPortID(m_nSlot, 0, 0));
    if (!character) return 0;
    Init(character);
  }
  // Binding above may happen on any frame, but sending and respawning are left to the full ones.
  if (interpolating) return 0;
  CS_Player* owner = Owner();
  if (!owner) return 0;
  // What this process changed on the character (a rule's mark, an item's
  // effect) reaches every client.
  BYTE records[NET_OPTION_FLAG_UPDATE_MAX];
  if (int n = GetNetCharacterOptionFlagUpdate(m_pCharacter, records); n > 0)
    server_manager->Write_OptionFlag(m_nSlot, records, n);
  if (ForcedRespawnDue()) {
    // A failure here has already dropped the player, so it is not reported as a port error.
    if (ForceRespawn() < 0) return 0;
  } else if (owner->m_State.GetCurrentID() == CS_PLAYING && !(m_Status.byMask & SChrStatus::RESPAWN_PENDING) &&
             IsBatchSettled(owner)) {
    // Sent once per acknowledged batch, and only when it says something new.
    TakeChrStatus();
    if (IsStatusNew() && Write_ChrStatus() < 0) return -1;
  }
  if (DebugMsgShown()) DebugMsg("SERVER%d STATE : %s", m_nSlot, owner->m_State.GetCurrentName());
  return 1;
}

// ------------------------------------------------------------------ writers

int CS_Message::Write_NewClient(CS_Player* player) {
  return CNetMsgOut().Byte(NET_SMSG_NEW_CLIENT).Byte(static_cast<BYTE>(player->m_slot)).Text(player->m_name).To(this);
}

int CS_Message::Write_DeleteClient(CS_Player* player) {
  return CNetMsgOut().Byte(NET_SMSG_DELETE_CLIENT).Byte(static_cast<BYTE>(player->m_slot)).To(this);
}

int CS_Message::Write_Ban(int slot) { return CNetMsgOut().Byte(NET_SMSG_BAN).Byte(static_cast<BYTE>(slot)).To(this); }

int CS_Message::Write_Drop(int slot) { return CNetMsgOut().Byte(NET_SMSG_DROP).Byte(static_cast<BYTE>(slot)).To(this); }

int CS_Message::Write_Start() {
  if (WriteByte(NET_SMSG_START) < 0) return -1;
  CS_Player* owner = Owner();
  if (!owner) return 0;
  // Loading is entered at once, then a further transition is requested, which the client's
  // prepare-playing message acknowledges in OnPreparePlaying. A refusal drops the player and
  // returns 0, so callers do not see a write error.
  if (owner->m_State.ReqAndAckTransition(2, CS_LOADING) < 0 || owner->m_State.RequestTransition(0, -1) < 0) {
    server_manager->DropClient(owner);
    return 0;
  }
  return 1;
}

int CS_Message::Write_PreparePlaying() {
  CS_Player* owner = Owner();
  // Opens the request that a later wait message can acknowledge.
  if (owner) owner->m_State.RequestTransition(0, -1);
  DWORD elapsed = server_manager ? static_cast<DWORD>(server_manager->m_nElapsed) : 0;
  return CNetMsgOut().Byte(NET_SMSG_PREPARE_PLAYING).Dword(elapsed).To(this);
}

int CS_Message::Write_Spawn(int slot, int point, const float* position) {
  CNetMsgOut m;
  m.Byte(NET_SMSG_SPAWN).Byte(static_cast<BYTE>(slot)).Short(static_cast<short>(point));
  // The 12 bytes are three floats. For other points the position is not read.
  if (point == -1) m.Raw(position, 12);
  return m.To(this);
}

int CS_Message::Write_Killed(int victim, int killer) {
  // Asked about the victim, not this port's slot, so every receiver is told the same. Without a
  // rule the answer is 0.
  BYTE may = NET_GR_server && NET_GR_server->CanRespawn(victim) ? 1 : 0;
  if (CNetMsgOut()
          .Byte(NET_SMSG_KILLED)
          .Byte(static_cast<BYTE>(victim))
          .Byte(static_cast<BYTE>(killer))
          .Byte(may)
          .To(this) < 0)
    return -1;
  // Other clients are merely told of the death. The victim's own port also requests the transition
  // to waiting, which OnWait or ForceRespawn acknowledges.
  if (victim == m_nSlot)
    if (CS_Player* owner = Owner()) owner->m_State.RequestTransition(1, -1);
  return 1;
}

int CS_Message::Write_TextMsg(int sender, const char* text) {
  return CNetMsgOut().Byte(NET_SMSG_TEXT).Int(sender).Text(text).To(this);
}

// A dead player who asks for nothing is brought back once the server's
// dead delay has passed since its death, where the mode lets it respawn.
bool CS_Message::ForcedRespawnDue() {
  // A negative death time means no death is recorded. With a delay of 10000, a death at 5000 falls
  // due when the manager's clock reaches 15000.
  if (!(m_Status.byMask & SChrStatus::RESPAWN_PENDING) || m_nDeathTime < 0) return false;
  if (!server_manager || server_manager->m_Stage.GetCurrentID() != STAGE_PLAYING) return false;
  if (!NET_GR_server || !NET_GR_server->CanRespawn(m_nSlot)) return false;
  return server_manager->m_now - m_nDeathTime >= NetVarInt("s_client_dead_delay", 10000);
}

int CS_Message::ForceRespawn() {
  CS_Player* owner = Owner();
  if (!owner) return -1;
  CStateManager& state = owner->m_State;
  // Killed: PLAYING with the wait requested. A player that has asked and
  // was refused a respawn waits already.
  if (!(state.GetCurrentID() == CS_WAITING && !state.IsRequesting()) && state.AckTransition(CS_WAITING) < 0) {
    server_manager->DropClient(owner);
    return -1;
  }
  // The rule pointer is used unchecked because ForcedRespawnDue has just tested it; call this only
  // after that returned true.
  NET_GR_server->ResetClient(m_nSlot);
  return 1;
}

// Nothing of this port is queued or waiting for its acknowledgement: the
// next status goes out alone, so at most one is in flight.
bool CS_Message::IsBatchSettled(CS_Player* owner) {
  if (!owner->m_reliable_idle) return false;
  for (const SNetMsgBuf& b : m_out)
    if (b.m_len != 0) return false;
  return true;
}

int CS_Message::Write_ChrStatus() {
  TakeChrStatus();
  const BYTE lead[] = {NET_SMSG_CHR_STATUS};
  if (m_Status.Write(this, &m_LastStatus, lead, sizeof lead) < 0) return -1;
  // Reached only after a successful write, so a failed one leaves the comparison base and the
  // position bit as they were. The bit is cleared last, which makes a position go out once.
  m_LastStatus = m_Status;
  m_Status.byMask &= ~SChrStatus::POSITION;
  return 1;
}

bool CS_Message::IsStatusNew() const {
  // A pending position counts as news by itself; otherwise the flags under 0xF8 or a gauge must
  // differ from the last status.
  if (m_Status.byMask & SChrStatus::POSITION) return true;
  return ((m_Status.byMask ^ m_LastStatus.byMask) & 0xF8) != 0 || m_Status.wArmour != m_LastStatus.wArmour ||
         m_Status.byShield != m_LastStatus.byShield || m_Status.sHeat != m_LastStatus.sHeat;
}

// The bound character's gauges: damaged when armour or shield fell since
// the last status sent.
void CS_Message::TakeChrStatus() {
  if (!m_pCharacter) return;
  int armour = GetNetCharacterArmor(m_pCharacter);
  int shield = GetNetCharacterShield(m_pCharacter);
  // Clamped before the unsigned casts: a reading of -1 would otherwise become 65535, and 70000
  // would wrap to 4464.
  armour = armour < 0 ? 0 : armour > 0xFFFF ? 0xFFFF : armour;
  shield = shield < 0 ? 0 : shield > 0xFF ? 0xFF : shield;
  // Compared with what was last sent, not last measured: armour 100 after a sent 120 is damage,
  // and once 100 has been sent the same reading no longer is.
  bool damaged = m_LastStatus.wArmour > armour || m_LastStatus.byShield > shield;
  int heat = 0;
  bool overheated = false;
  GetNetCharacterHeat(m_pCharacter, &heat, &overheated);
  m_Status.wArmour = static_cast<WORD>(armour);
  m_Status.byShield = static_cast<BYTE>(shield);
  m_Status.sHeat = static_cast<short>(heat < -32768 ? -32768 : heat > 32767 ? 32767 : heat);
  m_Status.byMask = static_cast<BYTE>((m_Status.byMask & ~(SChrStatus::DAMAGED | SChrStatus::OVERHEATED)) |
                                      (damaged ? SChrStatus::DAMAGED : 0) |
                                      (overheated ? SChrStatus::OVERHEATED : 0));
}

int CS_Message::Write_Finale() { return WriteByte(NET_SMSG_FINALE) < 0 ? -1 : 1; }

int CS_Message::Write_Restart() { return WriteByte(NET_SMSG_RESTART) < 0 ? -1 : 1; }

int CS_Message::Write_ClientInfo(CS_Player* player) {
  if (!player) return -1;
  int slot = player->m_slot;
  WORD mask = player->m_Info.MakeFlag(&m_aPrevInfo[slot]);
  CS_Player* receiver = Owner();
  // For the player's own record, or between two local players, just these two bits survive: a
  // difference of 0x0041 is cut to 0x0040, and 0x0001 to nothing, which sends no message.
  if (receiver == player || (receiver && receiver->m_byLocal && player->m_byLocal)) mask &= 0x00C0;
  if (!mask) return 0;
  // The id and slot go in with the record, in one write, or nothing does.
  const BYTE lead[] = {NET_SMSG_CLIENT_INFO, static_cast<BYTE>(slot)};
  if (player->m_Info.Write(this, mask, lead, sizeof lead) < 0) return -1;
  // Remembered after the write succeeded, so a failed record is found different again next time.
  m_aPrevInfo[slot] = player->m_Info;
  return 1;
}

int CS_Message::Write_ItemPicked(int slot, int n, const BYTE* items) {
  // n must fit in a byte, since the count is sent as one while Raw is given the full n.
  return CNetMsgOut()
      .Byte(NET_SMSG_ITEM_PICKED)
      .Byte(static_cast<BYTE>(slot))
      .Byte(static_cast<BYTE>(n))
      .Raw(items, n)
      .To(this);
}

int CS_Message::Write_ItemSpawned(int n, const BYTE* items) {
  return CNetMsgOut().Byte(NET_SMSG_ITEM_SPAWNED).Byte(static_cast<BYTE>(n)).Raw(items, n).To(this);
}

int CS_Message::Write_Effect(int kind, const BYTE* data, int n) {
  return CNetMsgOut().Byte(NET_SMSG_EFFECT).Byte(static_cast<BYTE>(kind)).Raw(data, n).To(this);
}

int CS_Message::Write_GameRule(const void* data, int n) {
  // No count is written ahead of the data, so the receiver has to know its extent from the rule
  // data itself.
  return CNetMsgOut().Byte(NET_SMSG_GAME_RULE).Raw(data, n).To(this);
}

int CS_Message::Write_OptionFlag(int slot, const BYTE* data, int n) {
  return CNetMsgOut()
      .Byte(NET_SMSG_OPTION_FLAG)
      .Byte(static_cast<BYTE>(slot))
      .Byte(static_cast<BYTE>(n))
      .Raw(data, n)
      .To(this);
}

int CS_Message::Write_ChatMode(int slot, bool on) {
  return CNetMsgOut().Byte(NET_SMSG_CHAT_MODE).Byte(static_cast<BYTE>(slot)).Byte(on ? 1 : 0).To(this);
}
