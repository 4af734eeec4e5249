#include "gui/screens/playchat.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/timing/frameclock.h"
#include "game/frame/frame.h"
#include "gui/framework/gui.h"
#include "gui/framework/guistate.h"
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

bool IsTyping(std::uint32_t word) {
  const std::uint32_t kind = word & 0xFFFF;
  return kind == GUI_EVENT_KEY || kind == GUI_EVENT_CHAR || kind == GUI_EVENT_COMPOSITION;
}

bool IsEnterCharacter(std::uint32_t word) { return (word & 0xFFFF) == GUI_EVENT_CHAR && (word >> 16 & 0xFF) == 13; }

// The game reads its chat key from the keyboard device before the frame's
// GUI_Update drains the queue of typed characters, so the characters typed
// in the chat key's own frame would reach the chat input only after the
// chat key closed it (lost from the line) or opened it (typed into it, and
// the Enter character then sent them). This hands the typing queued up to
// and including the first Enter character to the focus window now, in the
// order it was typed; mouse events and everything after that Enter stay
// queued for GUI_Update. Nothing is handed over when no Enter character is
// queued; the handing stops when the focus changes (an Esc in the chat
// input leaves chat mode) and the rest stays queued.
void DeliverTypingUpToEnter() {
  CGUI_InputQueue& queue = GUI_State().Queue;
  std::vector<std::uint32_t> words;
  words.reserve(queue.GetCount());
  std::uint32_t word;
  while (queue.Get(&word)) words.push_back(word);
  std::size_t enter = 0;
  while (enter < words.size() && !IsEnterCharacter(words[enter])) ++enter;
  std::vector<std::uint32_t> kept;
  if (enter < words.size()) {
    CGUI_Window* const focus = CGUI_Root::GetFocus();
    for (std::size_t i = 0; i <= enter; ++i) {
      if (!IsTyping(words[i]) || CGUI_Root::GetFocus() != focus) {
        kept.push_back(words[i]);
        continue;
      }
      const std::uint32_t w = words[i];
      if ((w & 0xFFFF) == GUI_EVENT_KEY)
        CGUI_Root::KeyDown(static_cast<int>(w >> 16));
      else if ((w & 0xFFFF) == GUI_EVENT_CHAR)
        CGUI_Root::Char(static_cast<char>(w >> 16 & 0xFF));
      else
        CGUI_Root::Composition(static_cast<char>(w >> 24), static_cast<char>(w >> 16 & 0xFF));
    }
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(enter) + 1);
  }
  kept.insert(kept.end(), words.begin(), words.end());
  for (std::uint32_t w : kept) queue.Put(w);
}

// Chat mode off: a line left in the input is sent, the input loses the
// focus and the server hears that chat mode ended.
void LeaveChatMode() {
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

bool CPlayChatDialog::OnUpdate() {
  // The match opens on the score table, drawn over this overlay: a chat
  // input opened there (Enter, the key a new player tries first) took the
  // keys, hidden under the table, so nothing else seemed to answer.
  const bool chatting = bChatInputMode != 0;
  if (IsForeground() != chatting) SetForeground(chatting);
  return CGUI_SkinDialog::OnUpdate();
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
    LeaveChatMode();
  }
  if (GetTextFontKind() != 0 && static_cast<unsigned char>(c) >= 0x80) return true;
  CGUI_SkinEdit::OnChar(c);
  return true;
}

void GUI_EnterChatMode() {
  bChatInputMode = 1;
  if (CPlayChatDialog* chat = FindPlayChat()) {
    // What was typed before the chat key is not part of the line.
    DeliverTypingUpToEnter();
    chat->SetInputFocus(true);
    WriteChatMode(true);
  }
}

void GUI_LeaveChatMode() {
  CPlayChatDialog* chat = FindPlayChat();
  if (chat && bChatInputMode && chat->pInput && CGUI_Root::GetFocus() == chat->pInput) {
    // The line is what was typed up to the chat key: its Enter character,
    // when it reaches the input, sends the line itself.
    DeliverTypingUpToEnter();
    if (!bChatInputMode) return;  // an Esc typed before the chat key already left chat mode
  }
  LeaveChatMode();
}
