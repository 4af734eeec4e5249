// Answers the Tesk assertion box with Ignore and counts the boxes, so the
// failure paths of the library can be driven in a test.
#pragma once

#include <string>

#include "platform/window/msgbox.h"
#include "tesk/tesk_assert.h"

namespace tesk_test {

struct IgnoreAsserts {
  static int& Count() {
    static int n = 0;
    return n;
  }
  static std::string& Caption() {
    static std::string c;
    return c;
  }
  static int Box(const char*, const char* caption, unsigned) {
    ++Count();
    Caption() = caption ? caption : "";
    return plat::IDIGNORE;
  }
  IgnoreAsserts() {
    Count() = 0;
    Caption().clear();
    tesk::SetAssertBoxFn(&Box);
  }
  ~IgnoreAsserts() { tesk::SetAssertBoxFn(nullptr); }
};

}  // namespace tesk_test
