// A program exporting its symbols, with a weak stand-in for a library
// function, a function of its own, and an inline function it shares with the
// libraries.
#include "fixture_shared.h"

__attribute__((weak)) int FixtureLibraryFunction() { return 0; }

int FixtureProgramFunction() { return 2; }

int main() { return FixtureInlineCall() + FixtureLibraryFunction() + FixtureProgramFunction(); }
