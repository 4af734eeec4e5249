/*
 * Shows the maps for a game type four at a time and records the chosen one in the server info.
 * BuildMapList fills MapList from the ground folder, ShowMapPage puts a window of it into the four
 * MapImages, and a click selects an image, which writes its file name to szMap and moves the
 * shared cursor onto it. Images enter their slots by id when created and leave them in their
 * destructor, so the paging functions must accept empty slots.
 */
#include "gui/screens/mapchooser.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Engine/file/fileservice.h"
#include "Engine/render/device.h"
#include "Engine/texture/texture.h"
#include "game/startup/archives.h"
#include "game/world/charload.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinsound.h"

std::vector<std::string> MapList;
int MapPageFirst = 0;
CMapImageBitmap* MapImages[4] = {};
CMapImageBitmap* SelectedMapImage = nullptr;
// Made by EnsureMapCursor and deleted in OnDestroy of the selected image; null in between.
CGUI_SkinBitmap* MapCursor = nullptr;

namespace {
constexpr int kDimAlpha = 154;
constexpr int kChooseSound = 40041;

// The text before the first '-' into out (size characters, cut to fit).
void MapPart(const char* name, char* out, std::size_t size) {
  std::snprintf(out, size, "%s", name);
  if (char* dash = std::strchr(out, '-')) *dash = 0;
}

bool IsGroundFile(const char* name) {
  std::size_t n = std::strlen(name);
  return n > 4 && strcasecmp(name + n - 4, ".gnd") == 0;
}
}  // namespace

// Returns a static buffer that the next call overwrites. The last three characters are replaced in
// place, arena.gnd becoming arena.TGA; the full path serves only for the archive test, and the
// name alone is returned.
char* GetMapLogoPath(const char* mapPart) {
  static char result[256];
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", mapPart ? mapPart : "");
  // A name too short for an extension keeps no picture of its own.
  std::size_t n = std::strlen(copy);
  if (n < 3) {
    std::snprintf(result, sizeof result, "%s", "maplogo.tga");
    return result;
  }
  std::memcpy(copy + n - 3, "TGA", 3);
  std::snprintf(result, sizeof result, "data/texture/interface/%s", GUI_GetTexPath(copy));
  if (FindFilesInDVA(result))
    std::snprintf(result, sizeof result, "%s", copy);
  else
    std::snprintf(result, sizeof result, "%s", "maplogo.tga");
  return result;
}

bool IsMapFileInArchive(const char* mapName) {
  char path[512];
  std::snprintf(path, sizeof path, "data/%s", GetGNDPath(mapName));
  return FindFilesInDVA(path) != nullptr;
}

// The text before the first dash is the map and the pieces after it are game types, compared by
// their first two letters without regard to case. arena-dm-td.gnd fits the type TDM through its
// piece td.gnd; arena.gnd names no type and fits all of them.
int MapSupportsGameType(const char* typeName, const char* fileName) {
  char copy[256];
  std::snprintf(copy, sizeof copy, "%s", fileName ? fileName : "");
  char* save = nullptr;
  char* piece = strtok_r(copy, "-", &save);
  if (!piece) return 0;
  piece = strtok_r(nullptr, "-", &save);
  if (!piece) return 1;
  for (; piece; piece = strtok_r(nullptr, "-", &save))
    if (std::strlen(piece) >= 2 && typeName && std::strlen(typeName) >= 2 && strncasecmp(piece, typeName, 2) == 0)
      return 1;
  return 0;
}

void BuildMapList(const char* typeName) {
  char** names = nullptr;
  int count = FindFiles(GetGNDPath("*.*"), &names);
  MapList.clear();
  // The ground folder also holds the arenas' object packages and the
  // mission folder: only ground files are maps.
  for (int i = 0; i < count; ++i)
    if (names[i] && IsGroundFile(names[i]) && MapSupportsGameType(typeName, names[i])) MapList.emplace_back(names[i]);
  if (names) Release2DArray(reinterpret_cast<void**>(names), count);
  if (count > 0 && MapImages[0]) EnsureMapCursor(MapImages[0]);
  // Cleared here because ShowMapPage returns at once for an empty list and would leave the old
  // pictures standing.
  for (CMapImageBitmap* p : MapImages)
    if (p) p->SetTexture(nullptr);
  ShowMapPage(0);
}

void ShowMapPage(int first) {
  if (first < 0 || MapList.empty() || first >= static_cast<int>(MapList.size())) return;
  MapPageFirst = first;
  // With 6 maps and first = 4, slots 0 and 1 take maps 4 and 5, and slots 2 and 3 lose their
  // pictures.
  for (int i = 0; i < 4; ++i) {
    CMapImageBitmap* p = MapImages[i];
    if (!p) continue;
    const std::size_t k = static_cast<std::size_t>(first + i);
    if (k < MapList.size()) {
      std::snprintf(p->m_szMapFile, sizeof p->m_szMapFile, "%s", MapList[k].c_str());
      char part[256];
      MapPart(p->m_szMapFile, part, sizeof part);
      p->SetTexture(GetMapLogoPath(part));
    } else {
      p->SetTexture(nullptr);
    }
  }
  if (MapImages[0]) MapImages[0]->Select(true);
}

void ShowPreviousMapPage() {
  if (MapPageFirst >= 4) ShowMapPage(MapPageFirst - 4);
}

