#include "tests/game/shell/gamewindow.h"

// GoogleTest before Xlib, whose macros (None, Bool, Status) clash with names
// in GoogleTest's headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/patience.h"

namespace gamewindow {

std::vector<std::pair<std::string, std::string>> XEnvironment(const xscreen::Server& x) {
  // The X server has no graphics device: Mesa's software renderer draws,
  // here on the program's own thread (LP_NUM_THREADS=0). Its default, one
  // worker thread per core handing each frame's tiles round, cost more
  // processor time in waking and waiting than it saved, with several games
  // drawing on the same few cores as the tests run.
  return {{"DISPLAY", x.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"QUARN_HEADLESS", "1"},
          {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}, {"LP_NUM_THREADS", "0"}};
}

xscreen::Image WaitForScreen(xscreen::Server& x, gameprocess::Game& game,
                             const std::function<bool(const xscreen::Image&)>& ready, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  xscreen::Image image;
  while (std::chrono::steady_clock::now() < end && game.Running()) {
    x.Capture(image);
    if (image.width > 0 && ready(image)) return image;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  image.width = 0;
  return image;
}

bool MainMenuShown(const xscreen::Image& s, const RECT& picture) {
  double w = picture.right - picture.left, h = picture.bottom - picture.top;
  // The options hub's five lower buttons stand where the menu's do, on
  // black; the menu's backdrop picture shows in the top left corner.
  if (s.Brightest(picture.left, picture.top, picture.left + static_cast<int>(w / 5),
                  picture.top + static_cast<int>(h / 8)) <= 20)
    return false;
  for (double top : {0.40, 0.49, 0.58, 0.67, 0.76}) {
    int n = 0;
    for (int y = picture.top + static_cast<int>((top + 0.01) * h); y < picture.top + static_cast<int>((top + 0.06) * h);
         ++y) {
      const std::uint32_t* row = s.Row(y);
      for (int x = picture.left + static_cast<int>(0.36 * w); x < picture.left + static_cast<int>(0.64 * w); ++x) {
        std::uint32_t c = row[x];
        int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        n += r > 200 && g > 170 && b > 110 && b < 200;
      }
    }
    if (n < 10) return false;
  }
  return true;
}

bool ConsoleShown(const xscreen::Image& s) {
  int lines = 0;
  for (int y = static_cast<int>(0.240 * s.height); y < static_cast<int>(0.255 * s.height); ++y) {
    const std::uint32_t* row = s.Row(y);
    int amber = 0;
    for (int x = 0; x < s.width; ++x) amber += IsAmber(row[x]);
    lines += amber * 20 >= s.width * 19;
  }
  return lines >= 2;
}

void Save(const xscreen::Image& image, const char* name) {
  std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
  EXPECT_TRUE(xscreen::WritePng(image, std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
}

xscreen::Image StartToMainMenu(xscreen::Server& x, gameprocess::Game& game, const std::string& settings) {
  if (!x.Ok()) return {};
  if (Display* d = XOpenDisplay(x.Name().c_str())) {
    XAutoRepeatOff(d);
    XCloseDisplay(d);
  }
  std::ofstream(game.folder / "velko3d.ini") << "[QUARN]\r\nplay_intro=0\r\n" << settings;
  if (!game.Start(XEnvironment(x)) || !SkipOpeningMovies(x, game)) return {};
  return WaitForScreen(x, game, [&](const xscreen::Image& s) {
    return MainMenuShown(s, RECT{0, 0, x.Width(), x.Height()});
  });
}

bool SkipOpeningMovies(xscreen::Server& x, gameprocess::Game& game) {
  if (!game.WaitForLog("Movie : movie\\wemba.mpg (")) return false;
  // The program reads the key's held state from SDL, which can lose a key
  // pressed before a change of the window's keyboard focus (it restores only
  // modifier keys then): seen as both movies played to their ends with the
  // key held. The key is pressed again each second until the second movie
  // has gone.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(gameprocess::kStartSeconds);
  bool gone = false;
  while (!gone && game.Running() && std::chrono::steady_clock::now() < end) {
    // The test's X server has no window manager: the program's window takes
    // the keyboard focus itself when it is shown, and nothing gives it back
    // should it lose it. Where it had gone is said on the test's output.
    std::string lost = x.RestoreFocus("Quarn");
    if (!lost.empty()) std::fprintf(stderr, "the game's window had lost the keyboard focus to %s\n", lost.c_str());
    x.KeyDown(XK_Escape, true);
    gone = game.WaitForLog("Movie : movie\\duvo.mpeg skipped", 1.0) ||
           game.Log().find("Movie : movie\\duvo.mpeg ended") != std::string::npos;
    if (!gone) x.KeyDown(XK_Escape, false);
  }
  x.KeyDown(XK_Escape, false);
  return gone;
}

int Changed(const xscreen::Image& s, const xscreen::Image& base, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t *rowS = s.Row(y), *rowBase = base.Row(y);
    for (int x = x0; x < x1; ++x) {
      std::uint32_t a = rowS[x], b = rowBase[x];
      int d = 0;
      for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
      n += d > 40;
    }
  }
  return n;
}

int ChangedIn(const xscreen::Image& s, const xscreen::Image& base, double x0, double y0, double x1, double y1) {
  return Changed(s, base, static_cast<int>(x0 * s.width), static_cast<int>(y0 * s.height),
                 static_cast<int>(x1 * s.width), static_cast<int>(y1 * s.height));
}

int CountIn(const xscreen::Image& s, double x0, double y0, double x1, double y1, bool (*is)(std::uint32_t)) {
  int n = 0;
  for (int y = static_cast<int>(y0 * s.height); y < static_cast<int>(y1 * s.height); ++y) {
    const std::uint32_t* row = s.Row(y);
    for (int x = static_cast<int>(x0 * s.width); x < static_cast<int>(x1 * s.width); ++x) n += is(row[x]);
  }
  return n;
}

bool IsAmber(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 120 && g > 50 && g < r && b < g / 2 + 20;
}

bool IsCream(std::uint32_t c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 215 && g > 190 && b > 120 && b < 210;
}

bool IsRed(std::uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 140 && (c & 0xFF) < 120; }

void ClickAt(xscreen::Server& x, double fx, double fy) {
  x.Click(static_cast<int>(fx * x.Width()), static_cast<int>(fy * x.Height()));
}

xscreen::Image ClickToNextScreen(xscreen::Server& x, gameprocess::Game& game, double fx, double fy) {
  xscreen::Image before = x.Capture();
  ClickAt(x, fx, fy);
  return WaitForScreen(
      x, game, [&](const xscreen::Image& s) { return ChangedIn(s, before, 0.25, 0.04, 0.75, 0.11) > 300; },
      quarntest::Patience(60));
}

void MoveTo(xscreen::Server& x, double fx, double fy) {
  x.Move(static_cast<int>(fx * x.Width()), static_cast<int>(fy * x.Height()));
}

void Type(xscreen::Server& x, const std::string& text) {
  for (char c : text) {
    if (c == '_' || c == '|' || (c >= 'A' && c <= 'Z'))
      x.TypeKey(c == '_' ? XK_underscore : c == '|' ? XK_bar : static_cast<unsigned long>(c), true);
    else
      x.TypeKey(static_cast<unsigned long>(static_cast<unsigned char>(c)), false);  // Latin-1 keysyms are the characters
  }
  x.TypingDone();
}

}  // namespace gamewindow
