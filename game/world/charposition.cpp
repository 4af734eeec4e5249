// Turning, placing and moving characters: the per-frame move resolves the
// character's box against the ground's BSP (and the other characters' own
// leaves in it) with the swept-box collision.
#include <cmath>

#include "Engine/camera/camera.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/keyflags.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/renderstate.h"
#include "Engine/timing/frameclock.h"
#include "game/world/character.h"
#include "game/world/charmotion.h"
#include "game/world/damage.h"
#include "game/world/worldglobals.h"

namespace {

// Sine and cosine of an engine angle: the tables once the engine runs, the
// C library before.
void SinCos(int angle, float* s, float* c) {
  if (sin_ptr && cos_ptr && angle >= 0 && angle < V3D_ANGLE_TABLE_SIZE) {
    *s = sin_ptr[angle];
    *c = cos_ptr[angle];
    return;
  }
  // Eight angle units make one degree, so 2880 units are a full turn, and V3D_ANGLE_ZERO is the
  // angle that maps to zero radians.
  double rad = (angle - V3D_ANGLE_ZERO) / 8.0 * 3.14159265358979323846 / 180.0;
  *s = static_cast<float>(std::sin(rad));
  *c = static_cast<float>(std::cos(rad));
}

float Height(const CHARACTER* c) { return c->localBox.maxy - c->localBox.miny; }

// The model stands on the position: its box's floor is raised to the feet.
float ModelOffset(const CHARACTER* c) { return -c->localBox.miny; }

// The height starts at the feet whatever the local box's miny is. With local y from -10 to 50 and
// a position y of 100, the box spans 100 to 160. The x and z sides keep their local offsets, so an
// off-centre box stays off-centre.
void BoxAtPosition(CHARACTER* c) {
  _BOUNDBOX& b = c->leaf.box;
  b.minx = c->position.x + c->localBox.minx;
  b.maxx = c->position.x + c->localBox.maxx;
  b.miny = c->position.y;
  b.maxy = c->position.y + Height(c);
  b.minz = c->position.z + c->localBox.minz;
  b.maxz = c->position.z + c->localBox.maxz;
}

// Carries the result of a sweep back to the position. The sweep moves the box in place, so x and z
// take only its displacement since before, while y is the box's floor itself, as in BoxAtPosition.
void FollowBox(CHARACTER* c, const _BOUNDBOX& before) {
  const _BOUNDBOX& b = c->leaf.box;
  c->position.x += b.minx - before.minx;
  c->position.z += b.minz - before.minz;
  c->position.y = b.miny;
}

}  // namespace

void SetCharacterDirection(CHARACTER* c, int heading) {
  if (!c) return;
  // Headings outside 1..11519 are folded to one turn above zero: -90 becomes 2790, and both 0 and
  // 11520 become 2880. The stored heading therefore stays positive and fits a short.
  if (heading < 1 || heading > 11519) heading = heading % 2880 + 2880;
  if (heading < 0) heading += 2880;  // a negative remainder
  c->heading = static_cast<short>(heading);
  float s, co;
  SinCos(heading, &s, &co);
  SetCharacterDirection(c, s, co);
}

// Writes only the rotation part of the world matrix. The translation row keeps the last placement,
// and c->heading is left to the caller.
void SetCharacterDirection(CHARACTER* c, float s, float co) {
  if (!c) return;
  D3DMATRIX& m = c->world;
  m._11 = co, m._12 = 0, m._13 = -s;
  m._21 = 0, m._22 = 1, m._23 = 0;
  m._31 = s, m._32 = 0, m._33 = co;
}

void SetCharacterDirection(CHARACTER* c, __3DCOORD* d) {
  if (!c || !d || !c->controller) return;
  float length = std::sqrt(d->x * d->x + d->y * d->y + d->z * d->z);
  float flat = std::sqrt(d->x * d->x + d->z * d->z);
  // A vertical vector has no heading and a zero vector has no direction at all, so both are
  // dropped before the divisions below. The negated comparisons also reject NaN.
  if (!(length > 0) || !(flat > 0)) return;
  int pitch = GetV3DDegree(static_cast<int>(GetArcSin(d->y / length)));
  int heading = GetV3DDegree(static_cast<int>(GetDegreeFromSinCos(-d->x / flat, -d->z / flat)));
  // Nothing turns here directly. The pitch and heading go to the controller as an action, each cut
  // to whole degrees before the conversion to engine units.
  c->controller->Action(8192, pitch, heading);
}

