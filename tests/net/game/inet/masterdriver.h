// A socket for the browser tests that stands for the master server: it
// hands out queued datagrams (as from 127.0.0.1:16970) and records what is
// sent.
#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/transport/netdriver.h"

namespace inettest {

using Bytes = std::string;  // a datagram, channel byte first

struct SSent {
  sockaddr_in to;
  Bytes bytes;
};

// Hands out queued datagrams from the master; records what is sent.
class CMasterDriver : public CNetDriver {
 public:
  int SetBlockMode(bool) override { return 0; }
  int MakeBroadcastCapable() override { return 0; }
  int Init() override { return 0; }
  int Shutdown() override { return 0; }
  int Connected(sockaddr_in*) override { return 0; }
  int Disconnected(sockaddr_in*) override { return NET_EVENT_DISCONNECTED; }
  const char* GetAddr() override { return "0.0.0.0:0"; }
  int SendTo(int len, void* data, sockaddr_in* to) override {
    sent.push_back({*to, Bytes(static_cast<char*>(data), static_cast<std::size_t>(len))});
    return 0;
  }
  int RecvFrom(int* len, void* data, sockaddr_in* from) override {
    if (queue.empty()) {
      *len = 0;
      return 0;
    }
    Bytes d = queue.front();
    queue.pop_front();
    from->sin_family = AF_INET;
    from->sin_port = htons(16970);
    inet_pton(AF_INET, "127.0.0.1", &from->sin_addr);
    int n = std::min<int>(*len, static_cast<int>(d.size()));
    std::memcpy(data, d.data(), static_cast<std::size_t>(n));
    *len = n;
    return 0;
  }
  int Broadcast(int, void*, sockaddr_in*) override { return -1; }

  std::deque<Bytes> queue;
  std::vector<SSent> sent;
};

}  // namespace inettest
