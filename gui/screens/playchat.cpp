#include "gui/screens/playchat.h"

#include <string>

#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/framework/skinsound.h"
#include "gui/screens/colortextlist.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/netquarn.h"

namespace {
constexpr DWORD kQuietBeforeRoll = 5000;  // ms
constexpr int kInputLength = 54;

// Sends a typed line to the server when a network game runs.
void SendTyped(const std::string& text) {
  if (text.empty() || !NET_bInitialized) return;
  std::string line = text;
  Client_RequestTextMsg(line.data());
}

void WriteChatMode(bool on) {
  if (CC_Message* port = Client_GetClientMsg(-1)) port->Write_ChatMode(on);
}
}  // namespace

CPlayChatDialog* FindPlayChat() { return dynamic_cast<CPlayChatDialog*>(CGUI_Root::FindChild("PLAYCHAT")); }

bool CPlayChatDialog::OnCreate() {
  if (!CGUI_SkinDialog::OnCreate()) return false;
  pMessageBox = dynamic_cast<CGUI_SkinBitmap*>(FindControl("IDC_BITMAP_PLAYSINGLEMESSAGEBOX"));
  if (pMessageBox) pMessageBox->SetVisible(false, false);
  pChatList = dynamic_cast<CGUI_SkinList*>(FindChild("IDC_LIST_PLAYCHATBOX"));
  pInput = dynamic_cast<CGUI_SkinEdit*>(FindChild("IDC_EDIT_PLAYCHATINPUT"));
  if (pInput) pInput->SetMaxLength(kInputLength);
  dwLastLineTick = dwV3DCurrentFrameTick;
  nLinesScrolledOut = 0;
  return true;
}

bool CPlayChatDialog::OnDraw() {
  const DWORD quiet = dwV3DCurrentFrameTick - dwLastLineTick;
  if (pChatList && pChatList->GetNumLines() > 0 && quiet > kQuietBeforeRoll) {
    const int k = static_cast<int>((quiet - kQuietBeforeRoll) / 1000);
    if (k > pChatList->GetNumVisibleLines()) {
      pChatList->ResetContent();
      if (pMessageBox) pMessageBox->SetVisible(false, false);
    } else if (k > nLinesScrolledOut) {
      pChatList->AddLine("");
      pChatList->SetTopLine(pChatList->GetNumLines() - 1);
      nLinesScrolledOut = k;
    }
  }
  return CGUI_SkinDialog::OnDraw();
}

void CPlayChatDialog::AddPlayChatLine(unsigned long argb, const char* text, const char* sender) {
  AddWrappedListLine(text, sender, argb, pChatList, true);
  if (pChatList) {
    while (pChatList->GetNumLines() > MAX_LINES) pChatList->DeleteLine(0);
    pChatList->SetTopLine(pChatList->GetNumLines());
  }
  dwLastLineTick = dwV3DCurrentFrameTick;
  nLinesScrolledOut = 0;
  GUI_PlaySound(60010);
  if (!NET_bInitialized && pMessageBox) pMessageBox->Show(true);
}

void CPlayChatDialog::SetInputFocus(bool on) { CGUI_Root::SetFocus(on ? pInput : nullptr); }

bool CPlayChatInputEdit::OnSetFocus() {
  CGUI_SkinEdit::OnSetFocus();
  if (CGUI_Window* parent = GetParent())
    if (CGUI_Window* mark = parent->FindChild("IDC_STATIC_PLAYCHATINPUTMARK")) mark->SetVisible(true, false);
  return true;
}

bool CPlayChatInputEdit::OnKillFocus() {
  CGUI_SkinEdit::OnKillFocus();
  SetCaption("");
  if (CGUI_Window* parent = GetParent())
    if (CGUI_Window* mark = parent->FindChild("IDC_STATIC_PLAYCHATINPUTMARK")) mark->SetVisible(false, false);
  return true;
}

bool CPlayChatInputEdit::OnChar(char c) {
  if (c == 13) {
    std::string text;
    GetCaption(text);
    if (!text.empty()) {
      SendTyped(text);
      SetCaption("");
    }
  } else if (c == 27) {
    SetCaption("");
    GUI_LeaveChatMode();
  }
  if (GetTextFontKind() != 0 && static_cast<unsigned char>(c) >= 0x80) return true;
  CGUI_SkinEdit::OnChar(c);
  return true;
}

void GUI_EnterChatMode() {
  bChatInputMode = 1;
  if (CPlayChatDialog* chat = FindPlayChat()) {
    chat->SetInputFocus(true);
    WriteChatMode(true);
  }
}

void GUI_LeaveChatMode() {
  bChatInputMode = 0;
  if (CPlayChatDialog* chat = FindPlayChat()) {
    if (chat->pInput) {
      std::string text;
      chat->pInput->GetCaption(text);
      if (!text.empty()) {
        SendTyped(text);
        chat->pInput->SetCaption("");
      }
    }
    chat->SetInputFocus(false);
    WriteChatMode(false);
  }
}
