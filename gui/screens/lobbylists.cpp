// The lobby lists, chat box, pilot panel and join rows (see lobbylists.h).
#include "gui/screens/lobbylists.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/settings/settingsfile.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinrotate.h"
#include "net/game/lobby/quarnclt.h"
#include "net/game/netquarn.h"
#include "net/game/rules/scoretable.h"

// Mirrors the lobby client's pilot, channel and room records into GUI list lines and looks them up
// again. The Bind functions zero their screen's counters and look the controls up; the list
// functions then work on those pointers. An add takes a free record in Clt, fills it, adds a line
// and links the two through the line data, while a query goes back from a line or the selection to
// the record. The Total counters must match the number of lines, because the searches by name and
// the class icons stop there.
int TotalPlayerNum = 0;
int TotalChannelNum = 0;
int TotalSessionNum = 0;

namespace {

constexpr int kIcons = 10;
constexpr int kRows = 8;
constexpr int kChatBlankLines = 14;
constexpr int kPieceSize = 500;

// These pointers are borrowed from the dialogs and are not freed here; a new binding overwrites
// them, with null for controls the new dialog lacks.
CGUI_List* g_pPilotList = nullptr;
CGUI_List* g_pChannelList = nullptr;
CGUI_List* g_pChatBox = nullptr;
CGUI_SkinEdit* g_pChatInput = nullptr;
CGUI_RotateButton* g_apClassIcons[kIcons] = {};
CGUI_List* g_pRoomList = nullptr;
CGUI_Window* g_apRowName[kRows] = {};
CGUI_Window* g_apRowRanking[kRows] = {};
CGUI_Window* g_apRowWinLoss[kRows] = {};

CGUI_Window* Find(CGUI_Window* dialog, const std::string& id) {
  auto* d = dynamic_cast<CGUI_Dialog*>(dialog);
  return d ? d->FindControl(id) : nullptr;
}

// The record a line links to, or null (no line, no link, a link outside
// the array).
template <class T>
T* LinkedRecord(CGUI_List* list, T* records, int line) {
  // The range test comes before the subtraction: link 0 minus 1 would wrap to a huge unsigned
  // index, while link kListSize still gives the last record.
  unsigned link = 0;
  if (!list || !list->GetLineData(line, &link)) return nullptr;
  if (link == 0 || link > static_cast<unsigned>(QUARN_CLT::kListSize)) return nullptr;
  return &records[link - 1];
}

// Judges a record by its first byte alone, so a record in use must start with a non-zero byte, and
// clearing an array with memset frees all its records at once. Gives the lowest free index, or -1
// when the array is full.
template <class T>
int FirstFree(T* records) {
  for (int i = 0; i < QUARN_CLT::kListSize; ++i)
    if (reinterpret_cast<const char*>(&records[i])[0] == 0) return i;
  return -1;
}

// A copy of at most size - 1 characters, terminated.
void CopyCut(char* out, std::size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Compares whole line texts without regard to case and stops at the first hit, so of two equal
// names the upper one is found.
int IndexByText(CGUI_List* list, int count, const char* name) {
  if (!list || !name) return -1;
  std::string text;
  for (int line = 0; line < count; ++line)
    if (list->GetLineText(line, text) && strcasecmp(text.c_str(), name) == 0) return line;
  return -1;
}

void SetText(CGUI_Window* w, const char* text) {
  if (w) w->SetCaption(text);
}

}  // namespace

void BindQuarnNetMenuControls(CGUI_Window* dialog) {
  TotalPlayerNum = 0;
  TotalChannelNum = 0;
  g_pPilotList = dynamic_cast<CGUI_List*>(Find(dialog, "IDC_LIST_NETPILOTLIST"));
  g_pChannelList = dynamic_cast<CGUI_List*>(Find(dialog, "IDC_LIST_NETCHANNELLIST"));
  g_pChatBox = dynamic_cast<CGUI_List*>(Find(dialog, "IDC_LIST_NETCHATBOX"));
  g_pChatInput = dynamic_cast<CGUI_SkinEdit*>(Find(dialog, "IDC_EDIT_NETCHATINPUT"));
  for (int i = 0; i < kIcons; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "IDC_BUTTON_NETCLASSICONS%02d", i + 1);
    g_apClassIcons[i] = dynamic_cast<CGUI_RotateButton*>(Find(dialog, id));
  }
  InitChatListLine();
}

