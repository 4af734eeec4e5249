// An inline function compiled into both the fixture program and a library:
// both copies are weak definitions of the same code.
#pragma once

inline int FixtureInline(int x) { return x + 1; }
// Calls it through a pointer, so the out-of-line copy is emitted.
inline int FixtureInlineCall() {
  int (*volatile f)(int) = FixtureInline;
  return f(-1);
}
