// What the lobby client uses of the GUI library (the lobby lists, the chat
// box, the own-pilot panel, the join screen's player rows, the debug log)
// and of the game program. The GUI library defines the list functions
// (gui/screens/lobbylists.cpp); the library resolves them when loaded.
#pragma once

#include "net/game/lobby/lobbyrecords.h"

// ---- Game program ----
extern int bHalt;                   // the game ends after this frame
extern double APPLICATION_VERSION;  // 1.102 and so on

// ---- GUI library: lobby lists (a line is a 0-based index of its list) ----
// Number of lines of the pilot, channel and room lists.
extern int TotalPlayerNum, TotalChannelNum, TotalSessionNum;

// A debug line to the script console and the process log while the
// program's DebugMode is set; nothing otherwise. Lines are cut at 1023
// characters.
void LogMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends 14 empty lines to the chat box.
void InitChatListLine();
bool QN_RemoveAllChatList();
bool QN_ChatLineControl(int n);
// One chat line "sender : text" (or five blanks and the text for a null
// sender), at most bufsize - 1 characters, drawn in that ARGB colour.
bool QN_AddChatListLine(const char* sender, const char* text, int bufsize, unsigned long colour);
// Cuts the text into pieces as wide as the chat box and adds each as a line
// with the sender prefix.
void QN_ChatMsgCutting(const char* text, const char* sender, unsigned long colour);

int QN_GetEmptyPlayerListIndex();
bool QN_AddPlayerList(const char* name, unsigned short wins, unsigned short losses, int ranking, int score);
bool QN_RemovePlayerList(int line);
bool QN_RemoveAllPlayerList();
// out receives at most 21 characters and the terminator.
bool QN_GetPlayerString(int line, char* out);
int QN_GetPlayerIndex(const char* name);
bool QN_PlayerLineControl(int n);
PLAYER_INFO* QN_GetPlayerInfo();

bool QN_AddChannelList(const char* name);
bool QN_IsExistChannel(const char* name);
int QN_GetEmptyChannelListIndex();
bool QN_RemoveChannelList(int line);
bool QN_RemoveAllChannelList();
// out receives at most 19 characters and the terminator.
bool QN_GetChannelString(int line, char* out);
int QN_GetChannelIndex(const char* name);
bool QN_ChannelListSetCurSel(int line);
bool QN_ChannelLineControl(int n);
CHANNEL_INFO* QN_GetChannelInfo();
bool QN_SelChangeChannelList();

int QN_GetEmptySessionListIndex();
bool QN_AddSessionList(SESSION_INFO room);
SESSION_INFO* QN_GetSessionInfo();
bool QN_RemoveSessionList(int line);
bool QN_RemoveAllSessionList();
// out receives at most 19 characters and the terminator.
bool QN_GetSessionString(int line, char* out);
int QN_GetSessionIndex(const char* name);

// Rows 1..8 of the join screen; false for another row.
bool QN_AddSessionInPlayerList(const char* name, int wins, int losses, int ranking, int row);
bool QN_RemoveSessionInPlayerList(int row);
bool QN_RemoveAllSessionInPlayerList();
// Joins the game at that dotted IPv4 text as a client of a lobby game.
bool QN_GoInGame(const char* address);
// The lobby screen's own-pilot panel; true also when the screen is closed.
bool QN_SetPlayerInfo(const char* id, unsigned grade, unsigned ranking, unsigned short wins, unsigned short losses,
                      unsigned score);
