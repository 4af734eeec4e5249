#include "tests/game/shell/recorder.h"

#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "net/game/netquarn.h"
#include "gui/framework/gui.h"
#include "game/world/scene.h"
#include "gui/framework/infotables.h"
#include "net/game/lobby/lobbyservices.h"

namespace recorder {
std::vector<std::string> calls;
int netBeginFrame = 1, serverFrame = 0, clientRead = 0, clientWrite = 0, netEndFrame = 0;
bool debugCharacter = false;
DWORD debugClip = 0;
__3DCOORD debugPosition = {0, 0, 0};
int debugScripts = 0;
void Reset() {
  debugCharacter = false;
  calls.clear();
  netBeginFrame = 1;
  serverFrame = clientRead = clientWrite = netEndFrame = 0;
}
}  // namespace recorder

using recorder::calls;

int NET_BeginFrame() {
  calls.push_back("NET_BeginFrame");
  return recorder::netBeginFrame;
}
int Server_Frame() {
  calls.push_back("Server_Frame");
  return recorder::serverFrame;
}
int NET_Release() {
  calls.push_back("NET_Release");
  return 0;
}
int Client_Read() {
  calls.push_back("Client_Read");
  return recorder::clientRead;
}
int Client_Write() {
  calls.push_back("Client_Write");
  return recorder::clientWrite;
}
int NET_EndFrame() {
  calls.push_back("NET_EndFrame");
  return recorder::netEndFrame;
}
void Client_RequestTextMsg(char* text) { calls.push_back(std::string("Client_RequestTextMsg ") + (text ? text : "")); }
// The stand-in event library (fake_event.cpp) records through this, and
// hands lines it does not handle to ProcessCommand.
extern "C" __attribute__((visibility("default"))) void FakeEventRecord(const char* call) { calls.push_back(call); }
void ProcessCommand(const char* line, int flag) {
  calls.push_back(std::string("ProcessCommand ") + line + " " + std::to_string(flag));
}
void ProcessAllCharacters() { calls.push_back("ProcessAllCharacters"); }
void ControlCharacterInput() { calls.push_back("ControlCharacterInput"); }
void RenderScene(int, D3DMATRIX*) { calls.push_back("RenderScene"); }
void ClearRenderStuff() { calls.push_back("ClearRenderStuff"); }
void ReleaseSceneAtOnce() { calls.push_back("ReleaseSceneAtOnce"); }
// The rest of the scene's frame-loop interface, as the frame loop finds it
// without a scene: no controlled character; restoring the screen takes the
// devices back.
bool GetControlCharacterStatus(const char**, int*, int*) { return false; }
// A controlled character for the debug overlay only when a test sets one.
bool GetControlCharacterDebugStatus(DWORD* clip, __3DCOORD* position, int* scripts) {
  if (!recorder::debugCharacter) return false;
  *clip = recorder::debugClip;
  *position = recorder::debugPosition;
  *scripts = recorder::debugScripts;
  return true;
}
// The weapons' hit effects ask whether a leaf was drawn: without a scene,
// every leaf counts as drawn.
int IsBSPNodeVisible(_AABB_BSP*) { return 1; }
int RestoreScene() {
  RestoreScreen();
  if (lpDIKeyboard) lpDIKeyboard->Acquire();
  if (lpDIMouse) lpDIMouse->Acquire();
  return 1;
}
void GUI_Draw() { calls.push_back("GUI_Draw"); }
void GUI_Update() { calls.push_back("GUI_Update"); }
bool GUI_NextDialog(const char* name) {
  calls.push_back(std::string("GUI_NextDialog ") + name);
  return true;
}
bool GUI_CreateDialog(const char* name) {
  calls.push_back(std::string("GUI_CreateDialog ") + name);
  return true;
}
bool GUI_DestroyDialog(const char* name) {
  calls.push_back(std::string("GUI_DestroyDialog ") + name);
  return true;
}
void GUI_EnterChatMode() { calls.push_back("GUI_EnterChatMode"); }
void GUI_LeaveChatMode() { calls.push_back("GUI_LeaveChatMode"); }
// The rest of the GUI library's interface that the shell calls: the shell's
// own tests run without the GUI library.
void GUI_Initialize() {}
void GUI_Release() {}
// What the network library asks of the GUI's tables and message boxes: no
// rooms, no options and no boxes here.
bool GUI_MessageBox(char*, char*, unsigned long, bool (*)(unsigned long)) { return false; }
bool GUI_CloseCurrentMessageBox() { return false; }
SGUI_ClientInfo* GUI_GetClientInfo(int) { return nullptr; }
bool GUI_InitClientInfo(int, int) { return false; }
bool GUI_SetLocalClientIndex(int) { return false; }
SGUI_ServerInfo* GUI_GetServerInfo() { return nullptr; }
int GUI_GetNumAvailableOptions() { return 0; }
SGUI_OptionInfo* GUI_GetAvailableOptionInfo(int) { return nullptr; }
unsigned long GUI_GetTeamColorByID(int) { return 0; }
char* GUI_GetTeamColorNameByID(int) { return const_cast<char*>("NONE"); }
// The network library's HUD and overlay lines, chat lines and play mark.
void GUI_EventMessage1(char*, unsigned long, unsigned long) {}
// The room's rows and the loading scene, which the network library calls.
void GUI_EnableRoomMenuSlot(int, bool) {}
void GUI_DisableRoomMenuSlot(int) {}
void GUI_InitLoadingScene() {}
void GUI_ReleaseLoadingScene() {}
bool GUI_IsLoadingSceneAlive() { return false; }
void GUI_EventMessage3(char*, unsigned long, unsigned long) {}
void GUI_EventMessage4(char*, unsigned long, unsigned long) {}
void GUI_EventMessage5(char*, unsigned long, unsigned long) {}
void GUI_ChatMessage(unsigned long, char*, char*) {}
void GUI_SetPlayMark(char*, unsigned long) {}
// The program's pick-up items, equipment and scene release on the HUD.
void GUI_EventMessage2(const char*, unsigned long, unsigned long) {}
void GUI_SetItemState(int, int, unsigned long) {}
void GUI_SetRadarState(unsigned long, unsigned long) {}
// The network rules' name marks ask for an interface texture's path.
char* GUI_GetTexPath(const char* name) {
  static char path[256];
  std::snprintf(path, sizeof path, "%s", name ? name : "");
  return path;
}
bool GUI_Compile() { return true; }
char* GUI_GetLastError() {
  static char none[1] = "";
  return none;
}
bool GUI_DestroyAllDialog() { return true; }
void GUI_MouseMove(float, float) {}
void GUI_KeyDown(int) {}
void GUI_Char(char code) { calls.push_back("GUI_Char " + std::to_string(static_cast<unsigned char>(code))); }
void GUI_CompositionChar(char high, char low) {
  calls.push_back("GUI_CompositionChar " + std::to_string(static_cast<unsigned char>(high)) + " " +
                  std::to_string(static_cast<unsigned char>(low)));
}
void GUI_LButtonDown() { calls.push_back("GUI_LButtonDown"); }
void GUI_LButtonUp() { calls.push_back("GUI_LButtonUp"); }
void GUI_FlushInput() { calls.push_back("GUI_FlushInput"); }

