// Hand-made datagrams for the tests that feed a connection packets the
// transport itself would never write.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/net/transport/nettest.h"

namespace nettest {

// The 7-byte packet header: flags with the low 3 bits of the sequence,
// then the sequence and the acknowledged sequence as u24 each.
inline std::vector<BYTE> Header(int flags, int seq, int ack) {
  return {static_cast<BYTE>(flags | ((seq & 7) << 4)),
          static_cast<BYTE>(seq),
          static_cast<BYTE>(seq >> 8),
          static_cast<BYTE>(seq >> 16),
          static_cast<BYTE>(ack),
          static_cast<BYTE>(ack >> 8),
          static_cast<BYTE>(ack >> 16)};
}

// Sends payload on channel 0 from A's endpoint to B.
inline void SendRaw(CTestLink& link, const std::vector<BYTE>& payload) {
  sockaddr_in to = LocalAddr(CTestLink::B_PORT);
  CNetBuf buf(&link.da, &to);
  ASSERT_NE(buf.Write(payload.data(), static_cast<int>(payload.size())), -1);
  buf.SetChannel(0);
  ASSERT_NE(buf.Send(), -1);
}

}  // namespace nettest
