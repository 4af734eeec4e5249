// Outside input of the rules: the points file and the game-rule messages
// of last man standing, head hunter, hunting target and all kill one mark
// (read against a recording world). None may read or write outside its
// tables.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/game/rules/akom.h"
#include "net/game/rules/headhunter.h"
#include "net/game/rules/huntingtarget.h"
#include "net/game/rules/lms.h"
#include "net/game/rules/scoretable.h"
#include "net/transport/netdata.h"
#include "tests/net/game/rules/fakeruleworld.h"

namespace {

CFakeRuleWorld& World() {
  static CFakeRuleWorld* world = [] {
    auto* w = new CFakeRuleWorld;
    for (int s = 0; s < 4; ++s) w->Add(s, s & 1);
    w->localSlot = 1;
    return w;
  }();
  return *world;
}

template <class Rule>
void ReadAll(Rule& rule, CNetReliable& port) {
  while (port.GetReadAvailable() > 0 && rule.ReadRuleMsg(&port)) {
  }
  for (int s = 0; s < 8; ++s) rule.DrawCharacterDecoration(s);
  SNetRankData data;
  rule.GetRankData(&data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    NET_ParseScoreTable(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int n = 0; n <= 9; ++n)
      for (int p = 0; p <= 9; ++p) (void)NET_GetScore(n, p);
    return 0;
  }
  World().log.clear();
  CNetReliable port;
  std::size_t n = size - 1 < sizeof port.m_in.data ? size - 1 : sizeof port.m_in.data;
  std::memcpy(port.m_in.data, data + 1, n);
  port.m_in.m_pos = 0;
  port.m_in.m_len = static_cast<int>(n);
  switch ((data[0] >> 1) & 3) {
    case 0: {
      static CGRC_LMS rule;
      while (port.GetReadAvailable() > 0 && rule.ReadRuleMsg(&port)) {
      }
      for (int s = 0; s < 8; ++s) (void)rule.GetRank(s);
      break;
    }
    case 1: {
      static CGRC_HeadHunter rule;
      ReadAll(rule, port);
      break;
    }
    case 2: {
      static CGRC_HuntingTarget rule;
      ReadAll(rule, port);
      break;
    }
    default: {
      static CGRC_AKOM rule;
      ReadAll(rule, port);
      break;
    }
  }
  return 0;
}
