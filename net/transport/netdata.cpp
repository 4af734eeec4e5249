#include "net/transport/netdata.h"

#include <algorithm>
#include <cstring>

#include "net/transport/netbuf.h"

// ------------------------------------------------------------ reliable port

CNetReliable::CNetReliable() : CNetData(true) { CNetReliable::Created(); }

int CNetReliable::Created() {
  for (SNetMsgBuf& b : m_out) b.m_pos = b.m_len = b.m_piece = 0;
  m_in.m_pos = m_in.m_len = m_in.m_piece = 0;
  m_send_index = m_write_index = 0;
  m_ready = 1;
  return 1;
}

int CNetReliable::Write(const void* src, int len) {
  if (len < 0 || len > MAX_MESSAGE) return -1;
  // While the head waits for its acknowledgement (a lost packet holds it a
  // whole resend time-out) the game keeps writing: bytes the open message
  // cannot take close it and start the next ring entry, so they queue
  // behind it instead of being refused. One call never straddles two
  // messages; only a full ring refuses.
  if (m_out[m_write_index].m_len + len > MAX_MESSAGE && Begin() == -1) return -1;
  SNetMsgBuf& b = m_out[m_write_index];
  if (len) std::memcpy(b.data + b.m_len, src, static_cast<std::size_t>(len));
  b.m_len += len;
  return len;
}

int CNetReliable::WriteString(const char* s) {
  if (!s) return -1;
  return Write(s, static_cast<int>(std::strlen(s)) + 1);
}

int CNetReliable::Begin() {
  if (m_out[m_write_index].m_len == 0) return 1;
  int next = (m_write_index + 1) % RING;
  // A full ring keeps the write index on the open message: moving it onto
  // the head would append later writes to a message already in flight.
  if (m_out[next].m_len != 0) return -1;
  m_write_index = next;
  return 1;
}

int CNetReliable::Read(void* dst, int len) {
  if (len < 0 || m_in.m_pos + len >= SNetMsgBuf::SIZE || m_in.m_pos + len > m_in.m_len) return -1;
  if (len) std::memcpy(dst, m_in.data + m_in.m_pos, static_cast<std::size_t>(len));
  m_in.m_pos += len;
  return len;
}

int CNetReliable::ReadString(char* dst, int capacity) {
  int stored = 0;
  while (m_in.m_pos < m_in.m_len) {
    BYTE c = m_in.data[m_in.m_pos++];
    if (c == 0) break;
    if (stored + 1 < capacity) dst[stored++] = static_cast<char>(c);
  }
  if (capacity > 0) dst[stored] = 0;
  return stored;
}

int CNetReliable::Write(CNetBuf* buf, int available, CNetClient*) {
  SNetMsgBuf& head = m_out[m_send_index];
  if (head.m_len == 0) return 0;
  int piece = head.m_len - head.m_pos;
  if (piece + 2 > available) return 1000;
  // The piece always reaches the end of the message: bit 15 marks the last piece.
  WORD word = static_cast<WORD>(piece | 0x8000);
  int start = buf->m_write_pos;
  if (buf->WriteWord(word) < 0 || buf->Write(head.data + head.m_pos, piece) < 0) {
    buf->m_write_pos = start;
    return 1000;
  }
  head.m_piece = piece;
  if (m_ready == 1 && head.m_pos == 0) {
    // First send of the message: later game writes go into a new one. A
    // full ring means the open message is already another one than the
    // head, so the head still goes out and the ring drains.
    if (Begin() == -1 && m_write_index == m_send_index) return -1;
  }
  m_ready = 0;
  return piece + 2;
}

int CNetReliable::WriteSucceeded() {
  SNetMsgBuf& head = m_out[m_send_index];
  m_ready = 1;
  head.m_pos += head.m_piece;
  head.m_piece = 0;
  if (head.m_len != 0 && head.m_pos >= head.m_len) {
    int r = WritingCompleted();
    head.m_pos = head.m_len = head.m_piece = 0;
    m_send_index = (m_send_index + 1) % RING;
    if (r == -1) return -1;
  }
  return 1;
}

