// The window base class: attributes, the tree, and the create/destroy
// protocol. Event handlers of the base do nothing and return true.
#include "gui/framework/window.h"

#include <algorithm>
#include <cstdio>

#include "gui/framework/root.h"

CGUI_Window::CGUI_Window(const std::string& className) : m_strClassName(className) {}

CGUI_Window::~CGUI_Window() {
  // The derived parts are already gone here, so OnDestroy runs in its base version. A class that
  // needs its own OnDestroy must call Destroy in its own destructor.
  if (m_bCreated) CGUI_Window::Destroy();
  // Also a window that is not created: a dialog whose creation failed is
  // still in the root's tree and may be hovered or focused.
  CGUI_Root::ForgetDeleted(this);
  CGUI_Window::SetParent(nullptr);
  // Each deleted child erases itself from m_Children, which would invalidate a loop over the
  // member itself. Children still linked here must come from new.
  std::vector<CGUI_Window*> children = m_Children;
  for (CGUI_Window* c : children) delete c;  // each child unlinks itself first
  m_Children.clear();
}

bool CGUI_Window::Dump(std::string& out) {
  // The buffer takes only the numeric lines; names and captions can have any length and are
  // appended directly.
  char line[256];
  out += "class name : " + m_strClassName + "\n";
  out += "caption : " + m_strCaption + "\n";
  out += "id : " + m_strId + "\n";
  std::snprintf(line, sizeof line, "region : (x,y,w,h) = (%f,%f,%f,%f)\n", m_afRegion[0], m_afRegion[1],
                m_afRegion[2], m_afRegion[3]);
  out += line;
  out += std::string("window created : ") + (m_bCreated ? "true" : "false") + "\n";
  std::snprintf(line, sizeof line, "child num : %d\n", static_cast<int>(m_Children.size()));
  out += line;
  for (std::size_t i = 0; i < m_Children.size(); ++i) {
    std::snprintf(line, sizeof line, "child %d\n", static_cast<int>(i));
    out += line;
    m_Children[i]->Dump(out);
  }
  return true;
}

bool CGUI_Window::Create() {
  if (m_bCreated) return true;
  bool ok = OnCreate();
  // After a failure the flag stays false, so a later Create runs OnCreate again. Children that
  // were already created then return true at once.
  if (ok) m_bCreated = true;
  return ok;
}

bool CGUI_Window::Destroy() {
  if (!m_bCreated) return true;
  // The root lets go of hover and focus before OnDestroy starts taking the window down.
  CGUI_Root::ForgetWindow(this);
  bool ok = OnDestroy();
  if (ok) m_bCreated = false;
  return ok;
}

bool CGUI_Window::SetClassName(const std::string& name) {
  m_strClassName = name;
  return true;
}
bool CGUI_Window::GetClassName(std::string& out) {
  out = m_strClassName;
  return true;
}
bool CGUI_Window::SetExclusive(bool exclusive) {
  m_bExclusive = exclusive;
  return true;
}
bool CGUI_Window::IsExclusive() { return m_bExclusive; }
bool CGUI_Window::GetId(std::string& out) {
  out = m_strId;
  return true;
}
bool CGUI_Window::SetId(const std::string& id) {
  m_strId = id;
  return true;
}
// Text written through this pointer bypasses SetCaption, so a derived class that passes its
// caption to a label does not notice the change.
bool CGUI_Window::GetCaptionPtr(std::string** out) {
  *out = &m_strCaption;
  return true;
}
bool CGUI_Window::GetCaption(std::string& out) {
  out = m_strCaption;
  return true;
}
bool CGUI_Window::SetCaption(const std::string& caption) {
  m_strCaption = caption;
  return true;
}
bool CGUI_Window::GetRegion(float out[4]) {
  std::copy(m_afRegion, m_afRegion + 4, out);
  return true;
}
bool CGUI_Window::SetRegion(const float region[4]) {
  std::copy(region, region + 4, m_afRegion);
  // Children are placed from this window's top left corner: origin 0.1 plus region x 0.2 gives
  // them origin 0.3. Grandchildren keep their origins until their own parent's SetRegion runs.
  const float origin[2] = {m_afOrigin[0] + m_afRegion[0], m_afOrigin[1] + m_afRegion[1]};
  for (CGUI_Window* c : m_Children) c->SetOrigin(origin);
  return true;
}
bool CGUI_Window::Move(const float delta[2]) {
  const float r[4] = {m_afRegion[0] + delta[0], m_afRegion[1] + delta[1], m_afRegion[2], m_afRegion[3]};
  // Going through the virtual SetRegion lets derived classes move what they draw as well.
  return SetRegion(r);
}
bool CGUI_Window::GetOrigin(float out[2]) {
  out[0] = m_afOrigin[0];
  out[1] = m_afOrigin[1];
  return true;
}
bool CGUI_Window::SetOrigin(const float origin[2]) {
  m_afOrigin[0] = origin[0];
  m_afOrigin[1] = origin[1];
  return true;
}
bool CGUI_Window::GetMousePos(float out[2]) {
  out[0] = m_afMousePos[0];
  out[1] = m_afMousePos[1];
  return true;
}
bool CGUI_Window::IsCreated() { return m_bCreated; }
bool CGUI_Window::SetVisible(bool visible, bool recursive) {
  m_bVisible = visible;
  if (recursive) {
    for (CGUI_Window* c : m_Children) c->SetVisible(visible, true);
  }
  return true;
}
bool CGUI_Window::IsHidden() { return !m_bVisible; }
bool CGUI_Window::SetHitTest(bool hitTest) {
  m_bHitTest = hitTest;
  return true;
}
bool CGUI_Window::IsHitTest() { return m_bHitTest; }
bool CGUI_Window::SetForeground(bool foreground) {
  m_bForeground = foreground;
  for (CGUI_Window* c : m_Children) c->SetForeground(foreground);
  return true;
}
bool CGUI_Window::IsForeground() { return m_bForeground; }

