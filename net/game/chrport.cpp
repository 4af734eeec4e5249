#include "net/game/chrport.h"

#include <algorithm>
#include <cstring>

#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netsettings_access.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/transport/netbuf.h"
#include "net/transport/netclient.h"
#include "net/transport/netmanager.h"

CC_Character::MotionFramesFn CC_Character::s_pMotionFrames = nullptr;

namespace {

// The port's own object in the manager's table (not the copy a packet is
// checked in): only that one may change the connection or the port slot.
CNetDataPort* OwnSlot(CNetUnreliable* port, CNetClient* client) {
  if (!client || !client->m_manager) return nullptr;
  CNetDataPort* slot = client->m_manager->GetPort(port->m_id);
  return slot && slot->m_object == port ? slot : nullptr;
}

// One facing angle between two copies (2880 steps a turn): the shorter
// way round, past the wrap when that is shorter.
WORD BlendAngle(WORD from, WORD to, float t) {
  float lower = from, higher = to;
  if (lower > higher) {
    std::swap(lower, higher);
    t = 1.0f - t;
  }
  while (higher - lower > 1440.0f) lower += 2880.0f;
  return static_cast<WORD>(static_cast<int>(lower + (higher - lower) * t));
}

}  // namespace

// ------------------------------------------------------------------ client

int CC_Character::CopyFrom(CNetUnreliable* other) {
  auto* o = static_cast<CC_Character*>(other);
  m_byFlags = o->m_byFlags;
  m_State = o->m_State;
  m_byAction = o->m_byAction;
  m_wLongWeapons = o->m_wLongWeapons;
  m_Fire = o->m_Fire;
  m_time = o->m_time;
  return 1;
}

void CC_Character::SetFire(BYTE fire, const void* data, int length) {
  length = std::clamp(length, 0, SFireRecord::MAX_DATA);
  m_Fire.byFire = fire;
  m_Fire.nLength = length;
  if (length) std::memcpy(m_Fire.abyData, data, static_cast<std::size_t>(length));
}

int CC_Character::WriteFirePart(CNetBuf* buf, const CC_Character* copy) {
  if (!copy->m_Fire.Pending()) return buf->WriteByte(0) < 0 ? -1 : 1;
  if (buf->WriteByte(CHR_REC_FIRE) < 0) return -1;
  int r = copy->m_Fire.Write(buf);
  return r < 0 ? -1 : 1 + r;
}

int CC_Character::Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) {
  CNetManager* manager = client ? client->m_manager : nullptr;
  auto history = [&](int back) -> const CC_Character* {
    CNetUnreliable* copy = manager ? manager->GetWritingHistory(m_id, back) : nullptr;
    return copy ? static_cast<CC_Character*>(copy) : this;
  };
  int mark = buf->m_write_pos;
  auto refuse = [&] {
    buf->m_write_pos = mark;
    return room + 1;
  };
  if (WriteFirePart(buf, history(1)) < 0 || WriteFirePart(buf, history(2)) < 0) return refuse();
  bool fire = m_Fire.Pending();
  BYTE flags = CHR_REC_STATE | CHR_REC_ACTION | (fire ? CHR_REC_FIRE : 0);
  if (buf->WriteByte(flags) < 0) return refuse();
  if (m_State.Write(buf, base ? &static_cast<CC_Character*>(base)->m_State : nullptr) < 0) return refuse();
  if (fire && m_Fire.Write(buf) < 0) return refuse();
  if (buf->WriteByte(m_byAction) < 0) return refuse();
  int n = buf->m_write_pos - mark;
  if (n > room) return refuse();
  // The fire has gone out with the current record; the next two packets
  // carry it again from the writing history.
  if (fire) m_Fire.Clear();
  return n;
}

