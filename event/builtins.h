// Registering functions of the built-in sets, in the order
// RegisterAllBuiltins calls them, and the helpers the mission and AI
// built-ins share.
#pragma once

#include "platform/system/types.h"

struct CHARACTER;

// The base set: debugmsg, terminate, updatefps, set_timer, assert (commands)
// and percent, random_float, get_timer (expressions).
void RegisterBaseBuiltins();

// The AI script types and built-ins (event/ai/).
void RegisterAITypes();
void RegisterAIBuiltins();
// The sets whose classes come with the world: missions, objectives and
// endings.
void RegisterMissionType();
void RegisterMissionBuiltins();
void RegisterObjectiveType();
void RegisterObjectiveBuiltins();
void RegisterEndingType();
void RegisterEndingBuiltins();

// AI machines behind the console words "ai", "ai_reset", "ai_get_target".
void AttachAIScript(const char* character, const char* script);
void ResetAIScript(char* character);
// The name of the AI machine's current target, null when it has none.
const char* GetAIScriptTargetName(void* machine);

// ---- shared helpers ----
// Null for a null name, else the character of that name (ignoring case).
CHARACTER* FindCharacterByNameSafe(const char* name);
// The action bits of an action name of the AI built-in set_action (ignoring
// case); 0 for an unknown name.
DWORD GetActionMask(const char* name);
// The centre of the character's world bounding box ((min + max) x 0.5 on
// each axis); outputs untouched for a null character.
void GetBoundingBoxCentre(CHARACTER* character, float* x, float* y, float* z);
// The text with each "\key[<control item>]" (ignoring case) replaced by
// the name of the first input bound to the item (nothing when the item is
// unknown or unbound) and every other backslash dropped before the
// character it escapes. One static buffer of 256 bytes, overwritten by each
// call; a longer result is cut.
char* ExpandKeyReferences(const char* text);
// The team chat colour (ARGB): team 1 0xFFFFD58D, team 2 0xFFFFAFB7, white
// otherwise.
DWORD GetChatColor(int team);
