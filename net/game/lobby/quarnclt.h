// The online lobby's client: one TCP connection to the lobby server, over
// which the player logs in, creates accounts, chats, changes channel, lists,
// creates and joins game rooms, and reports the results of games.
//
// Frames, both ways: [u16 length, little-endian][u8 check][payload], where
// length counts the whole frame and check is the XOR of the payload bytes;
// payload byte 0 is the command. Numbers inside payloads are big-endian,
// texts travel in fixed-width NUL-padded fields.
//
// One object exists for the run (Clt, made by NET_GlobalInit). Everything
// runs on the main thread and never waits on the socket: NET_BeginFrame
// polls it once a frame, received bytes collect in inBuf and are taken out
// one whole frame per poll, outgoing frames collect in outBuf until the
// socket is writable.
#pragma once

#include <cstdint>
#include <ctime>

#include "net/game/lobby/lobbyrecords.h"

class QUARN_CLT {
 public:
  static constexpr int kBufferSize = 5120;
  static constexpr int kListSize = 100;
  static constexpr unsigned short kDefaultPort = 6112;
  // Polls in a row without progress on the same command at the head of the
  // input before the input is dropped.
  static constexpr int kHeadRepeatLimit = 100;

  QUARN_CLT();
  virtual ~QUARN_CLT();
  QUARN_CLT(const QUARN_CLT&) = delete;
  QUARN_CLT& operator=(const QUARN_CLT&) = delete;

  // ---- Connection ----
  // Connects to "a.b.c.d" (port 6112) or "a.b.c.d:port". True when
  // connected; else message 34 ("Fail to connect to Server.") and false.
  bool Init(const char* address);
  // Closes the socket when connected.
  virtual void Close();

  // ---- Polling (once a frame while connected) ----
  // Lobby phase: read, one frame handled, output flushed.
  void DataProc();
  // Room phase: read, one room reply handled; requests flush themselves.
  void BattleProc();
  bool Readable();
  bool Writeable();

  // ---- Buffers and frames ----
  // Received byte count added to inBuf (0 when nothing came or the link
  // ended).
  int Read(int max);
  // Packs the payload into a frame at the end of outBuf: 1, or 0 when not
  // connected or the frame does not fit (the pending output is then dropped
  // and the client logs out).
  int Write(const void* payload, int len);
  // Sends what outBuf holds; false (and the link closed) on a send error.
  bool FlushOutBuffer();
  // Removes the first n bytes of inBuf; 0 or n >= inCount empties it.
  void EraseInBuffer(unsigned n);
  // frame = [len + 3][XOR][payload]; frameLen = len + 3.
  static void PackMessage(const void* payload, int len, std::uint8_t* frame, int* frameLen);
  // Takes one whole frame out of inBuf into command/commandLength; false
  // when none is complete or it was dropped.
  bool UnpackMessage();
  // One frame of the lobby phase handled; 1 when a frame was taken.
  int CommandProc();
  void BattleCommandProc();

  // The lobby grade 0..6 of a ranking and score among totalPlayers.
  int CalculateGrade(int ranking, int score) const;

  // ---- Requests (results: true/1 when written; checks show a message) ----
  // Kind 0: connects to the setting qn_quarnnet_addr and sends the connect
  // request. 1 when connected, else 0.
  virtual int SendConnect(short kind);
  bool SendChatMsg(const char* text);
  bool SendLogOut();
  bool SendIdPw(const char* id, const char* password);
  bool SendNewIdPw(const char* id, const char* password, const char* passwordAgain, const char* birthday,
                   const char* mail);
  bool SendChgPw(const char* id, const char* oldPassword, const char* newPassword, const char* newAgain);
  bool SendChgChannel(const char* name);
  int SendCreateGame(const char* title, const char* password, char maxPlayers);
  bool SendJoinGame(const char* title, const char* password, const char* address);
  bool SendCancelGame(std::uint8_t result, int points);
  bool SendFinishGame(std::uint8_t result, int points);
  bool SendPointGame(std::uint8_t result, int points);
  bool SendSessionList();
  bool SendChannelList();
  bool SendPlayerList();
  bool SendSessionInfo(const char* title);
  bool SendPrivateInfo();
  bool SendClientMsg(std::uint8_t cmd);
  // Requests the game itself never makes; kept for a lobby that asks for
  // them. A whisper to one pilot (at most 240 characters; waits for the
  // next flush).
  bool SendEarMsg(const char* text, const char* target);
  // Deletes an account; false without a message when id or password is
  // empty.
  bool SendDelIdPw(const char* id, const char* password);
  // Asks the lobby to start the room's game: reportPending cleared,
  // startPending set, the time kept in startRequestTime.
  bool SendStartGame();
  bool SendCheater();
  bool SendNewID(const char* id);
  // Two fields of 21 and 11 bytes.
  bool SendCheckID(const char* a, const char* b);
  // Does nothing; true.
  bool SendGuildAllow();

