// GUI exports that the in-match screens and the briefing provide; the
// mission, objective and ending scripts call them.
#pragma once

// The HUD's time-limit text: 1 unlimited, 2 time over, 3 seconds left.
void GUI_TimerMessage(int kind, int seconds);
// A chat line in that colour, prefixed with the sender when there is one.
void GUI_ChatMessage(unsigned long argb, char* text, char* sender);
// Appends a line to the open briefing's objective text.
void GUI_NextString(char* text, unsigned long colour);
