// The console's commands on the render state: lights, fog, specular, view
// distance, background, texture stages and the drawing switches.
#include <cstring>

#include "Engine/light/light.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "game/console/consolecommands.h"
#include "game/console/consolelexer.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"

namespace {

// Fog table modes.
constexpr DWORD kFogExp = 1, kFogExp2 = 2, kFogLinear = 3;

// Stops at the first component that is not a number. The ones before it are already consumed and
// stored, so the outputs may be used only when this gives true.
bool ReadColour(CConsoleLexer& lexer, int* r, int* g, int* b) {
  return lexer.ReadInteger(r) && lexer.ReadInteger(g) && lexer.ReadInteger(b);
}

// A switch that takes 0 or 1; "invalid arguement" for anything else.
bool ReadSwitch(CConsoleLexer& lexer, int* value) {
  // A number such as 2 is consumed and stored in *value even though the result is false, so
  // callers must not use it then.
  if (lexer.ReadInteger(value) && (*value == 0 || *value == 1)) return true;
  GUI_ScriptMessage("invalid arguement");
  return false;
}

// "none", "linear" start end, or "exp"/any other word with a density.
void SetFogType(CConsoleLexer& lexer) {
  char type[CConsoleLexer::TOKEN_BUFFER_SIZE];
  if (!lexer.ReadWord(type, sizeof type)) return;
  if (std::strcmp(type, "none") == 0) {
    bFog = 0;
  } else if (std::strcmp(type, "linear") == 0) {
    float start, end;
    // Both numbers are read before any fog variable changes, so an incomplete command leaves the
    // old fog whole.
    if (!lexer.ReadFloat(&start) || !lexer.ReadFloat(&end)) return;
    bFog = 1;
    FogMode = kFogLinear;
    FogStart = start;
    FogEnd = end;
  } else {
    float density;
    if (!lexer.ReadFloat(&density)) return;
    bFog = 1;
    // "exp2" gets the squared mode here, as does any other word that is not "exp".
    FogMode = std::strcmp(type, "exp") == 0 ? kFogExp : kFogExp2;
    FogDensity = density;
  }
  // Reached by all three forms, "none" included, because the new values are applied to the device
  // only through this call.
  SetRenderState(lpD3Ddevice7);
}

}  // namespace

bool RunRenderCommand(int id, CConsoleLexer& lexer) {
  // Left unset on purpose of the readers: each case uses them only after its reader gave true.
  int r, g, b, n;
  switch (id) {
    case CK_AMBIENTLIGHT:
      if (ReadColour(lexer, &r, &g, &b))
        CreateAmbientLight(static_cast<DWORD>(r), static_cast<DWORD>(g), static_cast<DWORD>(b));
      return true;
    case CK_FOGCOLOR:
      if (!ReadColour(lexer, &r, &g, &b)) return true;
      // Packs the components as 0xRRGGBB: 255 128 0 gives 16711680 + 32768 + 0, which is 0xFF8000.
      FogColor = static_cast<DWORD>(r) * 65536u + static_cast<DWORD>(g) * 256u + static_cast<DWORD>(b);
      SetRenderState(lpD3Ddevice7);
      return true;
    case CK_FOGTYPE:
      SetFogType(lexer);
      return true;
    case CK_SPECULAR:
      if (!lexer.ReadInteger(&n)) return true;
      bSpecular = n;
      SetRenderState(lpD3Ddevice7);
      return true;
    case CK_VIEWDIST:
      if (!lexer.ReadInteger(&n)) return true;
      // The distance is read as an integer, so 500.5 becomes 500. The projection matrix is then
      // rebuilt because its far plane depends on it.
      fViewDistance = static_cast<float>(n);
      SetProjectionMatrix(fHViewAngle, fVViewAngle, fFrontClippingDistance, fViewDistance);
      return true;
    case CK_BGCOLOR:
      // Scales 0..255 to 0..1, so 51 becomes 0.2.
      if (ReadColour(lexer, &r, &g, &b)) SetBackGround(r / 255.0f, g / 255.0f, b / 255.0f);
      return true;
    case CK_MULTITEXTURE:
      if (lexer.ReadInteger(&n)) dwV3DMaxTextureStage = static_cast<DWORD>(n);
      return true;
    case CK_R_WIREFRAME:
      if (ReadSwitch(lexer, &n)) g_r_wireframe = n;
      return true;
    case CK_R_PDL:
      if (!ReadSwitch(lexer, &n)) return true;
      // The two values are not opposites: 1 turns on the dummies together with their links, while
      // 0 hides only the links and leaves the dummies to r_pd.
      if (n == 1)
        ShowPointDummy = ShowPointDummyLink = true;
      else
        ShowPointDummyLink = false;
      return true;
    case CK_R_PD:
      if (ReadSwitch(lexer, &n)) ShowPointDummy = n == 1;
      return true;
    default:
      return false;
  }
}
