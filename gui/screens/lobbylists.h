// The online lobby's lists as the GUI shows them: the pilot, channel and
// room lists of the lobby and join screens, the lobby chat box, the
// own-pilot panel and the join screen's eight player rows. The lobby client
// (net/game/lobby) calls the QN_ functions declared in
// net/game/lobby/lobbyservices.h; the screens bind their controls here.
//
// Each list line carries in its line data the index + 1 of its record in
// the lobby client's arrays (0: no record); a chat line carries its ARGB
// colour. Without bound controls the functions change nothing and return
// false (counters and records stay as they are).
#pragma once

#include "net/game/lobby/lobbyservices.h"

class CGUI_Window;

// From the lobby screen's creation, before the dialog's own: counters of
// the pilot and channel lists to 0, the 14 controls looked up, 14 empty
// chat lines.
void BindQuarnNetMenuControls(CGUI_Window* dialog);
// From the join screen's creation: the room counter to 0, the room list
// and the 24 row statics looked up.
void BindJoinMenuControls(CGUI_Window* dialog);
// Shows class icon n beside visible pilot row n, with the grade of that
// row's pilot; hides the icons below the last pilot.
void RefreshClassIcons();
