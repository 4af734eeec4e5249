// The test's end of a lobby link (see lobbypeer.h).
#include "tests/net/lobby/lobbypeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/patience.h"

namespace lobbytest {

namespace {
using Clock = std::chrono::steady_clock;
// Patience scales the wait, and the steady clock keeps it unaffected by changes to the system
// time.
Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long>(quarntest::Patience(seconds) * 1000));
}
// Clamped at 0 because poll takes a negative time-out as "wait forever".
int MsLeft(Clock::time_point end) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}
}  // namespace

// The length counts the three header bytes, while the check covers the payload alone. Payload 02
// 05 gives 05 00 07 02 05.
Bytes Frame(const Bytes& payload) {
  std::uint8_t check = 0;
  for (std::uint8_t b : payload) check ^= b;
  std::size_t n = payload.size() + 3;
  Bytes f{static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8), check};
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

// A text as long as the field or longer fills it with no NUL: "ace" in 5 gives a c e 0 0, in 2
// just a c.
Bytes Field(const std::string& text, int width) {
  Bytes b(static_cast<std::size_t>(width), 0);
  for (std::size_t i = 0; i < text.size() && i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(text[i]);
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Binding to port 0 lets the system pick a free port, which getsockname then reads back. Since the
// socket already listens, a client's connect can complete before Accept is called, so one thread
// can run both ends.
Peer::Peer() {
  m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(m_Listen, 4);
  socklen_t len = sizeof addr;
  getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_Port = ntohs(addr.sin_port);
}

Peer::~Peer() {
  Hangup();
  if (m_Listen >= 0) close(m_Listen);
}

std::string Peer::Address() const { return "127.0.0.1:" + std::to_string(m_Port); }

bool Peer::Accept() {
  // Polling first puts a limit on the wait; accept4 alone would block until a client came.
  pollfd p{m_Listen, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(quarntest::Patience(10) * 1000)) != 1) return false;
  m_Conn = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
  return m_Conn >= 0;
}

void Peer::Send(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // link into an error instead of a SIGPIPE that would kill the test process.
    ssize_t n = send(m_Conn, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The deadline covers the whole call, not each read. More than n bytes may come in; the surplus
// stays in m_In for the next frame.
bool Peer::Fill(std::size_t n, double seconds) {
  auto end = Deadline(seconds);
  while (m_In.size() < n) {
    pollfd p{m_Conn, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) != 1) return false;
    std::uint8_t buf[4096];
    ssize_t got = recv(m_Conn, buf, sizeof buf, 0);
    if (got <= 0) return false;
    m_In.insert(m_In.end(), buf, buf + got);
  }
  return true;
}

std::optional<Bytes> Peer::ReadFrame(double seconds) {
  if (m_Conn < 0 || !Fill(3, seconds)) return std::nullopt;
  // Low byte first: 05 01 is 261, header included, so a value under 3 cannot be a frame.
  std::size_t n = m_In[0] | m_In[1] << 8;
  if (n < 3 || !Fill(n, seconds)) return std::nullopt;
  Bytes payload(m_In.begin() + 3, m_In.begin() + static_cast<long>(n));
  std::uint8_t check = 0;
  for (std::uint8_t b : payload) check ^= b;
  bool ok = check == m_In[2];
  // The frame is removed even when its check is wrong, so the next call starts at the following
  // frame. After a time-out, by contrast, the bytes stay held.
  m_In.erase(m_In.begin(), m_In.begin() + static_cast<long>(n));
  if (!ok) return std::nullopt;
  return payload;
}

bool Peer::HasData() {
  if (!m_In.empty()) return true;
  pollfd p{m_Conn, POLLIN, 0};
  // poll also reports a link the other side has closed; ReadFrame then returns nothing.
  return m_Conn >= 0 && poll(&p, 1, 0) == 1;
}

// Only an orderly close, where recv gives 0, counts as the end; an error or the time-out gives
// false and leaves rest untouched. The bytes handed over are raw, frame headers included, and
// begin with any that earlier reads left in m_In.
bool Peer::WaitForEnd(Bytes* rest, double seconds) {
  auto end = Deadline(seconds);
  while (true) {
    pollfd p{m_Conn, POLLIN, 0};
    if (poll(&p, 1, MsLeft(end)) != 1) return false;
    std::uint8_t buf[4096];
    ssize_t got = recv(m_Conn, buf, sizeof buf, 0);
    if (got < 0) return false;
    if (got == 0) break;
    m_In.insert(m_In.end(), buf, buf + got);
  }
  if (rest) *rest = m_In;
  m_In.clear();
  return true;
}

void Peer::Hangup() {
  if (m_Conn >= 0) close(m_Conn);
  m_Conn = -1;
}

bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, double seconds) {
  auto end = Deadline(seconds);
  while (Clock::now() < end) {
    poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

}  // namespace lobbytest
