// The particle flushes object drawing calls for queued particle elements.
// Their minimal versions are in pending_particles.cpp until the particle
// code lands with the real ones.
#pragma once
#include "platform/types.h"

struct __2DTEXTURE;
struct _PARTICLE;

void FlushVolumeParticle(__2DTEXTURE* texture, void* vertices, DWORD count);
void FlushParticle(_PARTICLE* list);
