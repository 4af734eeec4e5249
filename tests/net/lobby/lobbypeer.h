// The lobby server's end of one lobby-client link, in the test process, on
// the loopback: it listens on a free port, accepts the client, sends raw
// bytes and reads the client's frames. Reads wait for the bytes themselves
// with generous time-outs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lobbytest {

using Bytes = std::vector<std::uint8_t>;

// A frame: [u16 length LE][XOR][payload].
Bytes Frame(const Bytes& payload);
// A NUL-padded text field.
Bytes Field(const std::string& text, int width);
Bytes operator+(Bytes a, const Bytes& b);

class Peer {
 public:
  Peer();
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // "127.0.0.1:<port>" for the client's Init.
  std::string Address() const;
  // Accepts the client's connection (after its Init); false at the time-out.
  bool Accept();
  void Send(const Bytes& bytes);
  // The next frame's payload (its length and check verified), or nothing
  // at the time-out or when the link ended.
  std::optional<Bytes> ReadFrame(double seconds = 10);
  // True when bytes from the client wait to be read (or are held).
  bool HasData();
  // True when the client closed the link (after reading what remains into
  // `rest`).
  bool WaitForEnd(Bytes* rest = nullptr, double seconds = 10);
  // Closes the server's end.
  void Hangup();

 private:
  bool Fill(std::size_t n, double seconds);
  int m_Listen = -1;
  int m_Conn = -1;
  unsigned short m_Port = 0;
  Bytes m_In;
};

// Calls poll() until done() holds, at most `seconds` (scaled for sanitizer
// builds); whether it held.
bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done, double seconds = 10);

}  // namespace lobbytest
