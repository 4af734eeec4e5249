// Ports: numbered pieces of state shared by the two ends of a connection.
// A reliable port is a message stream delivered whole and in order; an
// unreliable port is a state object sent as deltas against copies the peer
// acknowledged, kept in histories for interpolation.
#pragma once

#include <cstddef>
#include <memory>

#include "net/transport/netdefs.h"

class CNetBuf;
class CNetClient;
class CNetDataPort;

class CNetData {
 public:
  explicit CNetData(bool reliable) : m_reliable(reliable ? 1 : 0) {}
  virtual ~CNetData() = default;
  CNetData(const CNetData&) = delete;
  CNetData& operator=(const CNetData&) = delete;

  virtual int Created() { return 0; }
  virtual int Destroyed() { return 0; }
  virtual CNetData* Clone() { return nullptr; }
  virtual int Update(bool /*interpolating*/) { return 0; }
  virtual int GetPriority(CNetClient* /*client*/) { return 0; }

  int m_id = -1;
  int m_time = -1;       // manager time (ms) of the state
  int m_generation = 0;  // flips each time the port is created
  int m_life = -1;       // ms until release; -1 none; -2 after the next snapshot
  BYTE m_created = 0;
  BYTE m_reliable;
  BYTE m_updated = 0;  // a record arrived this frame
};

// One message buffer. Outgoing: m_pos bytes delivered, m_len message
// length, m_piece length of the piece in flight. Incoming: m_pos reading
// cursor, m_len bytes received.
struct SNetMsgBuf {
  static constexpr int SIZE = 800;
  BYTE data[SIZE];
  int m_pos;
  int m_len;
  int m_piece;
};

class CNetReliable : public CNetData {
 public:
  static constexpr int RING = 10;
  // Largest message: the receiver refuses one that would reach 800 bytes.
  static constexpr int MAX_MESSAGE = SNetMsgBuf::SIZE - 1;

  CNetReliable();

  virtual int ReadingCompleted() { return 0; }
  virtual int WritingCompleted() { return 0; }

  // Game side, writing: append to the message being built. When that
  // message cannot take len more bytes it is closed and the bytes open the
  // next ring entry: the bytes of one call always land in one message, so
  // a record the game writes must go in one call. -1, with nothing
  // written, when len exceeds MAX_MESSAGE or the ring is full.
  int Write(const void* src, int len);
  int WriteByte(BYTE v) { return Write(&v, 1); }
  int WriteChar(char v) { return Write(&v, 1); }
  int WriteWord(WORD v) { return Write(&v, 2); }
  int WriteShort(short v) { return Write(&v, 2); }
  int WriteDword(DWORD v) { return Write(&v, 4); }
  int WriteInt(int v) { return Write(&v, 4); }
  int WriteFloat(float v) { return Write(&v, 4); }
  int WriteString(const char* s);
  SNetMsgBuf* GetWriteBuf() { return &m_out[m_write_index]; }
  int Begin();

  // Game side, reading inside ReadingCompleted: -1 past the end of the
  // completed message.
  int Read(void* dst, int len);
  int ReadByte(BYTE* v) { return Read(v, 1); }
  int ReadChar(char* v) { return Read(v, 1); }
  int ReadWord(WORD* v) { return Read(v, 2); }
  int ReadShort(short* v) { return Read(v, 2); }
  int ReadDword(DWORD* v) { return Read(v, 4); }
  int ReadInt(int* v) { return Read(v, 4); }
  int ReadFloat(float* v) { return Read(v, 4); }
  // Copies up to the NUL (or the end of the message), at most capacity - 1
  // characters, always terminated; the cursor moves past the NUL whatever
  // was stored. Returns the number of characters stored.
  int ReadString(char* dst, int capacity);
  template <std::size_t N>
  int ReadString(char (&dst)[N]) {
    return ReadString(dst, static_cast<int>(N));
  }
  // Bytes of the completed message not yet read.
  int GetReadAvailable() const { return m_in.m_len - m_in.m_pos; }

  // Transport side.
  int Created() override;
  int Write(CNetBuf* buf, int available, CNetClient* client);
  int WriteSucceeded();
  int Read(CNetBuf* buf, CNetClient* client);
  int Skip(CNetBuf* buf);
  // Checks one record body and moves past it without taking it: its
  // length + 2, or -1 when Read (or, for a duplicate, Skip) would refuse
  // it. *received is the incoming message's length before the
  // record and becomes what Read would leave (not used for a duplicate).
  int Check(CNetBuf* buf, bool duplicate, int* received);

  SNetMsgBuf m_out[RING];
  int m_send_index = 0;
  int m_write_index = 0;
  int m_ready = 1;
  SNetMsgBuf m_in;

