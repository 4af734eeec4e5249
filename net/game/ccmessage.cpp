/*
 * Reads the server's game messages for one slot and writes the client's own, moving that slot's
 * participant from ready through loading and waiting to playing and back. Parse takes ids off the
 * port and Handle passes each to a reader, which consumes its payload before deciding whether to
 * act, because the next id follows directly. A hosting process has a port for the player and one
 * for each computer player, so readers check the owner before they touch the shared screen and
 * arena. Update works the other way: interpolating passes send changes and advance the state, the
 * other passes count down to a spawn request. Option records that arrive before their character
 * wait in a buffer and are retried on each update.
 */
#include "net/game/ccmessage.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/sound/sound.h"
#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/gameservices.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netread.h"
#include "net/game/netsettings_access.h"
#include "net/game/portmap.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/ruleservices.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/nettime.h"

namespace {
// The value lies above the positive int range, hence the explicit cast.
constexpr int RED = static_cast<int>(0xFFFF0000u);

// The screen's prompt lines.
void Prompt4(const char* text) { GUI_EventMessage4(const_cast<char*>(text), 0, 0xFFFFFFFF); }
void Prompt5(const char* text) { GUI_EventMessage5(const_cast<char*>(text), 0, 0xFFFFFFFF); }

// Slots index tables of eight, so a value above 7 fails exactly as a missing byte does.
bool ReadSlot(CNetReliable* port, BYTE* slot) { return NetReadValue(port, slot) >= 0 && *slot < 8; }
}  // namespace

// Looked up on each call instead of stored, since port objects exist for all slots while
// participants come and go. Null means no local participant sits in this slot.
CC_Client* CC_Message::Owner() { return client_manager ? client_manager->GetClient(m_nSlot) : nullptr; }

// True for the player's port alone; a computer player's port has an Owner but fails this test. A
// true result also means my_client is not null.
bool CC_Message::ForLocalPlayer() { return my_client && my_client->m_slot == m_nSlot; }

int CC_Message::Created() {
  CNetReliable::Created();
  // With an empty record to compare with, the first Write_ClientInfo sends each field that differs
  // from empty.
  m_LastSent.Clear();
  m_nDeadCountdown = NetVarInt("c_dead_delay", 3000);
  m_bFinale = false;
  m_bMayRespawn = true;
  m_nFollowSlot = m_nSlot;
  m_nOptionFlagBytes = 0;
  m_szDeathNotice[0] = 0;
  return 1;
}

int CC_Message::GetPriority(CNetClient*) {
  // The setting is read on the first call and shared by all message ports, so changing it later
  // has no effect.
  static int priority = NetVarInt("s_priority_message", 10000001);
  return priority;
}

int CC_Message::Parse() {
  // Messages carry no length of their own here. A reader that took too few or too many bytes would
  // make the loop read payload as the next id, so the first failure ends the parse.
  while (GetReadAvailable() > 0) {
    BYTE id;
    if (NetReadValue(this, &id) < 0) return -1;
    if (Handle(id) < 0) return -1;
  }
  return 1;
}

