/*
 * Runs the browser's table of games: a poll drains the socket, passes each datagram to the
 * listeners of its channel, and their AddItem() calls fill or renew slots, after which the entries
 * age. The NET_ functions share one global manager and the time of its last poll, so
 * NET_InitGLManager() has to succeed before polls do anything. The table never grows; a game that
 * finds no free slot is left out.
 */
#include "net/game/lan/gamelist.h"

#include <cstring>

#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"
#include "platform/system/clock.h"

namespace {
CGameListManager* g_pGLManager = nullptr;
DWORD g_dwLastUpdate = 0;

void Box(const char* text) { GUI_MessageBox(const_cast<char*>(text), nullptr, 1, nullptr); }
}  // namespace

CGLL_LAN::CGLL_LAN(CGameListManager* manager) : CGameListListener(manager, GL_CHANNEL_LAN) {
  m_Item.SetListenerType("LAN");
}

int CGLL_LAN::Read(CNetBuf* buf) {
  // Anyone on the LAN can send to the game port: a record that breaks off
  // is not listed, and it is no failure of the browser.
  if (m_Item.Read(buf) != 1) return 1;
  m_pManager->AddItem(m_Item);
  return 1;
}

// A negative count becomes an empty table; cast directly it would turn into a huge size.
CGameListManager::CGameListManager(int slots) : m_Slots(static_cast<std::size_t>(slots > 0 ? slots : 0)) {}

CGameListManager::~CGameListManager() {
  // The buffer was built on the driver, so it goes first. The driver is shut down but not deleted,
  // even one handed in through Init(driver).
  delete m_pBuffer;
  if (m_pDriver) m_pDriver->Shutdown();
  for (CGameListListener* l : m_Listeners) delete l;
}

int CGameListManager::Init() {
  m_pDriver = GetSystemNetDriver(2, NetVarInt("s_port", 16969));
  if (!m_pDriver || m_pDriver->Init() != 0) return -1;
  m_pBuffer = new CNetBuf(m_pDriver, nullptr);
  return 1;
}

int CGameListManager::Init(CNetDriver* driver) {
  if (!driver) return -1;
  m_pDriver = driver;
  m_pBuffer = new CNetBuf(m_pDriver, nullptr);
  return 1;
}

int CGameListManager::AddListener(CGameListListener* listener) {
  m_Listeners.push_back(listener);
  return 1;
}

int CGameListManager::AddItem(const CGameListItem& item) {
  SGameListSlot* freeSlot = nullptr;
  SGameListSlot* same = nullptr;
  // The search runs on past a free slot, since expired entries leave holes: with slot 1 free and
  // the same game in slot 2, slot 2 is renewed and no duplicate appears in slot 1.
  for (SGameListSlot& s : m_Slots) {
    if (!s.used) {
      if (!freeSlot) freeSlot = &s;
    } else if (s.item == item) {
      same = &s;
      break;
    }
  }
  SGameListSlot* slot = same ? same : freeSlot;
  if (!slot) return 0;
  slot->used = 1;
  slot->life = ENTRY_LIFE;
  slot->item = item;
  // Called once the slot is filled; the pointer leads into the table, so its contents change when
  // the slot is reused.
  if (!same && m_pfnOnNew) m_pfnOnNew(&slot->item);
  return 1;
}

int CGameListManager::Refresh() {
  for (CGameListListener* l : m_Listeners)
    if (l->Refresh() == -1) return -1;
  // Only the marks are cleared, which is enough for the next announcement of each game to count as
  // new.
  for (SGameListSlot& s : m_Slots) s.used = 0;
  return 1;
}

int CGameListManager::Update(int elapsedMs) {
  if (!m_pBuffer) return -1;
  for (;;) {
    int r = m_pBuffer->Recv();
    if (r == -1) {
      // A datagram too large for any record is someone else's traffic.
      if (m_pDriver->m_error == NET_ERR_OVERSIZE) continue;
      return -1;
    }
    // Nothing waiting, or a code from NET_EVENT_BASE up, ends the receiving for this poll; the
    // ageing below still runs.
    if (r == 0 || r >= NET_EVENT_BASE) break;
    for (CGameListListener* l : m_Listeners)
      if (l->m_nType == m_pBuffer->GetChannel() && l->Read(m_pBuffer) == -1) return -1;
  }
  for (CGameListListener* l : m_Listeners)
    if (l->Update(elapsedMs) == -1) return 0;
  for (SGameListSlot& s : m_Slots) {
    if (!s.used) continue;
    // Entries renewed in this same poll age too: after 16 ms a full life of 300000 is 299984. A
    // life of exactly 0 is still listed.
    s.life -= elapsedMs;
    if (s.life < 0) s.used = 0;
  }
  return 1;
}

int CGameListManager::GetNumEntries() const {
  int n = 0;
  for (const SGameListSlot& s : m_Slots) n += s.used;
  return n;
}

int NET_InitGLManager() {
  // Released before the new manager asks for its driver, because the release can also drop the
  // system drivers.
  if (g_pGLManager) NET_ReleaseGLManager();
  g_pGLManager = new CGameListManager(1000);
  if (g_pGLManager->Init() == -1) {
    Box("cannot connect to MasterServer");
    NET_ReleaseGLManager();
    return -1;
  }
  g_pGLManager->AddListener(new CGLL_LAN(g_pGLManager));
  g_dwLastUpdate = plat::TimeGetTime();
  return 1;
}

int NET_UpdateGLManager(GLNewItemCallback onNew) {
  if (!g_pGLManager) return 0;
  DWORD now = plat::TimeGetTime();
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
  int elapsed = static_cast<int>(now - g_dwLastUpdate);
  g_dwLastUpdate = now;
  g_pGLManager->m_pfnOnNew = onNew;
  if (g_pGLManager->Update(elapsed) == -1) {
    Box("Fail to connect MasterServer");
    return -1;
  }
  return 1;
}

int NET_RefreshGLManager() {
  if (g_pGLManager) g_pGLManager->Refresh();
  return 1;
}

int NET_ReleaseGLManager() {
  if (!g_pGLManager) return 1;
  // The destructor still calls Shutdown() on the driver, so it must run before the drivers are
  // released.
  delete g_pGLManager;
  g_pGLManager = nullptr;
  // The drivers of a game that has started (a join from the list, whose
  // screen closes after the start) are the game's: only the browser's own
  // go then, at the game's end.
  if (!NET_bInitialized) ReleaseSystemNetDriver();
  return 1;
}

CGameListManager* NET_GetGLManager() { return g_pGLManager; }
