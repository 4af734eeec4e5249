// The bits of the command word the controls table binds inputs to. They are
// named in the network code's layer, which reads the command word too.
#pragma once
#include "net/game/commandbits.h"
