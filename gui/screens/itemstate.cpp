// The HUD's item icons driven by the game program (see gui.h): mode 1 shows
// or hides the icon of that kind, 2 sets the used part of its time, 3 its
// fill colour. A file of its own, so that a test of the game's items can
// record these calls in place of the HUD.
#include <cstdint>
#include <cstring>

#include "gui/framework/gui.h"
#include "gui/screens/gaugebitmap.h"
#include "gui/screens/playinterface.h"

void GUI_SetItemState(int kind, int mode, unsigned long value) {
  CGaugeBitmap* icon = GetHudItemIcon(kind);
  if (!icon) return;
  switch (mode) {
    case 1:
      if (value) {
        icon->Show(true);
        icon->SetBlend(1, 2);
      } else {
        icon->SetVisible(false, false);
      }
      break;
    case 2: {
      const auto bits = static_cast<std::uint32_t>(value);
      float elapsed;
      std::memcpy(&elapsed, &bits, sizeof elapsed);
      icon->fFill = 1.0f - elapsed;
      break;
    }
    case 3:
      icon->dwFillColor = static_cast<DWORD>(value);
      break;
    default:
      break;
  }
}
