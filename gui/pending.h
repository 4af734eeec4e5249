// Minimal versions of what the GUI library calls or binds but does not have
// yet (see gui/pending.cpp): screens of later work, the network library's
// lobby client and flags, and the game program's cursor calls.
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

// ---- Screen classes not built yet ----------------------------------------------
// Each is bound to its ids as the class it derives from, so every dialog and
// control of the UI script is built, created and drawn with the look and the
// base behaviour it will have; the work that builds a screen replaces its
// alias with the class.
using CLoginMenuDialog = CSystemMenuDialog;
using CLoginLoginButton = CGUI_SkinPushButton;
using CLoginCancelButton = CGUI_SkinPushButton;
using CLoginNewIdButton = CGUI_SkinPushButton;
using CLoginChangeButton = CGUI_SkinPushButton;
using CLoginPasswordEdit = CGUI_SkinEdit;
using CQuarnNetMenuDialog = CSystemMenuDialog;
using CNetCreateButton = CGUI_SkinPushButton;
using CNetJoinButton = CGUI_SkinPushButton;
using CNetQuitButton = CGUI_SkinPushButton;
using CNetChatUpButton = CGUI_SkinPushButton;
using CNetChatDownButton = CGUI_SkinPushButton;
using CPlayerListUpButton = CGUI_SkinPushButton;
using CPlayerListDownButton = CGUI_SkinPushButton;
using CChannelUpButton = CGUI_SkinPushButton;
using CChannelDownButton = CGUI_SkinPushButton;
using CNetCreateChannelButton = CGUI_SkinPushButton;
using CNetChatInputEdit = CGUI_SkinEdit;
using CNetChannelList = CGUI_SkinList;
using CNetPilotList = CGUI_SkinList;
using CCreateChannelDialog = CSystemMenuDialog;
using CChannelCreateButton = CGUI_SkinPushButton;
using CChannelCancelButton = CGUI_SkinPushButton;
using CChannelNameEdit = CGUI_SkinEdit;
using CNewIdMenuDialog = CSystemMenuDialog;
using CNewIdLoginButton = CGUI_SkinPushButton;
using CNewIdCancelButton = CGUI_SkinPushButton;
using CChangePassMenuDialog = CSystemMenuDialog;
using CChangePassLoginButton = CGUI_SkinPushButton;
using CChangePassCancelButton = CGUI_SkinPushButton;
using CJoinMenuDialog = CSystemMenuDialog;
using CJoinEnterButton = CGUI_SkinPushButton;
using CJoinCancelButton = CGUI_SkinPushButton;
using CJoinRefreshButton = CGUI_SkinPushButton;
using CJoinGameNameList = CGUI_SkinList;

// ---- Network library (NetQuarn) --------------------------------------------------
// The online-lobby client. Minimal: there is no lobby client yet, so a
// connection attempt fails as a refused connection does (message 34 when the
// text exists, result 0).
class QUARN_CLT {
 public:
  virtual ~QUARN_CLT() = default;
  virtual int SendConnect(short kind);
  virtual void Close();
};
extern QUARN_CLT* Clt;
// NET_bLocalGame, NET_bEnableGLMaker: the network library's flags.
#include "net/game/netquarn.h"

// ---- Game program -----------------------------------------------------------------
// The counted mouse-cursor mode: the first enter shows the cursor, the leave
// that brings the count to 0 hides it.
void EnterMouseCursorMode();
void LeaveMouseCursorMode();
