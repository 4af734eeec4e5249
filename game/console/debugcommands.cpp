// The console's commands for the developer: version, video memory, frame
// rate, debug switches, network tests and the interface dialogs.
#include "Engine/render/device.h"
#include "Engine/timing/frameclock.h"
#include "game/console/consolecommands.h"
#include "game/console/consolelexer.h"
#include "game/world/camera.h"
#include "game/world/chrobjects.h"
#include "game/world/debugflags.h"
#include "game/frame/frame.h"
#include "game/settings/settingsfile.h"
#include "net/game/netquarn.h"
#include "net/game/netmsg.h"
#include "gui/framework/gui.h"
#include "platform/graphics/d3dconst.h"

namespace {

// Frame rates the frame clock can keep: at 0 its gap would divide by zero,
// and above 1000 the gap of whole milliseconds would be 0, so game time
// would stand still while the loop spins.
constexpr int kMinFrameRate = 1, kMaxFrameRate = 1000;

// Prints nothing when there is no DirectDraw object or the query fails.
void ShowVideoMemory() {
  if (!lpDD7) return;
  DDCAPS caps = {};
  // DirectDraw checks dwSize to learn which structure it was given, so it must be set before
  // GetCaps.
  caps.dwSize = sizeof caps;
  if (lpDD7->GetCaps(&caps, nullptr) != DD_OK) return;
  // The byte count is divided before the cast, which keeps a 32-bit total within int: 8388608
  // bytes print as 8192.
  GUI_ScriptMessage("   Total Video Memory : %d KBytes", static_cast<int>(caps.dwVidMemTotal / 1024));
  GUI_ScriptMessage("   Free Video Memory : %d KBytes", static_cast<int>(caps.dwVidMemFree / 1024));
  GUI_ScriptMessage("   Used Video Memory : %d KBytes",
                    static_cast<int>((caps.dwVidMemTotal - caps.dwVidMemFree) / 1024));
}

// The only work done is GUI_Compile; the other lines are messages. The closing line is printed
// after a failure too, so only the ERROR line tells the two apart.
void TestInterfaceScript() {
  ScreenMsg("ui testmode on");
  ScreenMsg("compile ui script begins...");
  if (!GUI_Compile()) ScreenMsg("ERROR : %s", GUI_GetLastError());
  ScreenMsg("compile ui script ends");
}

void DestroyDialog(const char* id) {
  if (GUI_DestroyDialog(id))
    GUI_ScriptMessage("Destroying '%s' was successed", id);
  else
    GUI_ScriptMessage("ERROR : %s", GUI_GetLastError());
}

// ui_create and ui_destroy: the dialog id is the next word.
void DialogCommand(CConsoleLexer& lexer, bool create) {
  // As large as the lexer's token buffer, so ReadWord cuts nothing further.
  char id[CConsoleLexer::TOKEN_BUFFER_SIZE];
  // Only a word token will do: an id in quotes is a string and gets "invalid id".
  if (!lexer.ReadWord(id, sizeof id)) {
    GUI_ScriptMessage("invalid id");
    return;
  }
  // Creating starts by destroying the dialog of the same id. The result is not checked, so
  // ui_create goes on after a failed destroy and prints a reply for each of the two steps.
  DestroyDialog(id);
  if (!create) return;
  if (GUI_CreateDialog(id))
    GUI_ScriptMessage("Creating '%s' was successed", id);
  else
    GUI_ScriptMessage("ERROR: %s", GUI_GetLastError());
}

}  // namespace

// True means only that the id belongs here; a command with bad arguments returns true as well.
// RunCommand asks this group last and ignores the result.
bool RunDebugCommand(int id, CConsoleLexer& lexer) {
  int n = 0, value = 0;
  switch (id) {
    case CK_VER:
      GUI_ScriptMessage("Application Version : %5.3f", APPLICATION_VERSION);
      return true;
    case CK_VIDMEM:
      ShowVideoMemory();
      return true;
    case CK_FPS:
      // The range is tested while n is still signed, so a negative number cannot turn into a huge
      // DWORD. "fps 0" and "fps 2000" are ignored without a reply.
      if (lexer.ReadInteger(&n) && n >= kMinFrameRate && n <= kMaxFrameRate) SetFrameRate(static_cast<DWORD>(n));
      return true;
    case CK_ONDEBUG:
      OnDebug = !OnDebug;
      GUI_ScriptMessage(OnDebug ? "debugflag on" : "debugflag off");
      return true;
    case CK_SDF:
      // The second read runs only after the first took its token, so the reply names the argument
      // that failed: "sdf 3" complains about the second.
      if (!lexer.ReadInteger(&n)) {
        GUI_ScriptMessage("invalid first arg");
      } else if (!lexer.ReadInteger(&value)) {
        GUI_ScriptMessage("invalid second arg");
      } else {
        // Any value but 0 switches the flag on: "sdf 3 1" sets flag 3 and "sdf 3 0" clears it.
        SetDebugFlag(n, value != 0);
      }
      return true;
    case CK_TDF:
      if (lexer.ReadInteger(&n))
        ToggleDebugFlag(n);
      else
        GUI_ScriptMessage("invalid first arg");
      return true;
    case CK_NET_DEBUG1:
      NET_DebugOne();
      return true;
    case CK_NET_DEBUG2:
      NET_DebugTwo();
      return true;
    case CK_NET_S_LOSSRATE:
      if (lexer.ReadInteger(&n)) SetNetServerLossRate(n);
      return true;
    case CK_NET_C_LOSSRATE:
      if (lexer.ReadInteger(&n)) SetNetClientLossRate(n);
      return true;
    case CK_NET_S_ADDBOT:
      if (lexer.ReadInteger(&n)) Server_AddBot(n);
      return true;
    case CK_NET_S_REMOVEBOT:
      if (lexer.ReadInteger(&n)) Server_RemoveBot(n);
      return true;
    case CK_UI_TEST:
      TestInterfaceScript();
      return true;
    case CK_UI_CURSOR:
      // Any number but 0, negative ones included, enters cursor mode.
      if (!lexer.ReadInteger(&n))
        GUI_ScriptMessage("invalid arguement");
      else if (n != 0)
        EnterMouseCursorMode();
      else
        LeaveMouseCursorMode();
      return true;
    case CK_UI_CREATE:
    case CK_UI_DESTROY:
      DialogCommand(lexer, id == CK_UI_CREATE);
      return true;
    default:
      return false;
  }
}