int CC_Message::Handle(BYTE id) {
  bool local = ForLocalPlayer();
  switch (id) {
    case NET_SMSG_NEW_CLIENT: {
      BYTE slot;
      char name[SClientInfo::NAME_SIZE];
      // Read before the local test, so that a computer player's port also moves past the payload
      // and stays aligned.
      if (!ReadSlot(this, &slot) || NetReadText(this, name) < 0) return -1;
      if (!local) return 1;
      client_manager->MakeRemoteSlot(slot, name);
      SetScreenMsgColor(RED);
      ScreenResMsg(11, name);
      return 1;
    }
    case NET_SMSG_DELETE_CLIENT:
    case NET_SMSG_BAN:
    case NET_SMSG_DROP: {
      BYTE slot;
      if (!ReadSlot(this, &slot)) return -1;
      if (!local) return 1;
      // Losing the player's own slot just raises the flag, so the client is not torn down from
      // inside its own message handler.
      if (id == NET_SMSG_DELETE_CLIENT && slot == my_client->m_slot) {
        Client_Shutdown = true;
        return 1;
      }
      // The name has to be fetched now: DestroyRemoteClient marks the slot unused and
      // GetClientInfo then gives null.
      SClientInfo* info = client_manager->GetClientInfo(slot);
      SetScreenMsgColor(RED);
      ScreenResMsg(id == NET_SMSG_DELETE_CLIENT ? 12 : id == NET_SMSG_BAN ? 14 : 13, info ? info->szName : "");
      // Without this, records waiting for the leaving player's character would reach the character
      // of whoever takes the slot next.
      DropWaitingOptionFlags(slot);
      return client_manager->DestroyRemoteClient(slot);
    }
    case NET_SMSG_START:
      return OnStart();
    case NET_SMSG_PREPARE_PLAYING:
      return OnPreparePlaying();
    case NET_SMSG_SPAWN:
      return OnSpawn();
    case NET_SMSG_KILLED:
      return OnKilled();
    case NET_SMSG_TEXT:
      return OnText();
    case NET_SMSG_CHR_STATUS:
      return OnChrStatus();
    case NET_SMSG_FINALE:
      return OnFinale();
    case NET_SMSG_RESTART:
      return OnRestart();
    case NET_SMSG_CLIENT_INFO:
      return OnClientInfo();
    case NET_SMSG_MENU_STATE:
      return OnMenuState();
    case NET_SMSG_ITEM_PICKED:
      return OnItems(true);
    case NET_SMSG_ITEM_SPAWNED:
      return OnItems(false);
    case NET_SMSG_EFFECT:
      return OnEffect();
    case NET_SMSG_GAME_RULE:
      // The rule reads its own payload. With no rule the length is unknown, so the message has to
      // be refused, as for an unknown id below.
      return NET_GR_client && NET_GR_client->ReadMsg(this) ? 1 : -1;
    case NET_SMSG_OPTION_FLAG:
      return OnOptionFlag();
    case NET_SMSG_CHAT_MODE:
      return OnChatMode();
    default:
      return -1;
  }
}

int CC_Message::OnStart() {
  CC_Client* owner = Owner();
  if (!owner) return 1;
  // A start is only taken in the ready state: one out of turn refuses the
  // packet before the arena and the robots are queued for loading again.
  if (owner->m_State.GetCurrentID() != CC_READY) return -1;
  // The arena and the loader queue are shared by the whole process, so just the player's port
  // fills them.
  if (owner->IsPlayer()) {
    GUI_NextDialog(nullptr);
    GUI_InitLoadingScene();
    NET_AddLoader(new CLoadGround(client_manager->m_ServerInfo.szGroundFile));
    // Slots that become ready after this point are picked up by OnClientInfo.
    for (int slot = 0; slot < 8; ++slot) {
      SClientInfo* info = client_manager->GetClientInfo(slot);
      if (info && info->byReady) client_manager->LoadCharacter(slot);
    }
  }
  // Comes after the loaders are queued, because in CC_LOADING an empty queue makes Update report
  // that loading is done.
  if (owner->m_State.ReqAndAckTransition(2, CC_LOADING) < 0) return -1;
  // Dropping the mark reveals the draw: a marked 5 becomes 5, and the GUI call below shows 5
  // instead of random.
  owner->m_Info.abyOptionIds[0] &= ~SClientInfo::RANDOM_MARK;
  owner->m_Info.abyOptionIds[1] &= ~SClientInfo::RANDOM_MARK;
  NET_ClientInfoToGUI(m_nSlot, &owner->m_Info);
  return 1;
}

