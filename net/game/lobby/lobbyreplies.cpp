// The lobby server's replies and announcements. Every read goes through
// Byte/U16/U32/Text, which stay inside the frame being handled; counts the
// server declares are cut to what the frame holds.
#include <cstdio>
#include <cstring>

#include "net/game/gameservices.h"
#include "net/game/lobby/lobbyservices.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "platform/system/process.h"

namespace {

// Bytes one record takes inside a frame. The structs in lobbyrecords.h are laid out differently (a
// pilot is 44 bytes here and 48 in PLAYER_INFO, a room's map name starts at 27 here and at 21 in
// SESSION_INFO), so records are decoded field by field and cannot be copied whole.
constexpr int kChannelRecord = 21;
constexpr int kPlayerRecord = 44;
constexpr int kRoomRecord = 48;
constexpr int kRoomPlayerRecord = 18;
constexpr int kJoinRows = 8;

// How many whole records of that size the declared byte count n gives,
// counted only as far as the frame holds them.
int RecordsInFrame(int n, int from, int frameLength, int size) {
  // With 88 bytes declared from offset 4 of a 70-byte frame, 66 are held, which gives one 44-byte
  // record; the partial second one is left out.
  int held = frameLength - from;
  if (held < 0) held = 0;
  return (n < held ? n : held) / size;
}

}  // namespace

// High byte first: 01 02 reads as 258. The frame length in UnpackMessage is stored the other way
// round, low byte first.
std::uint16_t QUARN_CLT::U16(int i) const { return static_cast<std::uint16_t>(Byte(i) << 8 | Byte(i + 1)); }

std::uint32_t QUARN_CLT::U32(int i) const {
  return static_cast<std::uint32_t>(Byte(i)) << 24 | static_cast<std::uint32_t>(Byte(i + 1)) << 16 |
         static_cast<std::uint32_t>(Byte(i + 2)) << 8 | Byte(i + 3);
}

// Stops at the earliest of a zero byte, the field's width, the end of the frame and the last free
// place in out, then terminates. A field starting past the frame's end gives an empty text.
// outSize must be at least 1.
void QUARN_CLT::Text(int i, int width, char* out, int outSize) const {
  int n = 0;
  while (n < width && n < outSize - 1 && i + n < commandLength && command[i + n] != 0) {
    out[n] = static_cast<char>(command[i + n]);
    ++n;
  }
  out[n] = 0;
}

// A room record: title (at most 19 characters kept, the record's title
// field being 20 bytes), state at 20, host address 22..25 as stored, map
// 27..46, mode 47. Every state is read at these places.
SESSION_INFO QUARN_CLT::RoomRecord(int at, std::uint8_t* state) const {
  // Starts zeroed. The state is handed back separately because SESSION_INFO has no field for it.
  SESSION_INFO room{};
  Text(at, 20, room.title, sizeof room.title);
  *state = Byte(at + 20);
  for (int k = 0; k < 4; ++k) room.hostAddress[k] = Byte(at + 22 + k);
  Text(at + 27, 20, room.mapName, sizeof room.mapName);
  room.gameType = Byte(at + 47);
  return room;
}

// Puts the list's selection back on channelName, which is why the handlers call it after changing
// the list. A name that is not listed leaves the selection alone.
void QUARN_CLT::SelectCurrentChannel() {
  int line = QN_GetChannelIndex(channelName);
  if (line >= 0) QN_ChannelListSetCurSel(line);
}

void QUARN_CLT::RecvChatMsg() {
  char sender[12];
  Text(2, 11, sender, sizeof sender);
  int n = U16(13);
  // The declared length is cut to what follows the 15-byte head: 300 declared in a 20-byte payload
  // copies 5. A payload shorter than the head makes held negative, hence the cut to 0.
  int held = commandLength - 15;
  if (n > held) n = held;
  if (n < 0) n = 0;
  if (n > kBufferSize - 1) n = kBufferSize - 1;
  // The copied bytes bring no terminator of their own; clearing the buffer first supplies it.
  std::memset(textBuf, 0, sizeof textBuf);
  if (n > 0) std::memcpy(textBuf, command + 15, static_cast<std::size_t>(n));
  if (!sender[0]) return;
  LogMessage("lobby chat: %s : %s", sender, textBuf);
  QN_ChatMsgCutting(textBuf, sender, 0xFFFFFFFF);
}

void QUARN_CLT::RecvEcho() {
  // The answer carries the first five bytes the input buffer holds now.
  Write(inBuf, 5);
}