int CNetReliable::ReadPiece(CNetBuf* buf, int received, bool* last) {
  WORD word;
  if (buf->ReadWord(&word) < 0) return -1;
  int length = word & 0x7fff;
  if (length > buf->GetAvailable(true)) return -1;
  if (received >= 0 && received + length >= SNetMsgBuf::SIZE) return -1;
  *last = (word & 0x8000) != 0;
  return length;
}

int CNetReliable::Check(CNetBuf* buf, bool duplicate, int* received) {
  bool last;
  int length = ReadPiece(buf, duplicate ? -1 : *received, &last);
  if (length < 0) return -1;
  buf->SetReadingPos(length, 1);
  if (!duplicate) *received = last ? 0 : *received + length;
  return length + 2;
}

int CNetReliable::Read(CNetBuf* buf, CNetClient*) {
  bool last;
  int length = ReadPiece(buf, m_in.m_len, &last);
  if (length < 0 || buf->Read(m_in.data + m_in.m_len, length) < 0) return -1;
  m_in.m_len += length;
  if (!last) return length;
  m_in.m_pos = 0;
  int r = ReadingCompleted();
  m_in.m_pos = m_in.m_len = 0;
  return r;
}

int CNetReliable::Skip(CNetBuf* buf) {
  int received = 0;
  return Check(buf, true, &received);
}

// ------------------------------------------------------------------ history

CNetDataHistory::CNetDataHistory(int count, CNetUnreliable* prototype, int portId) {
  count = std::clamp(count, 1, MAX_COUNT);
  m_count = static_cast<BYTE>(count);
  m_links = new BYTE[count];
  m_items = new CNetUnreliable*[count];
  std::fill_n(m_links, count, static_cast<BYTE>(NONE));
  std::fill_n(m_items, count, nullptr);
  if (prototype) {
    for (int i = 0; i < count; ++i) {
      m_items[i] = static_cast<CNetUnreliable*>(prototype->Clone());
      if (m_items[i]) m_items[i]->m_id = portId;
    }
    m_owns = 1;
    delete prototype;
  }
}

CNetUnreliable* CNetDataHistory::GetCheckCopy(CNetUnreliable* port) {
  if (!m_check) m_check = static_cast<CNetUnreliable*>(port->Clone());
  if (m_check) {
    m_check->m_id = port->m_id;
    m_check->CopyFrom(port);
  }
  return m_check;
}

CNetDataHistory::~CNetDataHistory() {
  delete m_check;
  if (m_owns)
    for (int i = 0; i < m_count; ++i) delete m_items[i];
  delete[] m_items;
  delete[] m_links;
}

// --------------------------------------------------------------- port slot

CNetDataPort::~CNetDataPort() {
  delete m_object;
  delete m_read_history;
  delete m_write_history;
}

void CNetDataPort::SetObject(CNetData* object) {
  if (object == m_object) return;
  delete m_object;
  m_object = object;
}

void CNetDataPort::SetReadingHistory(CNetDataHistory* h) {
  if (h == m_read_history) return;
  delete m_read_history;
  m_read_history = h;
}

void CNetDataPort::SetWritingHistory(CNetDataHistory* h) {
  if (h == m_write_history) return;
  delete m_write_history;
  m_write_history = h;
}

// ---------------------------------------------------------------- reference

CNetDataRef::CNetDataRef() : m_hash(new SHash[NET_SEQ_TABLE]) {
  std::fill_n(m_hash.get(), NET_SEQ_TABLE, SHash{-1, -1});
}

void CNetDataRef::SetHash(int frame, int seq) { m_hash[NetSlot(seq, NET_SEQ_TABLE)] = {frame, seq}; }

void CNetDataRef::InvalidateHash(int seq) { m_hash[NetSlot(seq, NET_SEQ_TABLE)] = {-1, -1}; }

int CNetDataRef::GetHash(int seq) {
  const SHash& h = m_hash[NetSlot(seq, NET_SEQ_TABLE)];
  return h.seq == seq ? h.frame : -1;
}
