// The root window and the input dispatch: the top of the window tree (its
// children are exactly the created dialogs, in creation order), the mouse
// position, the hovered window and the focus window. The exported entry
// points feed it; screens call SetFocus and FindChild directly.
#pragma once

#include <string>

class CGUI_Window;

namespace CGUI_Root {

// The root window itself (class name "ROOT"); lives as long as the library.
CGUI_Window* GetWindow();

// Hit-test off for the root, mouse position (0, 0).
bool Init();
// The created dialog with that id, or null.
CGUI_Window* FindChild(const std::string& id);
bool Attach(CGUI_Window* window);
bool Detach(CGUI_Window* window);
// Stops hovering the window; a focused window gets OnKillFocus and the focus
// becomes null. Called by every Destroy.
bool ForgetWindow(CGUI_Window* window);
// Clears the hovered and focus window when they are this window, with no
// handler called: the window is being deleted. Every window's destructor
// calls it, so a window that was never created (or failed to be) cannot
// stay hovered or focused after it is gone.
void ForgetDeleted(CGUI_Window* window);
// Destroys every created dialog (over a copy of the list); false at the first
// failure.
bool DestroyAll();
bool SetFocus(CGUI_Window* window);
CGUI_Window* GetFocus();
CGUI_Window* GetHover();
bool GetMousePos(float out[2]);
bool MouseMove(const float point[2]);
bool LButtonDown();
bool LButtonUp();
// Tab (9) moves the focus to the next tab stop; other keys go to the focus.
bool KeyDown(int key);
bool Char(char c);
bool Composition(char lead, char trail);
bool FocusNextTabStop();
// The window under the point (foreground windows first); sends leave/enter
// when it differs from the hovered one. Does not store it.
CGUI_Window* HitTest(const float point[2]);
// The update pass over the whole tree; false when a window stopped it.
bool Update();
// Draws one pass (0 normal, 1 foreground) of a subtree: the number of
// windows visited, or -1 when a window's OnDraw failed.
int DrawTree(CGUI_Window* window, int pass);
// Both passes of a subtree: the sum of visits, or -1.
int DrawAll(CGUI_Window* window);
// What GUI_Draw runs: exclusive dialogs alone when there are any, else the
// whole tree.
bool Draw();

}  // namespace CGUI_Root
