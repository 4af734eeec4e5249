// Minimal versions of what the GUI library calls or binds but does not have
// yet (see gui/pending.cpp): screens of later work, the network library's
// flags, and the game program's cursor calls.
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skindialog.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinlist.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinslider.h"
#include "gui/framework/skinstatic.h"
#include "gui/screens/bindings.h"
#include "gui/screens/menubase.h"

// ---- Network library (NetQuarn) --------------------------------------------------
// NET_bLocalGame, NET_bEnableGLMaker: the network library's flags.
#include "net/game/netquarn.h"

// ---- Game program -----------------------------------------------------------------
// The counted mouse-cursor mode: the first enter shows the cursor, the leave
// that brings the count to 0 hides it.
void EnterMouseCursorMode();
void LeaveMouseCursorMode();
