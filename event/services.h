// What the event library uses of the game program, the GUI library and the
// network library. The library is loaded into the program, so these resolve
// to the program's exports and to the libraries the program has loaded;
// those that do not exist yet have minimal versions in pending.cpp.
#pragma once

#include "platform/system/types.h"

struct CHARACTER;

// ---- Game program ----
// Simulated milliseconds of the current frame (the script clock's source).
extern DWORD dwV3DCurrentFrameTick;
// The whole file of `path` from the data archive in a new block; false,
// with nothing allocated, when there is none.
bool GetFileImageInDVA(char* path, void** image, unsigned long* size);
bool ReleaseFileImage(void* image);
void UpdateDVA();
void RebuildDVA();
// Requests a restart of the program (null: the same command line).
void Restart(char* commandLine);
// The program's console interpreter for lines the library does not handle.
void ProcessCommand(const char* line, int flag);
// The first character of the scene with that name (ignoring case), or null.
CHARACTER* FindCharacterByName(char* name);
void StopBGM();
void PlayMainBGM();
void PlayCharacterBGM();

// ---- GUI library ----
// Formats one line and appends it to the script console.
void GUI_ScriptMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GUI_ShowScriptPanel(bool show);
void GUI_NextDialog(const char* name);

// ---- Network library ----
int NET_Init(bool server, char* address, bool localGame, bool enableGLMaker);
extern bool NET_bLocalGame;
