// Upkeep of the lobby link that the game's own screens do not use: the
// keep-alive, the server address line, and clearing the link's state.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "net/game/lobby/quarnclt.h"

bool QUARN_CLT::ConnectReminder() { return ConnectReminderAt(std::time(nullptr)); }

bool QUARN_CLT::ConnectReminderAt(std::time_t now) {
  std::tm local{};
  if (!localtime_r(&now, &local)) return false;
  // Any call outside seconds 0, 10, 20 and so on rearms the flag. At second 10 the first written
  // keep-alive sets it, further calls in that second return false, and a call at second 11 clears
  // it.
  if (local.tm_sec % 10 != 0) {
    m_bReminderSent = false;
    return false;
  }
  if (m_bReminderSent) return false;
  std::uint8_t p = 0x01;
  // A refused write leaves the flag clear, so the next call in the same second tries again.
  if (!Write(&p, 1)) return false;
  m_bReminderSent = true;
  if (Writeable() && !FlushOutBuffer()) {
    ShowText("Disconnect to server !");
    Close();
  }
  return true;
}

bool QUARN_CLT::GetServerAddress(const char* line) {
  char kind[64] = {}, address[sizeof serverAddressText] = {};
  int words = line ? std::sscanf(line, "%63s %63s", kind, address) : 0;
  // The address is stored whatever the kind is; with fewer than two words the earlier text stays.
  if (words >= 2) std::memcpy(serverAddressText, address, sizeof serverAddressText);
  if (words == 2 && std::strcmp(kind, "FARNHOLT") == 0 && std::strchr(address, '.')) {
    serverKind = 2;
    return true;
  }
  serverKind = 1;
  return false;
}

void QUARN_CLT::SetRequest() {
  for (std::uint32_t& flag : requestFlags) flag = 1;
}

void QUARN_CLT::InitZero() {
  SetRequest();
  std::memset(inBuf, 0, sizeof inBuf);
  inCount = 0;
  // Zeroing the count discards output not yet sent; the socket and connected are left alone.
  outCount = 0;
  playerListReceived = 0;
  channelListReceived = 0;
  roomListReceived = 0;
  lastResult = 0;
  lastPoints = 0;
  std::memset(m_PendingId, 0, sizeof m_PendingId);
}
