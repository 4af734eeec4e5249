#include "net/transport/netclient.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/transport/netbuf.h"
#include "net/transport/netmanager.h"

namespace {

bool ReadU24(CNetBuf* buf, int* v) {
  BYTE b[3];
  if (buf->Read(b, 3) < 0) return false;
  *v = b[0] | (b[1] << 8) | (b[2] << 16);
  return true;
}

void WriteU24(CNetBuf* buf, int v) {
  BYTE b[3] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16)};
  buf->Write(b, 3);
}

// Payload bytes a buffer can still take (its writes stop 2 bytes short of
// the block: the channel byte and the datagram's 999-byte limit).
int Capacity(CNetBuf* buf) { return CNetBuf::SIZE - 2 - buf->m_write_pos; }

}  // namespace

CNetClient::CNetClient() {
  std::fill_n(m_ack_times, NET_SEQ_TABLE, -1);
  std::fill_n(m_send_times, NET_SEQ_TABLE, -1);
  std::fill_n(m_recv_seqs, NET_SEQ_TABLE, 0);
  std::fill_n(m_recv_times, NET_SEQ_TABLE, -1);
}

CNetClient::~CNetClient() {
  delete[] m_pending_ports;
  delete[] m_port_refs;
  delete m_own_port;
  delete m_recv_buf;
  delete m_send_buf;
}

void CNetClient::SetOwnPort(CNetData* object) {
  if (!m_own_port) m_own_port = new CNetDataPort;
  m_own_port->SetObject(object);
}

int CNetClient::NewPortID(int id) {
  if (m_manager) m_manager->InitPort(id, -1);
  return 1;
}

int CNetClient::Disconnected() {
  if (m_manager) m_manager->DestroyClient(m_slot);
  return 0;
}

void CNetClient::SetName(const char* name) {
  if (!name) name = "";
  std::strncpy(m_name, name, sizeof(m_name) - 1);
  m_name[sizeof(m_name) - 1] = 0;
}

bool CNetClient::HaveRead(int age) {
  int s = m_peer_seq - age;
  return s >= 0 && m_recv_seqs[NetSlot(s, NET_SEQ_TABLE)] == s;
}

// ------------------------------------------------------------------- write

void CNetClient::SortPriorityList(CNetData** list, int n) {
  int prio[256];
  for (int i = 0; i < n; ++i) prio[i] = list[i]->GetPriority(this);
  for (int i = 1; i < n; ++i) {
    CNetData* d = list[i];
    int p = prio[i];
    int j = i - 1;
    while (j >= 0 && prio[j] < p) {
      list[j + 1] = list[j];
      prio[j + 1] = prio[j];
      --j;
    }
    list[j + 1] = d;
    prio[j + 1] = p;
  }
}

int CNetClient::GetPriorityList(CNetData** list, int* count, int* reliableCount) {
  // One walk over the ports: the reliable ones go to the front of the list,
  // the others to a side list appended after them, each in port order.
  CNetData* unreliable[256];
  int n = 0, u = 0;
  for (int id = 0; id < m_port_count; ++id) {
    CNetDataRef& ref = m_port_refs[id];
    CNetData* d = ref.m_port && ref.m_send ? ref.m_port->m_object : nullptr;
    if (!d || !d->m_created) continue;
    if (d->m_reliable) list[n++] = d;
    else unreliable[u++] = d;
  }
  SortPriorityList(list, n);
  *reliableCount = n;
  SortPriorityList(unreliable, u);
  std::copy(unreliable, unreliable + u, list + n);
  *count = n + u;
  return n + u;
}

