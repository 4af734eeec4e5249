// A child process changes an archive and is killed right after its n-th
// write to the file, for kill points spread over a whole run; the archive
// must then open with the content it had after some whole number of
// operations (the old or the new content of the interrupted one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "Engine/archive/dvastream.h"
#include "tests/Engine/archive/dvatestutil.h"

using namespace dvatest;

namespace {

using State = std::map<std::string, std::string>;
constexpr int kOps = 40;

// Made once: the parent makes every payload while it builds the model, and
// the hundreds of forked children read those pages instead of making them
// again each (the children's time went largely to fresh pages).
const std::string& Payload(int k) {
  static std::map<int, std::string> made;
  auto it = made.find(k);
  if (it != made.end()) return it->second;
  // Some large images so that a kill often lands inside a write.
  std::size_t size = (k % 4 == 0) ? 200000 + k * 1000 : 100 + k * 37;
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char((i * 31 + k * 17) & 0xFF);
  return made.emplace(k, std::move(s)).first->second;
}

// Operation k, applied to the archive (when dva is given) and to the model.
// Every single archive call is one step; the model's state after each step
// is appended to `steps` (when given).
bool ApplyOp(int k, CDVA_Manager* dva, State& model, std::vector<State>* steps) {
  auto step = [&]() {
    if (steps) steps->push_back(model);
  };
  std::string folder = "dir" + std::to_string(k % 3) + "/";
  if (k % 9 == 8) {
    return !dva || dva->Rebuild();
  }
  if (k % 13 == 12) {  // remove a whole folder
    if (!model.count(folder)) return true;
    if (dva && !dva->Remove(folder.c_str())) return false;
    for (auto it = model.begin(); it != model.end();)
      it = it->first.compare(0, folder.size(), folder) == 0 ? model.erase(it) : std::next(it);
    step();
    return true;
  }
  std::string path = folder + "f" + std::to_string(k % 5) + ".bin";
  if (k % 7 == 3) {  // remove one file
    if (!model.count(path)) return true;
    if (dva && !dva->Remove(path.c_str())) return false;
    model.erase(path);
    step();
    return true;
  }
  if (!model.count(folder)) {
    if (dva && !dva->Add(folder.c_str(), nullptr, 0, false, nullptr)) return false;
    model[folder] = "";
    step();
  }
  const std::string& data = Payload(k);
  if (dva && !dva->Add(path.c_str(), data.data(), static_cast<int>(data.size()), true, nullptr)) return false;
  model[path] = data;
  step();
  return true;
}

void Quiet(const char*) {}

// The child's write counter: it kills its own process at write g_killAt.
int g_writes = 0;
int g_killAt = 0;  // 0: count only
void CountWrite() {
  if (++g_writes == g_killAt) raise(SIGKILL);
}

TEST(DvaCrash, KilledAfterAnyWriteLeavesOldOrNewContent) {
  std::string dir = FreshDir("crash");
  std::string file = dir + "/c.dva";
  std::string start = dir + "/start.dva";
  DVA_SetLogFunction(Quiet);
  // The start: a few files, then every state after each operation.
  std::vector<State> states(1);
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(start.c_str(), false));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(ApplyOp(k, &d, states[0], nullptr));
  }
  State model = states[0];
  for (int k = 3; k < 3 + kOps; ++k) ApplyOp(k, nullptr, model, &states);
  const std::string startBytes = ReadFileBytes(start);

  // The child runs every operation, stopping itself at write killAt (0: not
  // at all), and reports the writes it made on the pipe.
  auto runChild = [&](int killAt, int reportFd) {
    g_writes = 0;
    g_killAt = killAt;
    DVA_SetWriteHook(CountWrite);
    CDVA_Manager d;
    State model = states[0];
    if (!d.Open(file.c_str(), true)) _exit(2);
    for (int k = 3; k < 3 + kOps; ++k)
      if (!ApplyOp(k, &d, model, nullptr)) _exit(3);
    if (reportFd >= 0 && write(reportFd, &g_writes, sizeof g_writes) != sizeof g_writes) _exit(4);
    _exit(0);
  };
  // One whole run counts the writes.
  WriteFileBytes(file, startBytes);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) runChild(0, fds[1]);
  close(fds[1]);
  int total = 0;
  ASSERT_EQ(read(fds[0], &total, sizeof total), static_cast<ssize_t>(sizeof total));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(total, 10);
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true));
    EXPECT_EQ(Content(d), states.back());
  }

  // A kill after every write of the run (spread evenly over it should the
  // run ever make more than 400), its first and last write included.
  const int points = std::min(total, 400);
  for (int i = 0; i < points; ++i) {
    int killAt = points == 1 ? 1 : 1 + static_cast<int>(static_cast<long>(i) * (total - 1) / (points - 1));
    WriteFileBytes(file, startBytes);
    std::remove((file + ".temp").c_str());
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) runChild(killAt, -1);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "write " << killAt << ": status " << status;
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true)) << "killed after write " << killAt;
    State got = Content(d);
    bool matches = false;
    for (const State& st : states) matches = matches || st == got;
    EXPECT_TRUE(matches) << "killed after write " << killAt << " of " << total << ": a state between two operations";
  }
  DVA_SetLogFunction(nullptr);
}

}  // namespace
