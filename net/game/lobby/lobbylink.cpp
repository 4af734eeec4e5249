// The lobby client's connection, buffers, frames and per-frame polling.
// Anything the server sends is data: a frame is taken out only when whole,
// lengths are checked against the buffer, and every read of a payload stays
// inside its frame (the handlers in lobbyreplies.cpp).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/game/gameservices.h"
#include "net/game/lobby/lobbyservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/rules/scoretable.h"

namespace {

constexpr int kConnectTimeoutMs = 5000;

// "a.b.c.d" or "a.b.c.d:port" into an IPv4 socket address; false for any
// other text.
bool ParseAddress(const char* text, sockaddr_in* out) {
  std::string host = text ? text : "";
  unsigned port = QUARN_CLT::kDefaultPort;
  if (std::size_t colon = host.find(':'); colon != std::string::npos) {
    std::string digits = host.substr(colon + 1);
    host.resize(colon);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = static_cast<unsigned>(std::atoi(digits.c_str()));
    if (port == 0 || port > 65535) return false;
  }
  std::memset(out, 0, sizeof *out);
  out->sin_family = AF_INET;
  out->sin_port = htons(static_cast<std::uint16_t>(port));
  return inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1;
}

// Connects a new non-blocking TCP socket, waiting at most the time-out;
// the socket, or -1.
int ConnectWithTimeout(const sockaddr_in& addr) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, kConnectTimeoutMs) == 1) {
      int error = 0;
      socklen_t len = sizeof error;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) return fd;
    }
  }
  close(fd);
  return -1;
}

}  // namespace

QUARN_CLT* Clt = nullptr;
int ClientVersionNumber = 0;

QUARN_CLT::QUARN_CLT() = default;

QUARN_CLT::~QUARN_CLT() { Close(); }

void QUARN_CLT::ShowMessage(int id) {
  char text[256];
  if (Res_LoadString(id, text, sizeof text)) GUI_MessageBox(text, nullptr, 1, nullptr);
}

void QUARN_CLT::ShowText(const char* text) {
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", text);
  GUI_MessageBox(copy, nullptr, 1, nullptr);
}

