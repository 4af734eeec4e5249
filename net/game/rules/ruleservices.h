// What the game rules use of the game program and of the GUI library. The
// network library is loaded into the program, so these resolve to the
// program's exports and to the GUI library the program has loaded.
#pragma once

#include "platform/system/types.h"

struct CHARACTER;

// ---- Game program ----
bool GetFileImageInDVA(char* path, void** image, unsigned long* size);
bool ReleaseFileImage(void* image);
bool Res_LoadString(int id, char* buffer, int size);
void ApplyDamageToChr(CHARACTER* victim, CHARACTER* attacker, float damage);
void ApplyItemToChr(CHARACTER* character, int armor, int shield);
void ShowChrDestroyedEffect(CHARACTER* character);
void ShowChrDamagedEffect(CHARACTER* character);
void ShowChrRespawnEffect(CHARACTER* character);
// The character fields the rules read and write.
int GetNetCharacterArmor(CHARACTER* character);
int GetNetCharacterShield(CHARACTER* character);
void SetNetCharacterGauges(CHARACTER* character, int armor, int shield);
int GetNetCharacterTeam(CHARACTER* character);
void SetNetCharacterAlive(CHARACTER* character);
bool IsNetCharacterInScene(CHARACTER* character);
// Heat gauge of the character's robot to 0, overheated mark off.
void ClearNetCharacterOverheat(CHARACTER* character);
// COptionFlag::GetFlag and SetFlag on the character's option flags; false
// (nothing changed) for a character without them.
bool GetNetCharacterOptionFlag(CHARACTER* character, BYTE id, unsigned long* value);
bool SetNetCharacterOptionFlag(CHARACTER* character, BYTE id, unsigned long value, int dirty);
// Where the character's name label goes: its position raised by its label
// height.
void GetNetCharacterLabelPosition(CHARACTER* character, float* x, float* y, float* z);

// ---- GUI library ----
unsigned long GUI_GetTeamColorByID(int id);
// The team colour's name ("NONE" for a team without a colour).
char* GUI_GetTeamColorNameByID(int id);
// The HUD's timed message lines 1 and 3 and its play mark (null clears).
void GUI_EventMessage1(char* text, unsigned long durationMs, unsigned long argb);
void GUI_EventMessage3(char* text, unsigned long durationMs, unsigned long argb);
void GUI_SetPlayMark(char* texture, unsigned long argb);
// The path of an interface texture of that name.
char* GUI_GetTexPath(const char* name);
