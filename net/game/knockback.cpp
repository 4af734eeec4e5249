// The knock-back of a character decided on the hosting machine: sent as an
// effect message to the client that controls the character's slot, whose
// reader pushes its own copy of the character. Alone in its file, so that
// a program that supplies its own version links without this one.
#include <cstring>

#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"

int NET_Effect_KnockBack(CHARACTER* victim, __3DCOORD* push, unsigned char frames) {
  if (!victim || !push || !server_manager) return 1;
  int slot = GetNetCharacterSlot(victim);
  CS_Message* port = slot >= 0 && slot < 8 ? server_manager->GetMessagePort(slot) : nullptr;
  if (!port || !port->m_created) return 1;
  BYTE data[14];
  data[0] = static_cast<BYTE>(slot);
  std::memcpy(data + 1, push, 12);
  data[13] = frames;
  port->Write_Effect(1, data, sizeof data);
  return 1;
}
