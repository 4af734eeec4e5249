// Starting the game after a successful patch: the game program of the given
// folder, with that folder as its working folder and no arguments. A failed
// start is not reported. Tests replace the starter.
#pragma once
#include <string>

using GameStarter = bool (*)(const std::string& gameFolder);
void SetGameStarter(GameStarter starter);  // null restores the real one
bool StartGame(const std::string& gameFolder);
