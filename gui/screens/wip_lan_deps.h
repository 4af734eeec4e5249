// Map chooser functions that the game room calls and that the map chooser's
// own screen file will provide; the definitions here are weak stand-ins.
#pragma once

// The texture name of the map part's picture ("<stem>.TGA" when the archive
// has it, else "maplogo.tga"), in a static buffer that the next call
// overwrites.
char* GetMapLogoPath(const char* mapPart);
// Whether the data archive holds the ground file of that map.
bool IsMapFileInArchive(const char* mapName);