int CNetClient::WriteUnreliable(CNetBuf* buf, int id, CNetDataRef* ref, int room) {
  CNetDataPort* slot = ref->m_port;
  CNetDataHistory* h = slot->m_write_history;
  if (!h) return 0;
  CNetUnreliable* state = static_cast<CNetUnreliable*>(slot->m_object);
  int mark = buf->m_write_pos;
  int n = h->m_count;
  int frame = m_manager ? m_manager->m_frame : 0;

  // A copy can be a base only while both ends still hold it: the frame is
  // still in the writing history, and fewer than n packets have gone out
  // since, so the peer's entry for that sequence cannot have been replaced.
  auto baseFrame = [&](int seq) -> int {
    if (seq <= 0 || n > CNetDataHistory::MAX_DELTA_COUNT) return -1;
    int f = ref->GetHash(seq);
    if (f < 0 || frame - f >= n || frame < f || m_own_seq - seq > n) return -1;
    return f;
  };
  CNetUnreliable* base = nullptr;
  int baseSeq = -1;
  int f = baseFrame(m_acked_seq);
  if (f >= 0) {
    baseSeq = m_acked_seq;
  } else if (ref->m_last_base >= 0 && (f = baseFrame(ref->m_last_base)) >= 0) {
    baseSeq = ref->m_last_base;
  }
  if (baseSeq >= 0) base = h->m_items[NetSlot(f, n)];
  if (!base) baseSeq = -1;

  BYTE head = base ? static_cast<BYTE>(1 | (NetSlot(baseSeq, n) << 2)) : 0;
  int timeByte = std::clamp(state->m_time - m_last_recv_time, 0, 255);
  bool withTime = ref->m_time_byte && timeByte != 0;
  if (withTime) head |= 2;
  int extra = withTime ? 2 : 1;
  if (buf->WriteByte(static_cast<BYTE>(id)) < 0 || buf->WriteByte(head) < 0 ||
      (withTime && buf->WriteByte(static_cast<BYTE>(timeByte)) < 0)) {
    buf->m_write_pos = mark;
    return 0;
  }
  int left = std::min(room - 1 - extra, Capacity(buf) - 1);
  int r = left > 0 ? state->Write(buf, base, left, this) : 0;
  if (r == -1) {
    buf->m_write_pos = mark;
    return -1;
  }
  if (r <= 0 || r > left) {
    buf->m_write_pos = mark;
    return 0;
  }
  ref->SetHash(frame, m_own_seq);
  if (baseSeq >= 0) ref->m_last_base = baseSeq;
  return 1 + extra + r;
}

