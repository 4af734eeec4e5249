// Time-outs of tests that wait for an event (a window, a file, a log line, a
// child's exit). They only matter when the event never comes, so they are
// generous: a loaded machine or a sanitizer build, which runs several times
// slower, makes a test slower, never red.
#pragma once

namespace quarntest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kSlowdown = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double kSlowdown = 4;
#else
inline constexpr double kSlowdown = 1;
#endif
#else
inline constexpr double kSlowdown = 1;
#endif

// `seconds` on a plain build, longer on a sanitizer build.
constexpr double Patience(double seconds) { return seconds * kSlowdown; }

}  // namespace quarntest
