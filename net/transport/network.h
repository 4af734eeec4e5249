// The Network library: datagram buffers, drivers and clock, connections,
// ports and the peer manager.
#pragma once

#include "net/transport/netbuf.h"
#include "net/transport/netclient.h"
#include "net/transport/netdata.h"
#include "net/transport/netdefs.h"
#include "net/transport/netdriver.h"
#include "net/transport/netmanager.h"
#include "net/transport/nettime.h"