  // ---- Link upkeep ----
  // A keep-alive [0x01] in every tenth second of the clock (once in that
  // second); true when one was written.
  bool ConnectReminder();
  bool ConnectReminderAt(std::time_t now);
  // Reads "<kind> <address>" from line: true (kind 2) when the first word
  // is "FARNHOLT" and the address has a "."; else kind 1 and false. Words
  // are cut to their buffers.
  bool GetServerAddress(const char* line);
  int GetServerKind() const { return static_cast<int>(serverKind); }
  const char* GetServerAddressText() const { return serverAddressText; }
  // Empties the input, both counts, the list-received flags, the last
  // report and the pending log-in; the request flags set.
  void InitZero();
  void SetRequest();
  // True while connected, or when the game connection mark is not 1.
  bool GetGameConnect() const { return connected || gameConnect != 1; }
  void SetGameConnect(int value) { gameConnect = static_cast<std::uint32_t>(value); }

  // ---- Fields the lobby screens use ----
  std::uint16_t wins = 0;
  std::uint16_t losses = 0;
  std::uint32_t score = 0;
  std::uint32_t ranking = 0;
  std::uint32_t grade = 0;
  std::uint8_t lastResult = 0;
  std::int32_t lastPoints = 0;
  char userId[12] = {};
  char accountField[9] = {};
  char channelName[21] = {};
  std::uint32_t totalPlayers = 0;
  std::uint16_t serverInfo[3] = {};
  std::uint32_t startRequestTime = 0;
  std::uint32_t startPending = 0;
  std::uint32_t connected = 0;
  std::uint32_t inBattle = 0;  // room phase: only the room replies are handled
  std::uint8_t playerListReceived = 0;
  std::uint8_t channelListReceived = 0;
  std::uint8_t roomListReceived = 0;
  std::uint32_t reportPending = 0;
  std::uint32_t requestFlags[3] = {};
  std::uint32_t serverKind = 0;
  char serverAddressText[64] = {};
  std::uint32_t gameConnect = 0;
  PLAYER_INFO players[kListSize] = {};
  SESSION_INFO sessions[kListSize] = {};
  CHANNEL_INFO channels[kListSize] = {};
  char joinAddress[128] = {};  // dotted text of the room host to join

  // ---- Buffers ----
  std::uint8_t inBuf[kBufferSize] = {};
  std::uint8_t outBuf[kBufferSize] = {};
  int inCount = 0;
  int outCount = 0;
  char textBuf[kBufferSize] = {};
  std::uint8_t lastHeadCommand = 0;
  std::uint16_t headRepeatCount = 0;
  std::uint8_t command[kBufferSize] = {};
  std::uint16_t commandLength = 0;

 private:
  bool SendAtOnce(const void* payload, int len);
  // Commands only the lobby phase handles.
  static bool IsLobbyCommand(std::uint8_t cmd);
  void DropInput() { inCount = 0; }
  void ShowMessage(int id);
  void ShowText(const char* text);
  void SelectCurrentChannel();

  // Reads inside the frame being handled; 0 past its end.
  std::uint8_t Byte(int i) const { return i >= 0 && i < commandLength ? command[i] : 0; }
  std::uint16_t U16(int i) const;
  std::uint32_t U32(int i) const;
  // Copies at most `width` bytes of the field at i (cut to the frame and to
  // outSize - 1) and terminates it.
  void Text(int i, int width, char* out, int outSize) const;
  SESSION_INFO RoomRecord(int at, std::uint8_t* state) const;

  void RecvChatMsg();
  void RecvEcho();
  void RecvNotice();
  void RecvConnect();
  void RecvServerInfo();
  void RecvAccountVerify();
  void RecvAccountInfo();
  void RecvNewIdPw();
  void RecvDelIdPw();
  void RecvChgPw();
  void RecvCheckId();
  void RecvChgChannel();
  void RecvCreateGame();
  void RecvJoinGame();
  void RecvCancelGame();
  void RecvStartGame();
  void RecvFinishGame();
  void RecvChannelList();
  void RecvSessionList();
  void RecvPlayerList();
  void RecvPrivateInfo();
  void RecvSessionInfo();
  void RecvNewID();
  void RecvCheckID();

  int m_Socket = -1;
  bool m_bReminderSent = false;  // a keep-alive went out in the current second
  bool m_bFrameTaken = false;
  char m_PendingId[12] = {};
  char m_PendingPassword[9] = {};  // only for the automatic log-in; never shown or logged
};

// The one lobby client of the run (null before NET_GlobalInit).
extern QUARN_CLT* Clt;
// The client version sent with the connect request (11020 for 1.102).
extern int ClientVersionNumber;
