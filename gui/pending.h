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

// ---- Screen classes not built yet ----------------------------------------------
// Each is bound to its ids as the class it derives from, so every dialog and
// control of the UI script is built, created and drawn with the look and the
// base behaviour it will have; the work that builds a screen replaces its
// alias with the class.
using CPlayChatDialog = CGUI_SkinDialog;
using CPlayChatInputEdit = CGUI_SkinEdit;
using CPlayMessageStatic = CGUI_SkinStatic;
using CServerMenuDialog = CSystemMenuDialog;
using CServerCancelButton = CGUI_SkinPushButton;
using CServerCreateButton = CGUI_SkinPushButton;
using CServerRefreshButton = CGUI_SkinPushButton;
using CServerJoinButton = CGUI_SkinPushButton;
using CServerNameList = CGUI_SkinList;
using CCreateMenuDialog = CSystemMenuDialog;
using CCreateCancelButton = CGUI_SkinPushButton;
using CCreateCreateButton = CGUI_SkinPushButton;
using CCreateGameTypeButton = CGUI_RotateTextButton;
using CMapLeftButton = CGUI_SkinPushButton;
using CMapRightButton = CGUI_SkinPushButton;
using CMapImageBitmap = CGUI_SkinBitmap;
using CRoomMenuDialog = CSystemMenuDialog;
using CRoomStartButton = CGUI_SkinPushButton;
using CRoomCancelButton = CGUI_SkinPushButton;
using CCharacterBox = CGUI_Custom;
using CCharacterUpButton = CGUI_SkinPushButton;
using CCharacterDownButton = CGUI_SkinPushButton;
using CRoomSlotButton = CGUI_RotateButton;
using CRoomTeamButton = CGUI_RotateButton;
using CRoomMapImageBitmap = CGUI_SkinBitmap;
using CRoomPlayerNameStatic = CGUI_SkinStatic;
using CRoomPlayerCharacterStatic = CGUI_SkinStatic;
using CRoomClassIconButton = CGUI_RotateButton;
using COptionUpButton = CGUI_SkinPushButton;
using COptionDownButton = CGUI_SkinPushButton;
using COptionBox = CGUI_Custom;
using CLeftOptionArrowButton = CGUI_SkinPushButton;
using CRightOptionArrowButton = CGUI_SkinPushButton;
using CPlayerOptionIconBitmap = CGUI_SkinBitmap;
using CRoomPlayerNameBitmap = CGUI_SkinBitmap;
using CReadyMarkBitmap = CGUI_SkinBitmap;
using CRoomChatUpButton = CGUI_SkinPushButton;
using CRoomChatDownButton = CGUI_SkinPushButton;
using CRoomChatInputEdit = CGUI_SkinEdit;
using CGameLoadingDialog = CGUI_SkinDialog;
using CMissionLoadingDialog = CGUI_SkinDialog;
using CGaugeBitmap = CGUI_SkinBitmap;
using CEscOptionButton = CGUI_SkinPushButton;
using CEscResumeButton = CGUI_SkinPushButton;
using CEscLeaveButton = CGUI_SkinPushButton;
using CEscExitButton = CGUI_SkinPushButton;
using CExitGameDialog = CExclusiveMenuDialog;
using CLeaveGameDialog = CExclusiveMenuDialog;
using CExitGameYesButton = CGUI_SkinPushButton;
using CExitGameNoButton = CGUI_SkinPushButton;
using CLeaveGameYesButton = CGUI_SkinPushButton;
using CLeaveGameNoButton = CGUI_SkinPushButton;
using CEscSurrenderButton = CGUI_SkinPushButton;
using CEscRestartButton = CGUI_SkinPushButton;
using CEscObjectiveButton = CGUI_SkinPushButton;
using CSurrenderMissionYesButton = CGUI_SkinPushButton;
using CRestartMissionYesButton = CGUI_SkinPushButton;
using CMissionConfirmNoButton = CGUI_SkinPushButton;
using CSinglePlayMissionObjectiveDialog = CExclusiveMenuDialog;
using CStatisticsMenuDialog = CSystemMenuDialog;
using CStatisticsQuitButton = CGUI_SkinPushButton;
using CStatisticsRestartButton = CGUI_SkinPushButton;
using CStatisticsNextButton = CGUI_SkinPushButton;
using CMissionFailedMenuDialog = CExclusiveMenuDialog;
using CMissionFailedQuitButton = CGUI_SkinPushButton;
using CMissionFailedRestartButton = CGUI_SkinPushButton;
using CMissionEndingMenuDialog = CSystemMenuDialog;
using CEndingQuitButton = CGUI_SkinPushButton;
using CEndingReplayButton = CGUI_SkinPushButton;
using CEndingEpilogueList = CGUI_SkinList;
using CPlayInterfaceDialog = CGUI_SkinDialog;
using COverheatFrontBitmap = CGUI_SkinBitmap;
using COverheatStatic = CGUI_SkinStatic;
using CArmorPointStatic = CGUI_SkinStatic;
using CShieldPointStatic = CGUI_SkinStatic;
using CWeaponNameStatic = CGUI_SkinStatic;
using CRadarBox = CGUI_Custom;
using CPlayOptionIconBitmap = CGUI_SkinBitmap;
using CPlayOptionStatic = CGUI_SkinStatic;
using CPlayFirstPlayerFragStatic = CGUI_SkinStatic;
using CPlayPlayerFragLimitStatic = CGUI_SkinStatic;
using CPlayTimeLimitStatic = CGUI_SkinStatic;
using CPlayTabDialog = CGUI_SkinDialog;
using CMultiPlayGameOverDialog = CGUI_SkinDialog;
using CDemoPlayDialog = CSystemMenuDialog;
using CDemo1Button = CGUI_SkinPushButton;
using CDemo2Button = CGUI_SkinPushButton;
using CDemo3Button = CGUI_SkinPushButton;
using CDemo4Button = CGUI_SkinPushButton;
using CDemo5Button = CGUI_SkinPushButton;
using CDemoBackButton = CGUI_SkinPushButton;
using CObjectiveDialog = CSystemMenuDialog;
using CObjectiveStartButton = CGUI_SkinPushButton;
using CObjectiveCancelButton = CGUI_SkinPushButton;
using CObjectCharacterBox = CGUI_Custom;
using CObjectCharacterUpButton = CGUI_SkinPushButton;
using CObjectCharacterDownButton = CGUI_SkinPushButton;
using CObjectiveReplayButton = CGUI_SkinPushButton;
using CObjectOptionUpButton = CGUI_SkinPushButton;
using CObjectOptionDownButton = CGUI_SkinPushButton;
using CObjectOptionBox = CGUI_Custom;
using CObjectLeftOptionArrowButton = CGUI_SkinPushButton;
using CObjectRightOptionArrowButton = CGUI_SkinPushButton;
using CObjectiveTextList = CGUI_SkinList;
using CSelectMissionMenuDialog = CSystemMenuDialog;
using CSelectMissionCancelButton = CGUI_SkinPushButton;
using CSelectMissionStartButton = CGUI_SkinPushButton;
using CMissionBoxButton = CGUI_SkinPushButton;
using CSelectMissionReplayButton = CGUI_SkinPushButton;
using CSelectMissionTextList = CGUI_SkinList;
using CSelectIdMenuDialog = CSystemMenuDialog;
using CSelectIdCancelButton = CGUI_SkinPushButton;
using CSelectIdNextButton = CGUI_SkinPushButton;
using CSelectIdNewIdButton = CGUI_SkinPushButton;
using CSelectIdDeleteButton = CGUI_SkinPushButton;
using CPilotIdList = CGUI_SkinList;
using CSelectIdNewIdMenuDialog = CSystemMenuDialog;
using CSelectIdNewIdCancelButton = CGUI_SkinPushButton;
using CSelectIdNewIdCreateButton = CGUI_SkinPushButton;

// ---- Network library (NetQuarn) --------------------------------------------------
// NET_bLocalGame, NET_bEnableGLMaker: the network library's flags.
#include "net/game/netquarn.h"

// ---- Game program -----------------------------------------------------------------
// The counted mouse-cursor mode: the first enter shows the cursor, the leave
// that brings the count to 0 hides it.
void EnterMouseCursorMode();
void LeaveMouseCursorMode();
