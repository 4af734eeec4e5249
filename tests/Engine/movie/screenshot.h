// Saves a read-back image as a PNG under build/screenshots/, for a person to
// look at what a test checked.
#pragma once
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/gldevice.h"
#include "tests/pngfile.h"

namespace screenshot {

// True when the file was written.
inline bool Save(const plat::Image& img, const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(QUARN_BUILD_DIR) / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return testpng::WriteRgb(img.width, img.height, [&](int x, int y) { return img.At(x, y); }, (dir / name).string());
}

}  // namespace screenshot