// Cuts the length as RecvChatMsg does, behind a 3-byte head, and overwrites the same textBuf.
void QUARN_CLT::RecvNotice() {
  int n = U16(1);
  int held = commandLength - 3;
  if (n > held) n = held;
  if (n < 0) n = 0;
  if (n > kBufferSize - 1) n = kBufferSize - 1;
  std::memset(textBuf, 0, sizeof textBuf);
  if (n > 0) std::memcpy(textBuf, command + 3, static_cast<std::size_t>(n));
}

void QUARN_CLT::RecvConnect() {
  switch (Byte(1)) {
    case 0:
      GUI_NextDialog("LOGINMENU");
      break;
    case 1:
      GUI_CloseCurrentMessageBox();
      ShowMessage(51);
      break;
    case 2:
      // This client is outdated: the patcher takes over and the game ends,
      // but only when the patcher has started.
      GUI_CloseCurrentMessageBox();
      if (plat::StartProcess("Refolio.EXE")) {
        bHalt = 1;
      } else {
        LogMessage("lobby: the patch program could not be started");
        ShowText("The game must be updated, but the patch program could not be started.");
      }
      break;
    default:
      break;
  }
}

void QUARN_CLT::RecvServerInfo() {
  for (int k = 0; k < 3; ++k) serverInfo[k] = U16(1 + 2 * k);
}

void QUARN_CLT::RecvAccountVerify() {
  switch (Byte(1)) {
    case 0: GUI_NextDialog("QUARNNETMENU"); break;
    case 1: case 2: ShowMessage(53); break;
    case 3: ShowMessage(37); break;
    case 4: ShowMessage(54); break;
    case 5: ShowMessage(55); break;
    default: break;
  }
}

void QUARN_CLT::RecvAccountInfo() {
  // Both values outlive this reply: channelName is what SelectCurrentChannel looks for, and
  // totalPlayers goes into CalculateGrade.
  Text(23, 20, channelName, sizeof channelName);
  for (int k = 0; k < 9; ++k) accountField[k] = static_cast<char>(Byte(43 + k));
  totalPlayers = U32(52);
  GUI_CloseCurrentMessageBox();
}

void QUARN_CLT::RecvNewIdPw() {
  switch (Byte(1)) {
    case 0:
      ShowMessage(56);
      // A new account is logged in at once with the pending id and password. The password is wiped
      // only after SendIdPw has been given it.
      SendIdPw(m_PendingId, m_PendingPassword);
      LogMessage("%s", m_PendingId);
      NET_profile.WritePrevLoginID(m_PendingId);
      std::memset(m_PendingPassword, 0, sizeof m_PendingPassword);
      break;
    case 1: ShowMessage(57); break;
    case 2: ShowMessage(58); break;
    default: break;
  }
}

void QUARN_CLT::RecvDelIdPw() {
  switch (Byte(1)) {
    case 2: ShowText("ACCOUNT_DELETE_NO_PASS"); break;
    case 3: ShowText("ACCOUNT_DELETE_NO_EXIST"); break;
    case 4: ShowText("ACCOUNT_DELETE_NO_INUSE"); break;
    default: break;
  }
}

void QUARN_CLT::RecvChgPw() {
  switch (Byte(1)) {
    case 0:
      SendIdPw(m_PendingId, m_PendingPassword);
      NET_profile.WritePrevLoginID(m_PendingId);
      std::memset(m_PendingPassword, 0, sizeof m_PendingPassword);
      break;
    case 2: ShowMessage(41); break;
    case 3: ShowMessage(37); break;
    default: break;
  }
}

void QUARN_CLT::RecvCheckId() {
  // Only answer 0 is reported, with the text RecvNewIdPw shows for its answer 1.
  if (Byte(1) == 0) ShowMessage(57);
}

void QUARN_CLT::RecvChgChannel() {
  switch (Byte(1)) {
    case 0:
      // The new name comes from the selected line, not from the frame; with no selection
      // channelName stays as it was. The precision keeps the read inside the 20-byte name even if
      // it has no terminator.
      if (CHANNEL_INFO* selected = QN_GetChannelInfo())
        std::snprintf(channelName, sizeof channelName, "%.*s", static_cast<int>(sizeof selected->name),
                      selected->name);
      break;
    case 1:
      // channelName still holds the old channel here, so this moves the selection back to it.
      SelectCurrentChannel();
      ShowMessage(59);
      break;
    case 2:
      // Here the frame itself names the channel. The chat lines and pilots shown belong to the
      // previous one, so the chat is emptied and the pilot list asked for again.
      Text(2, 20, channelName, sizeof channelName);
      QN_RemoveAllChatList();
      InitChatListLine();
      SendPlayerList();
      SelectCurrentChannel();
      break;
    default:
      DropInput();
      break;
  }
}

