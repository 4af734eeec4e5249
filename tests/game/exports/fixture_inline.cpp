// A library that shares only the inline function with the fixture program.
#include "fixture_shared.h"

int FixtureOwnFunction() { return FixtureInlineCall(); }