int CC_Message::OnPreparePlaying() {
  DWORD elapsed;
  if (NetReadValue(this, &elapsed) < 0) return -1;
  CC_Client* owner = Owner();
  if (!owner) return 1;
  client_manager->m_nGameElapsed = static_cast<int>(elapsed);
  // Turns the server's elapsed time into a start on the local clock, so the two clocks need not
  // agree: m_now 50000 and elapsed 12000 give 38000, and the manager counts on from 12000.
  client_manager->m_nGameStartTime = client_manager->m_now - static_cast<int>(elapsed);
  // Answers the request that Write_PreparePlaying left open.
  if (owner->m_State.AckTransition(CC_WAITING) < 0) return -1;
  if (owner->IsPlayer()) {
    if (GUI_IsLoadingSceneAlive()) GUI_ReleaseLoadingScene();
    // Must be set before StartMatchView, which sets up the view just when the scene is active.
    bSceneActive = 1;
    GUI_CreateDialog("PLAYCHAT");
    // The room's start stopped the menu music; the match has its own.
    PlayCharacterBGM();
    client_manager->StartMatchView();
  }
  return 1;
}

int CC_Message::OnSpawn() {
  BYTE slot;
  short point;
  float position[3] = {};
  if (!ReadSlot(this, &slot) || NetReadValue(this, &point) < 0) return -1;
  // Point -1 announces an explicit position of three floats. Otherwise the point is an index from
  // 0 to 999, no position follows and the zeros are passed on.
  if (point == -1) {
    if (NetReadExact(this, position, sizeof position) < 0) return -1;
    // A NaN or infinite coordinate is refused before any state changes.
    for (float v : position)
      if (!std::isfinite(v)) return -1;
  } else if (point < 0 || static_cast<DWORD>(point) >= 1000) {
    return -1;
  }
  CC_Client* owner = Owner();
  if (!owner) return 1;
  CC_Character* port = Client_GetClientChr(slot);
  CHARACTER* character = port && port->m_created ? port->m_pCharacter : nullptr;
  if (slot == m_nSlot) {
    // A spawn can arrive when this client has asked for nothing. The request is then made here, so
    // that the acknowledgement below has something to answer.
    if (!owner->m_State.IsRequesting() && owner->m_State.RequestTransition(2, CC_PLAYING) < 0) return -1;
    if (owner->m_State.AckTransition(CC_PLAYING) < 0) return -1;
    m_nDeadCountdown = NetVarInt("c_dead_delay", 3000);
    // A new life: the other machines' copies jump to it.
    if (port) port->m_byAction ^= CHR_ACTION_SPAWN_TOGGLE;
    // In the finale a spawned robot is placed without control, for computer players here and for
    // the player below.
    if (!owner->IsPlayer() && !m_bFinale) SetNetCharacterAI(character, true);
    // The character port is sent from now on, until OnKilled switches it off.
    owner->m_port_refs[NET_GetPortID(slot, 0, 0)].m_send = 1;
    // The player's port runs SpawnCharacter for other slots too, so a computer player's port stops
    // here and leaves the shared arena to it.
    if (!owner->IsPlayer()) return 1;
    if (!m_bFinale) ControlNetCharacter(character);
    if (owner->IsPlayer() && !m_bFinale) {
      Prompt4("");
      if (m_szDeathNotice[0]) GUI_EventMessage1(m_szDeathNotice, 3000, 0xFFFFFFFF);
      if (NET_GR_client)
        if (const char* score = NET_GR_client->GetScoreDlgName()) GUI_DestroyDialog(score);
    }
  } else if (!owner->IsPlayer()) {
    return 1;
  }
  SpawnCharacter(slot, point, position);
  return 1;
}

void CC_Message::SpawnCharacter(int slot, int point, const float* position) {
  CC_Character* port = Client_GetClientChr(slot);
  CHARACTER* character = port && port->m_created ? port->m_pCharacter : nullptr;
  // The character may still be loading. The score reset and the spawn delay below are done all the
  // same.
  if (character) PlaceNetCharacter(character, point, position);
  if (NET_GR_client) NET_GR_client->ResetClient(slot);
  if (!port) return;
  port->m_byDead = character ? 0 : 1;
  port->m_nSpawnCountdown = NetVarInt("c_spawn_delay", 1000);
  CC_Client* local = client_manager ? client_manager->GetClient(slot) : nullptr;
  // For a computer player hosted here, the console command resets the AI by the character's name.
  if (character && local && !local->IsPlayer()) {
    char line[300];
    std::snprintf(line, sizeof line, "ai_reset %s", GetNetCharacterName(character));
    ExecuteCommand(line);
  }
}

