// Runs the real game program from a copy of the built game folder and reads
// what it leaves behind. Waits are for the awaited thing itself (a log line,
// a file, the exit), polled with generous time-outs so that a loaded machine
// or a sanitizer build only makes them slower.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/patience.h"

namespace gameprocess {

namespace fs = std::filesystem;

// Start-up, movies and the first frames; a sanitizer build's start-up on a
// busy machine took longer than 120 s once (its log still empty).
constexpr double kStartSeconds = quarntest::Patience(120);
constexpr double kExitSeconds = 60;

std::string ReadText(const fs::path& path);

// True for a program or library file (an ELF image).
bool IsProgramFile(const fs::path& path);
// The game data (archives, movies) as generated for the tests, apart from
// the built game folder that a play may change.
fs::path GeneratedDataFolder();

class Game {
 public:
  // A fresh game folder as the build makes it: the programs and libraries
  // of the built game folder and the generated data, nothing a play left.
  explicit Game(const std::string& name);
  // The same from the programs of `programs` and the data in `data`.
  Game(const std::string& name, const fs::path& programs, const fs::path& data);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Starts ./quarn in the folder with these extra environment variables.
  bool Start(const std::vector<std::pair<std::string, std::string>>& env = {},
             const std::vector<std::string>& args = {});
  // Waits for the log to hold `text`; false at the time-out or when the
  // program ended first.
  bool WaitForLog(const std::string& text, double seconds = kStartSeconds);
  // Waits for `file` in the folder to hold `text`.
  bool WaitForFile(const std::string& file, const std::string& text, double seconds = kStartSeconds);
  // The exit status (128 + signal when killed), -1 at the time-out.
  int WaitExit(double seconds = kExitSeconds);
  // false once the program has ended (its status is then in exitStatus).
  bool Running();
  void Signal(int signal);
  std::string Log() const { return ReadText(folder / "log.txt"); }
  // What the program wrote to its standard error.
  std::string Terminal() const { return ReadText(folder / "stderr.txt"); }

  // Start runs the program in a folder it cannot write (as root: a
  // read-only mount of it, seen by the program alone; else its mode bits).
  bool readOnlyFolder = false;

  fs::path folder;
  pid_t pid = -1;
  int exitStatus = -1;
};

// The lines in this order in the text (gtest failure otherwise).
void ExpectInOrder(const std::string& text, std::initializer_list<const char*> lines);

}  // namespace gameprocess