void BindJoinMenuControls(CGUI_Window* dialog) {
  TotalSessionNum = 0;
  g_pRoomList = dynamic_cast<CGUI_List*>(Find(dialog, "IDC_LIST_JOINGAMENAMELIST"));
  for (int i = 0; i < kRows; ++i) {
    char id[64];
    std::snprintf(id, sizeof id, "IDC_STATIC_JOIN%dPLAYERNAME", i + 1);
    g_apRowName[i] = Find(dialog, id);
    std::snprintf(id, sizeof id, "IDC_STATIC_JOIN%dPLAYERRANKING", i + 1);
    g_apRowRanking[i] = Find(dialog, id);
    std::snprintf(id, sizeof id, "IDC_STATIC_JOIN%dPLAYERWL", i + 1);
    g_apRowWinLoss[i] = Find(dialog, id);
  }
}

// Formats into a static buffer, cut at 1023 characters, and passes the result as an argument of
// "%s" so that percent signs in it are not read as a format again. All calls share the buffer, so
// two threads must not log at once.
void LogMessage(const char* fmt, ...) {
  if (!DebugMode) return;
  static char line[1024];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  GUI_ScriptMessage("%s", line);
}

// ---- Chat box -------------------------------------------------------------------

void InitChatListLine() {
  if (!g_pChatBox) return;
  for (int i = 0; i < kChatBlankLines; ++i) g_pChatBox->AddLine("");
}

bool QN_RemoveAllChatList() { return g_pChatBox && g_pChatBox->ResetContent(); }

bool QN_ChatLineControl(int n) { return g_pChatBox && g_pChatBox->SetTopLine(g_pChatBox->GetTopLine() + n); }

// bufsize counts the terminator, so a size of 10 keeps 9 characters of the finished line, prefix
// included. Sender bob and text hi give "bob : hi"; without a sender five spaces stand in front.
bool QN_AddChatListLine(const char* sender, const char* text, int bufsize, unsigned long colour) {
  if (!g_pChatBox || bufsize <= 0) return false;
  std::vector<char> line(static_cast<std::size_t>(bufsize));
  if (sender) std::snprintf(line.data(), line.size(), "%s : %s", sender, text ? text : "");
  else std::snprintf(line.data(), line.size(), "     %s", text ? text : "");
  int at = g_pChatBox->AddLine(line.data());
  g_pChatBox->SetLineData(at, static_cast<unsigned>(colour));
  // Moves on from where the box stands instead of jumping to the end, so a reader who has scrolled
  // up keeps the same distance from the newest line.
  g_pChatBox->SetTopLine(g_pChatBox->GetTopLine() + 1);
  return true;
}

// Breaks a message into pieces about as wide as the chat box and adds each as its own line,
// repeating the sender and colour. The chat input is needed too, because it measures the text. An
// empty text adds no line.
void QN_ChatMsgCutting(const char* text, const char* sender, unsigned long colour) {
  if (!g_pChatBox || !g_pChatInput || !text) return;
  float region[4] = {};
  g_pChatBox->GetRegion(region);
  double width = region[2];
  if (sender) width -= g_pChatInput->MeasureText(sender, static_cast<int>(std::strlen(sender)));
  while (*text) {
    char piece[kPieceSize] = {};
    int i = 0;
    // The width is tested before the next character is added, so a piece ends with the character
    // that reaches the limit. With a width of 100 and characters of 30, the piece measures 30, 60,
    // 90 and 120, and stops at four characters.
    while (text[i]) {
      // A piece takes one character at least, so the text always advances
      // (also when the sender alone is as wide as the box).
      if (i > 0 && g_pChatInput->MeasureText(piece, i) >= width) break;
      // A byte of 0x80 or more is taken together with the one after it, so a two-byte character is
      // not split between pieces; as the last byte of the text it goes alone.
      bool pair = static_cast<unsigned char>(text[i]) >= 0x80 && text[i + 1];
      int step = pair ? 2 : 1;
      // Keeps the last byte 0 as terminator: at i = 498 a single byte still fits, but a pair waits
      // for the next piece.
      if (i + step > kPieceSize - 1) break;
      std::memcpy(piece + i, text + i, static_cast<std::size_t>(step));
      i += step;
    }
    text += i;
    const char* shown = piece;
    // Drops one leading space, comma or full stop, such as remains where the previous piece broke;
    // the first piece is treated the same way.
    if (*shown == ' ' || *shown == ',' || *shown == '.') ++shown;
    QN_AddChatListLine(sender, shown, kPieceSize, colour);
  }
}

