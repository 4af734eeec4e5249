// The console's simulated receive loss of the hosted server and of the
// joined client: a received datagram is dropped when a random number
// modulo 100 is below the rate.
#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/netquarn.h"

void SetNetServerLossRate(int percent) {
  if (server_manager) server_manager->m_test_drop = percent;
}

void SetNetClientLossRate(int percent) {
  if (client_manager) client_manager->m_test_drop = percent;
}