// SetParent and AddChild call each other, so either can start the link. From here, AddChild
// appends the window and its nested SetParent returns at once, since the parent is already set.
// Starting in AddChild, the nested AddChild finds the child in the list and returns false.
bool CGUI_Window::SetParent(CGUI_Window* parent) {
  if (parent == m_pParent) return true;
  CGUI_Window* old = m_pParent;
  if (old) old->RemoveChild(this);
  m_pParent = parent;
  if (parent) parent->AddChild(this);
  return true;
}
CGUI_Window* CGUI_Window::GetParent() { return m_pParent; }

bool CGUI_Window::AddChild(CGUI_Window* child) {
  if (!child || std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end()) return false;
  // The child joins the list before SetParent is called; this is what ends the nested AddChild.
  m_Children.push_back(child);
  child->SetParent(this);
  const float origin[2] = {m_afOrigin[0] + m_afRegion[0], m_afOrigin[1] + m_afRegion[1]};
  child->SetOrigin(origin);
  return true;
}

bool CGUI_Window::RemoveChild(CGUI_Window* child) {
  auto it = std::find(m_Children.begin(), m_Children.end(), child);
  if (it == m_Children.end()) return false;
  // The entry is erased before the parent is cleared. The nested RemoveChild from SetParent then
  // finds nothing and stops, and m_pParent becomes null.
  m_Children.erase(it);
  child->SetParent(nullptr);
  return true;
}

CGUI_Window* CGUI_Window::FindChild(const std::string& id) {
  for (CGUI_Window* c : m_Children) {
    if (c->m_strId == id) return c;
  }
  return nullptr;
}

// Replays the stored attributes through the virtual setters, so that derived classes can apply
// them to what they have just built.
bool CGUI_Window::OnCreate() {
  SetVisible(m_bVisible, false);
  SetHitTest(m_bHitTest);
  SetForeground(m_bForeground);
  // Copies: a derived setter may read or change the stored member.
  std::string caption = m_strCaption;
  SetCaption(caption);
  const float region[4] = {m_afRegion[0], m_afRegion[1], m_afRegion[2], m_afRegion[3]};
  // The region comes before the children are created because it gives them their origins. As each
  // child does the same in its own OnCreate, positions settle from the top down.
  SetRegion(region);
  // The loop runs over a copy, since a child's create may change the list. The first child that
  // fails ends it, and those before it stay created.
  std::vector<CGUI_Window*> children = m_Children;
  for (CGUI_Window* c : children) {
    if (!c->Create()) return false;
  }
  return true;
}

bool CGUI_Window::OnDestroy() {
  // Cleared first, so the setters and children called below already see this window as not
  // created.
  m_bCreated = false;
  // Derived setters hide what they draw; the stored flags come back for the
  // next Create.
  bool hitTest = m_bHitTest, visible = m_bVisible;
  SetHitTest(false);
  SetVisible(false, false);
  m_bHitTest = hitTest;
  m_bVisible = visible;
  std::vector<CGUI_Window*> children = m_Children;
  // Children are destroyed but stay linked, so the next Create brings them back. Their results are
  // ignored.
  for (CGUI_Window* c : children) c->Destroy();
  return true;
}

bool CGUI_Window::OnSetFocus() { return true; }
bool CGUI_Window::OnKillFocus() { return true; }
bool CGUI_Window::OnChar(char) { return true; }
bool CGUI_Window::OnKeyDown(int) { return true; }
bool CGUI_Window::OnComposition(char, char) { return true; }
bool CGUI_Window::OnMouseEnter() { return true; }
bool CGUI_Window::OnMouseLeave() { return true; }
bool CGUI_Window::OnMouseMove(const float point[2]) {
  m_afMousePos[0] = point[0];
  m_afMousePos[1] = point[1];
  return true;
}
bool CGUI_Window::OnLButtonDown() { return true; }
bool CGUI_Window::OnLButtonUp() { return true; }
bool CGUI_Window::OnUpdate() { return true; }
bool CGUI_Window::OnDraw() { return true; }

bool CGUI_Window::HitTest(const float p[2]) {
  // The point is absolute, as in OnMouseMove, so the parent's origin is added to the relative
  // region.
  float left = m_afOrigin[0] + m_afRegion[0];
  float top = m_afOrigin[1] + m_afRegion[1];
  float dx = p[0] - left, dy = p[1] - top;
  return dx >= 0 && dx <= m_afRegion[2] && dy >= 0 && dy <= m_afRegion[3];
}

// ---- Palette ---------------------------------------------------------------

namespace {
// All entries are zero until GUI_InitPalette runs.
unsigned long g_aPalette[16];
}

void GUI_InitPalette() {
  static const unsigned long kColours[16] = {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFFBE0000, 0xFF00FF00, 0xFF00BE00,
                                             0xFFFFFF00, 0xFF00FFFF, 0xFFC8C8C8, 0xFF808080, 0xFFB94BB9, 0xFFFF8000,
                                             0xFFFFC00F, 0xFF00008C, 0xFF806040, 0xFF805514};
  // Calling this again discards the colours set through GUI_SetPaletteColor.
  std::copy(kColours, kColours + 16, g_aPalette);
}

void GUI_SetPaletteColor(int index, unsigned long argb) {
  if (index >= 0 && index < 16) g_aPalette[index] = argb;
}

unsigned long GUI_GetPaletteColor(int index) { return index >= 0 && index < 16 ? g_aPalette[index] : 0xFFFFFFFF; }