void SetCharacterGravity(CHARACTER* c, float factor) {
  if (!c) return;
  c->gravityFactor = factor;
  c->gravityStep = factor * GRAVITY;
}

// The leaf must leave its old node before bspNode is overwritten, since that pointer is the only
// record here of where it hangs. The caller sets leaf.box first because the new node is chosen by
// it.
void UpdateCharacterLeaf(CHARACTER* c) {
  if (c->bspNode) DeleteAABBBSPLeaf(c->bspNode, &c->leaf);
  c->bspNode = GetEnclosingAABBBSP(pGroundBSP, &c->leaf.box);
  if (c->bspNode) c->leafIndex = static_cast<int>(AddAABBBSPLeaf(c->bspNode, &c->leaf));
}

void SetCharacterPosition(CHARACTER* c, __3DCOORD* p) {
  if (!c || !p) return;
  c->position = *p;
  // A static character is placed completely at once, with its box centred on the point: a local
  // width of 40 gives p->x - 20 to p->x + 20. For others only the position is stored, and the
  // per-frame move derives the box and matrix from it.
  if (c->isStatic) {
    BoxAtPosition(c);
    c->leaf.box.minx = p->x - (c->localBox.maxx - c->localBox.minx) * 0.5f;
    c->leaf.box.maxx = p->x + (c->localBox.maxx - c->localBox.minx) * 0.5f;
    c->leaf.box.minz = p->z - (c->localBox.maxz - c->localBox.minz) * 0.5f;
    c->leaf.box.maxz = p->z + (c->localBox.maxz - c->localBox.minz) * 0.5f;
    c->world._41 = p->x;
    c->world._42 = p->y + ModelOffset(c);
    c->world._43 = p->z;
    UpdateCharacterLeaf(c);
  }
}

