/*
 * Keeps the briefing's column of option boxes and carries a choice made there to the pilot account
 * and the preview robot. Boxes link themselves into g_Column as they are created, and
 * ScrollObjectOptions then hands each one a record and restores the marks from the account. Arrow
 * clicks and clicks on a marked box go through SetMark, which changes the side's holder, the
 * account, the preview and the box's position together. The column has to be reset before a new
 * set of boxes is created, and scrolled afterwards to fill them.
 */
#include "gui/screens/objectoptionbox.h"

#include <cstdio>
#include <string>

#include "game/missions/account.h"
#include "gui/framework/compiler.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/param.h"
#include "gui/screens/objectcharacterbox.h"

namespace {

constexpr int kBoxes = 7;
constexpr float kMarkShift = 0.048f;

// The boxes in creation order, chained by pNext, and the box that holds each side's mark. The
// pointers own nothing, so a box has to take itself out when it goes. pLeft or pRight is null when
// the side has no option or its box is scrolled out of view.
struct SOptionColumn {
  CObjectOptionBox* pFirst = nullptr;
  CObjectOptionBox* pLast = nullptr;
  CObjectOptionBox* pLeft = nullptr;
  CObjectOptionBox* pRight = nullptr;
  int nScroll = 0;
};
SOptionColumn g_Column;

void MoveBy(CGUI_Window* w, float dx) {
  const float d[2] = {dx, 0};
  w->Move(d);
}

// A missing list fails in the same way as one with fewer than four readable floats.
bool ReadFloats(const CGUI_ParamList* list, float out[4]) {
  const SGUI_ParamTarget t[4] = {{CGUI_Param::FLOAT, &out[0]},
                                 {CGUI_Param::FLOAT, &out[1]},
                                 {CGUI_Param::FLOAT, &out[2]},
                                 {CGUI_Param::FLOAT, &out[3]}};
  return list && list->Read(t, 4) == 4;
}

}  // namespace

// The whole id is compared, so a number above 7 matches nothing and yields 1 like any other
// unknown id.
int ObjectOptionNumber(const std::string& id, const char* prefix) {
  for (int n = 1; n <= kBoxes; ++n)
    if (id == prefix + std::to_string(n)) return n;
  return 1;
}

void ResetObjectOptionBoxes() { g_Column = SOptionColumn(); }

int GetObjectOptionScroll() { return g_Column.nScroll; }

CObjectOptionBox::~CObjectOptionBox() {
  if (IsCreated()) Destroy();
  // The four parts are members and are destroyed after this body, so they are detached from the
  // box first.
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&Frame), static_cast<CGUI_Window*>(&Name),
                         static_cast<CGUI_Window*>(&Description), static_cast<CGUI_Window*>(&Icon)})
    m->SetParent(nullptr);
  // A column that still names this box is forgotten whole.
  for (CObjectOptionBox* b = g_Column.pFirst; b; b = b->pNext)
    if (b == this) {
      ResetObjectOptionBoxes();
      break;
    }
  if (g_Column.pLeft == this || g_Column.pRight == this) ResetObjectOptionBoxes();
}

void CObjectOptionBox::SetFrameAlpha(int alpha) {
  Frame.m_nA = alpha;
  Frame.PackColor();
}

void CObjectOptionBox::ShowArrows(bool show) {
  for (CGUI_Window* a : {pLeftArrow, pRightArrow})
    if (a) a->SetVisible(show, false);
}

