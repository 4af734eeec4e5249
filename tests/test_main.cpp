// Test programs run headless: SDL's offscreen video driver, OpenAL's null
// output, message boxes written to the log. QUARN_SOURCE_DIR and QUARN_BIN_DIR
// tell tests where the sources and the built programs and modules are.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  ::setenv("QUARN_HEADLESS", "1", 0);
  ::setenv("QUARN_SOURCE_DIR", QUARN_SOURCE_DIR, 0);
  ::setenv("QUARN_BIN_DIR", QUARN_BIN_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
