/*
 * Collects formatted status lines in a fixed table for the overlay and sends resource texts to the
 * chat area. Lines gather during a frame through DebugMsg, are drawn by ShowDebugMsg and vanish
 * when FlushDebugMsg resets the count, so drawing has to come before the flush. The chat path does
 * not touch the table; it takes its colour from g_nScreenMsgColor at the time of the call.
 */
#include "net/game/netmsg.h"

#include <cstdarg>
#include <cstdio>

#include "Engine/render/device.h"
#include "Engine/text/font.h"
#include "net/game/gameservices.h"
#include "net/game/netsettings.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/scoretable.h"

namespace {
char g_aszDebugLines[NET_DEBUG_LINES][NET_DEBUG_LINE_SIZE];
int g_nDebugLines = 0;
int g_nShown = -1;  // net_show_status as read this frame; -1 not read yet
}  // namespace

int g_nScreenMsgColor = static_cast<int>(0xFFFF0000u);

int DebugMsg(const char* format, ...) {
  if (g_nDebugLines >= NET_DEBUG_LINES) return g_nDebugLines;
  va_list args;
  va_start(args, format);
  // A longer line is cut to 1023 characters plus the NUL.
  std::vsnprintf(g_aszDebugLines[g_nDebugLines], NET_DEBUG_LINE_SIZE, format, args);
  va_end(args);
  return ++g_nDebugLines;
}

void FlushDebugMsg() {
  // Only the count goes back to 0; the old texts stay until overwritten, and GetDebugMsgLine hides
  // them by checking the count.
  g_nDebugLines = 0;
  g_nShown = -1;  // read again for the new frame
}

int GetDebugMsgCount() { return g_nDebugLines; }

const char* GetDebugMsgLine(int i) { return i >= 0 && i < g_nDebugLines ? g_aszDebugLines[i] : nullptr; }

void ShowDebugMsg() {
  static int show = -1;
  if (show < 0) NET_var.GetValue("net_show_status", &show);
  if (!show) return;
  FONTPARAM font;
  InitFontParam(2, &font);
  font.color = 0xFF00FF00;
  for (int i = 0; i < g_nDebugLines; ++i)
    ShowText(g_aszDebugLines[i], SCREEN_X * 0.3f, (0.02f * i + 0.01f) * SCREEN_Y, &font);
}

bool DebugMsgShown() {
  if (g_nShown < 0) {
    int show = 0;
    g_nShown = NET_var.GetValue("net_show_status", &show) && show != 0 ? 1 : 0;
  }
  return g_nShown == 1;
}

void SetScreenMsgColor(int colour) { g_nScreenMsgColor = colour; }

void ScreenResMsg(int id, ...) {
  char format[256];
  if (!Res_LoadString(id, format, sizeof format)) return;
  static char text[1024];
  va_list args;
  va_start(args, id);
  // The resource texts are this game's own fixed format strings.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  GUI_ChatMessage(static_cast<unsigned long>(g_nScreenMsgColor), text, nullptr);
}