// Regions are read at each creation, while pictures and the parts' own lines are added just once.
// Any failure reports the list counted from 1 and stops before the box joins the column.
bool CObjectOptionBox::OnCreate() {
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&Frame), static_cast<CGUI_Window*>(&Name),
                         static_cast<CGUI_Window*>(&Description), static_cast<CGUI_Window*>(&Icon)})
    m->SetParent(this);
  const char* id = IdRef().c_str();
  if (GetNumParamLists() != 8) {
    GUI_ReportError("error at '%s' : invalid param num", id);
    return false;
  }
  float region[4];
  auto fail = [&](int list) {
    GUI_ReportError("error at '%s' : '%s' at list%d", id, GUI_GetScriptError(), list + 1);
    return false;
  };
  if (!ReadFloats(GetParamList(0), region)) return fail(0);
  Frame.SetRegion(region);
  // The parts keep their parameter lists when the box is destroyed and created again; adding them
  // a second time would pile up duplicates.
  if (!m_bParamsRead) {
    const char* texture = nullptr;
    const SGUI_ParamTarget t[3] = {{CGUI_Param::STRING, &texture},
                                   {CGUI_Param::INTEGER, &nNormalAlpha},
                                   {CGUI_Param::INTEGER, &nHighlightAlpha}};
    if (GetParamList(1)->Read(t, 3) != 3) return fail(1);
    CGUI_ParamList picture;
    picture.Append(CGUI_Param::NewString(texture));
    Frame.AddParamList(&picture);
  }
  struct {
    CGUI_Control* member;
    int regionList;
  } const parts[3] = {{&Name, 2}, {&Description, 4}, {&Icon, 6}};
  for (const auto& p : parts) {
    if (!ReadFloats(GetParamList(p.regionList), region)) return fail(p.regionList);
    p.member->SetRegion(region);
    if (!m_bParamsRead) p.member->AddParamList(GetParamList(p.regionList + 1));
  }
  m_bParamsRead = true;
  // The parts take no hits themselves, so the mouse reaches the box that they cover.
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&Frame), static_cast<CGUI_Window*>(&Name),
                         static_cast<CGUI_Window*>(&Description), static_cast<CGUI_Window*>(&Icon)})
    m->SetHitTest(false);
  if (!CGUI_Control::OnCreate()) return false;
  SetFrameAlpha(nNormalAlpha);

  const int number = ObjectOptionNumber(IdRef(), "IDC_CUSTOM_OBJECTOPTIONBOX");
  nSlot = number - 1;
  auto* dialog = dynamic_cast<CGUI_Dialog*>(GetParent());
  // Cleared first, so a parent that is no dialog leaves null pointers, which the later code tests,
  // and not those of an earlier creation.
  pLeftArrow = pRightArrow = nullptr;
  pPreview = nullptr;
  if (dialog) {
    pLeftArrow = dialog->FindControl("IDC_BUTTON_OBJECTLEFTOPTIONARROW" + std::to_string(number));
    pRightArrow = dialog->FindControl("IDC_BUTTON_OBJECTRIGHTOPTIONARROW" + std::to_string(number));
    pPreview = dynamic_cast<CObjectCharacterBox*>(dialog->FindControl("IDC_CUSTOM_OBJECTCHARACTERBOX"));
  }
  bMarked = false;
  bMarkedLeft = true;
  ShowArrows(false);
  SetHitTest(true);
  pNext = nullptr;
  // Appended at the end; the place in the chain does not decide which option is shown, nSlot does.
  if (g_Column.pLast)
    g_Column.pLast->pNext = this;
  else
    g_Column.pFirst = this;
  g_Column.pLast = this;
  g_Column.pLeft = g_Column.pRight = nullptr;
  return true;
}

bool CObjectOptionBox::OnDestroy() {
  // A mark stands the box out to its side: back into the column, so the
  // next creation starts from the script's place.
  if (bMarked) MoveBy(this, bMarkedLeft ? kMarkShift : -kMarkShift);
  // The mark is dropped directly and not through SetMark, which would write 0 into the account and
  // lose the pilot's choice on closing the screen.
  bMarked = false;
  if (g_Column.pLeft == this) g_Column.pLeft = nullptr;
  if (g_Column.pRight == this) g_Column.pRight = nullptr;
  return CGUI_Control::OnDestroy();
}

void CObjectOptionBox::SetOption(SGUI_OptionInfo* option) {
  pOption = option;
  if (!option) {
    SetHitTest(false);
    return;
  }
  // Each text is cut to 50 characters, which fits the buffer along with the number. Records count
  // from 0 but are shown from 1: index 4 reads "5. " and the name.
  char text[128];
  std::snprintf(text, sizeof text, "%d. %.50s", option->nIndex + 1, option->szName);
  Name.SetCaption(text);
  std::snprintf(text, sizeof text, "%.50s", option->szDescription);
  Description.SetCaption(text);
  std::snprintf(text, sizeof text, "%.50s", option->szLargeIcon);
  Icon.SetTexture(text);
  SetHitTest(true);
}

// The box moves by a relative step, so each mark must be paired with one unmark. Marking the box
// of record 4 on the left takes the mark from the former left box, stores 5 in the account and
// moves this box by -0.048; unmarking it stores 0 and moves it by +0.048.
void CObjectOptionBox::SetMark(bool marked, bool left, bool notify) {
  // Clearing a box that is already unmarked ends here without a move, which lets
  // ScrollObjectOptions clear all boxes blindly.
  if (marked == bMarked) {
    bMarked = marked;
    bMarkedLeft = left;
    return;
  }
  CMissionAccount* account = GetCurAccount();
  if (marked) {
    CObjectOptionBox* previous = left ? g_Column.pLeft : g_Column.pRight;
    if (previous && previous != this) {
      // Done before this box's own id is stored, because unmarking writes 0 for the same side. The
      // preview is not told, since the new option replaces the old one there.
      previous->SetMark(false, left, false);
      previous->ShowArrows(false);
    }
    (left ? g_Column.pLeft : g_Column.pRight) = this;
    if (pOption && IsCreated() && account) {
      if (left)
        account->SetLeftOptionID(pOption->nIndex + 1);
      else
        account->SetRightOptionID(pOption->nIndex + 1);
    }
    if (notify && pPreview && pOption) {
      if (left)
        pPreview->SetLeftOption(pOption->nLeftId);
      else
        pPreview->SetRightOption(pOption->nRightId);
    }
    MoveBy(this, left ? -kMarkShift : kMarkShift);
    ShowArrows(false);
    SetFrameAlpha(nHighlightAlpha);
  } else {
    // The side comes from the box and not from the argument: ScrollObjectOptions passes false for
    // every box, and a box marked on the left must still step back to the right.
    const bool wasLeft = bMarkedLeft;
    CObjectOptionBox*& holder = wasLeft ? g_Column.pLeft : g_Column.pRight;
    if (holder == this) holder = nullptr;
    if (IsCreated() && account) {
      if (wasLeft)
        account->SetLeftOptionID(0);
      else
        account->SetRightOptionID(0);
    }
    if (notify && pPreview) {
      if (wasLeft)
        pPreview->SetLeftOption(0);
      else
        pPreview->SetRightOption(0);
    }
    MoveBy(this, wasLeft ? kMarkShift : -kMarkShift);
    // Suits a click, where the pointer is still over the box. Callers that unmark a box from
    // elsewhere hide the arrows right after.
    ShowArrows(true);
    SetFrameAlpha(nNormalAlpha);
    left = wasLeft;
  }
  bMarked = marked;
  bMarkedLeft = left;
}

