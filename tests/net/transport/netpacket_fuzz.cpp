// Feeds arbitrary datagrams to a connection's packet reader through the
// manager, on both ends of a link, between normal frames.
#include <cstddef>
#include <cstdint>

#include "tests/net/transport/nettest.h"

namespace {

void Deliver(nettest::CTestLink& link, bool toB, const std::uint8_t* data, std::size_t size) {
  CNetLoopDriver& from = toB ? link.da.m_inner : link.db.m_inner;
  sockaddr_in to = nettest::LocalAddr(toB ? nettest::CTestLink::B_PORT : nettest::CTestLink::A_PORT);
  from.SendTo(static_cast<int>(size), const_cast<std::uint8_t*>(data), &to);
  nettest::CTestManager& m = toB ? link.b : link.a;
  m.Read();
  // A datagram the buffer could not take stays in the mailbox.
  (toB ? link.db : link.da).m_inner.m_pending_len = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Strings read with a capacity from any bytes.
  CNetBuf strings(nullptr, nullptr);
  strings.Write(data, static_cast<int>(size < 900 ? size : 900));
  char name[16];
  while (strings.GetAvailable(true) > 0) strings.ReadString(name);

  nettest::CTestLink link;
  const std::uint8_t mode = data[0];
  ++data;
  --size;
  if (mode & 1) {
    // A connection that has already exchanged something.
    nettest::CTestLink::Msg(link.a, nettest::CTestLink::MSG_AB)->WriteDword(1);
    nettest::CTestLink::Msg(link.b, nettest::CTestLink::MSG_BA)->WriteDword(2);
    for (int i = 0; i < 3; ++i) link.Step();
  }
  // Datagrams of the input: each a length byte and that many bytes (the
  // last one takes the rest).
  bool toB = mode & 2;
  while (size > 0) {
    std::size_t n = data[0];
    ++data;
    --size;
    if (n > size || (mode & 4)) n = size;
    Deliver(link, toB, data, n);
    data += n;
    size -= n;
    if (mode & 8) toB = !toB;
    link.Step();
  }
  return 0;
}
