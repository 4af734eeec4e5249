// A GUI library in a known state for each test: built-in classes and the
// stand-in drawn types registered, a dialog set compiled from a text, and
// everything released afterwards. Also a control that records the events it
// receives, bound to ids by the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/framework/compiler.h"
#include "gui/framework/control.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
#include "gui/framework/registry.h"
#include "gui/framework/root.h"
#include "gui/screens/bindings.h"

namespace gui_test {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A control (or, with the class word DIALOG, a dialog) that writes
// "<id>:<event>" for each handler and can be told to fail one.
template <class Base>
class CRecorder : public Base {
 public:
  explicit CRecorder(const std::string& className) : Base(className) {}
  std::string failOn;  // handler name whose result is false

  bool Note(const char* what, bool base) {
    Events().push_back(this->IdRef() + ":" + what);
    return failOn == what ? false : base;
  }
  bool OnSetFocus() override { return Note("setfocus", Base::OnSetFocus()); }
  bool OnKillFocus() override { return Note("killfocus", Base::OnKillFocus()); }
  bool OnChar(char c) override { return Note(("char " + std::to_string(static_cast<unsigned char>(c))).c_str(), Base::OnChar(c)); }
  bool OnKeyDown(int key) override { return Note(("key " + std::to_string(key)).c_str(), Base::OnKeyDown(key)); }
  bool OnComposition(char l, char t) override {
    return Note(("comp " + std::to_string(static_cast<unsigned char>(l)) + " " +
                 std::to_string(static_cast<unsigned char>(t))).c_str(),
                Base::OnComposition(l, t));
  }
  bool OnMouseEnter() override { return Note("enter", Base::OnMouseEnter()); }
  bool OnMouseLeave() override { return Note("leave", Base::OnMouseLeave()); }
  bool OnMouseMove(const float p[2]) override { return Note("move", Base::OnMouseMove(p)); }
  bool OnLButtonDown() override { return Note("down", Base::OnLButtonDown()); }
  bool OnLButtonUp() override { return Note("up", Base::OnLButtonUp()); }
  bool OnUpdate() override { return Note("update", Base::OnUpdate()); }
  bool OnDraw() override { return Note("draw", Base::OnDraw()); }
  bool OnCreate() override { return Note("create", Base::OnCreate()); }
  bool OnDestroy() override { return Note("destroy", Base::OnDestroy()); }
};

template <class T>
class CClassWordFactory : public CGUI_WindowFactory {
 public:
  CClassWordFactory(const std::string& className, const std::string& id) : CGUI_WindowFactory(className, id) {}
  CGUI_Window* Create() override { return new T(m_strClassName); }
};

class GuiTest : public testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    RegisterBuiltinClasses();
    RegisterAllBindings();
  }
  void TearDown() override {
    GUI_DestroyAllDialog();
    CGUI_Root::SetFocus(nullptr);
    GUI_ReleaseDialogSet();
    ReleaseBuiltinClasses();
    GUI_FlushInput();
    const float away[2] = {-10, -10};
    CGUI_Root::MouseMove(away);
  }

  // Binds a recording control (or dialog) to class word + id.
  template <class Base = CGUI_Control>
  void Record(const char* classWord, const char* id) {
    GUI_GetClassRegistry()->RegisterBinding(new CClassWordFactory<CRecorder<Base>>(classWord, id), true);
  }

  // Replaces the compiled set with the script's; false with the error text.
  bool Load(const char* script) {
    GUI_ReleaseDialogSet();
    GUI_State().pDialogSet = GUI_State().Compiler.Compile(script);
    return GUI_State().pDialogSet != nullptr;
  }

  static CGUI_Window* Dialog(const char* id) {
    return GUI_State().Compiler.FindDialog(GUI_State().pDialogSet, id);
  }
  static CGUI_Window* Control(const char* dialog, const char* id) {
    CGUI_Window* d = Dialog(dialog);
    return d ? d->FindChild(id) : nullptr;
  }
  static void MoveTo(float x, float y) { GUI_MouseMove(x, y); }
  static void Click(float x, float y) {
    MoveTo(x, y);
    GUI_LButtonDown();
    GUI_LButtonUp();
    GUI_Update();
  }
};

}  // namespace gui_test
