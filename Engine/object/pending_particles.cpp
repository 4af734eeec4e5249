// Minimal versions of the particle flushes: queued particle elements draw
// nothing until the particle code lands.
#include "Engine/object/pending_particles.h"

void FlushVolumeParticle(__2DTEXTURE*, void*, DWORD) {}
void FlushParticle(_PARTICLE*) {}