bool CObjectOptionBox::OnMouseEnter() {
  ShowArrows(!bMarked);
  SetFrameAlpha(nHighlightAlpha);
  return CGUI_Control::OnMouseEnter();
}

bool CObjectOptionBox::OnMouseLeave() {
  ShowArrows(false);
  // A marked box stays highlighted without the pointer.
  if (!bMarked) SetFrameAlpha(nNormalAlpha);
  return CGUI_Control::OnMouseLeave();
}

bool CObjectOptionBox::OnLButtonUp() {
  if (bMarked) SetMark(false, bMarkedLeft, true);
  return CGUI_Control::OnLButtonUp();
}

// With 10 options, first = -1 becomes 9, and the boxes show records 9, 0, 1, 2, 3, 4 and 5 of the
// available list. With 4 options first is forced to 0 and the last three boxes stay without a
// record. An empty list takes the first branch too, so there is no remainder by zero.
void ScrollObjectOptions(int first, bool notify) {
  const int c = GUI_GetNumAvailableOptions();
  if (c <= kBoxes) {
    first = 0;
  } else {
    // Kept within one turn of the column, so stepping never overflows.
    first %= c;
    if (first < 0) first += c;
  }
  g_Column.nScroll = first;
  CMissionAccount* account = GetCurAccount();
  // Read before the loop, because SetMark overwrites the account's ids as it clears and sets
  // marks.
  const int savedLeft = account ? account->GetLeftOptionID() : 0;
  const int savedRight = account ? account->GetRightOptionID() : 0;
  for (CObjectOptionBox* box = g_Column.pFirst; box; box = box->pNext) {
    box->SetOption(nullptr);
    box->SetMark(false, false, notify);
    box->ShowArrows(false);
    int i = box->nSlot + first;
    if (c > kBoxes) i %= c;
    if (i < c) {
      SGUI_OptionInfo* record = GUI_GetAvailableOptionInfo(i);
      box->SetOption(record);
      // Account ids are the record index plus 1, with 0 for none. A record stored for both sides
      // is marked on the left alone.
      if (record && savedLeft == record->nIndex + 1)
        box->SetMark(true, true, notify);
      else if (record && savedRight == record->nIndex + 1)
        box->SetMark(true, false, notify);
    }
  }
  if (account) {
    // Puts back a choice whose box is out of view; the loop has just stored 0 for it.
    account->SetLeftOptionID(savedLeft);
    account->SetRightOptionID(savedRight);
  }
}

bool CObjectOptionArrowButton::OnCreate() {
  pBox = nullptr;
  if (auto* dialog = dynamic_cast<CGUI_Dialog*>(GetParent())) {
    const int n = ObjectOptionNumber(IdRef(), m_bLeft ? "IDC_BUTTON_OBJECTLEFTOPTIONARROW"
                                                      : "IDC_BUTTON_OBJECTRIGHTOPTIONARROW");
    pBox = dynamic_cast<CObjectOptionBox*>(dialog->FindControl("IDC_CUSTOM_OBJECTOPTIONBOX" + std::to_string(n)));
  }
  return CGUI_SkinPushButton::OnCreate();
}

bool CObjectOptionArrowButton::OnMouseEnter() {
  // Moving from the box onto its arrow makes the box hide its arrows; passing the event on shows
  // them again, so that the arrow can be clicked.
  if (pBox) pBox->OnMouseEnter();
  return CGUI_SkinPushButton::OnMouseEnter();
}

bool CObjectOptionArrowButton::OnMouseLeave() {
  if (pBox) pBox->OnMouseLeave();
  return CGUI_SkinPushButton::OnMouseLeave();
}

bool CObjectOptionArrowButton::OnLButtonUp() {
  if (pBox) pBox->SetMark(true, m_bLeft, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CObjectOptionUpButton::OnLButtonUp() {
  // No notify: the choice stays the same, so the preview robot is left alone while its marks are
  // cleared and set again.
  ScrollObjectOptions(GetObjectOptionScroll() - 1, false);
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CObjectOptionDownButton::OnLButtonUp() {
  ScrollObjectOptions(GetObjectOptionScroll() + 1, false);
  return CGUI_SkinPushButton::OnLButtonUp();
}