bool QUARN_CLT::Init(const char* address) {
  Close();
  sockaddr_in addr;
  int fd = ParseAddress(address, &addr) ? ConnectWithTimeout(addr) : -1;
  if (fd < 0) {
    ShowMessage(34);
    return false;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_Socket = fd;
  connected = 1;
  inCount = outCount = 0;
  headRepeatCount = 0;
  LogMessage("lobby: connected to %s", address);
  return true;
}

void QUARN_CLT::Close() {
  if (!connected) return;
  close(m_Socket);
  m_Socket = -1;
  connected = 0;
}

// ---- Polling -------------------------------------------------------------------

void QUARN_CLT::DataProc() {
  if (Readable()) Read(kBufferSize - inCount);
  if (connected && inCount > 3) {
    // The watchdog drops input whose head stays the same over many polls
    // without a frame being taken out (a frame that never completes); a
    // frame taken out or a new command at the head starts the count again.
    if (inBuf[3] != lastHeadCommand) {
      lastHeadCommand = inBuf[3];
      headRepeatCount = 0;
    } else {
      ++headRepeatCount;
    }
    if (CommandProc()) headRepeatCount = 0;
    if (headRepeatCount > kHeadRepeatLimit) {
      DropInput();
      headRepeatCount = 0;
    }
  }
  if (connected && Writeable() && !FlushOutBuffer()) Close();
}

void QUARN_CLT::BattleProc() {
  if (Readable()) Read(kBufferSize - inCount);
  if (connected && inCount >= 1) BattleCommandProc();
}

bool QUARN_CLT::Readable() {
  if (!connected) return false;
  pollfd p{m_Socket, POLLIN, 0};
  int n = poll(&p, 1, 0);
  if (n < 0) {
    LogMessage("SELECT ERROR");
    return false;
  }
  if (p.revents & (POLLERR | POLLNVAL)) {
    SendLogOut();
    return false;
  }
  // A hang-up reads as readable: recv then reports the end of the link.
  return (p.revents & (POLLIN | POLLHUP)) != 0;
}

bool QUARN_CLT::Writeable() {
  if (!connected) return false;
  pollfd p{m_Socket, POLLOUT, 0};
  int n = poll(&p, 1, 0);
  if (n < 0) {
    LogMessage("SELECT ERROR");
    return false;
  }
  if (p.revents & (POLLERR | POLLNVAL)) {
    ShowMessage(35);
    return false;
  }
  return (p.revents & POLLOUT) != 0;
}

// ---- Buffers -------------------------------------------------------------------

int QUARN_CLT::Read(int max) {
  if (!connected) return 0;
  if (max <= 0 || inCount + max > kBufferSize) return 0;
  ssize_t n = recv(m_Socket, inBuf + inCount, static_cast<std::size_t>(max), MSG_DONTWAIT);
  if (n > 0) {
    inCount += static_cast<int>(n);
    LogMessage("\t\t\t\t\t\tR E A D--> %d Byte", static_cast<int>(n));
    return static_cast<int>(n);
  }
  if (n == 0) {
    // The server closed the connection.
    LogMessage("lobby: the server closed the connection");
    Close();
    ShowMessage(35);
    return 0;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
  char text[256];
  std::snprintf(text, sizeof text, "Disconnect to server ! :Recv #%d #%d", errno, inCount);
  ShowText(text);
  SendLogOut();
  return 0;
}

int QUARN_CLT::Write(const void* payload, int len) {
  if (!connected || len < 0 || len + 3 > kBufferSize) return 0;
  if (outCount + len + 3 > kBufferSize) {
    // The server does not take what we send. The pending output cannot go
    // out any more: it is dropped so that the log-out itself fits, and the
    // link ends.
    outCount = 0;
    SendLogOut();
    return 0;
  }
  int frameLen = 0;
  PackMessage(payload, len, outBuf + outCount, &frameLen);
  outCount += frameLen;
  return 1;
}

bool QUARN_CLT::FlushOutBuffer() {
  if (outCount == 0) return true;
  if (!connected) return false;
  ssize_t n = send(m_Socket, outBuf, static_cast<std::size_t>(outCount), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
    char text[256];
    std::snprintf(text, sizeof text, "Disconnect to server ! :Send #%d #%d", errno, outCount);
    ShowText(text);
    Close();
    return false;
  }
  outCount -= static_cast<int>(n);
  if (outCount > 0) std::memmove(outBuf, outBuf + n, static_cast<std::size_t>(outCount));
  LogMessage("\t\t\t\t\tS E N D--> %d Byte", static_cast<int>(n));
  return true;
}

void QUARN_CLT::EraseInBuffer(unsigned n) {
  if (n == 0 || n >= static_cast<unsigned>(inCount)) {
    inCount = 0;
    return;
  }
  inCount -= static_cast<int>(n);
  std::memmove(inBuf, inBuf + n, static_cast<std::size_t>(inCount));
}

// ---- Frames --------------------------------------------------------------------

void QUARN_CLT::PackMessage(const void* payload, int len, std::uint8_t* frame, int* frameLen) {
  const auto* p = static_cast<const std::uint8_t*>(payload);
  std::uint8_t check = 0;
  for (int i = 0; i < len; ++i) check ^= p[i];
  int total = len + 3;
  frame[0] = static_cast<std::uint8_t>(total & 0xFF);
  frame[1] = static_cast<std::uint8_t>(total >> 8);
  frame[2] = check;
  if (len > 0) std::memcpy(frame + 3, p, static_cast<std::size_t>(len));
  *frameLen = total;
}

bool QUARN_CLT::UnpackMessage() {
  commandLength = 0;
  command[0] = 0;
  if (inCount < 3) return false;
  unsigned length = inBuf[0] | static_cast<unsigned>(inBuf[1]) << 8;
  if (length == 0) {
    DropInput();
    return false;
  }
  if (length < 3 || length > static_cast<unsigned>(kBufferSize)) {
    // No frame is that short, and none longer than the buffer can ever be
    // taken out: the stream is out of step and the link is ended.
    LogMessage("lobby: frame length %u out of range, the link ends", length);
    DropInput();
    SendLogOut();
    return false;
  }
  if (length > static_cast<unsigned>(inCount)) return false;  // not whole yet
  std::uint8_t check = 0;
  for (unsigned i = 3; i < length; ++i) check ^= inBuf[i];
  if (check != inBuf[2]) {
    EraseInBuffer(length);
    return false;
  }
  commandLength = static_cast<std::uint16_t>(length - 3);
  std::memcpy(command, inBuf + 3, commandLength);
  if (length == 5 && inBuf[2] == 0x69 && inBuf[3] == 0x69 && inBuf[4] == 0) LogMessage("********* CreateGame *********");
  EraseInBuffer(length);
  return true;
}

int QUARN_CLT::CommandProc() {
  if (!UnpackMessage()) return 0;
  if (commandLength == 0) return 1;  // an empty payload carries no command
  switch (command[0]) {
    case 0x01: case 0x05: case 0x80: case 0x86: case 0x87: break;
    case 0x02: RecvChatMsg(); break;
    case 0x03: RecvEcho(); break;
    case 0x04: RecvNotice(); break;
    case 0x06: RecvConnect(); break;
    case 0x08: RecvServerInfo(); break;
    case 0x09: Close(); break;
    case 0x62: RecvAccountVerify(); break;
    case 0x63: RecvAccountInfo(); break;
    case 0x64: RecvNewIdPw(); break;
    case 0x65: RecvDelIdPw(); break;
    case 0x66: RecvChgPw(); break;
    case 0x67: RecvCheckId(); break;
    case 0x68: RecvChgChannel(); break;
    case 0x71: RecvCancelGame(); break;
    case 0x72: RecvStartGame(); break;
    case 0x73: RecvFinishGame(); break;
    case 0x74: RecvChannelList(); break;
    case 0x75: RecvSessionList(); break;
    case 0x76: RecvPlayerList(); break;
    case 0x77: RecvPrivateInfo(); break;
    case 0x81: RecvSessionInfo(); break;
    case 0x90: RecvNewID(); break;
    case 0x91: RecvCheckID(); break;
    default: DropInput(); break;
  }
  return 1;
}

void QUARN_CLT::BattleCommandProc() {
  if (!UnpackMessage() || commandLength == 0) return;
  switch (command[0]) {
    case 0x01: break;
    case 0x08: RecvServerInfo(); break;
    case 0x09: Close(); break;
    case 0x69: RecvCreateGame(); break;
    case 0x70: RecvJoinGame(); break;
    case 0x72: startPending = 0; break;
    case 0x73: RecvFinishGame(); break;
    case 0x75: RecvSessionList(); break;
    case 0x81: RecvSessionInfo(); break;
    default:
      // A lobby reply still on its way when the room phase began (a list
      // asked for by the lobby screen) is passed over alone, so that the
      // room replies behind it are not lost; an unknown command drops the
      // input.
      if (!IsLobbyCommand(command[0])) DropInput();
      break;
  }
}

bool QUARN_CLT::IsLobbyCommand(std::uint8_t cmd) {
  switch (cmd) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x62: case 0x63: case 0x64: case 0x65: case 0x66:
    case 0x67: case 0x68: case 0x71: case 0x74: case 0x76: case 0x77: case 0x80: case 0x86: case 0x87: case 0x90:
    case 0x91:
      return true;
    default:
      return false;
  }
}

int QUARN_CLT::CalculateGrade(int rankingValue, int scoreValue) const {
  return NET_CalculateGrade(static_cast<int>(totalPlayers), rankingValue, scoreValue);
}