int CC_Message::OnKilled() {
  BYTE victim, killer, mayRespawn;
  if (!ReadSlot(this, &victim) || !ReadSlot(this, &killer) || NetReadValue(this, &mayRespawn) < 0) return -1;
  CC_Client* owner = Owner();
  if (!owner) return 1;
  if (victim == m_nSlot) {
    // Decides what RequestSpawn offers once the countdown ends: a new life or following another
    // player.
    m_bMayRespawn = mayRespawn != 0;
    owner->m_port_refs[NET_GetPortID(victim, 0, 0)].m_send = 0;
    if (!owner->IsPlayer())
      if (CC_Character* port = Client_GetClientChr(victim)) SetNetCharacterAI(port->m_pCharacter, false);
    // One's own death is accepted just while playing; in another state the packet is refused.
    if (owner->m_State.GetCurrentID() != CC_PLAYING || owner->m_State.ReqAndAckTransition(2, CC_WAITING) < 0)
      return -1;
    if (!owner->IsPlayer()) return 1;
    // The score dialog replaces the play interface until the player's next spawn destroys it.
    if (bSceneActive && !m_bFinale && NET_GR_client) {
      GUI_DestroyDialog("PLAYINTERFACE");
      if (const char* score = NET_GR_client->GetScoreDlgName()) GUI_CreateDialog(score);
    }
  } else if (!owner->IsPlayer()) {
    return 1;
  }
  // Computer players' ports have returned by now, so one kill in a hosting process is not given to
  // the rule once per port.
  if (NET_GR_client) NET_GR_client->ClientDestroyed(victim, killer);
  if (CC_Character* port = Client_GetClientChr(victim)) port->m_byDead = 0;
  if (NET_GR_client) NET_GR_client->OnKilled(victim, killer);
  return 1;
}

int CC_Message::OnText() {
  int sender;
  char text[CNetReliable::MAX_MESSAGE + 1];
  if (NetReadValue(this, &sender) < 0 || NetReadText(this, text) < 0) return -1;
  // Sender -1 is a text without a slot and is shown without a name; 0 to 7 are looked up.
  if (sender < -1 || sender >= 8) return -1;
  if (!ForLocalPlayer()) return 1;
  SClientInfo* info = sender >= 0 ? client_manager->GetClientInfo(sender) : nullptr;
  // The text is shown as it came, never used as a format.
  GUI_ChatMessage(0xFFFFFFFF, text, info ? info->szName : nullptr);
  return 1;
}

int CC_Message::OnChrStatus() {
  CC_Client* owner = Owner();
  SChrStatus scratch;
  scratch.Clear();
  // Without an owner the status goes into a scratch record, just to move past the payload.
  SChrStatus* status = owner ? &owner->m_Status : &scratch;
  if (status->Read(this) < 0) return -1;
  if (owner) ApplyChrStatus(*status);
  return 1;
}

int CC_Message::OnFinale() {
  // Set before the owner and scene tests, because RequestSpawn and OnSpawn depend on it whatever
  // is on screen.
  m_bFinale = true;
  CC_Client* owner = Owner();
  if (owner && !owner->IsPlayer())
    if (CC_Character* port = Client_GetClientChr(m_nSlot)) SetNetCharacterAI(port->m_pCharacter, false);
  if (!owner || !owner->IsPlayer()) return 1;
  if (bSceneActive && NET_GR_client) {
    ShowMatchEnding();
    GUI_DestroyDialog("PLAYINTERFACE");
    if (const char* starting = NET_GR_client->GetStartingDlgName()) GUI_DestroyDialog(starting);
    Prompt4("");
    if (const char* ending = NET_GR_client->GetEndingDlgName()) GUI_CreateDialog(ending);
    Prompt5(bServerSystem ? "" : "Waiting for host starting...");
    // Also stops the match clock, through m_bMatchRunning.
    NET_ReportPoints();
  }
  SetScreenMsgColor(RED);
  ScreenResMsg(15);
  return 1;
}

