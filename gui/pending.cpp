// Minimal versions of the game screens' parts that the framework and the game
// program call, until the screens are built:
// - RegisterAllBindings registers plain framework classes for the nine drawn
//   types (DIALOG, STATIC, BITMAP, EDIT, LIST, PUSHBUTTON, ROTATEBUTTON,
//   ROTATETEXTBUTTON, SLIDER), which therefore compile and behave but draw
//   nothing, and binds no screen.
// - GUI_EnterChatMode / GUI_LeaveChatMode do nothing: there is no in-match
//   chat overlay yet.
#include "gui/pending.h"

#include "gui/framework/control.h"
#include "gui/framework/dialog.h"
#include "gui/framework/edit.h"
#include "gui/framework/list.h"
#include "gui/framework/registry.h"
#include "gui/framework/slider.h"

namespace {

class CPendingRotateButton : public CGUI_Button {
 public:
  CPendingRotateButton() : CGUI_Button("ROTATEBUTTON") {}
};

class CPendingRotateTextButton : public CGUI_Button {
 public:
  CPendingRotateTextButton() : CGUI_Button("ROTATETEXTBUTTON") {}
};

}  // namespace

void RegisterAllBindings() {
  CGUI_ClassRegistry* r = GUI_GetClassRegistry();
  if (!r) return;
  r->RegisterType(new CGUI_TypeFactory<CGUI_Dialog>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_Static>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_Bitmap>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_Edit>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_List>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_PushButton>, true);
  r->RegisterType(new CGUI_TypeFactory<CPendingRotateButton>, true);
  r->RegisterType(new CGUI_TypeFactory<CPendingRotateTextButton>, true);
  r->RegisterType(new CGUI_TypeFactory<CGUI_Slider>, true);
}

void GUI_EnterChatMode() {}
void GUI_LeaveChatMode() {}
