// The lobby's channel overlay (see createchannel.h).
#include "gui/screens/createchannel.h"

#include <string>

#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/screens/lobbyscreen.h"
#include "net/game/lobby/quarnclt.h"

bool CCreateChannelDialog::OnCreate() {
  if (!CSystemMenuDialog::OnCreate()) return false;
  if (CGUI_Edit* name = lobbyscreen::Edit(this, "IDC_EDIT_CHANNELNAME")) name->SetMaxLength(19);
  SetForeground(true);
  return true;
}

// The name is copied into a local and sent before the overlay is destroyed; after that call no
// member is touched and a constant is returned.
bool CChannelCreateButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  CGUI_Window* overlay = CGUI_Root::FindChild("CREATECHANNEL");
  std::string name = lobbyscreen::Caption(overlay, "IDC_EDIT_CHANNELNAME");
  if (Clt) Clt->SendChgChannel(name.c_str());
  if (CGUI_Window* edit = lobbyscreen::Control(overlay, "IDC_EDIT_CHANNELNAME")) edit->SetCaption("");
  GUI_DestroyDialog("CREATECHANNEL");
  return true;
}

bool CChannelCancelButton::OnLButtonUp() {
  if (!CGUI_SkinPushButton::OnLButtonUp()) return false;
  GUI_DestroyDialog("CREATECHANNEL");
  // Needs only the global client, so it can follow the destruction of the overlay.
  if (Clt) Clt->SendChannelList();
  return true;
}

// Enter arrives as a carriage return. The name is read and requested while the edit still exists,
// and the base result is held in a local so it can be returned after the destruction. Other
// characters go straight to the base edit.
bool CChannelNameEdit::OnChar(char c) {
  if (c == '\r') {
    std::string name;
    GetCaption(name);
    if (Clt) Clt->SendChgChannel(name.c_str());
    // The overlay and this edit are destroyed by the next call; the
    // character is handed on first.
    bool handled = CGUI_SkinEdit::OnChar(c);
    GUI_DestroyDialog("CREATECHANNEL");
    return handled;
  }
  return CGUI_SkinEdit::OnChar(c);
}
