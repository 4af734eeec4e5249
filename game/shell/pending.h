// Minimal versions of what the shell, the frame loop and the input code call
// in subsystems that do not exist in this program yet: characters, effects,
// special equipment, the event library binding, the network library,
// missions, the scene pass and the control bindings. Each is defined weak in
// pending.cpp, so the subsystem's own definition takes its place as soon as
// it is linked into the program; the network library, which arrives as a
// shared library, must remove its entries from pending.cpp when it is bound.
#pragma once
// The GUI library is real (libquarn_gui.so); its exports come from its header.
#include "gui/framework/gui.h"
#include "gui/framework/services.h"
#include "game/missions/mission.h"
#include "game/shell/eventlib.h"
#include "platform/graphics/d3dtypes.h"

// ---- Robot controller, camera control, weapon kinds ------------------------
struct CHARACTER;
struct _WEAPON;
struct MOTION_CONTAINER;
class CCharacterHandler;
class CWeaponHandler;
// The network game's rules: the match's maximum armour, and the item and
// damage decisions sent to the game-rules server.
int GetNetClientMaxArmor();
void NetRuleClientItem(int slot, int armor, int shield);
void NetRuleClientDamaged(int damage, int victimSlot, int attackerSlot, bool flag);

// ---- Network library -------------------------------------------------------
// The library's exports (NET_, Client_, Server_, the debug lines and the
// screen messages) come from its headers.
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
// Sends the use of a weapon of the local player's character to the host
// instead of using it here; 1 sent, -1 for an unknown kind.
int NET_FireWeapon(CWeaponHandler* handler, ...);
// The n-th (from 0) handler of that kind among the character's weapons.
CWeaponHandler* GetWeaponHandler(CHARACTER* character, int type, int n);

// ---- Pick-up items on the network ------------------------------------------
// The hosted server's item records: the item picked by the character in
// that network slot, and the item shown again (CS_Manager::ItemPicked and
// ItemSpawned on the server manager).
void Server_ItemPicked(int item, int slot);
void Server_ItemSpawned(int item);
