// The requests of the lobby client: each packs its payload (command byte
// first, numbers big-endian, texts in NUL-padded fields) into a frame.
// "At once" requests are flushed when the socket is writable; the others
// wait for the next poll's flush.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "net/game/gameservices.h"
#include "net/game/lobby/lobbyservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netsettings_access.h"
#include "platform/system/clock.h"

namespace {

// Appends a text field of `width` bytes holding at most `maxChars`
// characters of text, padded with NUL.
void PutText(std::uint8_t* out, int& at, const char* text, int width, int maxChars) {
  // A null text counts as empty, so the field becomes all NUL and text is never read. The full
  // width is cleared before the copy, which keeps stale stack bytes out of the frame. With width
  // 11 and maxChars 10 a NUL always remains at the end; with 20 and 20 a full-length text has
  // none.
  int n = static_cast<int>(std::strlen(text ? text : ""));
  if (n > maxChars) n = maxChars;
  std::memset(out + at, 0, static_cast<std::size_t>(width));
  if (n > 0) std::memcpy(out + at, text, static_cast<std::size_t>(n));
  at += width;
}

void PutU16(std::uint8_t* out, int& at, unsigned v) {
  // High byte first: 11020 is 0x2B0C and goes out as 2B 0C.
  out[at++] = static_cast<std::uint8_t>(v >> 8);
  out[at++] = static_cast<std::uint8_t>(v);
}

void PutU32(std::uint8_t* out, int& at, std::uint32_t v) {
  // The shift runs 24, 16, 8, 0, so 0x01020304 goes out as 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8) out[at++] = static_cast<std::uint8_t>(v >> shift);
}

bool Empty(const char* s) { return !s || !*s; }

}  // namespace

// True means the frame is queued, not that it has left: while the socket is not writable it stays
// in outBuf for a later flush. Only a refused Write or a failed flush gives false, and the failed
// flush also ends the link.
bool QUARN_CLT::SendAtOnce(const void* payload, int len) {
  if (!Write(payload, len)) return false;
  if (Writeable() && !FlushOutBuffer()) {
    Close();
    return false;
  }
  return true;
}

int QUARN_CLT::SendConnect(short kind) {
  if (kind != 0) {
    ShowText("Trying To Connect Unknown Server");
    return 0;
  }
  // The link must be up before the request is packed, because Write refuses a payload while not
  // connected.
  if (!Init(NetVarText("qn_quarnnet_addr"))) return 0;
  // The cast truncates, so the small addend keeps a double lying just under its decimal value from
  // losing one: 1.102 becomes about 11020.1 and then 11020, not 11019.
  ClientVersionNumber = static_cast<int>((APPLICATION_VERSION + 0.00001) * 10000);
  std::uint8_t p[4];
  int at = 0;
  p[at++] = 0x00;
  p[at++] = 8;
  PutU16(p, at, static_cast<unsigned>(ClientVersionNumber));
  SendAtOnce(p, at);
  return 1;
}

bool QUARN_CLT::SendChatMsg(const char* text) {
  // A 256-byte payload: command, length, kind, text, terminator.
  std::uint8_t p[256] = {};
  int n = static_cast<int>(std::strlen(text ? text : ""));
  // 251 is what remains of the 256 bytes after command (1), length (2), kind (1) and terminator
  // (1).
  if (n > 251) n = 251;
  int at = 0;
  p[at++] = 0x02;
  // The length counts the kind byte, the text and the terminator, but not the command or itself:
  // "hello" gives 5 + 2 = 7 in a payload of 10 bytes.
  PutU16(p, at, static_cast<unsigned>(n + 2));
  p[at++] = 2;
  if (n > 0) std::memcpy(p + at, text, static_cast<std::size_t>(n));
  at += n;
  p[at++] = 0;
  return Write(p, at) != 0;
}

bool QUARN_CLT::SendLogOut() {
  std::uint8_t p = 0x07;
  Write(&p, 1);
  // The link is closed on both paths; false only tells that the flush failed. When the socket is
  // not writable no flush is tried here and the result is still true.
  if (connected && Writeable() && !FlushOutBuffer()) {
    Close();
    return false;
  }
  Close();
  return true;
}

