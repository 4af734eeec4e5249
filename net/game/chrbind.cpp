// The character ports joined to the game's characters: the client binds
// each slot's loaded robot, sends its own characters' state and drives the
// others from the server's records; the server binds the world's character
// of each slot and executes the fires its client sent.
#include <cstdio>

#include "net/game/ccmanager.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/firedispatch.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/weaponport.h"

namespace {

// Gives 0 while the slot has no bound character. CC_Character::Interp then finds no frames left in
// the older motion and goes straight to the newer one.
int MotionFrames(int slot, int motion) {
  CC_Character* port = Client_GetClientChr(slot);
  return port && port->m_pCharacter ? GetNetCharacterMotionFrames(port->m_pCharacter, motion) : 0;
}

// A long weapon port of the manager's slot, when it is created.
CA_Weapon* LongWeapon(CNetManager* manager, int slot, int index) {
  // The cast relies on the port layout: kind 3 ids must hold CA_Weapon objects. A port whose
  // object is not yet created counts as no weapon.
  CNetDataPort* p = manager ? manager->GetPort(NET_GetPortID(slot, 3, index)) : nullptr;
  return p && p->m_object && p->m_object->m_created ? static_cast<CA_Weapon*>(p->m_object) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ client

int CC_Character::Created() {
  m_pCharacter = nullptr;
  m_byDead = 0;
  m_nSpawnCountdown = 0;
  m_bHaveState = false;
  m_byFlags = 0;
  m_byAction = 0;
  m_wLongWeapons = 0;
  m_Fire.Clear();
  m_Bullets.Reset();
  // Static, so one hook serves every port: Interp asks it for motion lengths, and setting it again
  // for each port changes nothing.
  s_pMotionFrames = MotionFrames;
  return 1;
}

// A slot can be closed while its robot is still loading. The loader is a reference into the
// manager's table, so nulling it keeps a later port in this slot from picking up a deleted loader.
int CC_Character::Destroyed() {
  int slot = NET_GetClientID(m_id);
  if (client_manager && slot >= 0) {
    CLoader*& loader = client_manager->m_apLoader[slot];
    if (loader) {
      NET_RemoveLoader(loader);
      delete loader;
      loader = nullptr;
    }
  }
  if (m_pCharacter) DeleteNetCharacter(m_pCharacter);
  m_pCharacter = nullptr;
  return 1;
}

void CC_Character::Init(CHARACTER* character) {
  int slot = NET_GetClientID(m_id);
  m_pCharacter = character;
  m_byDead = 0;
  SClientInfo* info = client_manager ? client_manager->GetClientInfo(slot) : nullptr;
  const SServerInfo& room = client_manager->m_ServerInfo;
  InitNetCharacter(character, slot, info ? static_cast<int>(info->dwTeam) : 0, info ? info->szName : "",
                   room.wSpawnArmour, room.wSpawnShield);
  CC_Client* local = client_manager->GetClient(slot);
  // Remote slots and human players stop here; only a computer player run by this process gets a
  // script.
  if (!local || local->IsPlayer()) return;
  // A computer player of this process: it runs from its first spawn on.
  NET_AttachComputerPlayerScript(character, room.byMode);
}

void NET_AttachComputerPlayerScript(CHARACTER* character, int mode) {
  SNetGameRuleInfo* rule = NET_GetGameRuleInfo(mode);
  char type[64];
  GetNetCharacterType(character, type, sizeof type);
  char line[512];
  std::snprintf(line, sizeof line, "ai %s %s\\%s", GetNetCharacterName(character), rule ? rule->pszName : "", type);
  ExecuteCommand(line);
  // The script is attached now but held off, since the character is not in play until it spawns.
  SetNetCharacterAI(character, false);
}

// Does nothing until the slot's loader has finished, then binds the robot once. After that the
// plain pass captures a local character's pose for Write, and the interpolating pass shows remote
// characters from m_State and moves the bullets.
int CC_Character::Update(bool interpolating) {
  int slot = NET_GetClientID(m_id);
  if (!client_manager || slot < 0) return 0;
  if (!m_pCharacter) {
    CLoader*& loader = client_manager->m_apLoader[slot];
    if (!loader || !NET_LoadingCompleted(loader)) return 0;
    CHARACTER* character = static_cast<CLoadCharacter*>(loader)->m_pCharacter;
    delete loader;
    loader = nullptr;
    // A load that gave no character leaves the port unbound, with its loader already gone.
    if (!character) return 0;
    Init(character);
  }
  CHARACTER* c = m_pCharacter;
  bool local = client_manager->GetClient(slot) != nullptr;
  if (!interpolating) {
    if (!local) return 0;
    m_byFlags = CHR_REC_STATE | CHR_REC_ACTION | (m_Fire.Pending() ? CHR_REC_FIRE : 0);
    // The spawn toggle belongs to the port, not to the character's action. Read restarts
    // interpolation whenever this bit changes, so taking it from the character could fake a
    // respawn.
    m_byAction = static_cast<BYTE>((m_byAction & CHR_ACTION_SPAWN_TOGGLE) |
                                   (GetNetCharacterAction(c) & ~CHR_ACTION_SPAWN_TOGGLE));
    SNetChrPose pose;
    GetNetCharacterPose(c, &pose);
    for (int i = 0; i < 3; ++i) m_State.afPosition[i] = pose.afPosition[i];
    m_State.wDir1 = pose.wDir1;
    m_State.wDir2 = pose.wDir2;
    m_State.byAction = pose.byMotion;
    m_State.byExtra = pose.byFrame;
    return 1;
  }
  // Without m_bHaveState a remote robot would be posed from a state that no record has filled yet.
  if (!local && m_bHaveState) {
    if (m_nSpawnCountdown > 0) {
      // The pose is held back even in the pass where the countdown runs out: from 30 with frames
      // of 16 it goes to 14, then -2, and the third pass applies the record.
      m_nSpawnCountdown -= client_manager->m_frame_time;
    } else {
      SNetChrPose pose = {{m_State.afPosition[0], m_State.afPosition[1], m_State.afPosition[2]},
                          m_State.wDir1,
                          m_State.wDir2,
                          m_State.byAction,
                          m_State.byExtra};
      ApplyNetCharacterAction(c, m_byAction);
      ApplyNetCharacterPose(c, &pose);
    }
  }
  m_Bullets.Process(c, NET_FireBullet);
  // Long weapons the server no longer tracks end here too (bit 0 is the
  // last port).
  WORD mask = m_wLongWeapons;
  for (int index = NET_LONG_WEAPON_PORTS - 1; index >= 0; --index, mask >>= 1) {
    if (mask & 1) continue;
    // The parts are only marked finished here; the weapon port itself stays.
    if (CA_Weapon* w = LongWeapon(client_manager, slot, index))
      for (SWeaponSub& s : w->m_aSubs) s.byFlags |= WPN_FINISHED;
  }
  return 1;
}

// ------------------------------------------------------------------ server

int CS_Character::Update(bool interpolating) {
  int slot = NET_GetClientID(m_id);
  CS_Message* messages = server_manager && slot >= 0 ? server_manager->GetMessagePort(slot) : nullptr;
  // Fetched anew on each pass from the message port, which holds the slot's character, so no old
  // pointer is kept here.
  m_pCharacter = messages ? messages->m_pCharacter : nullptr;
  if (!m_pCharacter) {
    // Fires received without a character are dropped, or they would go off once one appears.
    m_nNewFires = 0;
    return 0;
  }
  if (interpolating) {
    m_Bullets.Process(m_pCharacter, NET_FireBullet);
    return 1;
  }
  bool waiting = messages->m_Status.byMask & SChrStatus::RESPAWN_PENDING;
  SFireRecord fire;
  // The queue is emptied even while a respawn is pending, so shots from before it are discarded
  // rather than fired afterwards.
  while (TakeFire(&fire))
    if (!waiting) ParseWeapon(this, slot, fire);
  WORD mask = 0;
  for (int index = 0; index < NET_LONG_WEAPON_PORTS; ++index) {
    // Shifting before setting puts the last port in bit 0, the order the client reads. With three
    // ports, the first and last active, the mask grows 1, 10, 101 in binary.
    mask = static_cast<WORD>(mask << 1);
    if (CA_Weapon* w = LongWeapon(server_manager, slot, index))
      for (int i = 0; i < w->m_byCount && i < CA_Weapon::MAX_SUBS; ++i)
        if (!(w->m_aSubs[i].byFlags & WPN_FINISHED)) {
          // One unfinished part keeps the whole port marked as active.
          mask |= 1;
          break;
        }
  }
  m_wLongWeapons = mask;
  return 1;
}

// ------------------------------------------------------------------ access

CC_Character* Client_GetClientChr(int slot) {
  if (!client_manager) return nullptr;
  // -1 stands for this machine's own slot.
  if (slot == -1) slot = my_client ? my_client->m_slot : -1;
  CNetDataPort* p = client_manager->GetPort(NET_GetPortID(slot, 0, 0));
  return p && p->m_object ? static_cast<CC_Character*>(p->m_object) : nullptr;
}

CS_Character* Server_GetClientChr(int slot) {
  if (!server_manager) return nullptr;
  CNetDataPort* p = server_manager->GetPort(NET_GetPortID(slot, 0, 0));
  return p && p->m_object ? static_cast<CS_Character*>(p->m_object) : nullptr;
}

// Takes a port id, not a slot, and any port id of the slot will do. Null until the port is created
// and its robot has been loaded and bound.
CHARACTER* Client_GetCharacter(int portId) {
  int slot = NET_GetClientID(portId);
  CC_Character* port = slot >= 0 ? Client_GetClientChr(slot) : nullptr;
  return port && port->m_created ? port->m_pCharacter : nullptr;
}

// Falls back to 100 when no client is running.
int GetNetClientMaxArmor() { return client_manager ? client_manager->m_ServerInfo.wSpawnArmour : 100; }
