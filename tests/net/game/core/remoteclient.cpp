/*
 * Runs a joined client in a forked child and lets the parent steer and watch it over two pipes.
 * Commands go down one pipe as lines, which the child reads between frames. On the other it sends
 * a status line whenever that differs from the last one sent. Poll reads the line field by field,
 * so it and StatusLine must keep the same fields in the same order. With a relay, the client is
 * given the relay's port in place of the server's, and each frame pumps the relay before and after
 * the client's own work.
 */
#include "tests/net/game/core/remoteclient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

#include "Engine/handler/eventhandler.h"
#include "game/world/character.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/chrport.h"
#include "net/game/gameservices.h"
#include "net/game/netquarn.h"
#include "net/game/netsettings.h"
#include "net/game/portmap.h"
#include "net/game/rules/ruleservices.h"
#include "tests/net/game/core/hostedgame.h"
#include "tests/patience.h"

namespace nettest {

namespace {

// Datagrams between the client and the server cross the test wire: the
// client sends to the relay's front socket, the back socket talks to the
// server.
class CRelay {
 public:
  // Both directions share one wire and its settings; the tag given to Post is the one Take asks
  // for.
  enum { TO_SERVER = 1, TO_CLIENT = 2 };

  // Only the front port is kept, because the client must be told it; the server learns the back
  // port from the datagrams it receives. A socket that failed to open stays -1, which Ready
  // reports.
  CRelay(int serverPort, CTestWire::Settings settings) : m_Wire(settings) {
    m_nFront = Open(&m_nPort);
    int unused;
    m_nBack = Open(&unused);
    m_Server.sin_family = AF_INET;
    m_Server.sin_port = htons(static_cast<uint16_t>(serverPort));
    m_Server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~CRelay() {
    if (m_nFront >= 0) close(m_nFront);
    if (m_nBack >= 0) close(m_nBack);
  }
  // A copy would close the same descriptors a second time.
  CRelay(const CRelay&) = delete;
  CRelay& operator=(const CRelay&) = delete;

  bool Ready() const { return m_nFront >= 0 && m_nBack >= 0; }
  int Port() const { return m_nPort; }

  // Never blocks: it drains both sockets into the wire, then sends on what the wire gives out.
  // Whatever the wire still holds leaves in a later call, so the relay moves nothing unless it is
  // pumped regularly.
  void Pump() {
    static BYTE data[65536];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t n;
    // An empty datagram yields 0 and is still passed on; the loop ends at -1, when nothing is
    // waiting.
    while ((n = recvfrom(m_nFront, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&from), &size)) >= 0) {
      m_Client = from;
      m_bHaveClient = true;
      m_Wire.Post(nullptr, TO_SERVER, data, static_cast<int>(n));
      // recvfrom overwrites size with the length of the address it stored, so it is reset for the
      // next call.
      size = sizeof from;
    }
    while ((n = recv(m_nBack, data, sizeof data, 0)) >= 0) m_Wire.Post(nullptr, TO_CLIENT, data, static_cast<int>(n));
    CTestWire::Item item;
    while (m_Wire.Take(TO_SERVER, &item))
      sendto(m_nBack, item.bytes.data(), item.bytes.size(), 0, reinterpret_cast<sockaddr*>(&m_Server), sizeof m_Server);
    // Until the client has sent something there is no address to answer to, so the server's
    // datagrams stay in the wire.
    while (m_bHaveClient && m_Wire.Take(TO_CLIENT, &item))
      sendto(m_nFront, item.bytes.data(), item.bytes.size(), 0, reinterpret_cast<sockaddr*>(&m_Client),
             sizeof m_Client);
  }

 private:
  static int Open(int* port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The port in the address is 0, so the system picks a free one and getsockname tells which.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) < 0) {
      close(fd);
      return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
  }

  CTestWire m_Wire;
  int m_nFront = -1;
  int m_nBack = -1;
  int m_nPort = 0;
  sockaddr_in m_Server{};
  sockaddr_in m_Client{};
  bool m_bHaveClient = false;
};

// The command lines that arrived on fd; false once the parent has gone.
bool ReadCommands(int fd, std::string* pending, std::vector<std::string>* lines) {
  char buf[256];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // Zero means end of file: no process holds the write end any more. Having no data yet gives -1
    // instead, because the descriptor does not block.
    if (n == 0) return false;
    if (n < 0) break;
    pending->append(buf, static_cast<std::size_t>(n));
  }
  std::size_t end;
  // A line that has arrived only in part stays in pending until its newline comes.
  while ((end = pending->find('\n')) != std::string::npos) {
    lines->push_back(pending->substr(0, end));
    pending->erase(0, end + 1);
  }
  return true;
}

