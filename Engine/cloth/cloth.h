// Cloth motion: loose parts of a model (cloth, cables, antennas) whose
// orientation swings after their parent package, lagging behind its
// movement, pulled by an external force and sprung back toward the
// parent's orientation. Called once a frame per cloth package, after the
// character's world matrices are computed.
#pragma once
#include "Engine/math/vector.h"
#include "platform/system/types.h"

struct OBJECT_PACKAGE;

// The cloth parameters of a package (OBJECT_PACKAGE::cloth), held by value
// so that every reference copy of a package swings on its own.
struct CLOTH_MOTION {
  float stiffness[3];  // per axis: how strongly it springs back
  DWORD reserved;      // read with the others, not used
  DWORD axis;          // 0-2: row 1-3 of the current matrix; 3-5 negated; else none
  float length;
  float damping;  // share of last frame's swing that carries over
  float weight;   // factor on the force's y
  float swing[3];  // degrees, last frame's rotation (0 at load)
  float rest[3];   // the package's position at load
};

// The force of this frame (the frame loop's, which resets it every frame).
extern __3DCOORD ExternalForce;

// Sets the force (ExternalForce for null) to (0, -0.13, 0).
void SetExternalForce(__3DCOORD* force);
// Advances the package's cloth by one frame: its world matrix becomes its
// current orientation turned by this frame's swing, placed at the anchor on
// its parent; its local matrix keeps that for the next frame. Nothing for a
// package without a parent.
void SetClothMatrix(OBJECT_PACKAGE* package, __3DCOORD* force);