// ---- Pilots ---------------------------------------------------------------------

int QN_GetEmptyPlayerListIndex() { return Clt ? FirstFree(Clt->players) : -1; }

bool QN_AddPlayerList(const char* name, unsigned short wins, unsigned short losses, int ranking, int score) {
  int free = QN_GetEmptyPlayerListIndex();
  // With every record in use the pilot is not listed: a line must link to
  // a record of the array.
  if (!g_pPilotList || free < 0 || !name) return false;
  int line = g_pPilotList->AddLine(name);
  PLAYER_INFO& p = Clt->players[free];
  // Reset first, since a free record is only known to start with 0 and may hold old values in its
  // other fields.
  p = PLAYER_INFO{};
  CopyCut(p.name, sizeof p.name, name);
  p.wins = wins;
  p.losses = losses;
  p.ranking = static_cast<std::uint16_t>(ranking);
  p.grade = static_cast<std::uint8_t>(Clt->CalculateGrade(ranking, score));
  p.score = static_cast<std::uint32_t>(score);
  g_pPilotList->SetLineData(line, static_cast<unsigned>(free + 1));
  ++TotalPlayerNum;
  // Runs last, because it reads both the new counter and the line's link; set later, either would
  // leave the new pilot without an icon.
  RefreshClassIcons();
  return true;
}

// The lines below the deleted one move up, so the icons must be matched again; a refused delete
// leaves the counter alone.
bool QN_RemovePlayerList(int line) {
  if (!g_pPilotList || !g_pPilotList->DeleteLine(line)) return false;
  --TotalPlayerNum;
  RefreshClassIcons();
  return true;
}

bool QN_RemoveAllPlayerList() {
  // Records and counter are cleared even with no list bound; false then tells only that there were
  // no lines to empty.
  if (Clt) std::memset(Clt->players, 0, sizeof Clt->players);
  TotalPlayerNum = 0;
  if (!g_pPilotList) return false;
  g_pPilotList->ResetContent();
  RefreshClassIcons();
  return true;
}

// out must hold 22 bytes. A missing list or line gives an empty string and still returns true.
bool QN_GetPlayerString(int line, char* out) {
  std::string text;
  if (!g_pPilotList || !g_pPilotList->GetLineText(line, text)) text.clear();
  CopyCut(out, 22, text.c_str());
  return true;
}

int QN_GetPlayerIndex(const char* name) { return IndexByText(g_pPilotList, TotalPlayerNum, name); }

bool QN_PlayerLineControl(int n) {
  if (!g_pPilotList) return false;
  g_pPilotList->SetTopLine(g_pPilotList->GetTopLine() + n);
  RefreshClassIcons();
  return true;
}

// Points straight into Clt->players, so the contents change when the array is cleared or the
// record is filled again.
PLAYER_INFO* QN_GetPlayerInfo() {
  if (!g_pPilotList || !Clt) return nullptr;
  return LinkedRecord(g_pPilotList, Clt->players, g_pPilotList->GetCurSel());
}

void RefreshClassIcons() {
  if (!g_pPilotList || !Clt) return;
  int top = g_pPilotList->GetTopLine();
  for (int i = 0; i < kIcons; ++i) {
    CGUI_RotateButton* icon = g_apClassIcons[i];
    if (!icon) continue;
    PLAYER_INFO* p = top + i < TotalPlayerNum ? LinkedRecord(g_pPilotList, Clt->players, top + i) : nullptr;
    if (!p) {
      icon->SetVisible(false, false);
      continue;
    }
    icon->Select(p->grade);
    icon->SetVisible(true, false);
  }
}

