/*
 * Splits a main-loop pass into clock, world step, drawing and cleanup; UpdateGameFrame chains them
 * and turns their results into go on or stop. The world step runs before drawing, so the picture
 * shows the state it leaves, and cleanup comes last so that released textures outlast the drawing.
 * The console flag is shared with the input code, which sets it. The debug overlay keeps its own
 * frame count and start time.
 */
#include "game/frame/frame.h"

#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/sprite.h"
#include "Engine/text/v3dtext.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/handler/eventhandler.h"
#include "game/input/input.h"
#include "Engine/cloth/cloth.h"
#include "game/effect/toss.h"
#include "game/shell/eventlib.h"
#include "net/game/netquarn.h"
#include "net/game/netmsg.h"
#include "gui/framework/gui.h"
#include "game/world/ground.h"
#include "game/world/scene.h"
#include "game/shell/shell.h"
#include "platform/graphics/d3dconst.h"
#include "platform/system/sysinfo.h"

int bSceneActive = 0, bSceneReleased = 0;
int bSystemMenu = 0, bConsole = 0, bChatInputMode = 0, bMouseCursor = 0;
bool ShowInterface = true;
int OnDebug = 0;
__3DCOORD ExternalForce = {0, 0, 0};
// Set to the frame rate at load, so the first overlay frame restarts the
// measurement.
int nDebugFrameCount = 30;
DWORD dwDebugFrameTime = 0;

bool BeginGameFrame(V3DFRAMERATE* rate) {
  DWORD now = GetRealTime();
  // Zero means the clock has not started: the first call then measures no elapsed time instead of
  // everything since the timer's origin.
  if (dwCurrentTime == 0) dwCurrentTime = now;
  *rate = SimulateFrameRate(dwCurrentTime, now);
  // The frame times stay untouched here, so the waiting time keeps adding up until a frame is due.
  if (*rate == V3DFRAMERATE_NONE) return false;
  dwPreviousTime = dwCurrentTime;
  dwCurrentTime = now;
  return true;
}

int StepGameWorld(bool player) {
  int net = NET_BeginFrame();
  // Zero or a negative result passes straight to the caller, before input, scripts or characters
  // run.
  if (net <= 0) return net;
  if (Server_Frame() == -1) {
    NET_Release();
    return 0;
  }
  if (player) {
    SetExternalForce(&ExternalForce);
    if (bInputFocus) ProcessInput();
  }
  if (Client_Read() == -1) return -1;

  if (player) {
    const char* name = nullptr;
    int armour = 0, shield = 0;
    if (GetControlCharacterStatus(&name, &armour, &shield))
      DebugMsg("CONTROLCHR : %s(armor%d, shield%d)", name ? name : "", armour, shield);
    else
      DebugMsg("CONTROLCHR : NONE");
    // Tested after ProcessInput, which can open or close the console in this same frame.
    if (bInputFocus && bSceneActive && !bSystemMenu && !bConsole && !bMouseCursor && !bChatInputMode)
      ControlCharacterInput();
  }

  UpdateEventScript(false);
  if (bSceneActive) ProcessAllCharacters();
  // The world's handlers; the cursor moves on before each call, so a
  // handler may remove itself or others. A finished one is deleted here.
  GlobalScriptList.Begin();
  while (CList<CEventHandler*>::Node* node = GlobalScriptList.NextNode()) {
    CEventHandler* handler = node->value;
    // A null entry is skipped and keeps its place in the list.
    if (handler && handler->Handler() == 0) {
      delete handler;
      GlobalScriptList.RemoveNode(node);
    }
  }
  if (Client_Write() == -1) return -1;
  return 1;
}

int EndGameFrame() {
  ProcessReleasedTexture();
  if (bSceneReleased) ReleaseSceneAtOnce();
  if (NET_EndFrame() == -1) return 0;
  return bHalt ? 0 : 1;
}

