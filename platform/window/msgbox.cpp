#include "platform/window/msgbox.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/fs.h"

extern char** environ;

namespace plat {
namespace {

std::atomic<MessageLogSink> g_sink{nullptr};

}  // namespace

bool HeadlessRequested() {
  const char* h = std::getenv("QUARN_HEADLESS");
  if (h && *h && std::strcmp(h, "0") != 0) return true;
  const char* drv = std::getenv("SDL_VIDEODRIVER");
  return drv && (std::strcmp(drv, "offscreen") == 0 || std::strcmp(drv, "dummy") == 0);
}

bool DisplayPresent() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

bool IsHeadless() { return HeadlessRequested() || !DisplayPresent(); }

void SetMessageBoxLogSink(MessageLogSink sink) { g_sink.store(sink); }

namespace {

// The game window was asked to close, or the program to end (SIGTERM and
// the like reach SDL's queue as a quit event). The events stay queued: the
// main loop ends on them once the box is gone.
bool QuitAsked() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) return true;
  SDL_Event events[64];
  int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  return false;
}

void Report(const char* text, const char* caption, const char* outcome) {
  std::string line = std::string("[message box] ") + (caption ? caption : "") + ": " + (text ? text : "") + " -> " +
                     outcome;
  std::fprintf(stderr, "%s\n", line.c_str());
  if (MessageLogSink s = g_sink.load()) s((line + "\r\n").c_str());
}

void EndHost(pid_t pid) {
  // The host and what it started (the box itself may be a process of its
  // own) share a process group.
  ::kill(-pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    ::usleep(10000);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

enum class HostResult { NotStarted, Answered, Closed };

// Shows the box in the host program beside this one, while this thread keeps
// watching for the end of the program: a box in this process would block
// the one thread that could see it.
HostResult ShowInHost(const char* text, const char* caption, unsigned type, int* answer) {
  std::string host = GetProgramFolder() + "/" + kMessageBoxHost;
  if (::access(host.c_str(), X_OK) != 0) return HostResult::NotStarted;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return HostResult::NotStarted;
  std::string typeText = std::to_string(type);
  std::string captionText = caption ? caption : "", messageText = text ? text : "";
  char* argv[] = {host.data(), typeText.data(), captionText.data(), messageText.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, host.c_str(), &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return HostResult::NotStarted;
  }
  std::string reply;
  HostResult result = HostResult::Answered;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    int ready = ::poll(&p, 1, 20);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) {
      char buffer[64];
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        if (reply.size() < 64) reply.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // the host ended
    }
    if (QuitAsked()) {
      result = HostResult::Closed;
      break;
    }
  }
  ::close(out[0]);
  if (result == HostResult::Closed) {
    EndHost(pid);
    return result;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  char* end = nullptr;
  long id = std::strtol(reply.c_str(), &end, 10);
  bool valid = WIFEXITED(status) && WEXITSTATUS(status) == 0 && end != reply.c_str();
  *answer = valid ? static_cast<int>(id) : -1;
  return HostResult::Answered;
}

}  // namespace

int MessageBoxA(const char* text, const char* caption, unsigned type) {
  if (IsHeadless()) {
    int answer = DefaultAnswer(type);
    Report(text, caption, std::to_string(answer).c_str());
    return answer;
  }
  // Once the program is ending, no further box holds it up; the player
  // still reads the text on the terminal.
  if (QuitAsked()) {
    Report(text, caption, "closed: the program is ending");
    return ClosedAnswer(type);
  }
  int answer = -1;
  switch (ShowInHost(text, caption, type, &answer)) {
    case HostResult::Closed:
      Report(text, caption, "closed: the program is ending");
      return ClosedAnswer(type);
    case HostResult::Answered:
      break;
    case HostResult::NotStarted:
      answer = ShowMessageBoxHere(text, caption, type);
      break;
  }
  return answer < 0 ? DefaultAnswer(type) : answer;
}

}  // namespace plat
