// The shell's reading and writing of "velko3d.ini" at start-up.
#pragma once

// Which option sections the file had when it was read (a section exists when
// reading it yields any text).
extern int bGraphicsSectionExists, bSoundSectionExists, bNetworkSectionExists, bControlsSectionExists;

// Start-up keys, archive update when asked, the section flags, InitOption.
void ReadGameINI();
// Version, intro flag, the mode in use, and every missing section's defaults.
void WriteGameINI();
// Puts the graphics options into the engine's globals.
void ApplyGraphicsOptions();