void SetCharacterPosition(CHARACTER* c) {
  if (!c) return;
  SCollisionParam* cp = c->collision;
  if (cp) cp->root = pGroundBSP;
  const D3DMATRIX& w = c->world;
  __3DCOORD move;
  if (c->rotateMove) {
    // The motion's root step is in the character's own axes and is turned by the world matrix,
    // while velocity is already in world axes. With _11 = 0 and _31 = 1, a root step of z = 5
    // becomes a move of x = 5.
    move.x = c->velocity.x + (c->rootStep.z * w._31 + c->rootStep.x * w._11);
    move.z = w._11 * c->rootStep.z - w._31 * c->rootStep.x + c->velocity.z;
    move.y = c->rootStep.y + c->velocity.y;
  } else {
    move = c->velocity;
  }
  // The motion rate is a percentage, so 150 scales the horizontal move by 1.5. The vertical part
  // is left unscaled.
  float rate = static_cast<float>(c->motionRate) * 0.01f;
  move.x *= rate;
  move.z *= rate;
  bool moved = false;
  if (c->npc) {
    c->position.x += move.x, c->position.y += move.y, c->position.z += move.z;
    float offset = c->motionBuffer && c->objectCount ? c->motionBuffer[0].Position.y : 0.0f;
    c->world._41 = c->position.x;
    c->world._42 = c->position.y + ModelOffset(c) - offset;
    c->world._43 = c->position.z;
    BoxAtPosition(c);
  } else if (!(dwClipFlag & 1) || !cp) {
    c->position.x += c->rootStep.x, c->position.y += c->rootStep.y, c->position.z += c->rootStep.z;
    BoxAtPosition(c);
    c->world._41 = c->position.x;
    c->world._42 = c->position.y + ModelOffset(c);
    c->world._43 = c->position.z;
  } else {
    bool kinematic = c->kinematic;
    if (auto* head = c->containers.GetHead())
      if (head->value && head->value->key && (head->value->key->flags & MOTION_KEY_NO_GRAVITY)) kinematic = true;
    // The box is rebuilt and copied before the sweep, because pBox and pResult both point at
    // leaf.box and the collision overwrites it. FollowBox needs the old copy.
    BoxAtPosition(c);
    _BOUNDBOX before = c->leaf.box;
    cp->pBox = cp->pResult = &c->leaf.box;
    // The character's own leaf hangs in the tree being searched, so it has to be skipped or the
    // character would collide with itself.
    cp->skip = &c->leaf;
    if (kinematic) {
      cp->mode = 0;
      cp->kind = 2;
      cp->velocity = move;
      c->groundContact = DetectCollision(cp);
      c->collisionFlags &= ~CHR_ON_GROUND;
    } else {
      // Last frame's ground flag has to be read before collisionFlags is cleared below. It allows
      // stepping up a quarter of the height, so a character 180 high climbs 45, and one in the air
      // climbs nothing.
      bool wasOnGround = (c->collisionFlags & CHR_ON_GROUND) != 0;
      cp->mode = 0;
      if (wasOnGround) {
        cp->mode = SCP_MODE_STEP_UP;
        cp->stepHeight = Height(c) * 0.25f;
      }
      cp->kind = c->motionState == 16 ? 0 : 2;
      // The move follows the slope under the character.
      D3DMATRIX slope;
      __3DCOORD normal = cp->normal;
      float nl = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
      if (nl > 0.5f && std::isfinite(nl)) {
        MakeRotationMatrixAsVector(&AxisY, &normal, &slope);
        VertexRotate(&move, &slope, &move);
      }
      move.y += c->verticalSpeed;
      cp->velocity = move;
      // Colliders are gathered once for the combined move and fall, then both sweeps below reuse
      // the lists. Gathering for the move alone could miss what the fall hits.
      FindPotentialColliders(cp);
      cp->mode |= SCP_MODE_LISTS_FILLED;
      move.y -= c->verticalSpeed;
      cp->velocity = move;
      c->collisionFlags = 0;
      DetectCollision(cp);
      // The fall is a second sweep from where the first left the box, without stepping up.
      // Clearing the flags before both lets the ground test below see only this frame's contacts.
      cp->velocity = {0, c->verticalSpeed, 0};
      cp->mode &= ~SCP_MODE_STEP_UP;
      cp->kind = 1;
      c->groundContact = DetectCollision(cp);
      if (c->collisionFlags & CHR_ON_GROUND) {
        c->velocity = {0, 0, 0};
        c->rootStep.y = 0;
        // On the ground the fall speed restarts at one gravity step instead of zero, so the next
        // frame still presses down and finds the ground again. In the air the steps add up.
        c->verticalSpeed = c->gravityStep;
      } else {
        c->verticalSpeed += c->gravityStep;
      }
    }
    FollowBox(c, before);
    c->world._41 = c->position.x;
    c->world._42 = c->position.y + ModelOffset(c);
    c->world._43 = c->position.z;
    moved = true;
    if (!kinematic && c->position.y < -100.0f && bServerSystem) KillCharacter(c, c);
  }
  if (moved && cp) {
    if (cp->history) cp->history->Record(c->leaf.box);
  }
  // This comes last because the node is looked up by the final box, whichever branch moved it.
  UpdateCharacterLeaf(c);
}

void DrawCharacter(CHARACTER* c) {
  if (!c || !c->shown || !c->objects) return;
  float distance = 0;
  if (!IsBoundBoxInViewFrustum(&c->leaf.box, aViewFrustum, &distance) || distance > fViewDistance) return;
  for (WORD i = 0; i < c->objectCount; ++i) {
    OBJECT_PACKAGE* p = c->objects[i];
    // The package is drawn with the product as the device's world matrix;
    // its own matrix stays what the motion made of it this frame.
    D3DMATRIX world;
    MultiplyMatrix(&c->draw, &p->world, &world);
    SetWorldMatrix(&world);
    DrawObjectPackage(p, 0);
  }
  // Reached only when the character passed the frustum and distance tests, so a culled character
  // keeps its older tick.
  c->lastDrawn = dwV3DCurrentFrameTick;
}
