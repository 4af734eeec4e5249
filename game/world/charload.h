// Loading characters from their files: the character directory and its
// name table, the model from the character and package files, the motions
// from the action files, and the whole character from a directory record.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/system/types.h"

struct CHARACTER;
struct MOTION;
struct OBJECT_PACKAGE;
struct TEXTURE_PACKAGE;

// Largest data file the character loaders read whole.
constexpr std::size_t CHARACTER_FILE_MAX = 64u << 20;

// The whole file of that name from the data archive: false when it cannot
// be opened, is larger than CHARACTER_FILE_MAX or reads short.
bool ReadDataFile(const char* name, std::vector<unsigned char>* out);

// The name table of the selection screens: "RANDOM" and the display names of
// the directory's records.
void InitCharacterInfo();
int GetNumCharacters();
const char* GetCharacterName(int index);
int GetCharacterID(int index);
int GetCharacterID(char* name);

// Record id of "char.dat" into the character: 1, or 0 (logged) when the
// directory, the record or any file the record needs for the model and the
// motions fails. The character is then not fit for use and is released.
int LoadCharacter(unsigned short id, CHARACTER* character);
// A character from "<name>.chr", "<name>.pak" and "<name>.act", put in the
// next slot and appended to PlayerList; null when it cannot be loaded or no
// slot is left.
CHARACTER* LoadCharacter(char* name);
// The common loader of both: model, motions, vertex motions and combo table
// into the character, every field set to its loaded value; the eighth
// argument is the camera distance (the callers pass 0), the last three are
// not used. 1, or 0 when the model or an action file fails.
int LoadCharacterFile(const char* chr, const char* pak, int actionCount, char** actionFiles,
                      const char* vertexMotionFile, const char* comboFile, CHARACTER* character,
                      float cameraDistance, int, float, int);
// Model and local box of a character.
int LoadCHR(const char* chr, const char* pak, int, CHARACTER* character);
// A model alone: its root in *out (ReleaseObjectPackage(root, 1)) and its
// package count.
int LoadCHR(const char* chr, const char* pak, int, OBJECT_PACKAGE** out, unsigned short* count,
            TEXTURE_PACKAGE* textures);
// Every motion of the action file ("avatar.act" when it does not open):
// the count and a new array in *out; 0 and null when neither reads.
int LoadAction(const char* actFile, int, CHARACTER* character, MOTION** out, int objectCount);

char* GetChrPAKPath(const char* name);
char* GetEffectPAKPath(const char* name);
char* GetItemPAKPath(const char* name);
char* GetOptionPAKPath(const char* name);
char* GetGNDPath(const char* name);
char* GetEtcPAKPath(const char* name);
char* GetACTPath(const char* name);
