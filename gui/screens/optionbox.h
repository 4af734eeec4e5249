// The weapon-option choosers of the game room: seven option boxes over the
// table of available options, scrolled one record at a time, each with a
// left and a right arrow that choose its option for that side of the edited
// slot's robot; and the two option icons of every room row.
//
// A choice value in the option fields of SGUI_ClientInfo: k > 0 the option
// record k - 1, 0 a random option, -1 none.
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinstatic.h"

struct SGUI_OptionInfo;
class CCharacterBox;

class COptionBox : public CGUI_Custom {
 public:
  ~COptionBox() override;

  // Reads the box's eight PARAM lines (regions and looks of the highlight,
  // the two texts and the picture, the two highlight alphas), finds the
  // sibling arrows and preview, and appends the box to the list of boxes.
  // false with the script error set for a bad line or count.
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  // A selected box gives its choice up when the player may choose.
  bool OnLButtonUp() override;

  // Shows the record (null empties the box and stops its mouse input).
  void SetOption(SGUI_OptionInfo* info);
  // Takes (select) or gives up the choice of a side; writes the edited
  // slot's option fields and, with updatePreview, the preview's options.
  void Select(bool select, bool left, bool updatePreview);
  void ShowArrows(bool left, bool right);

  int nBoxNumber = 0;
  SGUI_OptionInfo* pOptionInfo = nullptr;
  CGUI_SkinStatic NameText;
  CGUI_SkinStatic DescText;
  CGUI_SkinBitmap Highlight;
  CGUI_SkinBitmap Picture;
  COptionBox* pNextBox = nullptr;
  CGUI_Window* pLeftArrow = nullptr;
  CGUI_Window* pRightArrow = nullptr;
  CCharacterBox* pCharacterBox = nullptr;
  bool bSelected = false;
  bool bLeftSide = true;
  int nNormalAlpha = 0;
  int nHighlightAlpha = 0;

 private:
  bool MayChoose() const;
  void SetHighlightAlpha(int alpha);
};

// Empties the list of boxes (the room calls it before its boxes are created).
void ResetOptionBoxList();
int GetOptionScroll();
// Fills the boxes from available record first on (wrapping with more than
// seven records, clamped with seven or fewer) and marks the edited slot's
// choices again; the slot's choice values are kept.
void ScrollOptionBoxes(int first, bool updatePreview);
// ScrollOptionBoxes(0, true).
void RefreshOptionBoxes();
// The picture of a choice value on the bitmap: none for -1,
// "icon_random_s.tga" for 0, the option's small icon for k > 0.
void SetOptionIcon(CGUI_SkinBitmap* bitmap, int value);

// The arrows of box n: choose its option for the left / right side.
class CLeftOptionArrowButton : public CGUI_SkinPushButton {
 public:
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonUp() override;

  COptionBox* pOptionBox = nullptr;
};
class CRightOptionArrowButton : public CGUI_SkinPushButton {
 public:
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonUp() override;

  COptionBox* pOptionBox = nullptr;
};

// A room row's icon of one side's choice; follows the slot's record.
class CPlayerOptionIconBitmap : public CGUI_SkinBitmap {
 public:
  bool OnCreate() override;
  bool OnDraw() override;

  int nSlot = 0;
  bool bLeftSide = true;
  int nShownValue = -1;
};