int CC_Message::OnRestart() {
  CC_Client* owner = Owner();
  m_bFinale = false;
  if (!owner) return 1;
  // A jump, not a requested transition, because the restart may find the client playing or already
  // waiting.
  owner->m_State.Jump(CC_WAITING);
  // The countdown and the permission are renewed together, so a client that was out of lives can
  // ask for a spawn again.
  m_nDeadCountdown = NetVarInt("c_dead_delay", 3000);
  m_bMayRespawn = true;
  // Every robot leaves the arena until its spawn in the new match.
  HideCharacters(owner->IsPlayer());
  if (!owner->IsPlayer()) {
    if (CC_Character* port = Client_GetClientChr(m_nSlot)) SetNetCharacterAI(port->m_pCharacter, true);
    return 1;
  }
  m_szDeathNotice[0] = 0;
  client_manager->StartMatchView();
  // StartMatchView just sets the running flag; the clock itself is put back to zero here.
  client_manager->m_nGameStartTime = client_manager->m_now;
  client_manager->m_nGameElapsed = 0;
  SetScreenMsgColor(RED);
  ScreenResMsg(16);
  return 1;
}

int CC_Message::OnClientInfo() {
  BYTE slot;
  if (!ReadSlot(this, &slot)) return -1;
  SClientInfo* info = client_manager ? client_manager->GetClientInfo(slot) : nullptr;
  SClientInfo scratch;
  scratch.Clear();
  // A slot without a record still sends its payload through Read, into a scratch record that is
  // thrown away.
  if (!info) info = &scratch;
  if (info->Read(this) < 0) return -1;
  if (!ForLocalPlayer() || info == &scratch) return 1;
  // Relies on the state ids being in order. Before loading the change goes to the room row; from
  // loading on, a ready record means a robot to load, such as that of a late joiner.
  if (my_client->m_State.GetCurrentID() < CC_LOADING)
    NET_ClientInfoToGUI(slot, info);
  else if (info->byReady)
    client_manager->LoadCharacter(slot);
  return 1;
}

int CC_Message::OnMenuState() {
  BYTE states[8];
  if (NetReadExact(this, states, sizeof states) < 0) return -1;
  // All eight bytes are checked before a row is touched, so a bad message changes nothing. The top
  // bit is accepted and ignored: 0x82 counts as state 2.
  for (BYTE s : states)
    if ((s & 0x7F) > 3) return -1;
  if (!ForLocalPlayer()) return 1;
  for (int slot = 0; slot < 8; ++slot) {
    int state = states[slot] & 0x7F;
    if (state == 0) {
      GUI_InitClientInfo(slot, 0);
    } else if (state == 1) {
      GUI_InitClientInfo(slot, 2);
    } else if (SGUI_ClientInfo* gui = GUI_GetClientInfo(slot)) {
      // State 2 becomes kind 0 and state 3 becomes kind 1.
      gui->nKind = state == 2 ? 0 : 1;
      SClientInfo* info = client_manager->GetClientInfo(slot);
      // strncpy leaves no terminator when the name fills the space, so the next line adds one.
      std::strncpy(gui->szName, info ? info->szName : "", sizeof gui->szName - 1);
      gui->szName[sizeof gui->szName - 1] = 0;
    }
  }
  return 1;
}