CC_Message* OwnMessagePort() {
  if (!client_manager || !my_client) return nullptr;
  CNetDataPort* p = client_manager->GetPort(NET_GetPortID(my_client->m_slot, 1, 0));
  return p && p->m_object ? static_cast<CC_Message*>(p->m_object) : nullptr;
}

// The line holds 36 numbers: slot, state and finale, 8 pairs of kills and deaths, 8 flags, 8
// armours, and the dropped count (3 + 16 + 8 + 8 + 1). Before the client exists it starts "-1 -1 0
// -9999 -9999".
std::string StatusLine(int watched) {
  std::ostringstream out;
  CC_Message* port = OwnMessagePort();
  out << (my_client ? my_client->m_slot : -1) << ' ' << (my_client ? my_client->m_State.GetCurrentID() : -1) << ' '
      << (port && port->m_bFinale ? 1 : 0);
  for (int s = 0; s < 8; ++s) {
    SClientInfo* info = client_manager ? client_manager->GetClientInfo(s) : nullptr;
    out << ' ' << (info ? info->sKills : SRemoteStatus::NONE) << ' ' << (info ? info->sDeaths : SRemoteStatus::NONE);
  }
  for (int s = 0; s < 8; ++s) {
    CHARACTER* c = client_manager ? Client_GetCharacter(NET_GetPortID(s, 0, 0)) : nullptr;
    unsigned long value = 0;
    out << ' '
        << (c && GetNetCharacterOptionFlag(c, static_cast<BYTE>(watched), &value) ? static_cast<long>(value) : -1L);
  }
  for (int s = 0; s < 8; ++s) {
    CHARACTER* c = client_manager ? Client_GetCharacter(NET_GetPortID(s, 0, 0)) : nullptr;
    out << ' ' << (c ? GetNetCharacterArmor(c) : -1);
  }
  out << ' ' << (client_manager ? client_manager->m_peer_errors : 0);
  out << '\n';
  return out.str();
}

