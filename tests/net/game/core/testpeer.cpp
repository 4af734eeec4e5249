/*
 * Logs a bare transport peer on to a server and reads the slot out of the answer. LogOn() ties
 * driver, manager, client and connection together, then writes the request. The connection keeps
 * its completed messages as bytes, which AcceptedSlot() can parse.
 */
#include "tests/net/game/core/testpeer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/portmap.h"

namespace testpeer {

int CKeptPort::ReadingCompleted() {
  messages.emplace_back(m_in.data, m_in.data + m_in.m_len);
  return 1;
}

int COpenClient::Init() {
  m_port_refs[0].m_accept = m_port_refs[0].m_send = 1;
  return 1;
}

int AcceptedSlot(const std::vector<BYTE>& message) {
  CNetReliable reader;
  if (message.size() > sizeof reader.m_in.data) return -1;
  std::memcpy(reader.m_in.data, message.data(), message.size());
  reader.m_in.m_len = static_cast<int>(message.size());
  BYTE id, slot;
  SServerInfo room;
  room.Clear();
  // The room sits between the id and the slot, so it must be read through even though only the
  // slot is wanted.
  if (reader.ReadByte(&id) < 0 || id != NET_MSG_ACCEPT || room.Read(&reader) < 0 || reader.ReadByte(&slot) < 0)
    return -1;
  return slot;
}

void LogOn(CNetManager* manager, CNetUDP* driver, CNetClient* client, CKeptPort* connection, int serverPort,
           DWORD guid, BYTE version, BYTE kind, const char* name) {
  EXPECT_EQ(driver->Init(), 0);
  manager->Init(driver, NET_PORT_COUNT);
  sockaddr_in server{};
  server.sin_family = NET_FAMILY_INET;
  std::string text = "127.0.0.1:" + std::to_string(serverPort);
  EXPECT_EQ(GetAddrFromString(text.c_str(), &server), 1);
  client->m_send_buf = new CNetBuf(driver, &server);
  client->SetOwnPort(connection);
  EXPECT_EQ(manager->AddClient(client, 0), 0);
  // The guid and tag go into the client's own buffer, the log-on message into the connection port.
  client->m_send_buf->WriteDword(guid);
  client->m_send_buf->WriteString("QuarN");
  connection->WriteByte(NET_MSG_LOGON);
  connection->WriteByte(version);
  connection->WriteString(name);
  connection->WriteByte(kind);
}

}  // namespace testpeer