int CC_Message::OnItems(bool picked) {
  BYTE slot = 0, n;
  // Just the picked form starts with a slot; for spawned items slot stays 0.
  if (picked && !ReadSlot(this, &slot)) return -1;
  if (NetReadValue(this, &n) < 0) return -1;
  // The count is one byte, so 255 entries hold the largest possible message.
  BYTE items[255];
  if (NetReadExact(this, items, n) < 0) return -1;
  // Only the player's port shows them: a computer player of the host
  // shares the host's arena.
  if (ForLocalPlayer()) ApplyItems(picked, slot, items, n);
  return 1;
}

int CC_Message::OnEffect() {
  BYTE kind, slot, value;
  float position[3];
  if (NetReadValue(this, &kind) < 0 || !ReadSlot(this, &slot) || NetReadExact(this, position, sizeof position) < 0 ||
      NetReadValue(this, &value) < 0)
    return -1;
  // Tested after the whole payload is read; kinds other than 1 are refused.
  if (kind != 1) return -1;
  if (Owner()) ApplyKnockBack(slot, position, value);
  return 1;
}

int CC_Message::OnOptionFlag() {
  BYTE slot, n;
  if (!ReadSlot(this, &slot) || NetReadValue(this, &n) < 0) return -1;
  // n counts bytes, not records, and must cover whole records.
  if (n % NET_OPTION_FLAG_RECORD != 0) return -1;
  BYTE records[255];
  if (NetReadExact(this, records, n) < 0) return -1;
  // The player's port keeps every slot's characters up to date; a computer
  // player's port only its own.
  if (!Owner() || (!ForLocalPlayer() && slot != m_nSlot)) return 1;
  ApplyOptionFlags(slot, records, n);
  return 1;
}

void CC_Message::ApplyOptionFlags(int slot, const BYTE* records, int n) {
  CHARACTER* character = Client_GetCharacter(NET_GetPortID(slot, 0, 0));
  if (!character) {
    // Not an error: the character may still be loading, and Update retries the held records.
    HoldOptionFlags(slot, records, n);
    return;
  }
  // Older records first.
  if (m_nOptionFlagBytes > 0) ApplyWaitingOptionFlags();
  UpdateNetCharacterOptionFlags(character, records, n);
}

void CC_Message::HoldOptionFlags(int slot, const BYTE* records, int n) {
  for (int at = 0; at + NET_OPTION_FLAG_RECORD <= n; at += NET_OPTION_FLAG_RECORD) {
    const BYTE* record = records + at;
    int found = -1;
    // A held record is identified by its slot and first byte. A newer one overwrites the older in
    // place, so repeated changes to one option use one place.
    for (int w = 0; w < m_nOptionFlagBytes; w += NET_OPTION_FLAG_RECORD)
      if (m_abyOptionFlagSlots[w / NET_OPTION_FLAG_RECORD] == slot && m_abyOptionFlags[w] == record[0]) found = w;
    if (found < 0) {
      // When the buffer is full a new option is dropped, but the loop goes on, since a later
      // record may still update one already held.
      if (m_nOptionFlagBytes + NET_OPTION_FLAG_RECORD > OPTION_FLAG_WAIT) continue;
      found = m_nOptionFlagBytes;
      m_nOptionFlagBytes += NET_OPTION_FLAG_RECORD;
      m_abyOptionFlagSlots[found / NET_OPTION_FLAG_RECORD] = static_cast<BYTE>(slot);
    }
    std::memcpy(m_abyOptionFlags + found, record, NET_OPTION_FLAG_RECORD);
  }
}

void CC_Message::ApplyWaitingOptionFlags() {
  // Packs the buffer in place. With records for slots 2, 5 and 2, and a character just in slot 2,
  // the first and third are applied and the second moves to the front, leaving one. kept never
  // passes w, so no unread record is overwritten.
  int kept = 0;
  for (int w = 0; w < m_nOptionFlagBytes; w += NET_OPTION_FLAG_RECORD) {
    int slot = m_abyOptionFlagSlots[w / NET_OPTION_FLAG_RECORD];
    if (CHARACTER* character = Client_GetCharacter(NET_GetPortID(slot, 0, 0))) {
      UpdateNetCharacterOptionFlags(character, m_abyOptionFlags + w, NET_OPTION_FLAG_RECORD);
      continue;
    }
    std::memmove(m_abyOptionFlags + kept, m_abyOptionFlags + w, NET_OPTION_FLAG_RECORD);
    m_abyOptionFlagSlots[kept / NET_OPTION_FLAG_RECORD] = static_cast<BYTE>(slot);
    kept += NET_OPTION_FLAG_RECORD;
  }
  m_nOptionFlagBytes = kept;
}

