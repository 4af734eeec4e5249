// One connection to one peer: packs the shared ports into one sequenced
// datagram per frame, unpacks the peer's datagrams, gives reliable ports a
// stop-and-wait delivery and measures ping, loss and data rates.
#pragma once

#include "net/transport/netdata.h"

class CNetBuf;
class CNetManager;

class CNetClient {
 public:
  static constexpr int HEADER = 7;
  static constexpr int HEADER_WITH_TIME = 12;
  static constexpr int END_BYTE = 255;

  // Packet flag bits.
  static constexpr int FLAG_RELIABLE = 0x01;
  static constexpr int FLAG_SEND_TOGGLE = 0x02;
  static constexpr int FLAG_ACK_TOGGLE = 0x04;
  static constexpr int FLAG_TIME = 0x08;
  static constexpr int FLAG_INSTANT = 0x80;

  CNetClient();
  virtual ~CNetClient();
  CNetClient(const CNetClient&) = delete;
  CNetClient& operator=(const CNetClient&) = delete;

  virtual int Init() { return 1; }
  virtual int Release() { return 1; }
  virtual int NewPortID(int id);
  virtual int Disconnected();
  virtual int TimeOut() { return 0; }
  // 1 read, 0 ignored, -1 malformed (m_error says why).
  virtual int Read(CNetBuf* buffer);
  virtual int Write();
  virtual int ReadInstant(CNetBuf* /*buffer*/) { return 0; }
  virtual int WriteInstant(const void* data, int len);
  virtual int BeginFrame();
  virtual int Update(bool /*interpolating*/) { return 1; }
  virtual int EndFrame();

  int GetPriorityList(CNetData** list, int* count, int* reliableCount);
  void SortPriorityList(CNetData** list, int n);
  void CalcNet();
  void SetName(const char* name);
  bool HaveRead(int age);

  // Gives the client the connection port it owns (port 0 of this client
  // only); call before the client is added to its manager.
  void SetOwnPort(CNetData* object);

  int m_slot = -1;
  int m_peer_kind = -1;
  char m_name[100] = {};
  int m_port_count = 0;
  CNetDataRef* m_port_refs = nullptr;  // owned, m_port_count entries
  int m_pending_count = 0;
  int* m_pending_ports = nullptr;  // owned, m_port_count entries
  CNetBuf* m_recv_buf = nullptr;   // owned when set
  CNetBuf* m_send_buf = nullptr;   // owned when set
  CNetManager* m_manager = nullptr;
  CNetDataPort* m_own_port = nullptr;  // owned

  // Sequences are full counts; the wire carries their low 24 bits.
  int m_peer_seq = 0;
  int m_accepted_toggle = 1;
  int m_toggle_at_send = 1;
  int m_acked_seq = 0;
  int m_own_seq = 1;
  int m_send_toggle = 0;
  BYTE m_reliable_idle = 1;
  BYTE m_resend_mode = 0;
  int m_last_recv_time = -1;
  int m_last_send_time = -1;
  int m_last_reliable_recv_time = -1;
  int m_batch_send_time = -1;
  int m_batch_age = 0;
  int m_resend_timeout = 1000;
  int m_ping = 0;
  int m_ack_times[NET_SEQ_TABLE];
  int m_send_times[NET_SEQ_TABLE];
  int m_recv_seqs[NET_SEQ_TABLE];
  int m_recv_times[NET_SEQ_TABLE];
  int m_packets_read = 0;
  int m_packets_sent = 0;
  int m_duplicate_packets = 0;
  int m_stale_packets = 0;
  int m_lost_packets = 0;
  int m_resends = 0;
  int m_bytes_received = 0;
  int m_bytes_sent = 0;
  int m_byte_budget = -1;
  int m_recv_rate = 0;
  int m_send_rate = 0;
  int m_bytes_received_at_sample = 0;
  int m_bytes_sent_at_sample = 0;
  int m_sample_time = 0;
  // Why the last Read returned -1 (ENetError).
  int m_error = NET_ERR_NONE;

 private:
  int Malformed(int error) {
    m_error = error;
    return -1;
  }
  // The two passes over a packet's records share this one reading of the
  // record layout: CHECK reads every record without taking any (state
  // records into a copy of their port), TAKE hands them to their ports.
  // 1 at the end byte, -1 when malformed (m_error says why).
  enum class ERecordPass { CHECK, TAKE };
  int Records(CNetBuf* buf, ERecordPass pass, bool duplicate, bool reliableFlag, int seq, int timeBase);
  int WriteUnreliable(CNetBuf* buf, int id, CNetDataRef* ref, int room);
};
