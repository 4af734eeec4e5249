// The sounds of the drawn controls and the screens. They are played with the
// game program's PlaySoundA; a test may watch them instead.
#pragma once

// Click of a button without caption, of a spin button, of a text rotation.
constexpr int GUI_SOUND_CLICK = 40010;
// Press of a captioned button.
constexpr int GUI_SOUND_PRESS = 40020;
// The mouse enters a button without caption / with a caption.
constexpr int GUI_SOUND_HOVER = 40030;
constexpr int GUI_SOUND_HOVER_CAPTION = 40031;
// Click of an image rotation.
constexpr int GUI_SOUND_ROTATE = 40040;

// Plays the sound-list entry id (no position).
void GUI_PlaySound(int id);
// Tests: every later GUI_PlaySound goes to the listener instead of the
// sound system; null plays again.
void GUI_SetSoundListener(void (*listener)(int id));