// The child's whole life: wait for "go", join, run frames until the
// parent says "quit" or goes away.
[[noreturn]] void RunChild(const SRemoteClientOptions& o, int commandFd, int statusFd) {
  std::string pending;
  std::vector<std::string> lines;
  bool going = false;
  while (!going) {
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    if (!ReadCommands(commandFd, &pending, &lines)) _exit(0);
    for (const std::string& l : lines) {
      if (l == "quit") _exit(0);
      going = going || l == "go";
    }
    lines.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  NET_GlobalInit();
  std::unique_ptr<CRelay> relay;
  int port = o.serverPort;
  if (o.relayed) {
    relay = std::make_unique<CRelay>(o.serverPort, o.wire);
    if (!relay->Ready()) {
      std::fprintf(stderr, "remote client: the relay has no sockets\n");
      _exit(2);
    }
    port = relay->Port();
  }
  PrepareLocalGame(port);
  NET_var.SetValue("qn_prev_login_id", o.name);
  bServerSystem = 0;
  // A join by address names no game: the parent may have hosted before the
  // fork, and its game id would be refused as stale.
  server_guid = 0;
  char address[] = "127.0.0.1";
  if (Client_Init(address) != 1) {
    std::fprintf(stderr, "remote client: Client_Init failed\n");
    _exit(3);
  }
  std::string last;
  for (;;) {
    bool alive = ReadCommands(commandFd, &pending, &lines);
    for (const std::string& l : lines) {
      if (l == "quit") alive = false;
      int id, value;
      // "set 100 0" gives id 100 and value 0; other commands do not match both numbers. A set that
      // comes before the client exists is dropped.
      if (std::sscanf(l.c_str(), "set %d %d", &id, &value) == 2 && my_client)
        SetNetCharacterOptionFlag(Client_GetCharacter(NET_GetPortID(my_client->m_slot, 0, 0)), static_cast<BYTE>(id),
                                  static_cast<unsigned long>(value), 1);
    }
    lines.clear();
    if (!alive) break;
    // The player presses ready in the room as soon as it is in, and in the
    // match presses and releases a key in turn (so it spawns whenever it
    // may).
    if (my_client && my_client->m_slot >= 0)
      if (SGUI_ClientInfo* gui = GUI_GetClientInfo(my_client->m_slot)) gui->byReady = 1;
    dwPreviousFrameKey = dwCurrentFrameKey;
    dwCurrentFrameKey = dwCurrentFrameKey ? 0 : 1;
    // Pumped before the frame so that Client_Read finds what the server sent, and again after it
    // so that what Client_Write sent need not wait for the next turn.
    if (relay) relay->Pump();
    NET_BeginFrame();
    NET_ProcessLoading();
    Client_Read();
    Client_Write();
    NET_EndFrame();
    if (relay) relay->Pump();
    // Done after the frame, so ports made during it have their robots before the status line reads
    // flags and armour.
    if (o.bindRobots && client_manager) BindBareRobots();
    std::string line = StatusLine(o.watchedFlag);
    // last starts empty, so the first frame's line is always sent.
    if (line != last && write(statusFd, line.data(), line.size()) < 0) break;
    last = line;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Leaves without tearing the game down: the parent only needs the exit.
  _exit(0);
}

}  // namespace

SRemoteStatus::SRemoteStatus() {
  for (int s = 0; s < 8; ++s) {
    kills[s] = deaths[s] = NONE;
    flag[s] = -1;
    armour[s] = -1;
  }
}

CRemoteClient::CRemoteClient(const SRemoteClientOptions& options) {
  int commands[2], status[2];
  if (pipe(commands) < 0) return;
  if (pipe(status) < 0) {
    close(commands[0]);
    close(commands[1]);
    return;
  }
  // Text still buffered here would otherwise be copied into the child and could be printed twice.
  std::fflush(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    // If the child kept its own copy of the write end, it would never see the command pipe end.
    close(commands[1]);
    close(status[0]);
    fcntl(commands[0], F_SETFL, O_NONBLOCK);
    // Does not return, so everything below runs in the parent alone.
    RunChild(options, commands[0], status[1]);
  }
  close(commands[0]);
  close(status[1]);
  m_nCommandFd = commands[1];
  m_nStatusFd = status[0];
  // Lets Poll return at once when the child has reported nothing new.
  fcntl(m_nStatusFd, F_SETFL, O_NONBLOCK);
  // A child gone early must not end the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

CRemoteClient::~CRemoteClient() {
  if (m_pid <= 0) return;
  Command("quit");
  close(m_nCommandFd);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(10));
  int status;
  // WNOHANG gives 0 while the child still runs. After the kill, the blocking waitpid reaps it so
  // that no zombie is left.
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Closed only once the child is gone, so its last status writes still have a reader.
  close(m_nStatusFd);
}

void CRemoteClient::Command(const std::string& line) {
  std::string l = line + "\n";
  if (m_nCommandFd >= 0 && write(m_nCommandFd, l.data(), l.size()) < 0) return;
}

// Later lines replace earlier ones, so a state that lasted only between two calls can be missed.
// The reference shows the result of later calls too; copy it to keep a snapshot.
const SRemoteStatus& CRemoteClient::Poll() {
  char buf[4096];
  ssize_t n;
  while (m_nStatusFd >= 0 && (n = read(m_nStatusFd, buf, sizeof buf)) > 0)
    m_Pending.append(buf, static_cast<std::size_t>(n));
  std::size_t end;
  while ((end = m_Pending.find('\n')) != std::string::npos) {
    std::istringstream in(m_Pending.substr(0, end));
    m_Pending.erase(0, end + 1);
    SRemoteStatus s;
    int finale = 0;
    in >> s.slot >> s.state >> finale;
    s.finale = finale != 0;
    for (int i = 0; i < 8; ++i) in >> s.kills[i] >> s.deaths[i];
    for (int i = 0; i < 8; ++i) in >> s.flag[i];
    for (int i = 0; i < 8; ++i) in >> s.armour[i];
    in >> s.dropped;
    // A line with too few numbers sets the fail state and leaves the previous status in place.
    // Reaching the end of the text while reading the last number does not count as failure.
    if (in) m_Status = s;
  }
  return m_Status;
}

}  // namespace nettest
