/*
 * Gives the option screens null-tolerant access to manager items, plus range clamping and the
 * rebuild of a dialog from one of its buttons.
 */
#include "gui/screens/optionvalues.h"

#include "gui/framework/window.h"

long OptionValue(COptionManager* manager, const char* key, long fallback) {
  COptionItem* item = manager ? manager->FindItem(key) : nullptr;
  return item ? static_cast<long>(item->GetValue()) : fallback;
}

void UpdateOption(COptionManager* manager, const char* key, unsigned long value) {
  if (manager) manager->UpdateItem(key, value);
}

// Both comparisons use the long, so only a value already within lo..hi is narrowed to int.
int ClampOption(long value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return static_cast<int>(value);
}

void RecreateParentDialog(CGUI_Window* button) {
  CGUI_Window* dialog = button ? button->GetParent() : nullptr;
  if (!dialog) return;
  dialog->Destroy();
  dialog->Create();
}
