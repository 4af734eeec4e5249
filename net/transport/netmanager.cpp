/*
 * Moves datagrams between one driver and the clients, and runs the port objects through each
 * frame. Incoming data is matched to a client by sender address, or by slot when the client has
 * its own receive buffer, and that client parses it. BeginFrame measures the frame time that
 * Update uses for interpolation and EndFrame for lifetimes. Write stores the unreliable objects
 * under the current frame number before the clients send, then advances that number. A refused
 * datagram is only counted and logged, while a -1 from a driver, client or object ends the current
 * pass early.
 */
#include "net/transport/netmanager.h"

#include <algorithm>

#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "net/transport/nettime.h"
#include "platform/system/clock.h"
#include "platform/system/crand.h"
#include "tavrix/tavrix.h"

CNetManager::CNetManager() { plat::SRand(plat::TimeGetTime()); }

CNetManager::~CNetManager() { CNetManager::Release(); }

int CNetManager::Init(CNetDriver* driver, int portCount) {
  if (!driver || portCount < 1 || portCount > MAX_PORTS) return -1;
  Release();
  m_buffer = new CNetBuf(driver, nullptr);
  m_port_count = portCount;
  m_ports = new CNetDataPort[portCount];
  m_peer_error = SNetPeerError{};
  m_peer_errors = 0;
  return 1;
}

// Every client in use is released before any is deleted, so a client's Release still finds the
// other clients, the ports and the buffer allocated. The second loop also deletes clients that
// RemoveClient took out of use but left in their entry.
int CNetManager::Release() {
  for (SClientEntry& e : m_clients)
    if (e.used && e.client) {
      e.used = 0;
      e.client->Release();
    }
  for (SClientEntry& e : m_clients) {
    delete e.client;
    e.client = nullptr;
    e.used = 0;
  }
  delete[] m_ports;
  m_ports = nullptr;
  m_port_count = 0;
  delete m_buffer;
  m_buffer = nullptr;
  return 1;
}

// ----------------------------------------------------------------- clients

int CNetManager::AddClient(CNetClient* c, int slot) {
  // Noted beforehand because a failed subAddClient leaves the slot unused again. With slot 3 taken
  // and slot 0 free, a request for 3 ends up in 0; a failure in a slot that was free is final.
  bool free = slot >= 0 && slot < NET_MAX_CLIENTS && !m_clients[slot].used;
  int r = subAddClient(c, slot);
  // A client whose own Init failed is not tried in another slot.
  if (r != -1 || free) return r;
  for (int s = 0; s < NET_MAX_CLIENTS; ++s) {
    if (m_clients[s].used) continue;
    return subAddClient(c, s);
  }
  return -1;
}

int CNetManager::subAddClient(CNetClient* c, int slot) {
  if (!c || slot < 0 || slot >= NET_MAX_CLIENTS || m_clients[slot].used || !m_ports) return -1;
  SClientEntry& e = m_clients[slot];
  // An unused entry may still hold a client that was removed earlier. It is deleted now that the
  // slot is needed, unless that same object is being added again.
  if (e.client && e.client != c) delete e.client;
  e.client = c;
  e.used = 1;
  c->m_slot = slot;
  c->m_port_count = m_port_count;
  delete[] c->m_port_refs;
  c->m_port_refs = new CNetDataRef[m_port_count];
  for (int i = 0; i < m_port_count; ++i) c->m_port_refs[i].m_port = &m_ports[i];
  delete[] c->m_pending_ports;
  c->m_pending_ports = new int[m_port_count];
  c->m_pending_count = 0;
  c->m_manager = this;
  // A client with a port of its own uses it as id 0 in place of the shared port 0. Life -1 keeps
  // its object from expiring, since EndFrame counts down only values of 0 and up.
  if (c->m_own_port) {
    c->m_port_refs[0].m_port = c->m_own_port;
    if (CNetData* own = c->m_own_port->m_object) {
      own->m_id = 0;
      InitPort(own, -1);
    }
  }
  if (c->Init() == -1) {
    // Refused: the caller keeps the client, the slot stays free.
    e.client = nullptr;
    e.used = 0;
    return -1;
  }
  return slot;
}