int CC_Character::Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) {
  int start = buf->m_read_pos;
  BYTE flags = 0;
  if (buf->ReadByte(&flags) < 0) return -1;
  SChrState state = m_State;
  BYTE action = m_byAction;
  WORD mask = 0;
  if ((flags & CHR_REC_STATE) &&
      state.Read(buf, base ? &static_cast<CC_Character*>(base)->m_State : nullptr) < 0)
    return -1;
  if ((flags & CHR_REC_ACTION) && buf->ReadByte(&action) < 0) return -1;
  if (buf->ReadWord(&mask) < 0) return -1;
  // A respawned character starts from its new place: interpolation
  // restarts and the copies from before the death are forgotten.
  if (flags & CHR_REC_STATE) m_bHaveState = true;
  if ((flags & CHR_REC_ACTION) && ((action ^ m_byAction) & CHR_ACTION_SPAWN_TOGGLE))
    if (CNetDataPort* slot = OwnSlot(this, client)) {
      slot->InitInterp();
      if (slot->m_read_history) slot->m_read_history->InitLink();
    }
  m_byFlags = flags;
  m_State = state;
  m_byAction = action;
  m_wLongWeapons = mask;
  return buf->m_read_pos - start;
}

int CC_Character::Interp(float t, CNetUnreliable* fromPort, CNetUnreliable* toPort, CNetDataPort*) {
  auto* from = static_cast<CC_Character*>(fromPort);
  auto* to = static_cast<CC_Character*>(toPort);
  if (!from || !to) return 0;
  // A character of this process is its own source: its record is never
  // replaced by what the server echoes.
  if (client_manager && client_manager->GetClient(NET_GetClientID(m_id))) return 0;
  const CC_Character* base = to->m_time - from->m_time < c_interp_threshold ? from : to;
  m_byFlags = to->m_byFlags;
  m_wLongWeapons = to->m_wLongWeapons;
  m_byAction = base->m_byAction;
  for (int i = 0; i < 3; ++i)
    m_State.afPosition[i] =
        base->m_State.afPosition[i] + (to->m_State.afPosition[i] - base->m_State.afPosition[i]) * t;
  m_State.wDir1 = BlendAngle(base->m_State.wDir1, to->m_State.wDir1, t);
  m_State.wDir2 = BlendAngle(base->m_State.wDir2, to->m_State.wDir2, t);
  // Motion number and frame.
  int baseFrame = base->m_State.byExtra, toFrame = to->m_State.byExtra;
  if (base->m_State.byAction == to->m_State.byAction) {
    m_State.byAction = base->m_State.byAction;
    m_State.byExtra = static_cast<BYTE>(static_cast<int>(baseFrame + (toFrame - baseFrame) * t));
    return 1;
  }
  // Counted on from the end of the base's motion into the newer one.
  int count = s_pMotionFrames ? s_pMotionFrames(NET_GetClientID(m_id), base->m_State.byAction) : 0;
  int f = static_cast<int>(baseFrame + (toFrame + count - baseFrame) * t);
  if (f < count) {
    m_State.byAction = base->m_State.byAction;
    m_State.byExtra = static_cast<BYTE>(f);
  } else {
    m_State.byAction = to->m_State.byAction;
    m_State.byExtra = static_cast<BYTE>(f - count);
  }
  return 1;
}

// ------------------------------------------------------------------ server

int CS_Character::CopyFrom(CNetUnreliable* other) {
  auto* o = static_cast<CS_Character*>(other);
  m_byFlags = o->m_byFlags;
  m_State = o->m_State;
  m_byAction = o->m_byAction;
  m_wLongWeapons = o->m_wLongWeapons;
  m_time = o->m_time;
  return 1;
}

