// The demo data generator: every file it makes, with its path inside the
// data archive ("data/..."). Each generator is deterministic.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedFile {
  std::string path;  // inside the archive, "/" separated
  std::string bytes;
};

// Reference screen the generated screen fractions are measured on.
constexpr int kRefScreenX = 800;
constexpr int kRefScreenY = 600;

// The three bitmap fonts and their page textures. False when a font file
// could not be rasterised (the message goes to *error).
bool GenerateFonts(std::vector<GeneratedFile>& out, std::uint8_t textShift, std::string* error);
// "tolv.2DT" and its frame textures.
void GenerateAnimations(std::vector<GeneratedFile>& out);
// The mouse cursor texture.
void GenerateCursor(std::vector<GeneratedFile>& out);
// The pictures of the menus, buttons, lists and overlays named by the UI
// script (texture/interface/menu/).
void GenerateInterfaceArt(std::vector<GeneratedFile>& out);
// The game room's and the loading screen's pictures (room_art.cpp).
void GenerateRoomArt(std::vector<GeneratedFile>& out);
// The match overlays' pictures: radar, threshold arrow, head mark, score row
// highlight, message box (hud_art.cpp).
void GenerateHudArt(std::vector<GeneratedFile>& out);
// The map chooser's and the server list's pictures.
void GenerateLanArt(std::vector<GeneratedFile>& out);
// The 3D models (robots, weapons, effects, items, ground objects, sky) with
// their textures and vertex-motion files.
void GenerateModels(std::vector<GeneratedFile>& out);
// The UI script from the hand-written sources (sourceData: the source tree's
// "data" folder), unscrambled. False with a message when it cannot be read.
bool GenerateUIScript(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error);
// The character directory, character and action files, combo files and the
// weapon table.
void GenerateCharacters(std::vector<GeneratedFile>& out);
// The arenas' ground files (data/geom/ground/) and their textures (data/texture/ground/).
void GenerateArenas(std::vector<GeneratedFile>& out);
// The scene's shadow and say-mark textures (data/texture/effect/) and the
// arena mission script (data/script/mission/arena_drive.txt).
void GenerateSceneFiles(std::vector<GeneratedFile>& out);
// The campaign (after the arenas): the mission folders and ending files of
// the hand-written sources (data/script/ms/, data/script/ending/), the
// mission arenas (data/geom/ground/ms/) and the briefing and credit
// pictures. False with a message when a source cannot be read.
bool GenerateMissionData(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error);