// The slot stops being found before the client is released. The object itself stays allocated
// until another client takes the slot or the manager is released, so a pointer to it outlives this
// call.
int CNetManager::RemoveClient(int slot) {
  if (slot < 0 || slot >= NET_MAX_CLIENTS || !m_clients[slot].used) return -1;
  m_clients[slot].used = 0;
  m_clients[slot].client->Release();
  return slot;
}

int CNetManager::GetNumClients() {
  int n = 0;
  for (SClientEntry& e : m_clients) n += e.used ? 1 : 0;
  return n;
}

CNetClient* CNetManager::GetClient(int slot) {
  if (slot < 0 || slot >= NET_MAX_CLIENTS || !m_clients[slot].used) return nullptr;
  return m_clients[slot].client;
}

int CNetManager::FindClient(sockaddr_in* addr) {
  // A peer is one socket: two players behind one host address must never
  // be taken for each other, so the port is compared too.
  for (int s = 0; s < NET_MAX_CLIENTS; ++s) {
    SClientEntry& e = m_clients[s];
    // Clients with their own receive buffer are skipped because Read polls them with their slot
    // already known; without a send buffer there is no peer address to compare.
    if (!e.used || !e.client || e.client->m_recv_buf || !e.client->m_send_buf) continue;
    if (CompareAddrAndPort(e.client->m_send_buf->GetAddr(), addr)) return s;
  }
  return -1;
}

int CNetManager::DispatchEvent(int event, int slot) {
  if (slot == -1) return 2;
  if (event != NET_EVENT_DISCONNECTED) return -1;
  CNetClient* c = GetClient(slot);
  if (!c) return 2;
  return c->Disconnected() == -1 ? -1 : 2;
}

// ------------------------------------------------------------------- ports

CNetDataPort* CNetManager::GetPort(int id) {
  if (!m_ports || id < 0 || id >= m_port_count) return nullptr;
  return &m_ports[id];
}

int CNetManager::SetPort(int id, CNetData* object) {
  CNetDataPort* p = GetPort(id);
  if (!p) return -1;
  p->SetObject(object);
  if (object) object->m_id = id;
  return 1;
}

int CNetManager::InitPort(int id, int life) {
  CNetDataPort* p = GetPort(id);
  if (!p || !p->m_object) return -1;
  return InitPort(p->m_object, life);
}

// Starts a new life of the object: the generation bit flips, and the interpolation time of its
// port goes back to -1 so that Interp restarts at the newest sample. A life of 0 or more is
// milliseconds, -1 has no limit, and -2 lasts until Write has handled the object once.
int CNetManager::InitPort(CNetData* object, int life) {
  if (!object) return -1;
  object->m_life = life;
  object->m_generation ^= 1;
  object->m_time = -1;
  object->m_created = 1;
  if (CNetDataPort* p = GetPort(object->m_id)) p->m_interp_time = -1;
  return object->Created();
}

int CNetManager::ReleasePort(int id) {
  CNetDataPort* p = GetPort(id);
  if (!p || !p->m_object) return -1;
  return ReleasePort(p->m_object);
}

int CNetManager::ReleasePort(CNetData* object) {
  if (!object || !object->m_created) return -1;
  object->m_created = 0;
  return object->Destroyed();
}

CNetUnreliable* CNetManager::GetWritingHistory(int id, int back) {
  CNetDataPort* p = GetPort(id);
  if (!p || !p->m_write_history) return nullptr;
  // Write advances m_frame at its end, so between two Writes the latest stored copy is at back 1.
  int f = m_frame - back;
  if (f < 0) return nullptr;
  return p->m_write_history->m_items[NetSlot(f, p->m_write_history->m_count)];
}

CNetUnreliable* CNetManager::GetReadingHistory(int id, int back) {
  CNetDataPort* p = GetPort(id);
  if (!p || !p->m_read_history) return nullptr;
  CNetDataHistory* h = p->m_read_history;
  int i = h->m_newest;
  // Follows the links from the newest entry towards older ones; back 0 is the newest, and a chain
  // that ends too soon gives null.
  for (int k = 0; k < back && i != CNetDataHistory::NONE; ++k) i = h->m_links[i];
  if (i == CNetDataHistory::NONE || i >= h->m_count) return nullptr;
  return h->m_items[i];
}

