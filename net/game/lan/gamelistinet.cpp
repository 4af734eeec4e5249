/*
 * Exchanges game lists and registrations with a master server, each side driven by a countdown
 * that its Update() lowers. The listener requests a page, and the reply both fills the manager's
 * table and moves the page start, so an unanswered page is asked for again. The announcer repeats
 * its registration until a reply brings an id, then sends keep-alives under that id. Both need
 * Init() first, since it makes the buffer they send with.
 */
#include "net/game/lan/gamelistinet.h"

#include <cstdio>

#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings_access.h"
#include "net/transport/netbuf.h"
#include "net/transport/netdriver.h"

// The -1 marks settings not read yet; the values are static, so later objects reuse what the first
// one read.
int CGLL_Inet::TIMEOUT_REQUEST = -1;
BYTE CGLL_Inet::DEFAULT_NUM_SERVERS = 0;
bool CGLL_Inet::s_bMessageShown = false;
int CGLM_Inet::TIMEOUT_CREATE = -1;
int CGLM_Inet::TIMEOUT_KEEPALIVE = -1;

namespace {

// A buffer towards the master server on `driver`, or null.
CNetBuf* MasterBuffer(CNetDriver* driver) {
  if (!driver) return nullptr;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (GetAddrFromString(NetVarText("net_master_server_addr"), &to) != 1) return nullptr;
  // Each call makes a new buffer, which the caller owns and deletes.
  return new CNetBuf(driver, &to);
}

}  // namespace

// ---------------------------------------------------------------- listener

CGLL_Inet::CGLL_Inet(CGameListManager* manager) : CGameListListener(manager, GL_CHANNEL_INET) {
  m_Item.SetListenerType("INET");
  if (TIMEOUT_REQUEST == -1) {
    TIMEOUT_REQUEST = NetVarInt("gll_inet_timeout_request", 2500);
    // The number shares its byte with the flag 128 in Request(), so only values up to 127 keep
    // clear of it.
    DEFAULT_NUM_SERVERS = static_cast<BYTE>(NetVarInt("gll_inet_default_num_servers", 20));
  }
}

CGLL_Inet::~CGLL_Inet() { delete m_pRequest; }

int CGLL_Inet::Init() {
  delete m_pRequest;
  // The manager must have its driver by now; without one the request buffer stays null and
  // Request() sends nothing.
  m_pRequest = MasterBuffer(m_pManager ? m_pManager->m_pDriver : nullptr);
  if (!m_pRequest) return -1;
  return Refresh();
}

int CGLL_Inet::Refresh() {
  m_nNextPage = 0;
  m_nCountdown = 0;
  return 1;
}

int CGLL_Inet::Update(int elapsedMs) {
  m_nCountdown -= elapsedMs;
  if (m_nCountdown <= 0) {
    // Set again before sending and whatever the result, so a failed or lost request is retried one
    // timeout later.
    m_nCountdown = TIMEOUT_REQUEST;
    Request();
  }
  return 1;
}

int CGLL_Inet::Request() {
  // The page start travels as 16 bits, and LAST_PAGE (65535) is kept as the mark of a complete
  // list, so 65534 is the last start that can be asked for.
  if (!m_pRequest || m_nNextPage > 65534) return 0;
  m_pRequest->SetWritingPos(0, 0);
  m_pRequest->SetChannel(GL_CHANNEL_INET);
  m_pRequest->WriteByte(GL_INET_LIST_REQUEST);
  // With 20 games per page this is 148 until the message has been shown, then 20.
  m_pRequest->WriteByte(static_cast<BYTE>((s_bMessageShown ? 0 : 128) | DEFAULT_NUM_SERVERS));
  m_pRequest->WriteWord(static_cast<WORD>(m_nNextPage));
  return m_pRequest->Send() == -1 ? -1 : 1;
}

int CGLL_Inet::Read(CNetBuf* buf) {
  BYTE kind = 0, countByte = 0;
  WORD pageStart = 0;
  if (buf->ReadByte(&kind) != 1 || kind != GL_INET_REPLY) return -1;
  // The master server is outside the game: a reply cut short lists what it
  // holds and is otherwise dropped.
  if (buf->ReadByte(&countByte) != 1 || buf->ReadWord(&pageStart) != 2) return 1;
  const int count = countByte & 127;
  for (int i = 0; i < count; ++i) {
    // Leaving here keeps the page start and the countdown, so the same page is requested again
    // when the timeout ends.
    if (m_Item.Read(buf) != 1) return 1;
    m_Item.SetListenerType("INET");
    m_pManager->AddItem(m_Item);
  }
  if (countByte & 128) {
    char message[CNetBuf::SIZE];
    if (buf->ReadString(message) > 0 && !s_bMessageShown) {
      s_bMessageShown = true;
      GUI_MessageBox(message, nullptr, 1, nullptr);
    }
  }
  // An empty page ends the list: Request() stays idle until Refresh() returns to page 0.
  if (count == 0) {
    m_nNextPage = LAST_PAGE;
  } else {
    // Moves forward only: start 20 with 20 records gives 40, and a late repeat of page 0 (0 + 20)
    // does not take it back.
    if (m_nNextPage < pageStart + count) m_nNextPage = pageStart + count;
    m_nCountdown = 0;  // the next page at once
  }
  return 1;
}