// Of the two dispatchers only BattleCommandProc leads here and to RecvJoinGame; in CommandProc
// these commands fall to the default and drop the input.
void QUARN_CLT::RecvCreateGame() {
  switch (Byte(1)) {
    case 0:
      GUI_CloseCurrentMessageBox();
      NET_Init(true, nullptr, false, false);
      break;
    case 1: ShowMessage(61); break;
    default: ShowMessage(47); break;
  }
}

void QUARN_CLT::RecvJoinGame() {
  switch (Byte(1)) {
    case 0:
      server_guid = 0;
      NET_Init(false, joinAddress, false, false);
      break;
    case 1: ShowMessage(62); break;
    case 2: ShowMessage(41); break;
    case 3: ShowMessage(63); break;
    default: break;
  }
}

void QUARN_CLT::RecvCancelGame() {
  if (Byte(1) == 1) ShowText("GAME_CANCEL_NO");
}

void QUARN_CLT::RecvStartGame() {
  // A refusal leaves startPending set. This applies to CommandProc; BattleCommandProc clears the
  // flag itself on any 0x72 without looking at the answer.
  if (Byte(1) == 0) startPending = 0;
  else if (Byte(1) == 1) ShowText("GAME_START_NO");
}

void QUARN_CLT::RecvFinishGame() {
  if (Byte(1) == 1) ShowText("GAME_FINISH_NO");
}

// The second byte selects the whole list (0), one channel added (1) or one removed (2).
void QUARN_CLT::RecvChannelList() {
  char name[21];
  switch (Byte(1)) {
    case 0: {
      int n = U16(2);
      // Checked before the old list is cleared, so a malformed or empty list leaves the shown one
      // in place.
      if (n == 0 || n % kChannelRecord != 0) return;
      QN_RemoveAllChannelList();
      int count = RecordsInFrame(n, 4, commandLength, kChannelRecord);
      for (int i = 0; i < count; ++i) {
        Text(4 + kChannelRecord * i, 20, name, sizeof name);
        QN_AddChannelList(name);
      }
      channelListReceived = 1;
      SelectCurrentChannel();
      break;
    }
    case 1:
      // A single addition makes sense only on top of a whole list; until one has arrived, the
      // client sends a request instead of adding the line.
      if (channelListReceived) {
        Text(2, 20, name, sizeof name);
        QN_AddChannelList(name);
        SelectCurrentChannel();
      } else {
        std::uint8_t request = 0x28;
        Write(&request, 1);
      }
      break;
    case 2: {
      Text(2, 20, name, sizeof name);
      int line = QN_GetChannelIndex(name);
      if (line >= 0) QN_RemoveChannelList(line);
      SelectCurrentChannel();
      break;
    }
    default:
      DropInput();
      break;
  }
}

void QUARN_CLT::RecvPlayerList() {
  char name[12];
  switch (Byte(1)) {
    case 0: {
      int n = U16(2);
      // Unlike the channel list, a length of 0 passes and simply empties the list.
      if (n % kPlayerRecord != 0) return;
      QN_RemoveAllPlayerList();
      int count = RecordsInFrame(n, 4, commandLength, kPlayerRecord);
      for (int i = 0; i < count; ++i) {
        int at = 4 + kPlayerRecord * i;
        Text(at, 11, name, sizeof name);
        QN_AddPlayerList(name, U16(at + 20), U16(at + 22), static_cast<int>(U32(at + 26)),
                         static_cast<int>(U32(at + 30)));
      }
      playerListReceived = 1;
      break;
    }
    case 1:
    case 2: {
      if (!playerListReceived) {
        std::uint8_t request = 0x29;
        Write(&request, 1);
        break;
      }
      Text(2, 11, name, sizeof name);
      int line = QN_GetPlayerIndex(name);
      // Both changes can be repeated without harm: removing an unlisted pilot does nothing, and
      // adding a listed one keeps the existing line and its numbers.
      if (Byte(1) == 2) {
        if (line >= 0) QN_RemovePlayerList(line);
      } else if (line < 0) {
        QN_AddPlayerList(name, U16(22), U16(24), static_cast<int>(U32(36)), static_cast<int>(U32(40)));
      }
      break;
    }
    default:
      DropInput();
      break;
  }
}

