// The character ports: each slot's robot between its client and the
// server, an unreliable state port. The client sends its own character's
// state and any weapon it fired (the fire in three consecutive packets);
// the server sends every character's state to the other clients, which
// interpolate it. CC_Character is the client's port object, CS_Character
// the server's. These hold and carry the records; binding them to the
// engine's characters is the frame code's.
#pragma once

#include "net/game/bulletqueue.h"
#include "net/game/firerecord.h"
#include "net/game/netrecords.h"
#include "net/transport/netdata.h"

// Record flags.
constexpr BYTE CHR_REC_STATE = 0x01;
constexpr BYTE CHR_REC_FIRE = 0x02;  // client records only
constexpr BYTE CHR_REC_ACTION = 0x04;
// The action byte's spawn toggle: it flips at every respawn.
constexpr BYTE CHR_ACTION_SPAWN_TOGGLE = 0x20;

class CC_Character : public CNetUnreliable {
 public:
  // Two copies stamped this far apart (ms) or more are not blended: the
  // character jumps to the newer one.
  static constexpr int c_interp_threshold = 500;
  // Frames of a motion, for blending across a change of motion; the
  // character's motion table answers it (0 when unknown).
  using MotionFramesFn = int (*)(int slot, int motion);

  CC_Character() : CNetUnreliable(1) {}
  CNetData* Clone() override { return new CC_Character; }
  int CopyFrom(CNetUnreliable* other) override;
  // Client to server: the fire records of the two copies sent before and
  // the current record. Clears the pending fire once it has gone out.
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) override;
  // Server to client: flags, state, action byte, long-weapons mask.
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) override;
  int Interp(float t, CNetUnreliable* from, CNetUnreliable* to, CNetDataPort* slot) override;

  // Sets the pending fire (replacing one not yet sent).
  void SetFire(BYTE fire, const void* data, int length);

  BYTE m_byFlags = 0;
  SChrState m_State = {};
  BYTE m_byAction = 0;
  WORD m_wLongWeapons = 0;
  SFireRecord m_Fire;
  CBulletQueue m_Bullets;
  static MotionFramesFn s_pMotionFrames;

 private:
  // Writes a copy's fire record (flags, then the record when flagged).
  static int WriteFirePart(CNetBuf* buf, const CC_Character* copy);
};

class CS_Character : public CNetUnreliable {
 public:
  // Fires of one record that the server has not executed yet.
  static constexpr int MAX_NEW_FIRES = 3;

  CS_Character() : CNetUnreliable(0) {}
  CNetData* Clone() override { return new CS_Character; }
  int CopyFrom(CNetUnreliable* other) override;
  // Client record: three parts of ages 1, 2 and 0. A fire that the
  // connection has not seen in an earlier packet is new and queued for
  // execution; older copies are read and passed over.
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) override;
  // To one client: nothing to a computer player's connection or about a
  // computer player to a local one; to the slot's own client, and while
  // the slot waits to respawn, only the mask.
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) override;
  // s_priority_character + the client's highest character write count -
  // this port's count (+ that highest count again for the client's own
  // slot): ports sent less often come first.
  int GetPriority(CNetClient* client) override;
  // Takes the oldest fire waiting for execution; false when none waits.
  bool TakeFire(SFireRecord* fire);

  BYTE m_byFlags = 0;
  SChrState m_State = {};
  BYTE m_byAction = 0;
  WORD m_wLongWeapons = 0;
  BYTE m_byNextLong = 0;
  CBulletQueue m_Bullets;
  SFireRecord m_aNewFires[MAX_NEW_FIRES];
  int m_nNewFires = 0;
};
