// The console's commands by group. Each Run function runs the command whose
// keyword id was just read, reading its arguments from the lexer; false when
// the id is not one of its group.
//
// Arguments: a command whose missing or malformed argument has a reply of
// its own gives that reply; any other command with a missing or malformed
// argument does nothing. Commands on the controlled character do nothing
// (and reply nothing) while no character is controlled.
#pragma once

class CConsoleLexer;

// Motions, the character list, control, position, camera values, marks and
// colour of the controlled character, following another character.
bool RunCharacterCommand(int id, CConsoleLexer& lexer);
// Lights, fog, specular, view distance, background, texture stages and the
// drawing switches.
bool RunRenderCommand(int id, CConsoleLexer& lexer);
// Version, video memory, frame rate, debug switches, network tests and the
// interface dialogs.
bool RunDebugCommand(int id, CConsoleLexer& lexer);

// Plays motion n of the controlled character with that motion mode (1
// repeated, 2 once); "invalid Motion number" when n is negative or not below
// its motion count.
void PlayControlCharacterMotion(int n, int mode);