// ---------------------------------------------------------------- receive

void CNetManager::CountDropped(int slot, sockaddr_in* addr, int error) {
  m_peer_error.slot = slot;
  m_peer_error.addr = *addr;
  m_peer_error.error = error;
  ++m_peer_errors;
  const char* who = ToString(addr);
  LogAddNewLine("net: datagram from %s (slot %d) dropped: %s", who ? who : "?", slot, NetErrorText(error));
}

// Handles at most one datagram or event. 0 means nothing more to read, -1 is a failure that stops
// Read, and a positive result tells the caller to go on.
int CNetManager::subRead(CNetBuf* buf, int slot) {
  int r = buf->Recv();
  if (r == -1) {
    if (buf->GetDriver()->m_error != NET_ERR_OVERSIZE) return -1;
    // A datagram too large for the buffer is counted against its sender.
    // A socket has consumed it, and reading goes on with the next one; a
    // loopback endpoint holds no other datagram than this one, and keeps it
    // until the next one replaces it.
    CountDropped(slot >= 0 ? slot : FindClient(buf->GetAddr()), buf->GetAddr(), NET_ERR_OVERSIZE);
    return buf->GetAddr()->sin_family == NET_FAMILY_LOCAL ? 0 : 1;
  }
  if (r == 0) return 0;
  // Simulated loss in percent: at 30, remainders 0 to 29 are discarded. Events are subject to it
  // as well, because they are tested afterwards.
  if (m_test_drop > 0 && plat::Rand() % 100 < m_test_drop) return 1;
  if (r >= NET_EVENT_BASE) return DispatchEvent(r, FindClient(buf->GetAddr())) == -1 ? -1 : 1;
  if (r < 0) return -1;
  if (buf->GetChannel() > 0) return ReadOutOfBand(buf) == -1 ? -1 : 1;
  if (slot < 0) slot = FindClient(buf->GetAddr());
  // An unknown sender is offered to CreateClient; if that gives -1, GetClient returns null and the
  // datagram is ignored without being counted.
  if (slot < 0) slot = CreateClient(buf);
  CNetClient* c = GetClient(slot);
  if (!c) return 1;
  c->m_bytes_received += r;
  if (c->Read(buf) == -1) CountDropped(slot, buf->GetAddr(), c->m_error);
  return r;
}

int CNetManager::Read() {
  if (!m_buffer) return -1;
  int r;
  while ((r = subRead(m_buffer, -1)) != 0)
    if (r == -1) return -1;
  for (int s = 0; s < NET_MAX_CLIENTS; ++s) {
    for (;;) {
      // Looked up again on each pass, since handling a datagram may have removed the client.
      CNetClient* c = GetClient(s);
      if (!c || !c->m_recv_buf) break;
      r = subRead(c->m_recv_buf, s);
      if (r == -1) return -1;
      if (r == 0) break;
    }
  }
  return 1;
}

// -------------------------------------------------------------- per frame

int CNetManager::BeginFrame() {
  int t = CNetTime::GetTime();
  // The first frame has no predecessor and gets a frame time of 0. GetTime returns the stored
  // clock value, so the clock must be updated elsewhere for time to pass.
  int previous = m_now == -1 ? t : m_now;
  m_frame_time = t - previous;
  m_now = t;
  for (int s = 0; s < NET_MAX_CLIENTS; ++s)
    if (CNetClient* c = GetClient(s))
      if (c->BeginFrame() == -1) return -1;
  return 1;
}

int CNetManager::Update(bool interpolating) {
  if (interpolating) {
    for (int id = 0; id < m_port_count; ++id) {
      CNetData* d = m_ports[id].m_object;
      if (d && d->m_created && !d->m_reliable && static_cast<CNetUnreliable*>(d)->m_interpolate)
        if (Interp(id, m_frame_time) == -1) return -1;
    }
  }
  for (int id = 0; id < m_port_count; ++id) {
    CNetData* d = m_ports[id].m_object;
    if (d && d->m_created && d->Update(interpolating) == -1) return -1;
  }
  for (int s = 0; s < NET_MAX_CLIENTS; ++s)
    if (CNetClient* c = GetClient(s))
      if (c->Update(interpolating) == -1) return -1;
  return 1;
}

