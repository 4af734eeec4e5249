// The library's assertion box: shows where a broken expectation was found and
// lets the user ignore it, break into a debugger or end the program.
#pragma once

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

// Shows the box. True means "break into the debugger" (Retry); false means
// Ignore. Abort ends the process at once with exit code -1.
bool _tesk_assert(const char* caption, const char* message, const char* file, int line);

// The debugger trap taken after Retry: a breakpoint when a debugger is
// attached, nothing otherwise.
void _tesk_break();

// The box function the assertion goes through (plat::MessageBoxA by
// default). Tests replace it to choose an answer; returns the previous one.
using TESK_BOX_FN = int (*)(const char* text, const char* caption, unsigned type);
TESK_BOX_FN SetAssertBoxFn(TESK_BOX_FN fn);

// Box style: abort/retry/ignore, error icon, task modal, foreground.
inline constexpr unsigned TESK_ASSERT_STYLE = 0x12012;

}  // namespace tesk

#pragma GCC visibility pop

// Raises the box and traps into the debugger when the user asks for it.
#define TESK_ASSERT_BOX(caption, message)                                 \
  do {                                                                    \
    if (::tesk::_tesk_assert((caption), (message), __FILE__, __LINE__)) { \
      ::tesk::_tesk_break();                                              \
    }                                                                     \
  } while (0)