bool QUARN_CLT::SendIdPw(const char* id, const char* password) {
  std::size_t idLen = std::strlen(id ? id : ""), pwLen = std::strlen(password ? password : "");
  // The limits are the field widths less the terminator, so PutText never cuts an id or password
  // that passes here.
  if (idLen < 1 || idLen > 10 || pwLen < 1 || pwLen > 8) {
    ShowMessage(41);
    return false;
  }
  std::uint8_t p[21];
  int at = 0;
  p[at++] = 0x12;
  PutText(p, at, id, 11, 10);
  PutText(p, at, password, 9, 8);
  return SendAtOnce(p, at);
}

bool QUARN_CLT::SendNewIdPw(const char* id, const char* password, const char* passwordAgain, const char* birthday,
                            const char* mail) {
  // Null and empty compare as equal, so two missing passwords pass this test and are caught by the
  // Empty check below.
  if (std::strcmp(password ? password : "", passwordAgain ? passwordAgain : "") != 0) {
    ShowMessage(40);
    return false;
  }
  if (Empty(id)) {
    ShowMessage(42);
    return false;
  }
  if (Empty(password)) {
    ShowMessage(43);
    return false;
  }
  std::uint8_t p[1 + 11 + 9 + 7 + 65];
  int at = 0;
  p[at++] = 0x14;
  // Lengths are not checked in this request: longer texts are cut to 10, 8, 6 and 64 characters.
  PutText(p, at, id, 11, 10);
  PutText(p, at, password, 9, 8);
  PutText(p, at, birthday, 7, 6);
  PutText(p, at, mail, 65, 64);
  if (!Write(p, at)) return false;
  // The pair is remembered only once the frame is queued, and before the flush, which is why
  // SendAtOnce is not used. The precisions cut at the same lengths as the fields above, so the
  // copies match what the frame carries.
  std::snprintf(m_PendingId, sizeof m_PendingId, "%.10s", id);
  std::snprintf(m_PendingPassword, sizeof m_PendingPassword, "%.8s", password);
  if (Writeable() && !FlushOutBuffer()) {
    Close();
    return false;
  }
  return true;
}

bool QUARN_CLT::SendChgPw(const char* id, const char* oldPassword, const char* newPassword, const char* newAgain) {
  if (std::strcmp(newPassword ? newPassword : "", newAgain ? newAgain : "") != 0) {
    ShowMessage(40);
    return false;
  }
  if (Empty(id)) {
    ShowMessage(42);
    return false;
  }
  if (Empty(oldPassword)) {
    ShowMessage(43);
    return false;
  }
  // The first test has shown both texts to be equal, so here either both are empty or neither is.
  if (Empty(newPassword) || Empty(newAgain)) {
    ShowMessage(44);
    return false;
  }
  std::uint8_t p[1 + 11 + 9 + 9];
  int at = 0;
  p[at++] = 0x16;
  PutText(p, at, id, 11, 10);
  PutText(p, at, oldPassword, 9, 8);
  PutText(p, at, newPassword, 9, 8);
  if (!Write(p, at)) return false;
  std::snprintf(m_PendingId, sizeof m_PendingId, "%.10s", id);
  // The new password is kept, not the old one, since the pending pair serves the automatic log-in.
  std::snprintf(m_PendingPassword, sizeof m_PendingPassword, "%.8s", newPassword);
  if (Writeable() && !FlushOutBuffer()) {
    Close();
    return false;
  }
  return true;
}

bool QUARN_CLT::SendChgChannel(const char* name) {
  if (Empty(name)) {
    ShowMessage(45);
    return false;
  }
  // Asking for the current channel succeeds without sending anything, so true does not promise
  // that a request was queued.
  if (std::strcmp(name, channelName) == 0) return true;
  std::uint8_t p[21];
  int at = 0;
  p[at++] = 0x18;
  PutText(p, at, name, 20, 20);
  return SendAtOnce(p, at);
}

