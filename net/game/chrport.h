// The character ports: each slot's robot between its client and the
// server, an unreliable state port. The client sends its own character's
// state and any weapon it fired (the fire in three consecutive packets);
// the server sends every character's state to the other clients, which
// interpolate it. CC_Character is the client's port object, CS_Character
// the server's. Each frame a port's Update binds its slot's engine
// character and moves the state between the character and the record.
#pragma once

#include "net/game/bulletqueue.h"
#include "net/game/firerecord.h"
#include "net/game/netrecords.h"
#include "net/transport/netdata.h"

struct CHARACTER;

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
  // A new life of the port: no character yet, nothing received.
  int Created() override;
  // Deletes the character and any loader that has not run.
  int Destroyed() override;
  // Binds the slot's character once its loader has run; then, for a
  // character of this process, gathers its state into the record (other
  // pass) or, for another process's character, drives it from the record
  // (interpolating pass); fires one queued bullet.
  int Update(bool interpolating) override;
  // Binds the loaded character: slot, team, name, spawn gauges, hidden; a
  // computer player of this process gets its AI script.
  void Init(CHARACTER* character);
  int CopyFrom(CNetUnreliable* other) override;
  // Client to server: the fire records of the two copies sent before and
  // the current record. Clears the pending fire once it has gone out.
  int Write(CNetBuf* buf, CNetUnreliable* base, int room, CNetClient* client) override;
  // Server to client: flags, state, action byte, long-weapons mask.
  int Read(CNetBuf* buf, CNetUnreliable* base, CNetClient* client) override;
  int Interp(float t, CNetUnreliable* from, CNetUnreliable* to, CNetDataPort* slot) override;

  // Sets the pending fire (replacing one not yet sent).
  void SetFire(BYTE fire, const void* data, int length);
  // The pending fire of each kind's data (see NET_FirePoint and the other
  // requests in netquarn.h).
  void FireGun(BYTE fire, const float* point);
  void FireMissile(BYTE fire, int count, const BYTE* targets);
  void FireBlade(BYTE fire, BYTE value);
  void FireMine(BYTE fire);
  void FireRepairStation(BYTE fire, const float* start, const float* direction);
  void FireTimeBomb(BYTE fire, BYTE presses);
  void FireEMP(BYTE fire, BYTE used, const float* direction);
  // With type 2 (a teleport) the spawn toggle flips: the copies on other
  // machines jump instead of gliding.
  void FireTeleport(BYTE fire, BYTE type, const float* position);
  void FireWeb(BYTE fire, const float* velocity);
  void FireCharge(BYTE fire, BYTE value, const float* position);

  BYTE m_byFlags = 0;
  SChrState m_State = {};
  BYTE m_byAction = 0;
  WORD m_wLongWeapons = 0;
  SFireRecord m_Fire;
  CBulletQueue m_Bullets;
  CHARACTER* m_pCharacter = nullptr;  // owned (deleted by Destroyed)
  BYTE m_byDead = 0;                  // the last spawn found no character
  int m_nSpawnCountdown = 0;          // ms before a respawned copy moves
  bool m_bHaveState = false;          // a state arrived since the port was made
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
  // Binds the character of the slot's message port; then executes the
  // fires that arrived (other pass), fires one queued bullet
  // (interpolating pass) and rebuilds the long-weapons mask.
  int Update(bool interpolating) override;

  BYTE m_byFlags = 0;
  SChrState m_State = {};
  BYTE m_byAction = 0;
  WORD m_wLongWeapons = 0;
  BYTE m_byNextLong = 0;
  CBulletQueue m_Bullets;
  SFireRecord m_aNewFires[MAX_NEW_FIRES];
  int m_nNewFires = 0;
  CHARACTER* m_pCharacter = nullptr;  // the world's; not owned
};

// The character port of a slot in the running client or server; null when
// none runs or the slot is out of range. slot -1: the local player's.
CC_Character* Client_GetClientChr(int slot);
// Attaches a computer player's AI script to its character, by the mode's
// name and the robot's type (the console's "ai <name> <mode>\<type>"), its
// AI flag off until it spawns.
void NET_AttachComputerPlayerScript(CHARACTER* character, int mode);
CS_Character* Server_GetClientChr(int slot);
