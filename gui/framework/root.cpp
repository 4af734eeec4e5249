// The root window: hit testing, focus, key routing, Tab order, and the update
// and draw passes over the whole tree.
#include "gui/framework/root.h"

#include <vector>

#include "gui/framework/dialog.h"
#include "gui/framework/window.h"

namespace {

// The root does not own its children: they are the created dialogs, which
// belong to the compiled dialog set. It lets go of them before the base
// destructor would delete them.
class CGUI_RootWindow : public CGUI_Window {
 public:
  CGUI_RootWindow() : CGUI_Window("ROOT") {}
  ~CGUI_RootWindow() override {
    std::vector<CGUI_Window*> children = m_Children;
    for (CGUI_Window* c : children) c->SetParent(nullptr);
  }
};

// The hovered and focus pointers come first: they outlive the root window,
// whose own destructor still asks to be forgotten.
struct RootState {
  CGUI_Window* pHover = nullptr;
  CGUI_Window* pFocus = nullptr;
  float afMouse[2] = {0, 0};
  CGUI_RootWindow window;
};

// Built on the first call, so its users need no start-up order.
RootState& State() {
  static RootState state;
  return state;
}

// Children are asked before their parent and the first hit in list order wins. A hit-testable
// window that misses the point rules out its whole subtree; one with hit testing off is looked
// through but is not itself an answer. A child whose foreground flag differs from pass is skipped
// together with its subtree.
CGUI_Window* HitTestTree(CGUI_Window* x, const float p[2], bool pass) {
  if (x->IsHitTest() && !x->HitTest(p)) return nullptr;
  for (CGUI_Window* c : x->Children()) {
    if (c->IsForeground() != pass) continue;
    if (CGUI_Window* r = HitTestTree(c, p, pass)) return r;
  }
  return x->IsHitTest() ? x : nullptr;
}

bool UpdateTree(CGUI_Window* x) {
  // One false ends the pass for the whole tree, since each caller hands it up.
  if (!x->OnUpdate()) return false;
  // A handler may change the tree; walk a copy.
  std::vector<CGUI_Window*> children = x->Children();
  for (CGUI_Window* c : children) {
    if (!UpdateTree(c)) return false;
  }
  return true;
}

}  // namespace