void ShowNextMapPage() {
  if (MapPageFirst + 4 < static_cast<int>(MapList.size())) ShowMapPage(MapPageFirst + 4);
}

void EnsureMapCursor(CMapImageBitmap* first) {
  if (!MapCursor) MapCursor = new CGUI_SkinBitmap;
  if (!MapCursor->IsCreated()) {
    MapCursor->Create();
    MapCursor->SetTexture("mapcursor1.tga");
  }
  if (!SelectedMapImage && first) first->Select(true);
}

void CMapImageBitmap::Select(bool on) {
  // An image whose name has at most 3 characters counts as having no map: trying to select it only
  // clears its own flag and leaves the earlier selection in place.
  if (on && std::strlen(GetName()) > 3) {
    if (SelectedMapImage && SelectedMapImage != this) SelectedMapImage->Select(false);
    SelectedMapImage = this;
    SGUI_ServerInfo* info = GUI_GetServerInfo();
    std::snprintf(info->szMap, sizeof info->szMap, "%s", m_szMapFile);
    if (MapCursor) {
      MapCursor->SetParent(this);
      float region[4];
      GetRegion(region);
      // The cursor is a child of the image, so it starts at 0, 0 and keeps the image's width and
      // height.
      region[0] = region[1] = 0;
      MapCursor->SetRegion(region);
      MapCursor->Show(false);
      MapCursor->Show(true);
    }
    m_bSelected = true;
    return;
  }
  m_bSelected = false;
}

CMapImageBitmap::~CMapImageBitmap() {
  for (CMapImageBitmap*& p : MapImages)
    if (p == this) p = nullptr;
  if (SelectedMapImage == this) SelectedMapImage = nullptr;
}

bool CMapImageBitmap::OnCreate() {
  if (!CGUI_Control::OnCreate() || !ReadParams()) return false;
  PackColor();
  char name[256];
  std::snprintf(name, sizeof name, "%s", m_szName);
  SetTexture(name);
  std::string id;
  GetId(id);
  for (int i = 0; i < 4; ++i) {
    char slot[32];
    std::snprintf(slot, sizeof slot, "IDC_BITMAP_MAPIMAGE%d", i + 1);
    if (id == slot) MapImages[i] = this;
  }
  SetHitTest(true);
  m_bHovered = false;
  Select(false);
  // Saved before the first draw, since OnDraw overwrites m_nA each time.
  m_nSavedAlpha = m_nA;
  InitFontParam(FONTPARAM_COLOR | FONTPARAM_WIDTH | FONTPARAM_HEIGHT, &m_LabelFont);
  m_LabelFont.color = 0xFFFFB94B;
  m_LabelFont.width = 0.25f;
  m_LabelFont.height = 0.25f;
  return true;
}

bool CMapImageBitmap::OnDestroy() {
  // The cursor goes with the image that carries it and is detached before it is deleted;
  // EnsureMapCursor makes another when one is needed.
  if (m_bSelected && MapCursor) {
    MapCursor->SetParent(nullptr);
    SelectedMapImage = nullptr;
    if (MapCursor->IsCreated()) MapCursor->Destroy();
    delete MapCursor;
    MapCursor = nullptr;
  }
  if (SelectedMapImage == this) SelectedMapImage = nullptr;
  if (!CGUI_Bitmap::OnDestroy()) return false;
  SetTexture(nullptr);
  return true;
}

bool CMapImageBitmap::OnMouseEnter() {
  m_bHovered = true;
  return CGUI_Control::OnMouseEnter();
}

bool CMapImageBitmap::OnMouseLeave() {
  m_bHovered = false;
  return CGUI_Control::OnMouseLeave();
}

bool CMapImageBitmap::OnLButtonUp() {
  Select(true);
  GUI_PlaySound(kChooseSound);
  return CGUI_Control::OnLButtonUp();
}

bool CMapImageBitmap::OnDraw() {
  m_nA = m_bHovered ? m_nSavedAlpha : kDimAlpha;
  PackColor();
  CGUI_SkinBitmap::OnDraw();
  if (std::strlen(GetName()) <= 3) return true;
  if (m_bSelected && MapCursor) {
    // The cursor shows only while the server info still names this image's map, so a different
    // szMap hides it.
    MapCursor->Show(false);
    if (std::strcmp(GUI_GetServerInfo()->szMap, m_szMapFile) == 0) MapCursor->Show(true);
  }
  char label[256];
  MapPart(m_szMapFile, label, sizeof label);
  std::size_t n = std::strlen(label);
  // Drops the extension of a name without a dash: arena.gnd is shown as arena.
  label[n >= 4 ? n - 4 : 0] = 0;
  float pos[2];
  GetAlignedPos(pos, true);
  // Positions are fractions of the screen: x 0.2 on a screen 800 wide gives 0.205 * 800 = 164. The
  // label's y is the image's lower edge.
  ShowText(label, (pos[0] + 0.005f) * SCREEN_X, (pos[1] + m_afRegion[3]) * SCREEN_Y, &m_LabelFont);
  return true;
}

bool CMapLeftButton::OnLButtonUp() {
  ShowPreviousMapPage();
  return CGUI_SkinPushButton::OnLButtonUp();
}

bool CMapRightButton::OnLButtonUp() {
  ShowNextMapPage();
  return CGUI_SkinPushButton::OnLButtonUp();
}
