#include "tests/game/shell/gamewindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace gamewindow {

std::vector<std::pair<std::string, std::string>> XEnvironment(const xscreen::Server& x) {
  return {{"DISPLAY", x.Name()}, {"SDL_VIDEODRIVER", "x11"}, {"QUARN_HEADLESS", "1"},
          {"ALSOFT_DRIVERS", "null"}, {"SDL_AUDIODRIVER", "dummy"}};
}

xscreen::Image WaitForScreen(xscreen::Server& x, gameprocess::Game& game,
                             const std::function<bool(const xscreen::Image&)>& ready, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  xscreen::Image image;
  while (std::chrono::steady_clock::now() < end && game.Running()) {
    image = x.Capture();
    if (image.width > 0 && ready(image)) return image;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  image.width = 0;
  return image;
}

bool MainMenuShown(const xscreen::Image& s, const RECT& picture) {
  double w = picture.right - picture.left, h = picture.bottom - picture.top;
  for (double top : {0.40, 0.49, 0.58, 0.67, 0.76}) {
    int n = 0;
    for (int y = picture.top + static_cast<int>((top + 0.01) * h); y < picture.top + static_cast<int>((top + 0.06) * h); ++y)
      for (int x = picture.left + static_cast<int>(0.36 * w); x < picture.left + static_cast<int>(0.64 * w); ++x) {
        std::uint32_t c = s.At(x, y);
        int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
        n += r > 200 && g > 170 && b > 110 && b < 200;
      }
    if (n < 10) return false;
  }
  return true;
}

void Save(const xscreen::Image& image, const char* name) {
  std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
  EXPECT_TRUE(xscreen::WritePng(image, std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
}

}  // namespace gamewindow
