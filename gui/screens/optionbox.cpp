/*
 * Lets the local player pick left and right options from a column of seven boxes and stores the
 * picks in that player's client record. Created boxes chain themselves into a module list,
 * ScrollOptionBoxes assigns them records and restores the marks, and arrows and clicks end in
 * COptionBox::Select. Select keeps the side's holder, the client record, the preview robot and the
 * box's place in step, and applies the server's limit on options. The row icons take no part in
 * this: they watch the client records and change their picture when a value differs.
 */
#include "gui/screens/optionbox.h"

#include <cstdio>
#include <cstring>

#include "game/world/worldglobals.h"
#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/screens/characterbox.h"

namespace {

constexpr int kBoxes = 7;
constexpr float kSlide = 0.048f;  // screen widths a chosen box moves toward its side

// The three tables run in parallel: the same index names a box and its two arrows. Boxes find
// their arrows and arrows find their box this way, so the order must match.
const char* const kOptionBoxIds[kBoxes] = {"IDC_CUSTOM_OPTIONBOX1", "IDC_CUSTOM_OPTIONBOX2", "IDC_CUSTOM_OPTIONBOX3",
                                           "IDC_CUSTOM_OPTIONBOX4", "IDC_CUSTOM_OPTIONBOX5", "IDC_CUSTOM_OPTIONBOX6",
                                           "IDC_CUSTOM_OPTIONBOX7"};
const char* const kLeftArrowIds[kBoxes] = {"IDC_BUTTON_LEFTOPTIONARROW1", "IDC_BUTTON_LEFTOPTIONARROW2",
                                           "IDC_BUTTON_LEFTOPTIONARROW3", "IDC_BUTTON_LEFTOPTIONARROW4",
                                           "IDC_BUTTON_LEFTOPTIONARROW5", "IDC_BUTTON_LEFTOPTIONARROW6",
                                           "IDC_BUTTON_LEFTOPTIONARROW7"};
const char* const kRightArrowIds[kBoxes] = {"IDC_BUTTON_RIGHTOPTIONARROW1", "IDC_BUTTON_RIGHTOPTIONARROW2",
                                            "IDC_BUTTON_RIGHTOPTIONARROW3", "IDC_BUTTON_RIGHTOPTIONARROW4",
                                            "IDC_BUTTON_RIGHTOPTIONARROW5", "IDC_BUTTON_RIGHTOPTIONARROW6",
                                            "IDC_BUTTON_RIGHTOPTIONARROW7"};

// The index of id in the table, 0 when it is not there.
int IndexOf(const char* const* table, int n, const std::string& id) {
  for (int i = 0; i < n; ++i)
    if (id == table[i]) return i;
  return 0;
}

// The chain runs through pNextBox in creation order, and the two selected pointers name the box
// that holds each side. None of them owns a box.
COptionBox* g_pFirstOptionBox = nullptr;
COptionBox* g_pLastOptionBox = nullptr;
COptionBox* g_pSelectedLeftOptionBox = nullptr;
COptionBox* g_pSelectedRightOptionBox = nullptr;
int g_nOptionScroll = 0;

SGUI_ClientInfo* EditedSlot() { return GUI_GetClientInfo(GUI_GetLocalClientIndex()); }
// The server's option count, read afresh on each call: 0 forbids choosing, 1 allows one side at a
// time, 2 leaves the sides independent.
int OptionParts() { return GUI_GetServerInfo()->nRandomOptions; }

// A side's value is a record index plus 1, 0 for the random choice, or -1 for a side given up.
// Without a client record nothing is stored.
void SetSideValue(bool left, int value) {
  if (SGUI_ClientInfo* info = EditedSlot()) (left ? info->nLeftOptionId : info->nRightOptionId) = value;
}

// Reads the four FLOATs of a region line; false with the script error set.
bool ReadRegion(CGUI_ParamList* list, float out[4]) {
  const SGUI_ParamTarget t[4] = {{CGUI_Param::FLOAT, &out[0]},
                                 {CGUI_Param::FLOAT, &out[1]},
                                 {CGUI_Param::FLOAT, &out[2]},
                                 {CGUI_Param::FLOAT, &out[3]}};
  return list->ReadFrom(t, 1, 4) == 4;
}

// An option table text (50 bytes, possibly without terminator) as a string.
std::string TableText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

COptionBox::~COptionBox() {
  if (IsCreated()) Destroy();
  // The children are members and outlive this body, so they are detached from the box before they
  // are destroyed.
  for (CGUI_Window* m : {static_cast<CGUI_Window*>(&NameText), static_cast<CGUI_Window*>(&DescText),
                         static_cast<CGUI_Window*>(&Highlight), static_cast<CGUI_Window*>(&Picture)})
    m->SetParent(nullptr);
  // A box that goes away leaves the module's lists.
  if (g_pSelectedLeftOptionBox == this) g_pSelectedLeftOptionBox = nullptr;
  if (g_pSelectedRightOptionBox == this) g_pSelectedRightOptionBox = nullptr;
  for (COptionBox* b = g_pFirstOptionBox; b; b = b->pNextBox)
    if (b == this) {
      ResetOptionBoxList();
      break;
    }
}

// Needs eight parameter lists: the highlight's region, then its picture with the normal and the
// highlight alpha, then a region and a control line each for name, description and picture. A
// failure is reported and returns before the box joins the list.
bool COptionBox::OnCreate() {
  Highlight.SetParent(this);
  NameText.SetParent(this);
  DescText.SetParent(this);
  Picture.SetParent(this);
  const std::string& id = IdRef();
  if (GetNumParamLists() != 8) {
    GUI_ReportError("error at '%s' : invalid param num", id.c_str());
    return false;
  }
  auto fail = [&](int n) {
    GUI_ReportError("error at '%s' : '%s' at list%d", id.c_str(), GUI_GetScriptError(), n);
    return false;
  };
  float region[4];
  if (!ReadRegion(GetParamList(0), region)) return fail(1);
  Highlight.SetRegion(region);
  // The child keeps its lists over a destroy and a new creation, so the picture and the alphas are
  // taken once, while regions are read each time.
  if (Highlight.GetNumParamLists() == 0) {
    const char* picture = nullptr;
    int normal = 0, high = 0;
    const SGUI_ParamTarget t[3] = {
        {CGUI_Param::STRING, &picture}, {CGUI_Param::INTEGER, &normal}, {CGUI_Param::INTEGER, &high}};
    if (GetParamList(1)->ReadFrom(t, 1, 3) != 3) return fail(1);
    CGUI_ParamList list;
    list.Append(CGUI_Param::NewString(picture));
    Highlight.AddParamList(&list);
    nNormalAlpha = normal;
    nHighlightAlpha = high;
  }
  Highlight.SetHitTest(false);
  struct Child {
    CGUI_Control* control;
    int regionList;
  };
  for (Child p : {Child{&NameText, 2}, Child{&DescText, 4}, Child{&Picture, 6}}) {
    if (!ReadRegion(GetParamList(p.regionList), region)) return fail(p.regionList + 1);
    p.control->SetRegion(region);
    if (p.control->GetNumParamLists() == 0) p.control->AddParamList(GetParamList(p.regionList + 1));
    // Hits pass through the children, so that the box itself gets the mouse events.
    p.control->SetHitTest(false);
  }
  if (!CGUI_Control::OnCreate()) return false;
  SetHighlightAlpha(nNormalAlpha);

  nBoxNumber = IndexOf(kOptionBoxIds, kBoxes, id);
  CGUI_Window* parent = GetParent();
  pLeftArrow = parent ? parent->FindChild(kLeftArrowIds[nBoxNumber]) : nullptr;
  pRightArrow = parent ? parent->FindChild(kRightArrowIds[nBoxNumber]) : nullptr;
  pCharacterBox = parent ? dynamic_cast<CCharacterBox*>(parent->FindChild("IDC_CUSTOM_CHARACTERBOX")) : nullptr;
  // A box still chosen from an earlier creation slides back into the column here; otherwise the
  // call just stores the side.
  Select(false, true, false);
  ShowArrows(false, false);
  SetHitTest(true);

  // The list must have been emptied with ResetOptionBoxList before the same boxes are created
  // again: appending a box that is already in the chain would cut off those behind it, since its
  // pNextBox is set to null.
  if (!g_pFirstOptionBox) g_pFirstOptionBox = this;
  if (g_pLastOptionBox) g_pLastOptionBox->pNextBox = this;
  g_pLastOptionBox = this;
  pNextBox = nullptr;
  g_pSelectedLeftOptionBox = nullptr;
  g_pSelectedRightOptionBox = nullptr;
  return true;
}

void COptionBox::SetHighlightAlpha(int alpha) {
  Highlight.m_nA = alpha;
  Highlight.PackColor();
}

// With bServerSystem set, the choice belongs to client 0 alone; otherwise each player may choose.
// Arrows, highlight and unmarking by a click depend on this.
bool COptionBox::MayChoose() const { return OptionParts() > 0 && (!bServerSystem || GUI_GetLocalClientIndex() == 0); }

// A null record turns the hit test off, so an empty box does not react to the mouse.
void COptionBox::SetOption(SGUI_OptionInfo* info) {
  pOptionInfo = info;
  if (!info) {
    SetHitTest(false);
    return;
  }
  // Room for the number, the separator and a name of at most 50 bytes.
  char caption[80];
  std::snprintf(caption, sizeof caption, "%d. %s", info->nIndex + 1,
                TableText(info->szName, sizeof info->szName).c_str());
  NameText.SetCaption(caption);
  DescText.SetCaption(TableText(info->szDescription, sizeof info->szDescription));
  Picture.SetTexture(TableText(info->szLargeIcon, sizeof info->szLargeIcon).c_str());
  SetHitTest(true);
}

void COptionBox::ShowArrows(bool left, bool right) {
  if (pLeftArrow) {
    pLeftArrow->SetVisible(left, false);
    // The hit test follows the visibility, so a hidden arrow cannot take a click meant for what
    // lies beneath it.
    pLeftArrow->SetHitTest(left);
  }
  if (pRightArrow) {
    pRightArrow->SetVisible(right, false);
    pRightArrow->SetHitTest(right);
  }
}

bool COptionBox::OnMouseEnter() {
  if (MayChoose()) {
    ShowArrows(!bSelected, !bSelected);
    SetHighlightAlpha(nHighlightAlpha);
  }
  return CGUI_Control::OnMouseEnter();
}

bool COptionBox::OnMouseLeave() {
  // Done without asking MayChoose, so arrows also vanish if the right to choose was lost while the
  // pointer was over the box.
  ShowArrows(false, false);
  if (!bSelected) SetHighlightAlpha(nNormalAlpha);
  return CGUI_Control::OnMouseLeave();
}

bool COptionBox::OnLButtonUp() {
  // The side argument has no effect here, since unselecting uses the side the box was chosen for.
  if (MayChoose() && bSelected) Select(false, false, true);
  return CGUI_Control::OnLButtonUp();
}

// The early return makes repeated calls harmless; without it a box would slide by kSlide each
// time. A real change moves the box by a relative step, so choosing on the left (-0.048) is undone
// by exactly one unselect (+0.048).
void COptionBox::Select(bool select, bool left, bool updatePreview) {
  if (bSelected == select) {
    bLeftSide = left;
    return;
  }
  float dx;
  int alpha;
  if (select) {
    COptionBox*& holder = left ? g_pSelectedLeftOptionBox : g_pSelectedRightOptionBox;
    dx = left ? -kSlide : kSlide;
    COptionBox* previous = holder;
    // Emptied for the nested call, which clears the side's holder itself and stores 0 or -1 for
    // the side. This box therefore enters itself as holder, and writes its own value, only after
    // that call.
    holder = nullptr;
    if (previous) {
      previous->Select(false, true, false);
      previous->ShowArrows(false, false);
    }
    holder = this;
    if (pOptionInfo) {
      SetSideValue(left, pOptionInfo->nIndex + 1);
      if (updatePreview && pCharacterBox) {
        if (left)
          pCharacterBox->SetLeftOption(pOptionInfo->nLeftId);
        else
          pCharacterBox->SetRightOption(pOptionInfo->nRightId);
      }
      // With one option allowed, choosing record 2 on the left while a box holds the right leaves
      // left = 3 and right = -1. The nested Select arrives at -1 because this box is already
      // entered as the holder of the left.
      if (OptionParts() == 1) {
        // One option in all: a choice on the other side is given up.
        // The given-up side leaves the preview robot too, so that the room
        // shows the one option the match will mount.
        if (COptionBox* other = left ? g_pSelectedRightOptionBox : g_pSelectedLeftOptionBox) {
          other->Select(false, false, updatePreview);
          other->ShowArrows(false, false);
        } else {
          // No visible box holds the other side, but its value may still name an option scrolled
          // out of view or the random choice, so it is given up directly.
          SetSideValue(!left, -1);
        }
      }
    }
    ShowArrows(false, false);
    alpha = nHighlightAlpha;
  } else {
    // Taken from the box, because callers pass any side when they unselect.
    const bool side = bLeftSide;
    dx = side ? kSlide : -kSlide;
    (side ? g_pSelectedLeftOptionBox : g_pSelectedRightOptionBox) = nullptr;
    const bool otherHeld = (side ? g_pSelectedRightOptionBox : g_pSelectedLeftOptionBox) != nullptr;
    // The freed side falls back to 0, the random choice, unless the other side is held and the
    // server does not allow two options. With one option and the right held, clearing the left
    // gives -1; with two it gives 0.
    SetSideValue(side, OptionParts() != 2 && otherHeld ? -1 : 0);
    if (updatePreview && pCharacterBox) {
      if (side)
        pCharacterBox->SetLeftOption(0);
      else
        pCharacterBox->SetRightOption(0);
    }
    // Right for a click on the box itself; the other callers hide the arrows again afterwards.
    ShowArrows(true, true);
    alpha = nNormalAlpha;
  }
  SetHighlightAlpha(alpha);
  const float delta[2] = {dx, 0};
  Move(delta);
  // Reached by each real change, including those ScrollOptionBoxes makes while it takes marks off
  // and puts them back.
  ClearLocalReady();
  bLeftSide = left;
  bSelected = select;
}

// The boxes and the two selected pointers are left as they are; the pointers are cleared when the
// next box is created.
void ResetOptionBoxList() {
  g_pFirstOptionBox = nullptr;
  g_pLastOptionBox = nullptr;
}

int GetOptionScroll() { return g_nOptionScroll; }

// With 9 options, first = -1 becomes 8 and the boxes show 8, 0, 1, 2, 3, 4 and 5. With 5 options
// the start is pulled to -2 and then raised to 0, so boxes 5 and 6 stay empty. No options at all
// means no wrapping, hence no remainder by zero.
void ScrollOptionBoxes(int first, bool updatePreview) {
  const int n = GUI_GetNumAvailableOptions();
  const bool wrap = n > kBoxes;
  if (wrap) {
    // Kept inside 0..n-1 so that scrolling on and on never overflows.
    first %= n;
    if (first < 0) first += n;
  } else {
    if (first + kBoxes > n) first = n - kBoxes;
    if (first < 0) first = 0;
  }
  g_nOptionScroll = first;
  SGUI_ClientInfo* info = EditedSlot();
  // Kept aside because each Select in the loop writes to the client record, even for a mark that
  // is only being moved to another box.
  const int savedLeft = info ? info->nLeftOptionId : -1;
  const int savedRight = info ? info->nRightOptionId : -1;
  for (COptionBox* box = g_pFirstOptionBox; box; box = box->pNextBox) {
    int k = box->nBoxNumber + g_nOptionScroll;
    if (wrap) k %= n;
    box->SetOption(nullptr);
    box->Select(false, false, updatePreview);
    box->ShowArrows(false, false);
    // The box has been cleared above and stays without a record, mark or arrows.
    if (k >= n) continue;
    SGUI_OptionInfo* option = GUI_GetAvailableOptionInfo(k);
    box->SetOption(option);
    if (!option) continue;
    const int value = option->nIndex + 1;
    // The test for a positive value leaves out 0 and -1, which name no record. An option stored
    // for both sides is marked on the left.
    if (savedLeft > 0 && savedLeft == value)
      box->Select(true, true, updatePreview);
    else if (savedRight > 0 && savedRight == value)
      box->Select(true, false, updatePreview);
  }
  if (info) {
    // Scrolling must not change the choice: an option now out of view has lost its box and was
    // overwritten in the loop, and its value returns here.
    info->nLeftOptionId = savedLeft;
    info->nRightOptionId = savedRight;
  }
}

void RefreshOptionBoxes() { ScrollOptionBoxes(0, true); }

// Value 3 shows the small icon of record 2 and 0 the random icon. A negative value or a missing
// record clears the picture.
void SetOptionIcon(CGUI_SkinBitmap* bitmap, int value) {
  if (!bitmap) return;
  if (value == 0) {
    bitmap->SetTexture("icon_random_s.tga");
  } else if (SGUI_OptionInfo* option = value > 0 ? GUI_GetOptionInfo(value - 1) : nullptr) {
    bitmap->SetTexture(TableText(option->szIcon, sizeof option->szIcon).c_str());
  } else {
    bitmap->SetTexture(nullptr);
  }
}

// ---- Arrows ------------------------------------------------------------------

namespace {
// An arrow id that is not in the table falls back to the first box. The result is null without a
// parent or when the control found is no COptionBox, and the arrows test for that.
COptionBox* BoxOfArrow(CGUI_Window* arrow, const char* const* ids) {
  CGUI_Window* parent = arrow->GetParent();
  if (!parent) return nullptr;
  return dynamic_cast<COptionBox*>(parent->FindChild(kOptionBoxIds[IndexOf(ids, kBoxes, arrow->IdRef())]));
}
}  // namespace

bool CLeftOptionArrowButton::OnCreate() {
  pOptionBox = BoxOfArrow(this, kLeftArrowIds);
  return CGUI_SkinPushButton::OnCreate();
}
bool CLeftOptionArrowButton::OnLButtonUp() {
  if (pOptionBox) pOptionBox->Select(true, true, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
bool CLeftOptionArrowButton::OnMouseEnter() {
  // The box hid its arrows when the pointer left it for this one; entering it again through the
  // arrow brings them back.
  if (pOptionBox) pOptionBox->OnMouseEnter();
  return CGUI_SkinPushButton::OnMouseEnter();
}
bool CLeftOptionArrowButton::OnMouseLeave() {
  // The base decides first: if it refuses the event, the box is not told and keeps its arrows.
  if (!CGUI_SkinPushButton::OnMouseLeave()) return false;
  if (pOptionBox) pOptionBox->OnMouseLeave();
  return true;
}

bool CRightOptionArrowButton::OnCreate() {
  pOptionBox = BoxOfArrow(this, kRightArrowIds);
  return CGUI_SkinPushButton::OnCreate();
}
bool CRightOptionArrowButton::OnLButtonUp() {
  // Differs from the left arrow in the side alone; the preview follows the click at once.
  if (pOptionBox) pOptionBox->Select(true, false, true);
  return CGUI_SkinPushButton::OnLButtonUp();
}
bool CRightOptionArrowButton::OnMouseEnter() {
  if (pOptionBox) pOptionBox->OnMouseEnter();
  return CGUI_SkinPushButton::OnMouseEnter();
}
bool CRightOptionArrowButton::OnMouseLeave() {
  if (!CGUI_SkinPushButton::OnMouseLeave()) return false;
  if (pOptionBox) pOptionBox->OnMouseLeave();
  return true;
}

// ---- Row icons -------------------------------------------------------------------

bool CPlayerOptionIconBitmap::OnCreate() {
  nSlot = 0;
  bLeftSide = true;
  char id[40];
  // "IDC_BITMAP_ROPTION3" gives slot 2 on the right. An id that fits neither pattern keeps the
  // defaults, slot 0 on the left.
  for (int i = 0; i < 8; ++i) {
    std::snprintf(id, sizeof id, "IDC_BITMAP_LOPTION%d", i + 1);
    if (IdRef() == id) nSlot = i, bLeftSide = true;
    std::snprintf(id, sizeof id, "IDC_BITMAP_ROPTION%d", i + 1);
    if (IdRef() == id) nSlot = i, bLeftSide = false;
  }
  // Matches the value that shows no picture, so the first draw sets a texture only for a side at 0
  // or above.
  nShownValue = -1;
  return CGUI_SkinBitmap::OnCreate();
}

bool CPlayerOptionIconBitmap::OnDraw() {
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot)) {
    const int value = bLeftSide ? info->nLeftOptionId : info->nRightOptionId;
    // Polled on each draw, so a change from any source shows up without a message, while the
    // texture is set only when the value differs.
    if (value != nShownValue) {
      nShownValue = value;
      SetOptionIcon(this, value);
    }
  }
  return CGUI_SkinBitmap::OnDraw();
}
