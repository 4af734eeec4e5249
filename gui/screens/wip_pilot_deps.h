// Work of other screens that the briefing calls before it is merged with
// them: the robot preview's draw of the game room.
#pragma once

struct CHARACTER;

// Draws the robot alone into the viewport of the screen rectangle (pixels):
// its motion advanced one frame, the camera behind it; then the full screen
// and bitmap drawing again.
void DrawCharacterPreview(CHARACTER* character, int x, int y, int width, int height);
