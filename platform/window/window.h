// What the shell asks of the main window besides its messages: the desktop
// size, the system cursor, the cursor clip, placement, and the cursor's
// position on the game's picture.
#pragma once
#include "platform/graphics/d3dtypes.h"
#include "platform/window/point.h"

namespace plat {

// The primary display's size in pixels; false when it cannot be read.
bool GetDesktopSize(int* width, int* height);
// Shows or hides the system cursor over the window.
void ShowCursor(bool show);
// Confines the cursor to the window's client area (null: frees it).
void ClipCursor(HWND window);
// The mouse as a turning device (on) or as a pointer (off). On, the mouse
// device reports the motion of the mouse itself, without limit: the
// pointer is held inside the window and hidden, and never stops the motion
// at the screen's edge. Off, the pointer is back where it was. Asked for
// each frame; a change only when it differs.
void SetRelativeMouse(HWND window, bool on);
// Top-left of the client area and of the whole window (frame included) on
// the desktop.
void GetClientOrigin(HWND window, POINT* origin);
void GetWindowOrigin(HWND window, POINT* origin);
// Puts the whole window (frame included) at (x, y) with that outer size.
void MoveWindow(HWND window, int x, int y, int width, int height);

// Where a picture of pictureW x pictureH lands in an area of areaW x areaH:
// scaled to fit, aspect kept, centred (black bars on the sides or at top and
// bottom). The present pass draws the back surface into this rectangle.
RECT FitPicture(int areaW, int areaH, int pictureW, int pictureH);
// A point of the window (window coordinates) on the picture, in picture
// pixels, through FitPicture on the drawable area. The window and drawable
// sizes differ on high-density displays. Points on the bars are held at the
// picture's nearest edge, as the cursor cannot leave a full screen.
POINT WindowPointToPicture(int x, int y, int windowW, int windowH, int drawableW, int drawableH, int pictureW,
                           int pictureH);
// The system cursor's position on the picture of pictureW x pictureH that
// the present pass shows in the window.
POINT GetCursorPosOnPicture(HWND window, int pictureW, int pictureH);

}  // namespace plat
