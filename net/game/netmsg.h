// The library's two text outputs: the debug lines drawn over the screen
// while `net_show_status` is set, and the screen messages that go to the
// chat area.
#pragma once

constexpr int NET_DEBUG_LINES = 50;
constexpr int NET_DEBUG_LINE_SIZE = 1024;

// Formats one line into the next of the 50 debug lines; lines beyond 50 in
// a frame are dropped. The number of lines stored.
int DebugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Empties the debug lines (each frame).
void FlushDebugMsg();
// The number of stored debug lines and one of them (null out of range).
int GetDebugMsgCount();
const char* GetDebugMsgLine(int i);
// Draws every debug line when `net_show_status` is not 0.
void ShowDebugMsg();
// Whether `net_show_status` is set, read once a frame (FlushDebugMsg reads
// it again): the frames' status lines are only formatted for the overlay
// that draws them.
bool DebugMsgShown();
// The colour of the following screen messages (ARGB).
void SetScreenMsgColor(int colour);
// The current colour of the screen messages.
extern int g_nScreenMsgColor;
// Formats one line and hands it to the chat area in the current colour.
void ScreenMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message text of the resource library formatted with the arguments as
// a screen message; nothing when the text is missing.
void ScreenResMsg(int id, ...);