// Moves the port's playback time forward and blends the two received samples around it. With
// stamps 100, 150 and 200, a playback time of 140 and a 20 ms frame, the target is 160, between
// 150 and 200, so f is 0.2.
int CNetManager::Interp(int id, int frameTime) {
  CNetDataPort* p = GetPort(id);
  if (!p || !p->m_object || p->m_object->m_reliable) return 0;
  CNetDataHistory* h = p->m_read_history;
  if (!h || h->m_newest == CNetDataHistory::NONE || h->m_newest >= h->m_count) return 0;
  auto item = [h](int i) { return h->m_items[i]; };
  auto valid = [h](int i) { return i != CNetDataHistory::NONE && i < h->m_count && h->m_items[i]; };
  int newest = h->m_newest;
  if (!item(newest)) return 0;
  int newestStamp = item(newest)->m_time;
  int t = p->m_interp_time == -1 ? newestStamp : p->m_interp_time;
  int target = t + frameTime;
  // Playback never runs past the newest sample: it holds its time and marks the port starved until
  // newer data arrives.
  if (target > newestStamp) {
    target = t;
    p->m_starved = 1;
  } else {
    p->m_starved = 0;
  }
  int to = newest;
  int from = newest;
  if (item(newest)->m_time > target) {
    int cur = newest;
    bool reached = false;
    for (int step = 0; step < 2; ++step) {
      int prev = h->m_links[cur];
      if (!valid(prev)) {
        to = from = cur;  // end of the chain
        reached = true;
        break;
      }
      if (item(prev)->m_time > item(cur)->m_time) {
        // The older entry was overwritten by a later copy: the link is stale.
        h->FixLink(cur, CNetDataHistory::NONE);
        to = from = cur;
        reached = true;
        break;
      }
      to = cur;
      from = prev;
      if (item(prev)->m_time <= target) {
        reached = true;
        break;
      }
      cur = prev;
    }
    // The search goes back two links at most. If playback lags further, it jumps forward to the
    // older sample of the last pair, where f is 0.
    if (!reached) target = item(from)->m_time;
  }
  p->m_interp_time = target;
  int fromStamp = item(from)->m_time;
  int toStamp = item(to)->m_time;
  float f = 1.0f;
  if (fromStamp < toStamp)
    f = std::clamp(static_cast<float>(target - fromStamp) / static_cast<float>(toStamp - fromStamp), 0.0f, 1.0f);
  return static_cast<CNetUnreliable*>(p->m_object)->Interp(f, item(from), item(to), p);
}

int CNetManager::Write() {
  for (int id = 0; id < m_port_count; ++id) {
    CNetDataPort& p = m_ports[id];
    CNetData* d = p.m_object;
    if (!d || !d->m_created || d->m_reliable || !p.m_write_history) continue;
    CNetDataHistory* h = p.m_write_history;
    if (CNetUnreliable* copy = h->m_items[NetSlot(m_frame, h->m_count)])
      copy->CopyFrom(static_cast<CNetUnreliable*>(d));
    // An object of life -2 has now had its one Write; at 0, EndFrame of the same frame releases
    // it.
    if (d->m_life == -2) d->m_life = 0;
  }
  for (int s = 0; s < NET_MAX_CLIENTS; ++s)
    if (CNetClient* c = GetClient(s))
      if (c->Write() == -1) return -1;
  ++m_frame;
  return 1;
}

int CNetManager::EndFrame() {
  for (int id = 0; id < m_port_count; ++id) {
    CNetData* d = m_ports[id].m_object;
    if (!d || !d->m_created) continue;
    if (d->m_life >= 0) {
      d->m_life -= m_frame_time;
      // With life 100 and 40 ms frames the value goes 60, 20, -20, and the third EndFrame releases
      // the object.
      if (d->m_life < 1) ReleasePort(d);
    }
    d->m_updated = 0;
  }
  for (int s = 0; s < NET_MAX_CLIENTS; ++s)
    if (CNetClient* c = GetClient(s))
      if (c->EndFrame() == -1) return -1;
  return 1;
}
