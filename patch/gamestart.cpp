#include "patch/gamestart.h"

#include "platform/system/process.h"

namespace {

bool StartReal(const std::string& gameFolder) {
  // "QUARN.exe" of the game folder; the game reads its files from its
  // current folder, which is the game folder.
  return plat::StartProgramIn(gameFolder, "QUARN.exe");
}

GameStarter g_starter = StartReal;

}  // namespace

void SetGameStarter(GameStarter starter) { g_starter = starter ? starter : StartReal; }
bool StartGame(const std::string& gameFolder) { return g_starter(gameFolder); }
