// The briefing's column of seven weapon-option boxes: each shows one option
// record (name, description, large icon in a frame) and two arrows that
// mark it as the left or the right option of the pilot's robot. The column
// scrolls through the available options (wrapping when there are more than
// seven); a marked box stands out to its side (0.048 of the screen) and
// scrolling never changes the pilot's choice.
#pragma once

#include "gui/framework/control.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinstatic.h"

struct SGUI_OptionInfo;
class CObjectCharacterBox;
class CObjectOptionArrowButton;

class CObjectOptionBox : public CGUI_Custom {
 public:
  ~CObjectOptionBox() override;

  // Exactly 8 PARAM lines: 0 the frame's region; 1 its picture, normal and
  // highlight alpha; 2, 3 the name's region and STATIC line; 4, 5 the
  // description's; 6, 7 the icon's region and BITMAP line. Joins the
  // screen's column unmarked, arrows hidden.
  bool OnCreate() override;
  bool OnDestroy() override;
  // Arrows shown (unless marked) and the frame highlighted.
  bool OnMouseEnter() override;
  // Arrows hidden; an unmarked frame back to its normal alpha.
  bool OnMouseLeave() override;
  // A marked box is unmarked.
  bool OnLButtonUp() override;

  // The record shown (null: the box stops answering the mouse).
  void SetOption(SGUI_OptionInfo* option);
  // Marks (on the left or the right side) or unmarks the box; the account's
  // option of that side follows while created, and with notify the
  // preview's weapon too. Marking a side unmarks the box that held it.
  void SetMark(bool marked, bool left, bool notify);
  void ShowArrows(bool show);

  int nSlot = 0;  // 0..6
  SGUI_OptionInfo* pOption = nullptr;
  CGUI_SkinStatic Name;
  CGUI_SkinStatic Description;
  CGUI_SkinBitmap Frame;
  CGUI_SkinBitmap Icon;
  CObjectOptionBox* pNext = nullptr;
  CGUI_Window* pLeftArrow = nullptr;
  CGUI_Window* pRightArrow = nullptr;
  CObjectCharacterBox* pPreview = nullptr;
  bool bMarked = false;
  bool bMarkedLeft = false;
  int nNormalAlpha = 255;
  int nHighlightAlpha = 255;

 private:
  void SetFrameAlpha(int alpha);
  bool m_bParamsRead = false;
};

// An arrow of one box (the box of the same number): entering and leaving it
// enter and leave the box as well; a click marks the box on its side.
class CObjectOptionArrowButton : public CGUI_SkinPushButton {
 public:
  explicit CObjectOptionArrowButton(bool left) : m_bLeft(left) {}
  bool OnCreate() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  bool OnLButtonUp() override;

  CObjectOptionBox* pBox = nullptr;

 private:
  bool m_bLeft;
};
class CObjectLeftOptionArrowButton : public CObjectOptionArrowButton {
 public:
  CObjectLeftOptionArrowButton() : CObjectOptionArrowButton(true) {}
};
class CObjectRightOptionArrowButton : public CObjectOptionArrowButton {
 public:
  CObjectRightOptionArrowButton() : CObjectOptionArrowButton(false) {}
};

// The column scrolled by one option, then the base click.
class CObjectOptionUpButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CObjectOptionDownButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The column forgets its boxes and marks (a new briefing builds it again).
void ResetObjectOptionBoxes();
// Shows the options from `first` on (wrapping past the last when there are
// more than seven, else always from 0) with the account's choices marked.
void ScrollObjectOptions(int first, bool notify);
int GetObjectOptionScroll();
// The number 1..7 of a box or arrow id (1 for an id of no table).
int ObjectOptionNumber(const std::string& id, const char* prefix);