namespace CGUI_Root {

CGUI_Window* GetWindow() { return &State().window; }

bool Init() {
  RootState& s = State();
  // With hit testing off, the root's own region cannot rule out its children, and a point over no
  // dialog gives null.
  s.window.SetHitTest(false);
  s.afMouse[0] = s.afMouse[1] = 0;
  return true;
}

CGUI_Window* FindChild(const std::string& id) { return State().window.FindChild(id); }

bool Attach(CGUI_Window* window) { return window && window->SetParent(&State().window); }

bool Detach(CGUI_Window* window) { return window && window->SetParent(nullptr); }

bool ForgetWindow(CGUI_Window* window) {
  RootState& s = State();
  if (s.pHover == window) s.pHover = nullptr;
  // The null test matters: a null window would equal an empty focus and be called through.
  if (window && s.pFocus == window) {
    window->OnKillFocus();
    s.pFocus = nullptr;
  }
  return true;
}

void ForgetDeleted(CGUI_Window* window) {
  RootState& s = State();
  if (s.pHover == window) s.pHover = nullptr;
  if (s.pFocus == window) s.pFocus = nullptr;
}

bool DestroyAll() {
  std::vector<CGUI_Window*> children = State().window.Children();
  for (CGUI_Window* c : children) {
    if (c->IsCreated() && !c->Destroy()) return false;
  }
  return true;
}

bool SetFocus(CGUI_Window* window) {
  RootState& s = State();
  if (window == s.pFocus) return true;
  // The old window loses the focus before the new one gains it, and pFocus is stored last, so
  // GetFocus still names the old window inside both handlers.
  if (s.pFocus) s.pFocus->OnKillFocus();
  if (window) window->OnSetFocus();
  s.pFocus = window;
  return true;
}

CGUI_Window* GetFocus() { return State().pFocus; }
CGUI_Window* GetHover() { return State().pHover; }

bool GetMousePos(float out[2]) {
  out[0] = State().afMouse[0];
  out[1] = State().afMouse[1];
  return true;
}

CGUI_Window* HitTest(const float p[2]) {
  RootState& s = State();
  CGUI_Window* w = HitTestTree(&s.window, p, true);
  if (!w) w = HitTestTree(&s.window, p, false);
  // Leave and enter are sent on a difference from pHover, which MouseMove updates with the result.
  // A caller that does not store it gets the same pair sent again on the next call.
  if (w != s.pHover) {
    if (s.pHover) s.pHover->OnMouseLeave();
    if (w) w->OnMouseEnter();
  }
  return w;
}

bool MouseMove(const float point[2]) {
  RootState& s = State();
  s.afMouse[0] = point[0];
  s.afMouse[1] = point[1];
  s.pHover = HitTest(point);
  if (s.pHover) return s.pHover->OnMouseMove(point);
  return true;
}

bool LButtonDown() {
  RootState& s = State();
  if (!s.pHover) return true;
  // Kept in a local because focus handlers may change pHover; the press must go to the window that
  // was given the focus.
  CGUI_Window* hover = s.pHover;
  SetFocus(hover);
  return hover->OnLButtonDown();
}

bool LButtonUp() {
  RootState& s = State();
  return s.pHover ? s.pHover->OnLButtonUp() : true;
}

bool KeyDown(int key) {
  RootState& s = State();
  if (!s.pFocus) return true;
  // Tab is consumed here, so the focused window's OnKeyDown does not see it.
  if (key == 9) return FocusNextTabStop();
  return s.pFocus->OnKeyDown(key);
}

bool Char(char c) {
  RootState& s = State();
  return s.pFocus ? s.pFocus->OnChar(c) : true;
}

bool Composition(char lead, char trail) {
  RootState& s = State();
  return s.pFocus ? s.pFocus->OnComposition(lead, trail) : true;
}

bool FocusNextTabStop() {
  RootState& s = State();
  if (!s.pFocus) return true;
  CGUI_Window* previous = nullptr;
  CGUI_Window* w = s.pFocus;
  // Climbs to the enclosing dialog; previous ends as the dialog's direct child on that path. For a
  // focused control nested in another control it is the outer one, and when the dialog itself has
  // the focus it stays null.
  while (w && w->ClassNameRef() != "DIALOG") {
    previous = w;
    w = w->GetParent();
  }
  // A window of another class registered as "DIALOG" has no tab stops.
  auto* dialog = dynamic_cast<CGUI_Dialog*>(w);
  if (!dialog) return true;
  return SetFocus(dialog->GetNextTabStop(previous));
}

bool Update() { return UpdateTree(&State().window); }

// A window that is hidden or belongs to the other pass is not drawn, yet it is counted and its
// children are still walked. A dialog with two childless controls gives 3 per pass, so DrawAll
// returns 6.
int DrawTree(CGUI_Window* x, int pass) {
  if (!x->IsHidden() && x->IsForeground() == (pass != 0)) {
    if (!x->OnDraw()) return -1;
  }
  int count = 0;
  for (CGUI_Window* c : x->Children()) {
    int r = DrawTree(c, pass);
    if (r == -1) return -1;
    count += r;
  }
  return 1 + count;
}

int DrawAll(CGUI_Window* x) {
  int r0 = DrawTree(x, 0);
  // Tested before adding, because a -1 would vanish in the sum.
  if (r0 == -1) return -1;
  int r1 = DrawTree(x, 1);
  if (r1 == -1) return -1;
  return r0 + r1;
}

bool Draw() {
  RootState& s = State();
  bool exclusive = false;
  for (CGUI_Window* d : s.window.Children()) {
    // Each exclusive dialog gets both its passes before the next one starts, so a later dialog
    // draws over an earlier one's foreground windows.
    if (d->IsExclusive()) {
      exclusive = true;
      if (DrawAll(d) == -1) return false;
    }
  }
  if (exclusive) return true;
  return DrawAll(&s.window) != -1;
}

}  // namespace CGUI_Root
