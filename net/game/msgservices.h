// What the message ports use of the game program besides the character
// records: the heat gauge a status carries, the arena's pick-up items, the
// knock-back splash, the chat mark, and the camera and gestures of the
// match's end. The network library cannot see the character's layout, so
// the program exports these.
#pragma once

struct CHARACTER;

// The whole part of the character's heat gauge and its overheated state;
// 0 and false for a character without a robot's gauge.
void GetNetCharacterHeat(CHARACTER* character, int* heat, bool* overheated);
// Shows the heat and the overheated state on the character's gauge.
void SetNetCharacterHeat(CHARACTER* character, int heat, bool overheated);

// The item of that number in the arena is picked up by the character;
// nothing for a number the arena has no item for.
void PickNetItem(int item, CHARACTER* character);
// The item of that number appears again.
void RespawnNetItem(int item);

// The knock-back splash: the character is pushed by the vector for the
// frames.
void AddNetCharacterSplash(CHARACTER* character, const float* push, int frames);

// The chat mark over the character (it is typing a chat line).
void SetNetCharacterChatMode(CHARACTER* character, bool on);
bool GetNetCharacterChatMode(CHARACTER* character);

bool IsNetCharacterShown(CHARACTER* character);
// The camera follows the character (the player's control is let go).
void FollowNetCharacter(CHARACTER* character);
// The match is over for the character: its win or its lost gesture.
void ShowNetCharacterEnding(CHARACTER* character, bool won);
