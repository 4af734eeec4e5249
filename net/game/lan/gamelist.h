// The listing side of the LAN browser: a table of the games announced on
// the LAN, filled by listeners (one per channel of the transport) from the
// datagrams a UDP socket on the game port receives, each entry ageing out
// when its host stops announcing. One manager at a time, driven by the LAN
// server screen through the four NET_ functions.
#pragma once

#include <vector>

#include "net/game/lan/gamelistitem.h"

class CNetBuf;
class CNetDriver;
class CGameListManager;
class CGameListItem;

// The callback that hears of each game not listed before.
using GLNewItemCallback = void (*)(CGameListItem*);

// Channels of the browser's datagrams.
constexpr int GL_CHANNEL_LAN = 1;
constexpr int GL_CHANNEL_INET = 2;

struct SGameListSlot {
  BYTE used = 0;
  int life = 0;  // ms left
  CGameListItem item;
};

class CGameListListener {
 public:
  CGameListListener(CGameListManager* manager, int type) : m_pManager(manager), m_nType(type) {}
  virtual ~CGameListListener() = default;
  // Results: 1, or -1 on a failure that ends the update.
  virtual int Refresh() = 0;
  virtual int Read(CNetBuf* buf) = 0;
  virtual int Update(int elapsedMs) = 0;

  CGameListManager* m_pManager;  // not owned
  int m_nType;                   // the channel it reads
};

// Games announced by LAN hosts (channel 1).
class CGLL_LAN : public CGameListListener {
 public:
  explicit CGLL_LAN(CGameListManager* manager);
  int Refresh() override { return 1; }
  // One record into the table; a record cut short is dropped. 1.
  int Read(CNetBuf* buf) override;
  int Update(int) override { return 1; }

  CGameListItem m_Item;  // read buffer, label "LAN"
};

class CGameListManager {
 public:
  static constexpr int ENTRY_LIFE = 300000;  // ms after the last announcement

  explicit CGameListManager(int slots);
  ~CGameListManager();
  CGameListManager(const CGameListManager&) = delete;
  CGameListManager& operator=(const CGameListManager&) = delete;

  // A UDP socket on the game port (setting s_port); 1, or -1 when it
  // cannot be opened.
  int Init();
  // Uses `driver` (already initialised, not owned) instead: for tests.
  int Init(CNetDriver* driver);
  // Takes ownership; 1.
  int AddListener(CGameListListener* listener);
  // Enters or refreshes the item (same id and address) with a full life;
  // the new-entry callback hears only of items not in the table. 0 when
  // the table is full, else 1.
  int AddItem(const CGameListItem& item);
  // Empties the table and lets every listener start over; 1, or -1.
  int Refresh();
  // Receives what is waiting, hands each datagram to the listeners of its
  // channel, ages the entries by elapsedMs. 1; -1 on a receive failure; 0
  // when a listener's own update failed.
  int Update(int elapsedMs);

  int GetNumSlots() const { return static_cast<int>(m_Slots.size()); }
  const SGameListSlot& GetSlot(int i) const { return m_Slots[static_cast<std::size_t>(i)]; }
  int GetNumEntries() const;

  CNetDriver* m_pDriver = nullptr;
  CNetBuf* m_pBuffer = nullptr;  // owned
  std::vector<CGameListListener*> m_Listeners;  // owned
  std::vector<SGameListSlot> m_Slots;
  // The callback of the last poll (NET_UpdateGLManager).
  GLNewItemCallback m_pfnOnNew = nullptr;

 private:
  bool m_bOwnDriver = false;
};

// Starts the browser afresh (a running one is released first): 1, or -1
// with the message box "cannot connect to MasterServer" when the socket
// cannot be opened.
int NET_InitGLManager();
// Polls the browser with the time since the last poll. 0 without a
// browser, -1 (with "Fail to connect MasterServer") on a receive failure,
// else 1.
int NET_UpdateGLManager(GLNewItemCallback onNew);
// Empties the table so every game is heard of again; 1.
int NET_RefreshGLManager();
// Ends the browser and, unless a game runs, every transport driver; 1.
int NET_ReleaseGLManager();
// The running browser, or null.
CGameListManager* NET_GetGLManager();
