// The keyboard as it is right now, outside the buffered input devices: what
// the movie player asks to see whether the player holds a skip key.
#pragma once

namespace plat {

// Virtual-key codes asked for here.
enum : int { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20 };

// 0x8000 when the key is held now, plus 0x0001 when it went down since the
// last look at it (so a tap shorter than the time between two looks is
// seen once), else 0 (only the keys above are known). Presses count from
// the first look on. Pumps the window system's events first (they stay
// queued for the message loop), so it must be called on the thread that
// made the window.
short GetAsyncKeyState(int virtualKey);
// Forgets the presses not looked at yet (a key pressed long before a movie
// starts does not skip it).
void ForgetKeyPresses();
// Holds or releases a key as if the player did (automation and tests; the
// real keyboard is read as well).
void SetHeldKey(int virtualKey, bool held);

}  // namespace plat