// ---------------------------------------------------------------- announcer

CGLM_Inet::CGLM_Inet(CNetDriver* driver) : CGameListMaker(GL_CHANNEL_INET), m_pDriver(driver) {
  if (TIMEOUT_CREATE == -1) TIMEOUT_CREATE = NetVarInt("glm_inet_timeout_create", 1000);
  if (TIMEOUT_KEEPALIVE == -1) TIMEOUT_KEEPALIVE = NetVarInt("glm_inet_timeout_keepalive", 20000);
}

CGLM_Inet::~CGLM_Inet() {
  // Sent only with an id from the master server, and before the buffer it needs is deleted.
  if (m_nState == 1) SendWithRecord(GL_INET_UNREGISTER, 0);
  delete m_pBuffer;
}

// The countdown starts at 0, so the first Update() after this registers at once. Calling it again
// allows a fresh set of attempts.
int CGLM_Inet::Init() {
  delete m_pBuffer;
  m_pBuffer = MasterBuffer(m_pDriver);
  if (!m_pBuffer) return -1;
  FillServerGameItem(&m_Item);
  m_nAttempts = 0;
  return 1;
}

int CGLM_Inet::Read(CNetBuf* buf) {
  // Several attempts may each be answered; the first id is kept and later replies are ignored.
  if (m_nState != 0) return 0;
  BYTE kind = 0;
  DWORD id = 0;
  if (buf->ReadByte(&kind) != 1 || kind != GL_INET_REPLY || buf->ReadDword(&id) != 4) return -1;
  m_dwId = id;
  m_nState = 1;
  m_nCountdown = TIMEOUT_KEEPALIVE;
  return 1;
}

int CGLM_Inet::Update(int elapsedMs) {
  m_nCountdown -= elapsedMs;
  if (m_nCountdown > 0) return 0;
  if (m_nState == 0) return Register();
  if (m_nState == 1) return KeepAlive();
  return -1;
}

int CGLM_Inet::Register() {
  // Once the attempts are used up the countdown is no longer set, so each update comes here and
  // returns 0.
  if (!m_pBuffer || m_nAttempts >= NetVarInt("glm_inet_create_trying_cnt", 10)) return 0;
  m_nCountdown = TIMEOUT_CREATE;
  m_pBuffer->SetWritingPos(0, 0);
  m_pBuffer->SetChannel(GL_CHANNEL_INET);
  m_pBuffer->WriteByte(GL_INET_REGISTER);
  // Three keep-alive periods in whole seconds: 20000 ms gives 60. The result must fit a byte,
  // which holds for periods below 86000 ms.
  m_pBuffer->WriteByte(static_cast<BYTE>(TIMEOUT_KEEPALIVE / 1000 * 3));
  m_Item.Write(m_pBuffer);
  ++m_nAttempts;
  return m_pBuffer->Send() == -1 ? -1 : 1;
}

// m_Item holds the values last put in a record, and a field is sent only when it differs: players
// going from 3 to 4 under the same maximum gives flags 64.
int CGLM_Inet::KeepAlive() {
  m_nCountdown = TIMEOUT_KEEPALIVE;
  BYTE flags = 0;
  const BYTE maximum = static_cast<BYTE>(Server_GetMaxPlayer());
  if (maximum != m_Item.m_byMaxPlayers) {
    m_Item.m_byMaxPlayers = maximum;
    flags |= CGameListItem::FLAG_MAXIMUM;
  }
  CGameListItem now;
  FillServerGameItem(&now);
  if (now.m_byPlayers != m_Item.m_byPlayers) {
    m_Item.m_byPlayers = now.m_byPlayers;
    flags |= CGameListItem::FLAG_PLAYERS;
  }
  return SendWithRecord(GL_INET_KEEPALIVE, flags);
}

int CGLM_Inet::SendWithRecord(BYTE cmd, BYTE flags) {
  if (!m_pBuffer) return -1;
  // The flags are set on a copy, because Register() writes m_Item with the flags it was filled
  // with. With flags 0 the record is just its id and flag byte.
  CGameListItem record = m_Item;
  record.m_byFlags = flags;
  m_pBuffer->SetWritingPos(0, 0);
  m_pBuffer->SetChannel(GL_CHANNEL_INET);
  m_pBuffer->WriteByte(cmd);
  m_pBuffer->WriteDword(m_dwId);
  record.Write(m_pBuffer);
  return m_pBuffer->Send() == -1 ? -1 : 1;
}
