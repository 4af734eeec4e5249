// The option managers of the settings sections and their functions, shared
// with the GUI library's options screens.
#pragma once
#include "game/settings/optionitem.h"

extern COptionManager* OptionGraphicsManager;
extern COptionManager* OptionSoundManager;
extern COptionManager* OptionNetworkManager;
extern COptionManager* OptionMacroManager;

// Builds the graphics, sound, network, controls and macro managers in this
// order; graphics, controls and macro read their sections at once.
void InitOption();
void ReleaseOption();

void InitOptionGraphics();
void ReleaseOptionGraphics();
void SetDefaultOptionGraphics();
void ReadOptionGraphics();
void WriteOptionGraphics();  // empties [GRAPHICS] first, then reapplies the render states

void InitOptionSound();
void ReleaseOptionSound();
void SetDefaultOptionSound();
void ReadOptionSound();
void WriteOptionSound();

void InitOptionNetwork();
void ReleaseOptionNetwork();
void SetDefaultOptionNetwork();
void ReadOptionNetwork();
void WriteOptionNetwork();

void InitOptionMacro();
void ReleaseOptionMacro();
void SetDefaultOptionMacro();
void ReadOptionMacro();
void WriteOptionMacro();
