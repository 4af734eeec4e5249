// Loading an arena or a player's character as a loader object, so that the
// network library can queue loaders and run one per frame and the GUI and
// the event library can run them directly. The classes are declared with
// what the libraries use of the program.
#pragma once
#include "net/game/gameloaders.h"
