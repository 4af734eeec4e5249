// The 32 developer debug switches, and the count of special-equipment items
// the player can pick.
#pragma once

// n outside 0..31 changes nothing.
void SetDebugFlag(int n, bool on);
// false for n outside 0..31.
bool GetDebugFlag(int n);
void ToggleDebugFlag(int n);
// The number of available special-equipment items (from the GUI library).
int GetNumOptions();
