// The engine's 4 x 4 matrix is the device's own record, so matrices pass to
// the render device unchanged; the maths on it live in matrixops.h.
#pragma once
#include "platform/graphics/d3dmatrix.h"
