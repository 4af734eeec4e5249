// Where a chat line goes: into the match's chat overlay while a scene is
// active (dropped when the overlay is closed), else into the game room's
// chat list, else as one literal line to the script console. Every line is
// also written to the game's log, so a session's chat can be read back.
#include "Engine/log/tolvlog.h"
#include "game/frame/frame.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/list.h"
#include "gui/framework/root.h"
#include "gui/screens/colortextlist.h"
#include "gui/screens/playchat.h"

void GUI_ChatMessage(unsigned long argb, char* text, char* sender) {
  if (!text) return;
  // The text is data: it is passed as an argument, never as the format.
  TolvLog.WriteLog("chat : %s%s%s\r\n", sender ? sender : "", sender ? " : " : "", text);
  if (bSceneActive) {
    if (CPlayChatDialog* chat = FindPlayChat()) chat->AddPlayChatLine(argb, text, sender);
    return;
  }
  if (auto* room = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild("ROOMMENU"))) {
    AddWrappedListLine(text, sender, argb, dynamic_cast<CGUI_List*>(room->FindControl("IDC_LIST_ROOMCHATBOX")), true);
    return;
  }
  GUI_ScriptMessage("%s", text);
}