void CC_Message::DropWaitingOptionFlags(int slot) {
  int kept = 0;
  for (int w = 0; w < m_nOptionFlagBytes; w += NET_OPTION_FLAG_RECORD) {
    BYTE owner = m_abyOptionFlagSlots[w / NET_OPTION_FLAG_RECORD];
    // Skipping the copy is what deletes the record; those of other slots close up in their old
    // order.
    if (owner == slot) continue;
    std::memmove(m_abyOptionFlags + kept, m_abyOptionFlags + w, NET_OPTION_FLAG_RECORD);
    m_abyOptionFlagSlots[kept / NET_OPTION_FLAG_RECORD] = owner;
    kept += NET_OPTION_FLAG_RECORD;
  }
  m_nOptionFlagBytes = kept;
}

int CC_Message::OnChatMode() {
  BYTE slot, on;
  if (!ReadSlot(this, &slot) || NetReadValue(this, &on) < 0) return -1;
  // Values other than 0 and 1 are refused on each port, even where the mode is not applied.
  if (on > 1) return -1;
  if (ForLocalPlayer()) ApplyChatMode(slot, on != 0);
  return 1;
}

// ------------------------------------------------------------------ writes

int CC_Message::Write_Wait() {
  CC_Client* owner = Owner();
  // Leaves a request open for the server to answer with a spawn. While it is open RequestSpawn
  // does nothing, so the wait message is not repeated.
  if (!owner || owner->m_State.RequestTransition(0, -1) < 0) return -1;
  if (owner->IsPlayer()) Prompt4("");
  return WriteByte(NET_CMSG_WAIT) < 0 ? -1 : 1;
}

int CC_Message::Write_PreparePlaying() {
  CC_Client* owner = Owner();
  if (!owner || owner->m_State.GetCurrentID() != CC_LOADING) return -1;
  // Two steps: the move to CC_PREPARE_PLAYING is completed at once, then a request is opened that
  // OnPreparePlaying acknowledges. The open request keeps Update from sending this twice.
  if (owner->m_State.ReqAndAckTransition(2, CC_PREPARE_PLAYING) < 0 || owner->m_State.RequestTransition(0, -1) < 0)
    return -1;
  return WriteByte(NET_CMSG_PREPARE_PLAYING) < 0 ? -1 : 1;
}

int CC_Message::Write_TextMsg(const char* text) {
  if (!text || !*text) return 0;
  return CNetMsgOut().Byte(NET_CMSG_TEXT).Text(text).To(this);
}

int CC_Message::Write_ClientInfo() {
  SClientInfo* info = client_manager ? client_manager->GetClientInfo(m_nSlot) : nullptr;
  if (!info) return 0;
  // Fields behind bits 0x40 and 0x80 are left out, so a difference in those alone sends nothing.
  WORD mask = info->MakeFlag(&m_LastSent) & ~0x00C0;
  if (!mask) return 0;
  const BYTE lead[] = {NET_CMSG_CLIENT_INFO};
  if (info->Write(this, mask, lead, sizeof lead) < 0) return -1;
  // Remembered just after a successful write; after a failure the same differences are found
  // again.
  m_LastSent = *info;
  return 1;
}