int QUARN_CLT::SendCreateGame(const char* title, const char* password, char maxPlayers) {
  if (Empty(title)) {
    ShowMessage(48);
    return 0;
  }
  if (maxPlayers < 1 || maxPlayers > 8) {
    ShowMessage(47);
    return 0;
  }
  const SGUI_ServerInfo* info = GUI_GetServerInfo();
  char map[21] = {};
  std::uint8_t mode = 0;
  // Without server info the room is announced with mode 0 and an empty map field.
  if (info) {
    mode = static_cast<std::uint8_t>(info->nMode);
    // The precision is the count of characters before the first "-", or the whole name if it has
    // none: "abc-2" gives 3 and so "abc". The buffer size then limits the result to 20 characters.
    std::snprintf(map, sizeof map, "%.*s", static_cast<int>(std::strcspn(info->szMap, "-")), info->szMap);
  }
  // 1 command + 20 title + 9 password + 1 player limit + 4 digits + 1 mode + 20 map + 2 zero bytes
  // = 58.
  std::uint8_t p[58];
  int at = 0;
  p[at++] = 0x19;
  PutText(p, at, title, 20, 20);
  PutText(p, at, password, 9, 9);
  p[at++] = static_cast<std::uint8_t>(maxPlayers);
  // Four "0" characters, not zero bytes; the literal's own terminator is left out.
  std::memcpy(p + at, "0000", 4);
  at += 4;
  p[at++] = mode;
  PutText(p, at, map, 20, 20);
  p[at++] = 0;
  p[at++] = 0;
  return SendAtOnce(p, at) ? 1 : 0;
}

bool QUARN_CLT::SendJoinGame(const char* title, const char* password, const char* address) {
  if (Empty(title)) {
    ShowMessage(49);
    return false;
  }
  // The octets of a.b.c.d go out as d, c, b, a.
  in_addr_t host = inet_addr(address ? address : "");
  const auto* octet = reinterpret_cast<const std::uint8_t*>(&host);
  std::uint8_t p[34];
  int at = 0;
  p[at++] = 0x20;
  PutText(p, at, title, 20, 20);
  PutText(p, at, password, 9, 9);
  for (int i = 3; i >= 0; --i) p[at++] = octet[i];
  return SendAtOnce(p, at);
}

namespace {
// Fills p, which must hold 6 bytes, and returns that length. Negative points travel as two's
// complement: -1 becomes FF FF FF FF.
int Report(std::uint8_t* p, std::uint8_t cmd, std::uint8_t result, int points) {
  int at = 0;
  p[at++] = cmd;
  p[at++] = result;
  PutU32(p, at, static_cast<std::uint32_t>(points));
  return at;
}
}  // namespace

bool QUARN_CLT::SendCancelGame(std::uint8_t result, int points) {
  std::uint8_t p[6];
  // The report is stored before sending, so it stays available and marked pending even when
  // SendAtOnce fails. The finish and point reports keep the same three fields, so the latest
  // report replaces the one before.
  lastResult = result;
  lastPoints = points;
  reportPending = 1;
  // Report runs while the arguments are evaluated, so p is filled before SendAtOnce reads it.
  return SendAtOnce(p, Report(p, 0x21, result, points));
}

bool QUARN_CLT::SendFinishGame(std::uint8_t result, int points) {
  std::uint8_t p[6];
  lastResult = result;
  lastPoints = points;
  reportPending = 1;
  return SendAtOnce(p, Report(p, 0x23, result, points));
}

bool QUARN_CLT::SendPointGame(std::uint8_t result, int points) {
  std::uint8_t p[6];
  lastResult = result;
  lastPoints = points;
  reportPending = 1;
  return SendAtOnce(p, Report(p, 0x32, result, points));
}

bool QUARN_CLT::SendSessionList() { return SendClientMsg(0x27); }