void QUARN_CLT::RecvSessionList() {
  std::uint8_t state = 0;
  switch (Byte(1)) {
    case 0: {
      int n = U16(2);
      if (n % kRoomRecord != 0) {
        ShowMessage(60);
        GUI_NextDialog("QUARNNETMENU");
        return;
      }
      QN_RemoveAllSessionList();
      int count = RecordsInFrame(n, 4, commandLength, kRoomRecord);
      for (int i = 0; i < count; ++i) {
        SESSION_INFO room = RoomRecord(4 + kRoomRecord * i, &state);
        // Rooms in any other state are passed over, so the list can end up shorter than count.
        if (state == 0 || state == 2) QN_AddSessionList(room);
      }
      roomListReceived = 1;
      break;
    }
    case 1: {
      if (!roomListReceived) {
        std::uint8_t request = 0x27;
        Write(&request, 1);
        break;
      }
      SESSION_INFO room = RoomRecord(2, &state);
      // The title is the key: a room whose title is already found is not added twice.
      if ((state == 0 || state == 2) && QN_GetSessionIndex(room.title) < 0) QN_AddSessionList(room);
      break;
    }
    case 2: {
      if (!roomListReceived) {
        std::uint8_t request = 0x27;
        Write(&request, 1);
        break;
      }
      // The line text of a room as "[open or full][public or private]name",
      // in the game's code page.
      char line[64] = {};
      // With the record starting at 2, offset 22 is the same state byte that RoomRecord reads at
      // 20.
      std::uint8_t full = Byte(22), secret = Byte(23);
      std::strcat(line, full == 0 ? "[\xC2\xFC\xBF\xA9]" : full == 1 ? "[\xB8\xB8\xBF\xF8]" : "");
      std::strcat(line, secret == 0 ? "[\xC0\xCF\xB9\xDD]" : secret == 1 ? "[\xBA\xF1\xB9\xD0]" : "");
      char name[21];
      Text(2, 20, name, sizeof name);
      // Two tags of at most 6 bytes and a name of at most 20 make 32 characters, well within line.
      std::strcat(line, name);
      int at = QN_GetSessionIndex(line);
      // A room that cannot be found means the list no longer matches the server's, so request 0x27
      // is sent, as when no list has arrived yet.
      if (at >= 0) QN_RemoveSessionList(at);
      else SendClientMsg(0x27);
      break;
    }
    default:
      break;
  }
}

void QUARN_CLT::RecvPrivateInfo() {
  totalPlayers = U32(1);
  ranking = U32(5);
  wins = U16(9);
  losses = U16(11);
  score = U32(13);
  // Has to follow the reads above: CalculateGrade takes totalPlayers from the member, not as an
  // argument.
  grade = static_cast<std::uint32_t>(CalculateGrade(static_cast<int>(ranking), static_cast<int>(score)));
  QN_SetPlayerInfo(userId, grade, ranking, wins, losses, score);
}

void QUARN_CLT::RecvSessionInfo() {
  switch (Byte(1)) {
    case 0: {
      QN_RemoveAllSessionInPlayerList();
      // The count is a signed byte: 0xFF becomes -1, the loop does not run and the list stays
      // empty.
      int count = static_cast<std::int8_t>(Byte(2));
      // This reply declares a number of players, not of bytes, so the frame's own length stands in
      // for the byte count: 57 bytes less the 3-byte head hold 3 records of 18.
      int inFrame = RecordsInFrame(commandLength, 3, commandLength, kRoomPlayerRecord);
      if (count > inFrame) count = inFrame;
      if (count > kJoinRows) count = kJoinRows;
      char name[11];
      for (int i = 0; i < count; ++i) {
        int at = 3 + kRoomPlayerRecord * i;
        Text(at, 10, name, sizeof name);
        QN_AddSessionInPlayerList(name, U16(at + 10), U16(at + 12), static_cast<int>(U32(at + 14)), i + 1);
      }
      break;
    }
    case 1: ShowMessage(64); break;
    default: DropInput(); break;
  }
}

void QUARN_CLT::RecvNewID() {
  if (Byte(1) == 1) ShowMessage(65);
  else if (Byte(1) != 0) DropInput();
}

void QUARN_CLT::RecvCheckID() {
  // Answers 0 and 1 are accepted without any effect; a higher one is treated like an unknown
  // command.
  if (Byte(1) > 1) DropInput();
}
