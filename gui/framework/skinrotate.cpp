/*
 * Two buttons whose click moves to another entry of a fixed list, each entry storing the index
 * that follows it. One owns a picture child per entry and shows the current one; the other keeps
 * texts and packed colours and puts the current pair into a single label. Both read their PARAM
 * lists once through ReadChoice into vectors that share one index. Changes of choice go through
 * Select, which ends with OnSelChange; since OnCreate selects the first entry, an override is also
 * called during creation.
 */
#include "gui/framework/skinrotate.h"

#include "gui/framework/compiler.h"
#include "gui/framework/gui.h"
#include "gui/framework/skinsound.h"

namespace {

// One choice's PARAM line: "picture" or "text" [, R, G, B, A [, next index]].
struct Choice {
  // Points to the param's own text, so a Choice must not outlive the list it was read from.
  const char* text = nullptr;
  int r = 255, g = 255, b = 255, a = 255, next = 0;
};

// Reads `list` into `out`, the next index defaulting to `next`; a bad line or
// a next index outside the `count` param lists is reported for `kind` and
// `id` as paramlist `line` (false).
bool ReadChoice(CGUI_ParamList* list, const char* kind, const std::string& id, int line, int next, int count,
                Choice& out) {
  // Set before the read because a short line leaves the remaining targets alone: a picture
  // followed by just 200 gives r 200, with g, b and a at 255 and this default as next index.
  out.next = next;
  const SGUI_ParamTarget targets[6] = {{CGUI_Param::STRING, &out.text}, {CGUI_Param::INTEGER, &out.r},
                                       {CGUI_Param::INTEGER, &out.g},   {CGUI_Param::INTEGER, &out.b},
                                       {CGUI_Param::INTEGER, &out.a},   {CGUI_Param::INTEGER, &out.next}};
  // 0 stands for an empty line or a wrong type. From 1 to 5 values count as a short line, and the
  // first of them is the text.
  if (list->ReadFrom(targets, 1, 6) == 0) {
    GUI_ReportError("error at %s '%s' : invalid param at paramlist%d", kind, id.c_str(), line);
    return false;
  }
  if (out.next < 0 || out.next >= count) {
    GUI_ReportError("error at %s '%s' : invalid trans id at paramlist%d", kind, id.c_str(), line);
    return false;
  }
  return true;
}

}  // namespace

// ---- Pictures --------------------------------------------------------------------

CGUI_RotateButton::CGUI_RotateButton() : CGUI_Button("ROTATEBUTTON") {}

CGUI_RotateButton::~CGUI_RotateButton() {
  // The pictures are children: the window base deletes them.
  if (IsCreated()) Destroy();
}

bool CGUI_RotateButton::ReadParams() {
  if (m_bParamsRead) return true;
  m_bParamsRead = true;
  const std::string& id = IdRef();
  int n = GetNumParamLists();
  if (n == 0) {
    GUI_ReportError("error at ROTATEBUTTON '%s' : invalid num of param lists", id.c_str());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    Choice c;
    // The default successor is the next picture and the last returns to 0: three lists give 1, 2,
    // 0. The line number in errors counts from 1.
    if (!ReadChoice(GetParamList(i), "ROTATEBUTTON", id, i + 1, i + 1 < n ? i + 1 : 0, n, c)) return false;
    auto* image = new CGUI_SkinBitmap;
    // The bitmap gets a line of its own with the text and all four colour values, defaults filled
    // in and the next index left out.
    CGUI_ParamList list;
    list.Append(CGUI_Param::NewString(c.text));
    for (int v : {c.r, c.g, c.b, c.a}) list.Append(CGUI_Param::NewInteger(v));
    image->AddParamList(&list);
    image->m_nR = c.r, image->m_nG = c.g, image->m_nB = c.b, image->m_nA = c.a;
    image->PackColor();
    m_Images.push_back(image);
    m_Transitions.push_back(c.next);
    // From here the picture belongs to the button as a child; m_Images only points to it.
    image->SetParent(this);
    image->CGUI_Window::SetVisible(false, false);
  }
  return true;
}

bool CGUI_RotateButton::OnCreate() {
  if (!ReadParams()) return false;
  if (!CGUI_Control::OnCreate()) return false;
  if (m_pCurrentImage) m_pCurrentImage->CGUI_Window::SetVisible(false, false);
  m_pCurrentImage = nullptr;
  // With no current picture Select(-1) takes entry 0 instead of a successor, so each creation
  // starts with the first picture.
  m_nCurrent = -1;
  Select(-1);
  return true;
}

bool CGUI_RotateButton::Select(int index) {
  if (m_Images.empty()) return false;
  // Tested before the current picture is hidden, so a refused index changes nothing on screen.
  if (index != -1 && (index < 0 || index >= GetNumImages())) return false;
  if (m_pCurrentImage) m_pCurrentImage->CGUI_Window::SetVisible(false, false);
  // With transitions 1, 2, 0 and current entry 2, a step leads to 0.
  m_nCurrent = index == -1 ? (m_nCurrent == -1 ? 0 : m_Transitions[m_nCurrent]) : index;
  m_pCurrentImage = m_Images[m_nCurrent];
  // While the button is hidden only the choice changes; SetVisible shows the picture later.
  if (!IsHidden()) m_pCurrentImage->Show(true);
  return OnSelChange();
}

bool CGUI_RotateButton::OnLButtonUp() {
  // The choice changes before the control's click is called, so code reacting to the click already
  // sees the new one.
  Select(-1);
  GUI_PlaySound(GUI_SOUND_ROTATE);
  return CGUI_Control::OnLButtonUp();
}

