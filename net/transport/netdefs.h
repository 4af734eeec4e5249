// Constants shared by every unit of the transport, and the error codes a
// connection reports when a peer's datagram cannot be used.
#pragma once

#include <netinet/in.h>

#include "platform/system/types.h"

// Address families of the 16-byte socket address: the internet one, and the
// in-process loopback endpoints (host address 0, port = endpoint number).
constexpr int NET_FAMILY_INET = 2;
constexpr int NET_FAMILY_LOCAL = 23;

// Results of a driver's receive that are events rather than data.
constexpr int NET_EVENT_BASE = 10000;
constexpr int NET_EVENT_DISCONNECTED = 10001;

// Clients per manager, and the length of the per-sequence tables.
constexpr int NET_MAX_CLIENTS = 8;
constexpr int NET_SEQ_TABLE = 60;

// Sequences travel as 24-bit numbers; both ends keep them as ints that keep
// counting past 2^24 and rebuild the full value from the wire within a
// window of half the sequence space.
constexpr int NET_SEQ_BITS = 24;
constexpr int NET_SEQ_MASK = (1 << NET_SEQ_BITS) - 1;
constexpr int NET_SEQ_WINDOW = 1 << (NET_SEQ_BITS - 1);
// How far ahead of the newest packet a peer's next one may be. A jump is
// the run of packets lost in between; 2^14 packets take 25 s (the game's
// time-outs) even at 650 packets a second. A packet further ahead would make
// every genuine packet after it look old: it is refused, not taken.
constexpr int NET_SEQ_MAX_AHEAD = 1 << 14;

// Why a peer's datagram was refused (CNetClient::m_error,
// CNetManager::SNetPeerError::error).
enum ENetError {
  NET_ERR_NONE = 0,
  NET_ERR_SHORT_HEADER,  // the packet ends inside its header
  NET_ERR_BAD_FLAGS,     // flag bits that contradict the packet's contents
  NET_ERR_BAD_ACK,       // acknowledges a sequence this side never sent, or less than the peer did before
  NET_ERR_NO_END,        // the record list has no end byte
  NET_ERR_BAD_PORT,      // port id outside the port table
  NET_ERR_PORT_CLOSED,   // port not open for reading from this peer
  NET_ERR_BAD_LENGTH,    // a record length runs past the datagram or the message buffer
  NET_ERR_BAD_BASE,      // delta base index outside the reading history
  NET_ERR_REFUSED,       // a port (or the game above it) refused its record
  NET_ERR_OVERSIZE,      // the datagram was larger than the receive buffer
  NET_ERR_BAD_SEQ,       // a sequence further ahead of the newest than NET_SEQ_MAX_AHEAD
};

// Short text of an ENetError, for the log.
const char* NetErrorText(int error);