// ---- Channels -------------------------------------------------------------------

bool QN_AddChannelList(const char* name) {
  int free = Clt ? FirstFree(Clt->channels) : -1;
  if (!g_pChannelList || free < 0 || !name) return false;
  CHANNEL_INFO& c = Clt->channels[free];
  // A name of 20 characters keeps 19 in the 20-byte field.
  CopyCut(c.name, sizeof c.name, name);
  int line = g_pChannelList->AddLine(c.name);
  g_pChannelList->SetLineData(line, static_cast<unsigned>(free + 1));
  ++TotalChannelNum;
  return true;
}

// Searches the records, not the lines, and respects case, unlike QN_GetChannelIndex. A name that
// does not fit the field with its terminator is refused by the length test.
bool QN_IsExistChannel(const char* name) {
  if (!Clt || !name) return false;
  for (const CHANNEL_INFO& c : Clt->channels)
    if (std::strncmp(c.name, name, sizeof c.name) == 0 && std::strlen(name) < sizeof c.name) return true;
  return false;
}

int QN_GetEmptyChannelListIndex() { return Clt ? FirstFree(Clt->channels) : -1; }

bool QN_RemoveChannelList(int line) {
  if (!g_pChannelList || !g_pChannelList->DeleteLine(line)) return false;
  --TotalChannelNum;
  return true;
}

bool QN_RemoveAllChannelList() {
  if (Clt) std::memset(Clt->channels, 0, sizeof Clt->channels);
  TotalChannelNum = 0;
  return g_pChannelList && g_pChannelList->ResetContent();
}

// out must be as large as the name field. A line without a record returns false and leaves out
// untouched, where QN_GetPlayerString would write an empty string.
bool QN_GetChannelString(int line, char* out) {
  CHANNEL_INFO* c = Clt ? LinkedRecord(g_pChannelList, Clt->channels, line) : nullptr;
  if (!c) return false;
  CopyCut(out, sizeof c->name, c->name);
  return true;
}

int QN_GetChannelIndex(const char* name) {
  if (!name) return -1;
  char text[21];
  for (int line = 0; line < TotalChannelNum; ++line)
    if (QN_GetChannelString(line, text) && strcasecmp(text, name) == 0) return line;
  return -1;
}

bool QN_ChannelListSetCurSel(int line) { return g_pChannelList && g_pChannelList->SetCurSel(line); }

bool QN_ChannelLineControl(int n) {
  return g_pChannelList && g_pChannelList->SetTopLine(g_pChannelList->GetTopLine() + n);
}

CHANNEL_INFO* QN_GetChannelInfo() {
  if (!g_pChannelList || !Clt) return nullptr;
  return LinkedRecord(g_pChannelList, Clt->channels, g_pChannelList->GetCurSel());
}

// True only when a change request was sent: no selection, or one equal to Clt->channelName, sends
// nothing. Clt needs no test of its own here, as QN_GetChannelInfo returns null without it.
bool QN_SelChangeChannelList() {
  CHANNEL_INFO* c = QN_GetChannelInfo();
  if (!c) return false;
  char name[21];
  CopyCut(name, sizeof c->name, c->name);
  if (std::strcmp(name, Clt->channelName) == 0) return false;
  Clt->SendChgChannel(name);
  return true;
}

// ---- Rooms ----------------------------------------------------------------------

int QN_GetEmptySessionListIndex() { return Clt ? FirstFree(Clt->sessions) : -1; }

bool QN_AddSessionList(SESSION_INFO room) {
  int free = QN_GetEmptySessionListIndex();
  if (!g_pRoomList || free < 0) return false;
  SESSION_INFO& s = Clt->sessions[free];
  s = SESSION_INFO{};
  // The incoming arrays need not be terminated: strnlen stops at the end of the field, and CopyCut
  // then cuts to the stored size.
  CopyCut(s.title, sizeof s.title, std::string(room.title, strnlen(room.title, sizeof room.title)).c_str());
  CopyCut(s.mapName, sizeof s.mapName, std::string(room.mapName, strnlen(room.mapName, sizeof room.mapName)).c_str());
  s.gameType = room.gameType;
  std::memcpy(s.hostAddress, room.hostAddress, sizeof s.hostAddress);
  int line = g_pRoomList->AddLine(s.title);
  g_pRoomList->SetLineData(line, static_cast<unsigned>(free + 1));
  ++TotalSessionNum;
  return true;
}