int CNetClient::Write() {
  if (!m_send_buf) return 1;
  CNetBuf* buf = m_send_buf;
  int now = m_manager ? m_manager->m_now : 0;
  CNetData* list[256];
  int count = 0;
  int reliableCount = 0;
  GetPriorityList(list, &count, &reliableCount);

  bool something = m_accepted_toggle != m_toggle_at_send;
  int start = buf->m_write_pos;
  bool withTime = m_acked_seq > 0;
  int header = withTime ? HEADER_WITH_TIME : HEADER;
  if (Capacity(buf) < header + 1) return 1;
  buf->SetWritingPos(header, 1);
  int room = Capacity(buf);
  if (m_byte_budget >= 0 && room > m_byte_budget) room = m_byte_budget;
  room -= 1;  // the end byte

  for (int i = reliableCount; i < count; ++i) m_port_refs[list[i]->m_id].InvalidateHash(m_own_seq);

  bool batch = false;
  bool resend = !m_reliable_idle && m_resend_mode;
  // A batch in flight is only written again, whole and in its own order.
  int order[256];
  int orderCount = 0;
  if (m_reliable_idle) {
    for (int i = 0; i < reliableCount; ++i) order[orderCount++] = list[i]->m_id;
  } else if (resend) {
    for (int i = 0; i < m_pending_count; ++i) order[orderCount++] = m_pending_ports[i];
  }
  for (int i = 0; i < orderCount; ++i) {
    int id = order[i];
    if (id < 0 || id >= m_port_count) continue;
    CNetDataRef& ref = m_port_refs[id];
    CNetData* d = ref.m_port ? ref.m_port->m_object : nullptr;
    if (!d || !d->m_reliable) continue;
    // A resend writes only the ports still open and sent to this peer, as
    // the priority list of a new batch would.
    if (resend && (!d->m_created || !ref.m_send)) continue;
    CNetReliable* port = static_cast<CNetReliable*>(d);
    int mark = buf->m_write_pos;
    int r = 1000;
    if (buf->WriteByte(static_cast<BYTE>(id)) >= 0) {
      room -= 1;
      // Room is kept for the longer header, so that a resend of this batch
      // fits again whatever header it gets.
      r = port->Write(buf, Capacity(buf) - 1 - (HEADER_WITH_TIME - header), this);
    }
    if (r == -1) {
      buf->m_write_pos = start;
      return -1;
    }
    if (r == 1000) {
      buf->m_write_pos = mark;
      if (batch && !resend) {
        // The batch is full: this message waits for the next one.
        room += 1;
        continue;
      }
      // Not even the first message fits: hold the packet back a frame.
      buf->m_write_pos = start;
      if (!resend) m_pending_count = 0;
      return 1;
    }
    if (r == 0) {
      buf->m_write_pos = mark;
      room += 1;
      continue;
    }
    room -= r;
    batch = true;
    if (!resend) m_pending_ports[m_pending_count++] = id;
    ref.m_port->m_bytes_written += r;
    something = true;
  }

  if (resend) {
    // The resend carries the batch flag even when none of its ports is
    // left, so that the peer's acknowledgement still ends the batch.
    batch = true;
    something = true;
  }

  for (int i = reliableCount; i < count; ++i) {
    int id = list[i]->m_id;
    if (id < 0 || id >= m_port_count) continue;
    CNetDataRef& ref = m_port_refs[id];
    int r = WriteUnreliable(buf, id, &ref, room);
    if (r == -1) {
      buf->m_write_pos = start;
      return -1;
    }
    if (r == 0) continue;
    room -= r;
    ref.m_port->m_bytes_written += r;
    something = true;
  }

  if (!something || buf->WriteByte(END_BYTE) < 0) {
    buf->m_write_pos = start;
    return 1;
  }
  if (batch) {
    m_reliable_idle = 0;
    m_batch_send_time = now;
  }
  int end = buf->m_write_pos;
  buf->m_write_pos = start;
  int flags = (batch ? FLAG_RELIABLE : 0) | (m_send_toggle << 1) | (m_accepted_toggle << 2) |
              (withTime ? FLAG_TIME : 0) | ((m_own_seq & 7) << 4);
  buf->WriteByte(static_cast<BYTE>(flags));
  WriteU24(buf, m_own_seq & NET_SEQ_MASK);
  WriteU24(buf, m_peer_seq & NET_SEQ_MASK);
  if (withTime) {
    WriteU24(buf, m_acked_seq & NET_SEQ_MASK);
    buf->WriteWord(static_cast<WORD>(now - m_send_times[NetSlot(m_acked_seq, NET_SEQ_TABLE)]));
  }
  buf->m_write_pos = end;
  buf->SetChannel(0);
  int length = buf->Send();
  if (length == -1) return -1;
  m_toggle_at_send = m_accepted_toggle;
  m_last_send_time = now;
  int i = NetSlot(m_own_seq, NET_SEQ_TABLE);
  m_send_times[i] = now;
  m_ack_times[i] = -1;
  ++m_own_seq;
  ++m_packets_sent;
  m_bytes_sent += length;
  m_resend_mode = 0;
  return 1;
}

int CNetClient::WriteInstant(const void* data, int len) {
  if (!m_send_buf) return -1;
  CNetBuf* buf = m_send_buf;
  int mark = buf->m_write_pos;
  if (buf->WriteByte(FLAG_INSTANT) < 0 || (len > 0 && buf->Write(data, len) < 0)) {
    buf->m_write_pos = mark;
    return -1;
  }
  buf->SetChannel(0);
  if (buf->Send() == -1) return -1;
  m_bytes_sent += len;
  return 1;
}

// -------------------------------------------------------------------- read

