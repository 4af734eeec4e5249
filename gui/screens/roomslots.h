// The eight player rows of the game room. Row n shows room slot n - 1 from
// its SGUI_ClientInfo record: the slot button (open or a player, a computer
// player, closed; the host cycles it), the team button, the class icon, the
// name plate (which picks the slot that the robot preview and the option
// boxes edit), the player's and the robot's names and the ready mark. The
// two exports let the network library switch a row's buttons on and off as
// players come and go.
#pragma once

#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinstatic.h"

// The team button (and so the team table) of a row, clicked by the player of
// that slot; the record's team follows the shown picture and the other way
// round.
class CRoomTeamButton : public CGUI_RotateButton {
 public:
  bool OnCreate() override;
  bool OnDraw() override;
  bool OnSelChange() override;

  int nSlot = 0;
};

// On the host, a click cycles the place: open -> computer player -> closed
// -> open ("PUSHING OUT": open -> closed -> open). The picture follows the
// record's slot state.
class CRoomSlotButton : public CGUI_RotateButton {
 public:
  bool OnCreate() override;
  bool OnLButtonUp() override;
  bool OnUpdate() override;

  int nSlot = 0;
  CRoomTeamButton* pTeamButton = nullptr;
};

// Shows the record's class (a negative class keeps the picture).
class CRoomClassIconButton : public CGUI_RotateButton {
 public:
  bool OnCreate() override;
  bool OnUpdate() override;

  int nSlot = 0;
};

// The bar behind a row; on the host a click on the own plate or a computer
// player's plate makes that slot the edited one.
class CRoomPlayerNameBitmap : public CGUI_SkinBitmap {
 public:
  ~CRoomPlayerNameBitmap() override;
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonUp() override;

  // The previously selected plate is un-highlighted; this one becomes the
  // selected plate (alpha 0x66 when on, 0x33 when off). true.
  bool Select(bool on);
  // The host may edit its own slot 0 and its computer players' slots.
  bool IsEditable();

  int nSlot = 0;
  bool bSelected = false;
};

// The plate of the local player's own slot, and the plate shown selected
// (null when none). ResetRoomNamePlates forgets both (the room does so each
// time it opens, before its plates are created).
CRoomPlayerNameBitmap* GetOwnNamePlate();
CRoomPlayerNameBitmap* GetSelectedNamePlate();
void ResetRoomNamePlates();

class CRoomPlayerNameStatic : public CGUI_SkinStatic {
 public:
  bool OnCreate() override;
  bool OnDraw() override;

  int nSlot = 0;
};

class CRoomPlayerCharacterStatic : public CGUI_SkinStatic {
 public:
  bool OnCreate() override;
  bool OnDraw() override;

  int nSlot = 0;
};

// Bright (alpha 0xC8) when the slot is ready, dim (0x33) when not.
class CReadyMarkBitmap : public CGUI_SkinBitmap {
 public:
  bool OnCreate() override;
  bool OnDraw() override;

  int nSlot = 0;
};

// Exports to the network library (slot 0..7; nothing before the room was
// first opened or for a slot outside 0..7).
// Enable: on the host the slot button of slots 1..7 takes clicks = enable; in
// a mode with team colours the team button is shown and takes clicks =
// enable, else hidden; the class icon shows for a human player's slot.
void GUI_EnableRoomMenuSlot(int slot, bool enable);
// Disable: the slot button takes clicks on the host only; team button and
// class icon hidden.
void GUI_DisableRoomMenuSlot(int slot);