int UpdateGameFrame() {
  V3DFRAMERATE rate;
  if (!BeginGameFrame(&rate)) return 1;
  int step = StepGameWorld(true);
  if (step < 0) return 0;
  // This also leaves out EndGameFrame, so released textures, a released scene and bHalt wait for a
  // later pass.
  if (step == 0) return 1;
  // The world has already advanced; only the picture is dropped, for a scene about to go or, with
  // frame skipping on, a frame that is not on time.
  if (bSceneReleased || (bV3DFrameSkip && rate != V3DFRAMERATE_ONTIME))
    ClearRenderStuff();
  else
    RenderGameFrame();
  return EndGameFrame();
}

void RenderGameFrame() {
  BeginScene();
  RenderScene(0, &matrix2);
  EnterBitmapRenderingMode();
  if (ShowInterface) GUI_Draw();
  UpdateEventScript(true);
  EnterBitmapRenderingMode();
  DrawFrameBitmapStack(1);
  // Drawn after the interface and the bitmap stack. The size follows the screen: at 800 x 600 it
  // is 34.4 by 34.8 pixels.
  if (bMouseCursor && pCursorTexture)
    DrawFrameBitmap(pCursorTexture, static_cast<float>(MouseCursorPos.x), static_cast<float>(MouseCursorPos.y), 0.01f,
                    SCREEN_X * 0.043f, SCREEN_Y * 0.058f, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFFFFFFFF,
                    V3DALIGN_LEFT);
  if (OnDebug) {
    DrawDebugInfo();
    ShowDebugMsg();
  }
  EndScene();
}

namespace {
// Committed memory beyond physical memory's free part, as the page-file
// figure of the overlay: (total - available) of RAM plus swap.
long long UsedPageKilobytes() {
  plat::MemoryStatus status;
  if (!plat::GlobalMemoryStatus(&status)) return 0;
  return static_cast<long long>((status.totalPageFile - status.availPageFile) / 1024);
}
}  // namespace

void BuildDebugInfo(CDebugTextList* out, DWORD now) {
  CDebugTextList& list = *out;
  list.Printf("Target FPS : %d", FPS);
  DWORD elapsed = now - dwDebugFrameTime;
  // The count equals the frame intervals since the restart: 15 frames in 500 ms give 30.00. Zero
  // elapsed time shows 0.0 rather than dividing by it.
  list.Printf("Screen FPS : %5.2f", elapsed ? static_cast<double>(nDebugFrameCount) / elapsed * 1000.0 : 0.0);
  list.Printf("Drawing Geometry Count : %d", static_cast<int>(dwShowGroundObjectCount));
  list.Printf("Drawing Vertex count : %d", static_cast<int>(dwCurrentViewVertexCount));
  list.Printf("Drawing Face count : %d", static_cast<int>(dwCurrentViewFaceCount));
  list.Printf("GlobalScriptCount : %d", GlobalScriptList.GetCount());
  DWORD clip = 0;
  __3DCOORD position = {0, 0, 0};
  int scripts = 0;
  if (bSceneActive && GetControlCharacterDebugStatus(&clip, &position, &scripts)) {
    list.Printf("Clip state : %x", static_cast<unsigned>(clip));
    list.Printf("Position : %5.2f %5.2f %5.2f", position.x, position.y, position.z);
    list.Printf("Character Script Count : %d", scripts);
  }
  list.Printf("LeftTossCount : %d", GetGlobalTossCount());
  list.Printf("Used System Page Bytes : %lld KB", UsedPageKilobytes());
}

void DrawDebugInfo() {
  CDebugTextList list;
  DWORD now = GetRealTime();
  // Built before the count restarts, so the last frame of a measurement still shows the average
  // over all of it.
  BuildDebugInfo(&list, now);
  list.Draw(10, 10);
  if (nDebugFrameCount == FPS) {
    nDebugFrameCount = 0;
    dwDebugFrameTime = now;
  }
  // Also counts the frame that restarted the measurement, so the next overlay frame divides one
  // frame by one interval.
  ++nDebugFrameCount;
}