int CNetClient::Records(CNetBuf* buf, ERecordPass pass, bool duplicate, bool reliableFlag, int seq, int timeBase) {
  const bool take = pass == ERecordPass::TAKE;
  // Checking: the length each reliable port's incoming message would have
  // after the records seen so far (-1: the port's own).
  int received[256];
  if (!take) std::fill_n(received, 256, -1);
  for (;;) {
    BYTE id;
    if (buf->ReadByte(&id) < 0) return Malformed(NET_ERR_NO_END);
    if (id == END_BYTE) return 1;
    if (id >= m_port_count) return Malformed(NET_ERR_BAD_PORT);
    CNetDataRef& ref = m_port_refs[id];
    CNetDataPort* slot = ref.m_port;
    CNetData* d = slot ? slot->m_object : nullptr;
    if (!ref.m_accept || !d) return Malformed(NET_ERR_PORT_CLOSED);
    int r;
    if (d->m_reliable) {
      // Reliable records travel only in packets flagged as carrying them,
      // or duplicates could not be told apart.
      if (!reliableFlag) return Malformed(NET_ERR_BAD_FLAGS);
      CNetReliable* port = static_cast<CNetReliable*>(d);
      if (!take) {
        if (received[id] < 0) received[id] = port->m_in.m_len;
        if (port->Check(buf, duplicate, &received[id]) < 0) return Malformed(NET_ERR_BAD_LENGTH);
        continue;
      }
      r = duplicate ? port->Skip(buf) : port->Read(buf, this);
      if (r < 0) return Malformed(NET_ERR_REFUSED);
    } else {
      CNetUnreliable* port = static_cast<CNetUnreliable*>(d);
      CNetDataHistory* h = slot->m_read_history;
      if (!h) return Malformed(NET_ERR_PORT_CLOSED);
      int n = h->m_count;
      int at = NetSlot(seq, n);
      CNetUnreliable* copy = h->m_items[at];
      if (!copy) return Malformed(NET_ERR_PORT_CLOSED);
      BYTE head;
      if (buf->ReadByte(&head) < 0) return Malformed(NET_ERR_BAD_LENGTH);
      CNetUnreliable* base = nullptr;
      if (head & 1) {
        int index = head >> 2;
        if (index >= n || !h->m_items[index]) return Malformed(NET_ERR_BAD_BASE);
        base = h->m_items[index];
      }
      BYTE timeByte = 0;
      if ((head & 2) && buf->ReadByte(&timeByte) < 0) return Malformed(NET_ERR_BAD_LENGTH);
      if (!take) {
        // Only the port knows how long its state is: read it into a copy.
        CNetUnreliable* check = h->GetCheckCopy(port);
        if (!check || check->Read(buf, base, this) < 0) return Malformed(NET_ERR_REFUSED);
        continue;
      }
      if (base)
        ++h->m_delta_count;
      else
        ++h->m_full_count;
      if (!d->m_created && NewPortID(id) == -1) return Malformed(NET_ERR_REFUSED);
      r = port->Read(buf, base, this);
      if (r < 0) return Malformed(NET_ERR_REFUSED);
      copy->CopyFrom(port);
      int stamp = std::max(slot->m_newest_stamp, timeBase + timeByte);
      slot->m_newest_stamp = stamp;
      copy->m_time = stamp;
      port->m_time = stamp;
      // Two records of one port in one packet share an entry: never link
      // an entry to itself.
      if (h->m_newest != at) h->SetLink(at);
    }
    d->m_updated = 1;
    slot->m_bytes_read += r;
  }
}

