/*
 * Wraps menu mode around the life of a dialog, so a derived dialog that overrides OnCreate or
 * OnDestroy has to call the base version to enter or leave it.
 */
#include "gui/screens/menubase.h"

#include "Engine/light/light.h"
#include "game/frame/frame.h"
#include "gui/framework/root.h"
#include "game/world/camera.h"

void ResetMenuAmbientLight() { SetAmbientLight(0xFFFFFFFF); }

bool CSystemMenuDialog::OnCreate() {
  ResetMenuAmbientLight();
  bSystemMenu = 1;
  EnterMouseCursorMode();
  if (!CGUI_SkinDialog::OnCreate()) return false;
  // A dialog without a tab stop leaves the focus as it was.
  if (CGUI_Window* first = GetNextTabStop(nullptr)) CGUI_Root::SetFocus(first);
  return true;
}

bool CSystemMenuDialog::OnDestroy() {
  LeaveMouseCursorMode();
  bSystemMenu = 0;
  return CGUI_SkinDialog::OnDestroy();
}

bool CExclusiveMenuDialog::OnCreate() {
  SetExclusive(true);
  return CSystemMenuDialog::OnCreate();
}

bool CExclusiveMenuDialog::OnDestroy() {
  SetExclusive(false);
  return CSystemMenuDialog::OnDestroy();
}
