#include "tests/game/shell/recorder.h"

#include "game/shell/pending.h"

namespace recorder {
std::vector<std::string> calls;
int netBeginFrame = 1, serverFrame = 0, clientRead = 0, clientWrite = 0, netEndFrame = 0;
void Reset() {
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
void NET_Release() { calls.push_back("NET_Release"); }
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
void GUI_Draw() { calls.push_back("GUI_Draw"); }
void GUI_Update() { calls.push_back("GUI_Update"); }
void GUI_NextDialog(const char* name) { calls.push_back(std::string("GUI_NextDialog ") + name); }
void GUI_CreateDialog(const char* name) { calls.push_back(std::string("GUI_CreateDialog ") + name); }
void GUI_DestroyDialog(const char* name) { calls.push_back(std::string("GUI_DestroyDialog ") + name); }
void GUI_EnterChatMode() { calls.push_back("GUI_EnterChatMode"); }
void GUI_LeaveChatMode() { calls.push_back("GUI_LeaveChatMode"); }
void GUI_Char(unsigned code) { calls.push_back("GUI_Char " + std::to_string(code)); }
void GUI_CompositionChar(BYTE high, BYTE low) {
  calls.push_back("GUI_CompositionChar " + std::to_string(high) + " " + std::to_string(low));
}
void GUI_LButtonDown() { calls.push_back("GUI_LButtonDown"); }
void GUI_LButtonUp() { calls.push_back("GUI_LButtonUp"); }
