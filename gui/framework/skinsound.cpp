/*
 * Plays GUI sounds by id, or hands the id to a listener when one is set.
 */
#include "gui/framework/skinsound.h"

#include "Engine/sound/sound.h"

namespace {
void (*g_pListener)(int) = nullptr;
}

void GUI_PlaySound(int id) {
  if (g_pListener) {
    g_pListener(id);
    return;
  }
  PlaySoundA(id);
}

void GUI_SetSoundListener(void (*listener)(int)) { g_pListener = listener; }
