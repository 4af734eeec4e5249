/*
 * Maps a handler type number to a new handler object bound to the given mesh object. The engine
 * reaches it through the GetObjectHandler pointer set at the bottom. Types without a case fall
 * through to the items code, which decides whether a class exists.
 */
#include "game/objhandler/factory.h"

#include "Engine/object/object.h"
#include "game/objhandler/fade.h"
#include "game/objhandler/glow.h"
#include "game/objhandler/items.h"
#include "game/objhandler/sequences.h"
#include "game/objhandler/touch.h"
#include "game/objhandler/trails.h"
#include "game/objhandler/types.h"
#include "game/objhandler/vertexwave.h"

CObjectHandler* CreateObjectHandler(OBJECT* object, DWORD type) {
  switch (type) {
    case OHT_HIDDEN: return new COH_Hidden(object);
    // The glow's constructor ignores the name, so null is fine here; no sprite exists until
    // Initialize reads the name from the block and attaches to its dummies.
    case OHT_GLOW: return new COH_Glow(object, nullptr, 4.0f, 54, 0.6f);
    case OHT_NOZZLE_TRAIL: return new COH_NozzleTrail(object);
    case OHT_TEXTURE_ANIMATION: return new COH_TextureAnimation(object);
    case OHT_OWNER_TRAP: return new COH_OwnerTrap(object);
    // Zero hold and fade are placeholders until Initialize or SetTimes; left as they are, the
    // object vanishes at the first Handler call after Appear.
    case OHT_FADE_OUT: return new COH_FadeOut(object, 0, 0);
    case OHT_TRANSFORM_SEQUENCE: return new COH_TransformSequence(object);
    case OHT_BLADE_TAIL: return new COH_BladeTail(object);
    case OHT_FADE: return new COH_Fade(object);
    case OHT_TIMED_DISAPPEAR: return new COH_TimedDisappear(object);
    case OHT_PERMANENT: return new COH_Permanent(object);
    case OHT_TEXTURE_SEQUENCE: return new COH_TextureSequence(object);
    case OHT_ALPHA_PULSE: return new COH_AlphaPulse(object);
    case OHT_VERTEX_WAVE: return new COH_VertexWave(object);
    case OHT_DUMMY_ANIMATION: return new COH_DummyAnimation(object);
    case OHT_DAMAGE_ZONE: return new COH_DamageZone(object);
    case OHT_POLYGON_TEXTURE_ANIMATION: return new COH_PolygonTextureAnimation(object);
    case OHT_MATRIX_LOOP: return new COH_MatrixLoop(object);
    case OHT_DUMMY_PARTICLES: return new COH_DummyParticles(object);
    case OHT_SPIN: return new COH_Spin(object);
    case OHT_JUMP_PAD: return new COH_JumpPad(object);
    case OHT_ELEVATOR: return new COH_Elevator(object);
    // Pick-up items and the web.
    default: return NewItemHandler(object, type);
  }
}

// Replaces whatever the pointer held before; handlers already made are not affected.
void InstallObjectHandlerFactory() { GetObjectHandler = CreateObjectHandler; }
