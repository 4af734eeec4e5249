// The map chooser of "CREATEMENU": four map pictures paging through the
// ground files that support the chosen game type, four at a time; clicking a
// picture chooses its map for the game settings record. Also the picture of
// a map and the check that a map's ground file exists, which the room uses.
#pragma once

#include <string>
#include <vector>

#include "Engine/text/font.h"
#include "gui/framework/skinbitmap.h"
#include "gui/framework/skinpushbutton.h"

class CMapImageBitmap : public CGUI_SkinBitmap {
 public:
  // The chooser forgets the picture (its slot, the choice).
  ~CMapImageBitmap() override;
  // Takes its slot (IDC_BITMAP_MAPIMAGE1..4), hit testing on, not chosen.
  bool OnCreate() override;
  // A chosen picture takes the cursor with it.
  bool OnDestroy() override;
  bool OnMouseEnter() override;
  bool OnMouseLeave() override;
  // Chooses this picture's map (sound 40041).
  bool OnLButtonUp() override;
  // Full alpha under the mouse, 154 otherwise; the cursor over the chosen
  // map; the map's name at the lower edge.
  bool OnDraw() override;

  // on: this picture's map into the game settings (a picture without a
  // texture chooses nothing); off: only the chosen flag is cleared.
  void Select(bool on);

  char m_szMapFile[256] = {};
  bool m_bSelected = false;
  bool m_bHovered = false;
  int m_nSavedAlpha = 255;
  FONTPARAM m_LabelFont{};
};

class CMapLeftButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};
class CMapRightButton : public CGUI_SkinPushButton {
 public:
  bool OnLButtonUp() override;
};

// The texture name of a map's picture ("<stem>.TGA" when the interface menu
// folder holds it, else "maplogo.tga"), from the map part (the name before
// the first '-'). One static buffer, overwritten by the next call.
char* GetMapLogoPath(const char* mapPart);
// Whether the data archive holds the ground file of that map (full name).
bool IsMapFileInArchive(const char* mapName);
// 1 when the map's tags (the '-'-separated pieces after the map part) name
// the game type by its first two letters (any case), or it has no tags.
int MapSupportsGameType(const char* typeName, const char* fileName);
// The maps of a game type, page 0 shown and its first map chosen.
void BuildMapList(const char* typeName);
void ShowMapPage(int first);
void ShowPreviousMapPage();
void ShowNextMapPage();
void EnsureMapCursor(CMapImageBitmap* first);

// The chooser's state for the whole run.
extern std::vector<std::string> MapList;
extern int MapPageFirst;
extern CMapImageBitmap* MapImages[4];
extern CMapImageBitmap* SelectedMapImage;
extern CGUI_SkinBitmap* MapCursor;