int CC_Message::Write_OptionFlag() {
  CHARACTER* character = Client_GetCharacter(NET_GetPortID(m_nSlot, 0, 0));
  BYTE records[NET_OPTION_FLAG_UPDATE_MAX];
  int n = GetNetCharacterOptionFlagUpdate(character, records);
  if (n <= 0) return 0;
  // A record is the option, then its flags with the low byte first: 2, 0x34, 0x12 puts back 0x1234
  // for option 2. The result is 0, not -1, so a full message does not fail Update.
  if (CNetMsgOut().Byte(NET_CMSG_OPTION_FLAG).Byte(static_cast<BYTE>(n)).Raw(records, n).To(this) < 0) {
    // The open message is full: the changes stay pending for the next one.
    for (int at = 0; at < n; at += NET_OPTION_FLAG_RECORD)
      SetNetCharacterOptionFlag(character, records[at], records[at + 1] | (records[at + 2] << 8), 1);
    return 0;
  }
  return 1;
}

int CC_Message::Write_ChatMode(bool on) {
  return CNetMsgOut().Byte(NET_CMSG_CHAT_MODE).Byte(on ? 1 : 0).To(this);
}

int CC_Message::RequestSpawn() {
  CC_Client* owner = Owner();
  if (!owner || owner->m_State.IsRequesting() || m_bFinale) return 0;
  // Counts by frame time: from 3000 with 16 ms frames it runs out on the 188th call. The prompt
  // appears on that call alone, which then goes on to the key test below.
  if (m_nDeadCountdown > 0) {
    m_nDeadCountdown -= client_manager->m_frame_time;
    if (m_nDeadCountdown <= 0 && owner->IsPlayer())
      Prompt4(m_bMayRespawn ? "Press Any Button to START" : "Press Any Button to follow other player");
    if (m_nDeadCountdown > 0) return 0;
  }
  // A computer player asks at once when it may respawn, and otherwise stays out.
  if (!owner->IsPlayer()) return m_bMayRespawn ? Write_Wait() : 0;
  if (!NET_IsNewKeyPressed()) return 0;
  if (m_bMayRespawn) return Write_Wait();
  FollowNextPlayer();
  return 0;
}

int CC_Message::Update(bool interpolating) {
  CC_Client* owner = Owner();
  if (!owner) return 0;
  if (m_nOptionFlagBytes > 0) ApplyWaitingOptionFlags();
  if (interpolating) {
    // The GUI's choices are copied first, so Write_ClientInfo can send them in the same pass. Just
    // the player has choices to copy.
    if (owner->IsPlayer() && client_manager->GetClientInfo(m_nSlot)) NET_ClientInfoFromGUI(m_nSlot, &owner->m_Info);
    if (Write_ClientInfo() < 0) return -1;
    CStateManager& state = owner->m_State;
    // Read once before the transitions below, so a pass takes at most one step: a client that
    // becomes ready now is not handled as ready until the next pass.
    int id = state.GetCurrentID();
    if (id >= CC_PREPARE_PLAYING && Write_OptionFlag() < 0) return -1;
    if (!state.IsRequesting()) {
      // Ready can be switched on and off in the room, and the state follows in both directions
      // until loading starts.
      if (id == CC_ACCEPTED && owner->m_Info.byReady) {
        if (state.ReqAndAckTransition(2, CC_READY) < 0) return -1;
      } else if (id == CC_READY && !owner->m_Info.byReady) {
        if (state.ReqAndAckTransition(2, CC_ACCEPTED) < 0) return -1;
      } else if (id == CC_LOADING && NET_GetNumLoaders() == 0) {
        // The queue is shared, so a computer player also waits here until the player's arena and
        // robots are loaded.
        if (Write_PreparePlaying() < 0) return -1;
      }
    }
    if (id == CC_PLAYING && owner->IsPlayer() && !m_bFinale) UpdateScoreKey();
    if (DebugMsgShown()) DebugMsg("CLIENT%d STATE : %s", m_nSlot, state.GetCurrentName());
    return 1;
  }
  // The countdown runs in the non-interpolating pass alone; running it in both would count frame
  // time twice.
  if (owner->m_State.GetCurrentID() == CC_WAITING && RequestSpawn() < 0) return -1;
  return 1;
}
