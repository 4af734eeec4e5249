// The camera's collision record: constructed before the program starts,
// set up by the engine start to stop at contacts against the geometry of
// mask 0x100.
#include "Engine/camera/camera.h"
#include "Engine/collision/sweep.h"

SCollisionParam CameraCP;

void InitCameraCP() {
  CameraCP.kind = 0;
  CameraCP.mask = 0x100;
}