bool QUARN_CLT::SendChannelList() {
  std::uint8_t p = 0x28;
  // Only queued; unlike the player list request, nothing is flushed here.
  if (Write(&p, 1)) return true;
  LogMessage("\xC3\xA4\xB3\xCE\xB8\xF1\xB7\xCF\x31 "
      "\xBF\xE4\xC3\xBB\xBD\xC7\xC6\xD0");  // "채널목록1 요청실패" in the game's code page: channel list request 1 failed
  return false;
}

bool QUARN_CLT::SendPlayerList() {
  std::uint8_t p = 0x29;
  // The steps of SendAtOnce are written out so that the log can tell a refused write (1) from a
  // failed flush (2).
  if (!Write(&p, 1)) {
    LogMessage("\xC7\xC3\xB7\xB9\xC0\xCC\xBE\xEE\xB8\xF1\xB7\xCF\x31 "
      "\xBF\xE4\xC3\xBB\xBD\xC7\xC6\xD0");  // "플레이어목록1 요청실패" in the game's code page: player list request 1 failed
    return false;
  }
  if (Writeable() && !FlushOutBuffer()) {
    LogMessage("\xC7\xC3\xB7\xB9\xC0\xCC\xBE\xEE\xB8\xF1\xB7\xCF\x32 "
      "\xBF\xE4\xC3\xBB\xBD\xC7\xC6\xD0");  // "플레이어목록2 요청실패" in the game's code page: player list request 2 failed
    Close();
    return false;
  }
  return true;
}

bool QUARN_CLT::SendSessionInfo(const char* title) {
  std::uint8_t p[21];
  int at = 0;
  p[at++] = 0x31;
  PutText(p, at, title, 20, 20);
  return SendAtOnce(p, at);
}

bool QUARN_CLT::SendPrivateInfo() { return SendClientMsg(0x43); }

// A one-byte payload makes a 4-byte frame whose check equals the command: 0x27 goes out as 04 00
// 27 27.
bool QUARN_CLT::SendClientMsg(std::uint8_t cmd) { return SendAtOnce(&cmd, 1); }

bool QUARN_CLT::SendEarMsg(const char* text, const char* target) {
  // A 256-byte payload: command, length, kind, target, text, terminator.
  std::uint8_t p[256] = {};
  int n = static_cast<int>(std::strlen(text ? text : ""));
  // 256 less command (1), length (2), kind (1), target (11) and terminator (1) leaves 240.
  if (n > 240) n = 240;
  int at = 0;
  p[at++] = 0x02;
  // 13 is kind (1), target field (11) and terminator (1): "hi" gives 15.
  PutU16(p, at, static_cast<unsigned>(n + 13));
  p[at++] = 3;
  PutText(p, at, target, 11, 10);
  if (n > 0) std::memcpy(p + at, text, static_cast<std::size_t>(n));
  at += n;
  p[at++] = 0;
  return Write(p, at) != 0;
}

bool QUARN_CLT::SendDelIdPw(const char* id, const char* password) {
  if (Empty(id) || Empty(password)) return false;
  std::uint8_t p[21];
  int at = 0;
  p[at++] = 0x15;
  PutText(p, at, id, 11, 10);
  PutText(p, at, password, 9, 8);
  return SendAtOnce(p, at);
}

bool QUARN_CLT::SendStartGame() {
  // The state changes before the send and is not rolled back if it fails.
  reportPending = 0;
  startPending = 1;
  startRequestTime = plat::TimeGetTime();
  return SendClientMsg(0x22);
}

bool QUARN_CLT::SendCheater() { return SendClientMsg(0x30); }

bool QUARN_CLT::SendNewID(const char* id) {
  std::uint8_t p[12];
  int at = 0;
  p[at++] = 0x40;
  PutText(p, at, id, 11, 10);
  return SendAtOnce(p, at);
}

bool QUARN_CLT::SendCheckID(const char* a, const char* b) {
  // 1 + 21 + 11 bytes; both fields keep a NUL after their longest text.
  std::uint8_t p[33];
  int at = 0;
  p[at++] = 0x41;
  PutText(p, at, a, 21, 20);
  PutText(p, at, b, 11, 10);
  return SendAtOnce(p, at);
}

bool QUARN_CLT::SendGuildAllow() { return true; }
