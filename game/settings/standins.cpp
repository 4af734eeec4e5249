// Stand-ins for globals and functions that belong to the world's switches
// and the control bindings, which are built elsewhere. They are weak: the
// owning code's own definitions take their place as soon as it is linked.
// Each does the least its owner's description asks for, so the settings code
// can run and be tested alone.
#include <cstdio>
#include <string>

#include "game/settings/settingsfile.h"
#include "platform/fs.h"
#include "platform/profile.h"

#define QUARN_STANDIN __attribute__((weak))

QUARN_STANDIN int bBulletMark = 1;
QUARN_STANDIN int CameraWorking = 1;

// Control bindings: only the three mouse keys of [CONTROLS].
QUARN_STANDIN int iMouseSensitivity = 50;
QUARN_STANDIN int bInvertMouseH = 0;
QUARN_STANDIN int bInvertMouseV = 0;
QUARN_STANDIN void InitOptionControls() { ReadOptionControlINI(); }
QUARN_STANDIN void ReadOptionControlINI() {
  iMouseSensitivity = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_SENSITIVITY", 50, sINIFileName);
  bInvertMouseH = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_H", 0, sINIFileName);
  bInvertMouseV = plat::GetPrivateProfileIntA("CONTROLS", "MOUSE_INVERT_V", 0, sINIFileName);
}
QUARN_STANDIN void WriteOptionControlINI() {
  char text[32];
  plat::WritePrivateProfileStringA("CONTROLS", nullptr, nullptr, sINIFileName);
  std::snprintf(text, sizeof text, "%d", iMouseSensitivity);
  plat::WritePrivateProfileStringA("CONTROLS", "MOUSE_SENSITIVITY", text, sINIFileName);
  std::snprintf(text, sizeof text, "%d", bInvertMouseH);
  plat::WritePrivateProfileStringA("CONTROLS", "MOUSE_INVERT_H", text, sINIFileName);
  std::snprintf(text, sizeof text, "%d", bInvertMouseV);
  plat::WritePrivateProfileStringA("CONTROLS", "MOUSE_INVERT_V", text, sINIFileName);
}
QUARN_STANDIN void AssignDefaultOptionControls() {
  iMouseSensitivity = 50;
  bInvertMouseH = 0;
  bInvertMouseV = 0;
}
QUARN_STANDIN void ReleaseOptionControls() {}