// The lobby lists and chat box: this program has no lobby screens, so every
// list is empty and nothing is added.
int TotalPlayerNum = 0, TotalChannelNum = 0, TotalSessionNum = 0;
void LogMessage(const char*, ...) {}
void InitChatListLine() {}
bool QN_RemoveAllChatList() { return false; }
bool QN_ChatLineControl(int) { return false; }
bool QN_AddChatListLine(const char*, const char*, int, unsigned long) { return false; }
void QN_ChatMsgCutting(const char*, const char*, unsigned long) {}
int QN_GetEmptyPlayerListIndex() { return -1; }
bool QN_AddPlayerList(const char*, unsigned short, unsigned short, int, int) { return false; }
bool QN_RemovePlayerList(int) { return false; }
bool QN_RemoveAllPlayerList() { return false; }
bool QN_GetPlayerString(int, char*) { return false; }
int QN_GetPlayerIndex(const char*) { return -1; }
bool QN_PlayerLineControl(int) { return false; }
PLAYER_INFO* QN_GetPlayerInfo() { return nullptr; }
bool QN_AddChannelList(const char*) { return false; }
bool QN_IsExistChannel(const char*) { return false; }
int QN_GetEmptyChannelListIndex() { return -1; }
bool QN_RemoveChannelList(int) { return false; }
bool QN_RemoveAllChannelList() { return false; }
bool QN_GetChannelString(int, char*) { return false; }
int QN_GetChannelIndex(const char*) { return -1; }
bool QN_ChannelListSetCurSel(int) { return false; }
bool QN_ChannelLineControl(int) { return false; }
CHANNEL_INFO* QN_GetChannelInfo() { return nullptr; }
bool QN_SelChangeChannelList() { return false; }
int QN_GetEmptySessionListIndex() { return -1; }
bool QN_AddSessionList(SESSION_INFO) { return false; }
SESSION_INFO* QN_GetSessionInfo() { return nullptr; }
bool QN_RemoveSessionList(int) { return false; }
bool QN_RemoveAllSessionList() { return false; }
bool QN_GetSessionString(int, char*) { return false; }
int QN_GetSessionIndex(const char*) { return -1; }
bool QN_AddSessionInPlayerList(const char*, int, int, int, int) { return false; }
bool QN_RemoveSessionInPlayerList(int) { return false; }
bool QN_RemoveAllSessionInPlayerList() { return false; }
bool QN_GoInGame(const char*) { return false; }
bool QN_SetPlayerInfo(const char*, unsigned, unsigned, unsigned short, unsigned short, unsigned) { return false; }