 private:
  // Reads a piece's u16: its length, or -1 when the bytes are not in the
  // datagram or (received >= 0) the message would reach 800 bytes.
  static int ReadPiece(CNetBuf* buf, int received, bool* last);
};

class CNetUnreliable : public CNetData {
 public:
  CNetUnreliable() : CNetData(false), m_interpolate(1) {}
  explicit CNetUnreliable(BYTE interpolate) : CNetData(false), m_interpolate(interpolate) {}

  // Reads a record written by Write against base (null: a full copy);
  // bytes read, or -1 when the record is malformed. A packet is checked
  // whole before any of it is taken, by reading its records into a copy of
  // the port first: Read changes nothing but the object it is called on.
  virtual int Read(CNetBuf* /*buf*/, CNetUnreliable* /*base*/, CNetClient* /*client*/) { return 0; }
  virtual int Interp(float /*t*/, CNetUnreliable* /*from*/, CNetUnreliable* /*to*/, CNetDataPort* /*slot*/) {
    return 0;
  }
  // Appends the state (a delta when base is given); bytes written, 0 for
  // nothing, or a value above room (nothing written) when it does not fit.
  virtual int Write(CNetBuf* /*buf*/, CNetUnreliable* /*base*/, int /*room*/, CNetClient* /*client*/) { return 0; }
  virtual int CopyFrom(CNetUnreliable* /*other*/) { return 0; }

  BYTE m_interpolate;
};

// A ring of copies of one state port.
class CNetDataHistory {
 public:
  static constexpr int NONE = 255;
  static constexpr int MAX_COUNT = 254;
  // Deltas name their base in 6 bits.
  static constexpr int MAX_DELTA_COUNT = 64;

  // count copies, each a Clone() of prototype (deleted afterwards) with
  // the port id; without a prototype the items stay empty.
  CNetDataHistory(int count, CNetUnreliable* prototype, int portId);
  ~CNetDataHistory();
  CNetDataHistory(const CNetDataHistory&) = delete;
  CNetDataHistory& operator=(const CNetDataHistory&) = delete;

  void InitLink() { m_newest = NONE; }
  void SetLink(int i) {
    m_links[i] = m_newest;
    m_newest = static_cast<BYTE>(i);
  }
  void FixLink(int i, int v) { m_links[i] = static_cast<BYTE>(v); }
  int GetLink(int i) { return m_links[i]; }
  // A copy of port, kept for reading records into while a packet is
  // checked; made once (a Clone of port), null when port cannot be cloned.
  CNetUnreliable* GetCheckCopy(CNetUnreliable* port);

  BYTE m_owns = 0;
  BYTE m_count;
  BYTE m_newest = NONE;
  BYTE* m_links;
  CNetUnreliable** m_items;
  int m_delta_count = 0;
  int m_full_count = 0;
  CNetUnreliable* m_check = nullptr;  // owned
};

// One slot of the manager's port table.
class CNetDataPort {
 public:
  CNetDataPort() = default;
  ~CNetDataPort();
  CNetDataPort(const CNetDataPort&) = delete;
  CNetDataPort& operator=(const CNetDataPort&) = delete;

  void InitInterp() {
    m_interp_time = -1;
    m_newest_stamp = -1;
    m_starved = 0;
    m_reserved = 0;
  }
  // Replaces the object or a history, deleting the old one.
  void SetObject(CNetData* object);
  void SetReadingHistory(CNetDataHistory* h);
  void SetWritingHistory(CNetDataHistory* h);

  CNetData* m_object = nullptr;                // owned
  CNetDataHistory* m_read_history = nullptr;   // owned
  CNetDataHistory* m_write_history = nullptr;  // owned
  int m_interp_time = -1;
  int m_newest_stamp = -1;
  BYTE m_starved = 0;
  int m_reserved = 0;
  int m_bytes_read = 0;
  int m_bytes_written = 0;
};

// One port as seen by one connection.
class CNetDataRef {
 public:
  CNetDataRef();
  void SetHash(int frame, int seq);
  void InvalidateHash(int seq);
  int GetHash(int seq);

  CNetDataPort* m_port = nullptr;
  BYTE m_accept = 0;
  BYTE m_send = 0;
  BYTE m_time_byte = 1;
  int m_last_base = -1;

 private:
  // Which frame of the port went out in which of the own sequences. Kept
  // apart from the reference, so that the walk over a connection's
  // references each frame reads a small array.
  struct SHash {
    int frame;
    int seq;
  };
  std::unique_ptr<SHash[]> m_hash;  // NET_SEQ_TABLE entries
};

// Index of a sequence (or frame) in a table of n entries.
inline int NetSlot(int seq, int n) {
  int r = seq % n;
  return r < 0 ? r + n : r;
}