SESSION_INFO* QN_GetSessionInfo() {
  if (!g_pRoomList || !Clt) return nullptr;
  return LinkedRecord(g_pRoomList, Clt->sessions, g_pRoomList->GetCurSel());
}

bool QN_RemoveSessionList(int line) {
  if (!g_pRoomList || !g_pRoomList->DeleteLine(line)) return false;
  --TotalSessionNum;
  return true;
}

bool QN_RemoveAllSessionList() {
  if (Clt) std::memset(Clt->sessions, 0, sizeof Clt->sessions);
  TotalSessionNum = 0;
  return g_pRoomList && g_pRoomList->ResetContent();
}

bool QN_GetSessionString(int line, char* out) {
  std::string text;
  if (!g_pRoomList || !g_pRoomList->GetLineText(line, text)) text.clear();
  CopyCut(out, 20, text.c_str());
  return true;
}

int QN_GetSessionIndex(const char* name) { return IndexByText(g_pRoomList, TotalSessionNum, name); }

// ---- Join screen rows -----------------------------------------------------------

bool QN_AddSessionInPlayerList(const char* name, int wins, int losses, int ranking, int row) {
  // Rows count from 1 to 8, so 0 and 9 are refused before row - 1 is used as an index.
  if (row < 1 || row > kRows) return false;
  char text[64];
  SetText(g_apRowName[row - 1], name ? name : "");
  std::snprintf(text, sizeof text, "  %d  /  %d", wins, losses);
  SetText(g_apRowWinLoss[row - 1], text);
  std::snprintf(text, sizeof text, "%d", ranking);
  SetText(g_apRowRanking[row - 1], text);
  return true;
}

bool QN_RemoveSessionInPlayerList(int row) {
  if (row < 1 || row > kRows) return false;
  SetText(g_apRowName[row - 1], "");
  SetText(g_apRowWinLoss[row - 1], "");
  SetText(g_apRowRanking[row - 1], "");
  return true;
}

bool QN_RemoveAllSessionInPlayerList() {
  for (int row = 1; row <= kRows; ++row) QN_RemoveSessionInPlayerList(row);
  return true;
}

// server_guid is reset before NET_Init, which therefore does not start with a value left from
// earlier. The result true says nothing about whether the start succeeded.
bool QN_GoInGame(const char* address) {
  server_guid = 0;
  NET_Init(false, const_cast<char*>(address), false, false);
  return true;
}

// ---- Own-pilot panel ------------------------------------------------------------

bool QN_SetPlayerInfo(const char* id, unsigned grade, unsigned ranking, unsigned short wins, unsigned short losses,
                      unsigned score) {
  // Looks the screen up by name on each call instead of using bound pointers; while the screen is
  // not open nothing is shown and the result is still true.
  auto* dialog = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild("QUARNNETMENU"));
  if (!dialog || !dialog->IsCreated()) return true;
  char text[64];
  SetText(dialog->FindControl("IDC_STATIC_NETID"), id ? id : "");
  const char* className = NET_GetClassName(static_cast<int>(grade));
  SetText(dialog->FindControl("IDC_STATIC_NETCLASS"), className ? className : "");
  // The signed cast turns very large values negative: 4294967295 shows as -1.
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ranking));
  SetText(dialog->FindControl("IDC_STATIC_NETRANKING"), text);
  std::snprintf(text, sizeof text, "%d / %d", wins, losses);
  SetText(dialog->FindControl("IDC_STATIC_NETWINLOSE"), text);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(score));
  SetText(dialog->FindControl("IDC_STATIC_NETSCORE"), text);
  if (auto* icon = dynamic_cast<CGUI_RotateButton*>(dialog->FindControl("IDC_BUTTON_NETCLASSICONL"))) {
    icon->Select(static_cast<int>(grade));
    icon->SetVisible(true, false);
  }
  return true;
}
