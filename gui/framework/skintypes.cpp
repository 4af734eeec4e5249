/*
 * Registers a factory for each of the drawn control types, so that a registry can make them. The
 * factories are allocated here and passed straight on; no pointer to them is kept. A null registry
 * is ignored.
 */
#include "gui/framework/bindingfactory.h"
#include "gui/framework/skindialog.h"
#include "gui/framework/skinedit.h"
#include "gui/framework/skinlist.h"
#include "gui/framework/skinpushbutton.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/skinslider.h"
#include "gui/framework/skinstatic.h"

void RegisterSkinTypes(CGUI_ClassRegistry* registry) {
  if (!registry) return;
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinDialog>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinStatic>, true);
  // The header of CGUI_SkinBitmap comes in through skinslider.h, which holds one as its thumb.
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinBitmap>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinEdit>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinList>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinPushButton>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_RotateButton>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_RotateTextButton>, true);
  registry->RegisterType(new CGUI_BindingFactory<CGUI_SkinSlider>, true);
}