int CS_Character::Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) {
  int start = buf->m_read_pos;
  SFireRecord fires[3];
  bool fired[3] = {};
  // Pieces 1 and 2: the fire records of the two copies sent before.
  for (int part = 0; part < 2; ++part) {
    BYTE flags = 0;
    if (buf->ReadByte(&flags) < 0 || (flags & ~CHR_REC_FIRE)) return -1;
    if (flags & CHR_REC_FIRE) {
      if (fires[part].Read(buf) < 0) return -1;
      fired[part] = fires[part].Pending();
    }
  }
  BYTE flags = 0;
  SChrState state = m_State;
  BYTE action = m_byAction;
  if (buf->ReadByte(&flags) < 0) return -1;
  if ((flags & CHR_REC_STATE) &&
      state.Read(buf, base ? &static_cast<CS_Character*>(base)->m_State : nullptr) < 0)
    return -1;
  if (flags & CHR_REC_FIRE) {
    if (fires[2].Read(buf) < 0) return -1;
    fired[2] = fires[2].Pending();
  }
  if ((flags & CHR_REC_ACTION) && buf->ReadByte(&action) < 0) return -1;

  m_byFlags = flags;
  m_State = state;
  m_byAction = action;
  // Only the record taken (not the copy a packet is checked in) decides
  // what is new: a part first sent in a packet this connection never got
  // is new, and that packet now counts as received, so that the third copy
  // does not fire again.
  if (OwnSlot(this, client)) {
    static const int kAges[3] = {1, 2, 0};
    for (int part = 0; part < 3; ++part) {
      int age = kAges[part];
      bool isNew = age == 0;
      int seq = client->m_peer_seq - age;
      if (age > 0 && seq > 0 && !client->HaveRead(age)) {
        int i = NetSlot(seq, NET_SEQ_TABLE);
        client->m_recv_seqs[i] = seq;
        client->m_recv_times[i] = -1;  // no arrival time to measure from
        isNew = true;
      }
      if (isNew && fired[part] && m_nNewFires < MAX_NEW_FIRES) m_aNewFires[m_nNewFires++] = fires[part];
    }
  }
  return buf->m_read_pos - start;
}

bool CS_Character::TakeFire(SFireRecord* fire) {
  if (m_nNewFires == 0) return false;
  *fire = m_aNewFires[0];
  for (int i = 1; i < m_nNewFires; ++i) m_aNewFires[i - 1] = m_aNewFires[i];
  --m_nNewFires;
  return true;
}

int CS_Character::Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) {
  auto* player = static_cast<CS_Player*>(client);
  int slot = NET_GetClientID(m_id);
  if (!player || slot < 0) return 0;
  // A computer player shares the host's world, as does the host's own
  // player for the computer players' characters.
  if (player->m_peer_kind == 2) return 0;
  CS_Manager* manager = static_cast<CS_Manager*>(player->m_manager);
  CS_Player* owner = manager ? manager->GetPlayer(slot) : nullptr;
  if (player->m_byLocal && owner && owner->m_peer_kind == 2) return 0;
  BYTE flags = m_byFlags;
  CS_Message* messages = manager ? manager->GetMessagePort(slot) : nullptr;
  bool waiting = messages && (messages->m_Status.byMask & SChrStatus::RESPAWN_PENDING);
  if (slot == player->m_slot || waiting) flags &= ~(CHR_REC_STATE | CHR_REC_ACTION);
  int mark = buf->m_write_pos;
  auto refuse = [&] {
    buf->m_write_pos = mark;
    return room + 1;
  };
  if (buf->WriteByte(flags) < 0) return refuse();
  if ((flags & CHR_REC_STATE) &&
      m_State.Write(buf, base ? &static_cast<CS_Character*>(base)->m_State : nullptr) < 0)
    return refuse();
  if ((flags & CHR_REC_ACTION) && buf->WriteByte(m_byAction) < 0) return refuse();
  if (buf->WriteWord(m_wLongWeapons) < 0) return refuse();
  int n = buf->m_write_pos - mark;
  if (n > room) return refuse();
  int& count = player->m_anWriteCount[m_id][m_generation & 1];
  ++count;
  player->m_nMaxChrCount = std::max(player->m_nMaxChrCount, count);
  return n;
}

int CS_Character::GetPriority(CNetClient* client) {
  static int priority = NetVarInt("s_priority_character", 5000000);
  auto* player = static_cast<CS_Player*>(client);
  if (!player || m_id < 0 || m_id >= NET_PORT_COUNT) return priority;
  int most = player->m_nMaxChrCount;
  int mine = player->m_anWriteCount[m_id][m_generation & 1];
  return priority + most - mine + (NET_GetClientID(m_id) == player->m_slot ? most : 0);
}
