// What the client's message port does to the player's world when the
// server's messages arrive: gauges and heat from a status, pick-ups taken
// and shown again, knock-backs, chat marks, the end of a match, following
// another player while dead, and the score key.
#include <cstdio>

#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/commandbits.h"
#include "net/game/chrport.h"
#include "net/game/chrservices.h"
#include "net/game/gameservices.h"
#include "net/game/msgservices.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"
#include "net/game/rules/gamerule.h"
#include "net/game/rules/rulefactory.h"
#include "net/game/rules/ruleservices.h"

namespace {
CHARACTER* SlotCharacter(int slot) {
  return slot >= 0 && slot < 8 ? Client_GetCharacter(NET_GetPortID(slot, 0, 0)) : nullptr;
}
}  // namespace

// The host decides every gauge; a joined machine shows what it was told on
// its own character.
void CC_Message::ApplyChrStatus(const SChrStatus& status) {
  CHARACTER* character = SlotCharacter(m_nSlot);
  if (!character || bServerSystem) return;
  SetNetCharacterGauges(character, status.wArmour, status.byShield);
  if ((status.byMask & SChrStatus::DAMAGED) && NET_GR_client) NET_GR_client->ClientDamaged(0, m_nSlot, 0);
  SetNetCharacterHeat(character, status.sHeat, (status.byMask & SChrStatus::OVERHEATED) != 0);
  if (status.byMask & SChrStatus::POSITION) PlaceNetCharacter(character, -1, status.afPosition);
}

void CC_Message::ApplyItems(bool picked, int slot, const BYTE* items, int n) {
  if (picked) {
    CHARACTER* character = SlotCharacter(slot);
    if (!character) return;
    for (int i = 0; i < n; ++i) PickNetItem(items[i], character);
  } else {
    for (int i = 0; i < n; ++i) RespawnNetItem(items[i]);
  }
}

void CC_Message::ApplyKnockBack(int slot, const float* push, int frames) {
  if (CHARACTER* character = SlotCharacter(slot)) AddNetCharacterSplash(character, push, frames);
}

void CC_Message::ApplyChatMode(int slot, bool on) {
  if (CHARACTER* character = SlotCharacter(slot)) SetNetCharacterChatMode(character, on);
}

void CC_Message::ShowMatchEnding() {
  CHARACTER* own = SlotCharacter(m_nSlot);
  if (own && IsNetCharacterShown(own)) {
    FollowNetCharacter(own);
  } else if (own && pControlCharacter == own) {
    // A robot out of the arena (destroyed, or not yet spawned) is left as
    // well: under the game-over table the player drives no robot and aims
    // no crosshair, whether its robot stands or not.
    ControlNetCharacter(nullptr);
  }
  for (int slot = 0; slot < 8; ++slot) {
    CHARACTER* character = client_manager && client_manager->GetClientInfo(slot) ? SlotCharacter(slot) : nullptr;
    if (!character) continue;
    ShowNetCharacterEnding(character, NET_GR_client && NET_GR_client->GetRank(slot) == 1);
  }
}

void CC_Message::FollowNextPlayer() {
  for (int step = 1; step <= 8; ++step) {
    int slot = (m_nFollowSlot + step) % 8;
    if (slot == m_nSlot) continue;
    CHARACTER* character = SlotCharacter(slot);
    if (!character || !IsNetCharacterShown(character)) continue;
    m_nFollowSlot = slot;
    FollowNetCharacter(character);
    SClientInfo* info = client_manager ? client_manager->GetClientInfo(slot) : nullptr;
    char text[96];
    std::snprintf(text, sizeof text, "Following %s ...", info ? info->szName : GetNetCharacterName(character));
    GUI_EventMessage4(text, 0, 0xFFFFFFFF);
    return;
  }
}

void CC_Message::UpdateScoreKey() {
  bool held = (dwCurrentFrameKey & CMD_SHOW_SCORE) != 0;
  if (held == m_bScoreShown) return;
  const char* score = NET_GR_client ? NET_GR_client->GetScoreDlgName() : nullptr;
  if (!score) return;
  m_bScoreShown = held;
  if (held) {
    GUI_DestroyDialog("PLAYINTERFACE");
    GUI_CreateDialog(score);
  } else {
    GUI_DestroyDialog(score);
    GUI_CreateDialog("PLAYINTERFACE");
  }
}

void CC_Message::HideCharacters(bool all) {
  for (int slot = 0; slot < 8; ++slot)
    if (all || slot == m_nSlot)
      if (CHARACTER* character = SlotCharacter(slot)) SetNetCharacterShown(character, false);
}
