// A library that shares only the inline function with the fixture program,
// and has a weak minimal version of a function the program defines.
#include "fixture_shared.h"

__attribute__((weak)) int FixtureProgramFunction() { return 0; }

int FixtureOwnFunction() { return FixtureInlineCall(); }
