// The one whole-read and whole-write pair: interrupted calls are retried,
// partial transfers continued, and a write cut short is never a success.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/files/fileio.h"

namespace {

using plat::files::kAtCurrent;
using plat::files::ReadAt;
using plat::files::WriteAll;

std::atomic<int> g_signals{0};
void CountSignal(int) { ++g_signals; }

// A read blocked on a pipe is interrupted again and again by a signal whose
// handler does not restart calls, and the data arrives in two pieces: the
// read still returns every byte.
TEST(FileIO, ReadRetriesInterruptedAndPartialReads) {
  struct sigaction sa{}, old{};
  sa.sa_handler = CountSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read fails with EINTR
  ASSERT_EQ(::sigaction(SIGUSR1, &sa, &old), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  g_signals = 0;
  std::atomic<bool> reading{false};
  char got[8] = {};
  std::size_t n = 0;
  bool failed = false;
  std::thread reader([&] {
    reading = true;
    n = ReadAt(fds[0], got, sizeof got, kAtCurrent, &failed);
  });
  pthread_t target = reader.native_handle();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!reading && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  // Interrupt the blocked read several times, then send half, interrupt
  // again, then the rest.
  auto interrupt = [&](int times) {
    int until = g_signals + times;
    while (g_signals < until && std::chrono::steady_clock::now() < deadline) {
      ::pthread_kill(target, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  interrupt(5);
  ASSERT_EQ(::write(fds[1], "abc", 3), 3);
  interrupt(5);
  ASSERT_EQ(::write(fds[1], "defgh", 5), 5);
  reader.join();
  EXPECT_GE(g_signals.load(), 10);
  EXPECT_EQ(n, sizeof got);
  EXPECT_FALSE(failed);
  EXPECT_EQ(std::string(got, sizeof got), "abcdefgh");
  ::close(fds[0]);
  ::close(fds[1]);
  ::sigaction(SIGUSR1, &old, nullptr);
}

// End of file, an error, and reads at an offset.
TEST(FileIO, ReadStopsAtTheEndAndReportsErrors) {
  std::string path = ::testing::TempDir() + "/fileio_read";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WriteAll(fd, "0123456789", 10));
  char buf[16] = {};
  bool failed = false;
  EXPECT_EQ(ReadAt(fd, buf, 4, 3, &failed), 4u);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(ReadAt(fd, buf, 16, 6, &failed), 4u) << "short at the end of the file";
  EXPECT_FALSE(failed) << "the end of the file is no error";
  ::close(fd);
  EXPECT_EQ(ReadAt(fd, buf, 4, 0, &failed), 0u);
  EXPECT_TRUE(failed) << "a closed descriptor is an error";
  ::unlink(path.c_str());
}

// A file size limit cuts a write short (the first part is written, the
// rest refused with EFBIG): WriteAll says false, at the current position and
// at an offset, and the progress callback saw the partial write.
TEST(FileIO, AWriteCutShortIsAFailure) {
  std::string path = ::testing::TempDir() + "/fileio_limit";
  for (std::uint64_t at : {kAtCurrent, std::uint64_t{100}}) {
    SCOPED_TRACE(at == kAtCurrent ? "current position" : "offset 100");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // In the child only: the limit and the ignored signal stay there.
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{1000, 1000};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(10);
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) ::_exit(11);
      static int calls = 0;
      std::string data(4000, 'x');
      bool whole = WriteAll(fd, data.data(), 500, at, [] { ++calls; });
      if (!whole || calls != 1) ::_exit(12);  // below the limit: whole
      calls = 0;
      bool cut = WriteAll(fd, data.data(), data.size(), at == kAtCurrent ? at : 600, [] { ++calls; });
      ::_exit(cut ? 1 : calls == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a cut write was called whole; 1x: set-up or count";
  }
  ::unlink(path.c_str());
}

}  // namespace
