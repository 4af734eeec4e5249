// What the option dialogs share: the items of the game program's option
// managers read and written by name. A manager or item that is missing reads
// as the fallback and takes no write, so a damaged set-up shows defaults
// instead of failing.
#pragma once

#include "game/settings/optionitem.h"

class CGUI_Window;

// The item's value as the signed number the settings file held.
long OptionValue(COptionManager* manager, const char* key, long fallback);
void UpdateOption(COptionManager* manager, const char* key, unsigned long value);
// value clamped into lo..hi.
int ClampOption(long value, int lo, int hi);
// DEFAULT's re-creation: the button's dialog is destroyed and created again,
// so every control shows the items anew.
void RecreateParentDialog(CGUI_Window* button);