bool CGUI_RotateButton::SetRegion(const float region[4]) {
  const float inner[4] = {0, 0, region[2], region[3]};
  for (CGUI_SkinBitmap* b : m_Images) b->SetRegion(inner);
  return CGUI_Button::SetRegion(region);
}

bool CGUI_RotateButton::SetVisible(bool visible, bool recursive) {
  // Only the current picture follows the button's visibility; the others must stay hidden or
  // several would show at once. Its animation is timed anew at each showing.
  if (m_pCurrentImage) {
    if (visible) m_pCurrentImage->Animation().Restart();
    m_pCurrentImage->CGUI_Window::SetVisible(visible, false);
  }
  return CGUI_Button::SetVisible(visible, recursive);
}

bool CGUI_RotateButton::SetAlign(unsigned bits) {
  for (CGUI_SkinBitmap* b : m_Images) b->SetAlign(bits);
  return CGUI_Control::SetAlign(bits);
}

// ---- Texts -------------------------------------------------------------------------

CGUI_RotateTextButton::CGUI_RotateTextButton() : CGUI_Button("ROTATETEXTBUTTON") {}

CGUI_RotateTextButton::~CGUI_RotateTextButton() {
  if (IsCreated()) Destroy();
  // The label is a member, unlike the picture button's children, and must leave the child list
  // before the window base deletes it.
  m_Caption.SetParent(nullptr);
}

bool CGUI_RotateTextButton::ReadParams() {
  if (m_bParamsRead) return true;
  m_bParamsRead = true;
  const std::string& id = IdRef();
  int n = GetNumParamLists();
  if (n < 2) {
    GUI_ReportError("error at ROTATETEXTBUTTON '%s' : invalid num of param lists", id.c_str());
    return false;
  }
  m_Caption.AddParamList(GetParamList(0));
  for (int i = 1; i < n; ++i) {
    Choice c;
    // List 0 is the caption, so list i holds item i - 1 and its default successor is item i. Four
    // lists make three items with successors 1, 2 and 0.
    if (!ReadChoice(GetParamList(i), "ROTATETEXTBUTTON", id, i, i + 1 < n ? i : 0, n, c)) return false;
    // The text is copied into a string, so the items do not depend on the params afterwards.
    m_Texts.emplace_back(c.text ? c.text : "");
    // Packed with alpha in the top byte, then red, green and blue, one byte each: a 255, r 255, g
    // 128, b 0 become 0xFFFF8000. Select unpacks in the same order.
    m_Colors.push_back(static_cast<DWORD>(c.a & 0xFF) << 24 | static_cast<DWORD>(c.r & 0xFF) << 16 |
                       static_cast<DWORD>(c.g & 0xFF) << 8 | static_cast<DWORD>(c.b & 0xFF));
    m_Transitions.push_back(c.next);
  }
  return true;
}

bool CGUI_RotateTextButton::OnCreate() {
  if (!ReadParams()) return false;
  m_Caption.SetParent(this);
  m_Caption.SetMouseToParent(true);
  m_Caption.SetHitTest(IsHitTest());
  m_Caption.SetAlign(GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER);
  m_Caption.SetAutoSize(true);
  if (!CGUI_Control::OnCreate()) return false;
  if (IsAutoSize()) {
    // A copy, since SetRegion may change m_afRegion while reading its argument. The call lets the
    // button take the caption's size.
    const float r[4] = {m_afRegion[0], m_afRegion[1], m_afRegion[2], m_afRegion[3]};
    SetRegion(r);
  }
  Select(0);
  return true;
}

bool CGUI_RotateTextButton::Select(int index) {
  if (m_Texts.empty()) return false;
  int current = index == -1 ? (m_nCurrent == -1 ? 0 : m_Transitions[m_nCurrent]) : index;
  // The unsigned remainder cannot be negative, so the result is a valid item for any index: 4 with
  // three items gives 1. The empty list was turned away above, which also avoids a division by
  // zero.
  m_nCurrent = static_cast<int>(static_cast<unsigned>(current) % static_cast<unsigned>(m_Texts.size()));
  // Goes through this class's SetCaption, so the label and the button's own caption change
  // together.
  SetCaption(m_Texts[m_nCurrent]);
  DWORD c = m_Colors[m_nCurrent];
  m_Caption.m_nR = static_cast<int>(c >> 16 & 0xFF);
  m_Caption.m_nG = static_cast<int>(c >> 8 & 0xFF);
  m_Caption.m_nB = static_cast<int>(c & 0xFF);
  m_Caption.m_nA = static_cast<int>(c >> 24);
  return OnSelChange();
}

bool CGUI_RotateTextButton::OnLButtonUp() {
  Select(-1);
  GUI_PlaySound(GUI_SOUND_CLICK);
  return CGUI_Control::OnLButtonUp();
}

bool CGUI_RotateTextButton::SetCaption(const std::string& text) {
  m_Caption.SetCaption(text);
  return CGUI_Button::SetCaption(text);
}

bool CGUI_RotateTextButton::SetRegion(const float region[4]) {
  float r[4] = {region[0], region[1], region[2], region[3]};
  if (IsAutoSize()) {
    float c[4];
    m_Caption.GetRegion(c);
    // With auto size the caption's width and height replace the given ones.
    r[2] = c[2];
    r[3] = c[3];
  }
  // If the base refuses the region, the label stays where it was.
  if (!CGUI_Button::SetRegion(r)) return false;
  float pos[2];
  GetAlignedPos(pos, false);
  // The offset inside the button plus half its size gives the centre the label is aligned to: a
  // width of 0.3 adds 0.15.
  const float caption[4] = {pos[0] - r[0] + r[2] * 0.5f, pos[1] - r[1] + r[3] * 0.5f, r[2], r[3]};
  m_Caption.SetRegion(caption);
  return true;
}
