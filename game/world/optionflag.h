// Two small companions of every character: COptionFlag, up to 30 numbered
// 16-bit flags that equipment, items and game rules set and that travel over
// the network as 3-byte records (only changed ones); and CMotionFrame, the
// motion-rate multipliers that effects put on a character.
#pragma once
#include "Engine/container/list.h"
#include "platform/system/types.h"

// Flag ids used across the world.
constexpr BYTE OPTFLAG_ABC_WORKING = 47;
constexpr BYTE OPTFLAG_STEALTH = 55;
constexpr BYTE OPTFLAG_EMP_DISABLE = 56;
constexpr BYTE OPTFLAG_WEB_SLOWED = 60;
constexpr BYTE OPTFLAG_MOTION_RATE = 90;

class COptionFlag {
 public:
  static constexpr int kSlots = 30;
  static constexpr int kRecordSize = 3;  // id, value (little-endian 16 bits)
  // The largest update GetUpdateData writes.
  static constexpr int kMaxUpdateSize = kSlots * kRecordSize;

  COptionFlag() = default;
  COptionFlag(const COptionFlag&) = delete;
  COptionFlag& operator=(const COptionFlag&) = delete;

  // Updates the id's slot or takes a new one: 1, or 0 when the id is new and
  // every slot is used (nothing changes).
  int SetFlag(BYTE id, unsigned long value, int dirty);
  // 1 and the value when the id has a slot, else 0 (value untouched).
  int GetFlag(BYTE id, unsigned long* value) const;
  int Find(BYTE id) const;
  int Add(BYTE id, WORD value, int dirty);
  // Writes the 3-byte record of every dirty slot into out (which holds
  // kMaxUpdateSize bytes) and clears their marks; the byte count. Null out
  // writes nothing and gives 0.
  BYTE GetUpdateData(void* out);
  // Applies 3-byte records as clean flags; a trailing partial record is
  // ignored.
  void Update(const void* data, int length);
  int GetCount() const { return m_nCount; }

 private:
  struct Slot {
    BYTE id;
    WORD value;
    BYTE dirty;
  };
  Slot m_Slots[kSlots] = {};
  int m_nCount = 0;
};

class CMotionFrame {
 public:
  CMotionFrame() = default;
  ~CMotionFrame() { DeleteAll(); }
  CMotionFrame(const CMotionFrame&) = delete;
  CMotionFrame& operator=(const CMotionFrame&) = delete;

  // Adds a multiplier; its handle for Delete.
  unsigned long Add_Tail(float rate);
  // True when the multiplier of that handle was there and is removed.
  bool Delete(unsigned long handle);
  void DeleteAll();
  // 100 x the product of the multipliers (100 when none), clamped to
  // 50..200, truncated.
  int GetMotionRate();

 private:
  CList<float*> m_List;
};