int CNetClient::Read(CNetBuf* buf) {
  ++m_packets_read;
  m_error = NET_ERR_NONE;
  int now = m_manager ? m_manager->m_now : 0;
  BYTE flags;
  if (buf->ReadByte(&flags) < 0) return Malformed(NET_ERR_SHORT_HEADER);
  if (flags & FLAG_INSTANT) return ReadInstant(buf);

  int seq24;
  int ack24;
  if (!ReadU24(buf, &seq24)) return Malformed(NET_ERR_SHORT_HEADER);
  if ((seq24 & 7) != ((flags >> 4) & 7)) return 0;
  if (!ReadU24(buf, &ack24)) return Malformed(NET_ERR_SHORT_HEADER);
  int x24 = 0;
  WORD wait = 0;
  if ((flags & FLAG_TIME) && (!ReadU24(buf, &x24) || buf->ReadWord(&wait) < 0)) return Malformed(NET_ERR_SHORT_HEADER);

  // Sequences are compared modulo 2^24: a packet is newer when it lies less
  // than half the sequence space ahead of the newest one.
  int ahead = (seq24 - m_peer_seq) & NET_SEQ_MASK;
  if (ahead == 0 || ahead >= NET_SEQ_WINDOW) {
    ++m_stale_packets;
    return 0;
  }
  if (ahead > NET_SEQ_MAX_AHEAD) return Malformed(NET_ERR_BAD_SEQ);
  int seq = m_peer_seq + ahead;
  // The acknowledge must name a packet this side has sent (0: none yet),
  // and no older one than the peer's newest packet acknowledged: a peer's
  // acknowledge only grows from one packet to the next. So a packet made up
  // by a third party, which knows neither sequence, is refused before its
  // own sequence is taken.
  int lastSent = m_own_seq - 1;
  int behind = (lastSent - ack24) & NET_SEQ_MASK;
  if (behind >= NET_SEQ_WINDOW || lastSent - behind < m_acked_seq) return Malformed(NET_ERR_BAD_ACK);
  int ack = lastSent - behind;

  int timeBase = now;
  if (flags & FLAG_TIME) {
    // Arrival here of the packet the peer knows we got, plus the time the
    // peer has waited since it sent that packet.
    int x = seq - ((seq - x24) & NET_SEQ_MASK);
    int i = NetSlot(x, NET_SEQ_TABLE);
    if (x > 0 && m_recv_seqs[i] == x && m_recv_times[i] != -1) timeBase = m_recv_times[i] + wait;
  }

  bool reliableFlag = flags & FLAG_RELIABLE;
  bool duplicate = reliableFlag && ((flags >> 1) & 1) == m_accepted_toggle;
  // The whole packet is checked before any of it is taken.
  int recordsAt = buf->m_read_pos;
  if (Records(buf, ERecordPass::CHECK, duplicate, reliableFlag, seq, timeBase) < 0) return -1;
  buf->m_read_pos = recordsAt;

  // From here on the packet is taken.
  if (reliableFlag && !duplicate) m_accepted_toggle ^= 1;
  // A batch seen before means our acknowledgement was lost: owe it again,
  // or a side with nothing of its own to send would never repeat it.
  if (duplicate) m_toggle_at_send = -1;
  if (!m_reliable_idle && ((flags >> 2) & 1) == m_send_toggle) {
    m_send_toggle ^= 1;
    m_reliable_idle = 1;
    m_resend_mode = 0;
    int count = m_pending_count;
    m_pending_count = 0;
    for (int i = 0; i < count; ++i) {
      int id = m_pending_ports[i];
      CNetData* d = id >= 0 && id < m_port_count && m_port_refs[id].m_port ? m_port_refs[id].m_port->m_object : nullptr;
      if (d && d->m_reliable && static_cast<CNetReliable*>(d)->WriteSucceeded() == -1)
        return Malformed(NET_ERR_REFUSED);
    }
  }
  if (seq - m_peer_seq - 1 > 0) m_lost_packets += seq - m_peer_seq - 1;
  m_last_recv_time = now;
  if (reliableFlag) m_last_reliable_recv_time = now;
  m_peer_seq = seq;
  m_recv_times[NetSlot(seq, NET_SEQ_TABLE)] = now;
  m_recv_seqs[NetSlot(seq, NET_SEQ_TABLE)] = seq;
  if (ack > m_acked_seq) {
    m_acked_seq = ack;
    m_ack_times[NetSlot(ack, NET_SEQ_TABLE)] = now;
    CalcNet();
  }
  return Records(buf, ERecordPass::TAKE, duplicate, reliableFlag, seq, timeBase);
}

// --------------------------------------------------------------- per frame

int CNetClient::BeginFrame() {
  if (!m_reliable_idle) {
    int now = m_manager ? m_manager->m_now : 0;
    m_batch_age = now - m_batch_send_time;
    if (!m_resend_mode && m_batch_age >= m_resend_timeout) {
      m_resend_mode = 1;
      ++m_resends;
      if (TimeOut() == -1) return -1;
    }
  }
  return 1;
}

int CNetClient::EndFrame() {
  int now = m_manager ? m_manager->m_now : 0;
  int elapsed = now - m_sample_time;
  if (elapsed >= 1000) {
    m_recv_rate =
        static_cast<int>(static_cast<std::int64_t>(m_bytes_received - m_bytes_received_at_sample) * 1000 / elapsed);
    m_send_rate = static_cast<int>(static_cast<std::int64_t>(m_bytes_sent - m_bytes_sent_at_sample) * 1000 / elapsed);
    m_bytes_received_at_sample = m_bytes_received;
    m_bytes_sent_at_sample = m_bytes_sent;
    m_sample_time = now;
  }
  return 1;
}

void CNetClient::CalcNet() {
  int i = NetSlot(m_acked_seq, NET_SEQ_TABLE);
  if (m_send_times[i] == -1) return;
  int sample = m_ack_times[i] - m_send_times[i];
  if (m_ping < sample)
    m_ping = static_cast<int>(0.8 * m_ping + 0.2 * sample);
  else
    m_ping = sample;
}
