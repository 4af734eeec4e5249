// The view a network match opens on while the player waits for its first
// spawn, exported to the network library: the arena's respawn camera flight
// when it has one, else a fixed look over the arena from above its centre.
#include "Engine/camera/camera.h"
#include "Engine/math/angle.h"
#include "game/world/camera.h"
#include "game/world/character.h"
#include "game/world/worldglobals.h"
#include "net/game/gameservices.h"

namespace {

// The camera body can fly a motion: it is loaded with its motions.
bool CameraCanFly() {
  const CHARACTER& c = CameraCharacter;
  return c.model && c.motionBuffer && c.motionCount > 0;
}

}  // namespace

void SetNetMatchStartView() {
  // No camera to place before the engine has made its angle tables (a
  // network game run without the engine, as the library's tests run it).
  if (!sin_ptr || !cos_ptr) return;
  if (CameraRespawnMotion >= 0 && CameraCanFly()) {
    // Takes the player's control itself.
    SetCameraMotionHandler(CameraRespawnMotion, 0.0f, 0.0f, 0.0f, false);
    return;
  }
  ChangeControlCharacter(nullptr);
  SetCameraToWorld(0.0f, 250.0f, -200.0f, static_cast<WORD>(GetV3DDegree(-30)), 0, 0);
}
