// A child process changes an archive and is killed at a random moment; the
// archive must then open with the content it had after some whole number of
// operations (the old or the new content of the interrupted one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Engine/archive/dvalog.h"
#include "Engine/archive/dvamanager.h"
#include "tests/Engine/archive/dvatestutil.h"

using namespace dvatest;

namespace {

using State = std::map<std::string, std::string>;
constexpr int kOps = 40;

std::string Payload(int k) {
  // Some large images so that a kill often lands inside a write.
  std::size_t size = (k % 4 == 0) ? 200000 + k * 1000 : 100 + k * 37;
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = char((i * 31 + k * 17) & 0xFF);
  return s;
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
  std::string data = Payload(k);
  if (dva && !dva->Add(path.c_str(), data.data(), static_cast<int>(data.size()), true, nullptr)) return false;
  model[path] = data;
  step();
  return true;
}

void Quiet(const char*) {}

TEST(DvaCrash, KilledAtRandomPointsLeavesOldOrNewContent) {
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

  auto runChild = [&]() {
    CDVA_Manager d;
    State model = states[0];
    if (!d.Open(file.c_str(), true)) _exit(2);
    for (int k = 3; k < 3 + kOps; ++k)
      if (!ApplyOp(k, &d, model, nullptr)) _exit(3);
    _exit(0);
  };
  // One whole run gives the time range to kill in.
  WriteFileBytes(file, startBytes);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) runChild();
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  long fullUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  {
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true));
    EXPECT_EQ(Content(d), states.back());
  }

  std::mt19937 rng(12345);
  std::uniform_int_distribution<long> when(0, fullUs);
  int interrupted = 0;
  for (int trial = 0; trial < 20; ++trial) {
    WriteFileBytes(file, startBytes);
    std::remove((file + ".temp").c_str());
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) runChild();
    long us = when(rng);
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++interrupted;
    CDVA_Manager d;
    ASSERT_TRUE(d.Open(file.c_str(), true)) << "trial " << trial;
    State got = Content(d);
    bool matches = false;
    for (const State& s : states) matches = matches || s == got;
    EXPECT_TRUE(matches) << "trial " << trial << " after " << us << " us: a state between two operations";
  }
  EXPECT_GT(interrupted, 0);
  DVA_SetLogFunction(nullptr);
}

}  // namespace
