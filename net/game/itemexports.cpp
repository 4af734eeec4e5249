// The hosting machine's records of the arena's pick-up items, as the items
// report them: picked by the character in a slot, and shown again.
#include "net/game/csmanager.h"
#include "net/game/netquarn.h"

void Server_ItemPicked(int item, int slot) {
  if (server_manager) server_manager->ItemPicked(item, slot);
}

void Server_ItemSpawned(int item) {
  if (server_manager) server_manager->ItemSpawned(item);
}
