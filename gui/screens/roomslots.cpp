/*
 * Ties the controls of a room row to the slot's record and lets the host choose which slot is
 * edited. A control works out its slot from its id in OnCreate; the buttons, texts and ready mark
 * then compare themselves with the record on update or draw, so a changed record shows without a
 * notification. Clicks go the other way, into the record or to the server code. On the host the
 * local client index doubles as the edited slot: a plate click moves it, while g_pOwnNamePlate
 * keeps the plate that matched it at creation.
 */
#include "gui/screens/roomslots.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/world/charload.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"
#include "gui/framework/infotables.h"
#include "gui/framework/skinsound.h"
#include "gui/screens/characterbox.h"
#include "gui/screens/optionbox.h"
#include "gui/screens/roommenu.h"
#include "net/game/ccmanager.h"
#include "net/game/csmanager.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/rules/gamerule.h"

namespace {

constexpr int kRows = 8;
constexpr int kModePushingOut = 7;
constexpr int kPlateOn = 0x66, kPlateOff = 0x33;
constexpr int kReadyOn = 0xC8, kReadyOff = 0x33;

CRoomPlayerNameBitmap* g_pOwnNamePlate = nullptr;
CRoomPlayerNameBitmap* g_pSelectedNamePlate = nullptr;

// The row of the id in a family whose ids differ only in the row number
// (printf pattern with one %d); 0 when the id is none of them.
int SlotOf(const std::string& id, const char* pattern) {
  char name[64];
  // Ids count rows from 1 and slots count from 0: "IDC_BUTTON_LIST31" matches at row 3 and gives
  // slot 2.
  for (int row = 1; row <= kRows; ++row) {
    std::snprintf(name, sizeof name, pattern, row);
    if (id == name) return row - 1;
  }
  return 0;
}

CGUI_Window* RowControl(const char* pattern, int slot) {
  if (!pRoomMenuDialog) return nullptr;
  char id[64];
  std::snprintf(id, sizeof id, pattern, slot + 1);
  return pRoomMenuDialog->FindChild(id);
}

// The record's name as text (the field may lack its terminator).
std::string NameOf(const SGUI_ClientInfo& info) {
  return std::string(info.szName, strnlen(info.szName, sizeof info.szName));
}

}  // namespace

// ---- Slot button -------------------------------------------------------------------

bool CRoomSlotButton::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_BUTTON_LIST%d1");
  if (!CGUI_RotateButton::OnCreate()) return false;  // image 0 shown
  char team[32];
  std::snprintf(team, sizeof team, "IDC_BUTTON_LIST%d2", nSlot + 1);
  CGUI_Window* parent = GetParent();
  pTeamButton = parent ? dynamic_cast<CRoomTeamButton*>(parent->FindChild(team)) : nullptr;
  // The first row's place cannot be changed by a click, and only the host may change the others.
  SetHitTest(nSlot != 0 && bServerSystem);
  return true;
}

bool CRoomSlotButton::OnUpdate() {
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot))
    if (info->nKind != m_nCurrent) Select(info->nKind);  // a state without a picture is kept out
  return CGUI_RotateButton::OnUpdate();
}

bool CRoomSlotButton::OnLButtonUp() {
  GUI_PlaySound(GUI_SOUND_ROTATE);
  if (!GUI_GetClientInfo(nSlot) || !pTeamButton) return true;
  const bool pushingOut = GUI_GetServerInfo()->nMode == kModePushingOut;
  // m_nCurrent is the state before this click. Outside mode 7 no picture is selected here:
  // OnUpdate does it once the record's nKind differs.
  switch (m_nCurrent) {
    case 0:
      if (bServerSystem) {
        if (pushingOut)
          Select(-1);  // no computer player may join: the place only moves on
        else
          Server_AddBot(nSlot);
      }
      pTeamButton->SetHitTest(true);
      // In mode 7 the same click goes on into case 1: the place is closed with
      // UpdateMenuState(nSlot, 1), and the team button ends up unclickable although it was just
      // switched on.
      if (!pushingOut) break;
      [[fallthrough]];
    case 1:
      if (bServerSystem) {
        if (server_manager) {
          if (pushingOut)
            Select(-1);
          else
            Server_RemoveBot(nSlot);
          server_manager->UpdateMenuState(nSlot, 1);
        }
        // The host edited this computer player: back to his own slot.
        if (GUI_GetLocalClientIndex() == nSlot && g_pOwnNamePlate) g_pOwnNamePlate->OnLButtonUp();
      }
      pTeamButton->SetHitTest(false);
      break;
    case 2:
      if (bServerSystem && server_manager) server_manager->UpdateMenuState(nSlot, 0);
      pTeamButton->SetHitTest(false);
      break;
    default:
      break;
  }
  return true;
}

// ---- Team button ---------------------------------------------------------------------

bool CRoomTeamButton::OnCreate() {
  // Set before the base call, which shows image 0 and so reaches OnSelChange. With nSlot still 0,
  // every row would write its team into the first record.
  nSlot = SlotOf(IdRef(), "IDC_BUTTON_LIST%d2");
  if (!CGUI_RotateButton::OnCreate()) return false;  // image 0: team 0 into the record
  static const char* const kNames[] = {"RED", "BLUE", "PURPLE", "GREEN"};
  constexpr int kMaxTeams = 4;
  unsigned long colours[kMaxTeams] = {};
  char* names[kMaxTeams] = {};
  // Picture i supplies the colour and the name of team i, so the order of the pictures fixes the
  // team numbers. There are four names, so a fifth picture adds no team.
  const int n = GetNumImages() < kMaxTeams ? GetNumImages() : kMaxTeams;
  for (int i = 0; i < n; ++i) {
    colours[i] = GetImage(i)->GetColor();
    names[i] = const_cast<char*>(kNames[i]);
  }
  GUI_InitTeamColor(n, colours, names);
  // Holds only until the room's OnCreate disables the rows; after that GUI_EnableRoomMenuSlot
  // decides.
  SetHitTest(nSlot == GUI_GetLocalClientIndex());
  return true;
}

bool CRoomTeamButton::OnSelChange() {
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot)) info->nTeam = m_nCurrent;
  return true;
}

bool CRoomTeamButton::OnDraw() {
  // A team that arrived from the network shows; a team number without a
  // picture (1000 + slot in modes without colours) keeps the picture.
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot))
    if (info->nTeam != m_nCurrent) Select(info->nTeam);
  return CGUI_RotateButton::OnDraw();
}

// ---- Class icon ------------------------------------------------------------------------

bool CRoomClassIconButton::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_BUTTON_ROOMCLASSICONS0%d");
  return CGUI_RotateButton::OnCreate();
}

bool CRoomClassIconButton::OnUpdate() {
  if (SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot))
    if (info->nRank >= 0 && info->nRank != m_nCurrent) Select(info->nRank);
  return CGUI_RotateButton::OnUpdate();
}

// ---- Name plate --------------------------------------------------------------------------

CRoomPlayerNameBitmap* GetOwnNamePlate() { return g_pOwnNamePlate; }
CRoomPlayerNameBitmap* GetSelectedNamePlate() { return g_pSelectedNamePlate; }
void ResetRoomNamePlates() { g_pOwnNamePlate = g_pSelectedNamePlate = nullptr; }

CRoomPlayerNameBitmap::~CRoomPlayerNameBitmap() {
  if (g_pOwnNamePlate == this) g_pOwnNamePlate = nullptr;
  if (g_pSelectedNamePlate == this) g_pSelectedNamePlate = nullptr;
}

bool CRoomPlayerNameBitmap::IsEditable() {
  // On a client no plate is editable, so a plate click there does not move the local index.
  if (!bServerSystem) return false;
  const SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot);
  return nSlot == 0 || (info && info->nKind == 1);
}

// When plate A was selected before, A->Select(false) dims it and stores A in g_pSelectedNamePlate
// again, so this plate must be stored after that call. A call with on false stores this plate too:
// bSelected, not the pointer, tells whether it is lit.
bool CRoomPlayerNameBitmap::Select(bool on) {
  CRoomPlayerNameBitmap* previous = g_pSelectedNamePlate;
  if (previous && previous != this) {
    g_pSelectedNamePlate = nullptr;
    previous->Select(false);
  }
  g_pSelectedNamePlate = this;
  bSelected = on;
  m_nA = on ? kPlateOn : kPlateOff;
  PackColor();
  return true;
}

bool CRoomPlayerNameBitmap::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_BITMAP_%dPLAYERNAME");
  if (nSlot == GUI_GetLocalClientIndex()) g_pOwnNamePlate = this;
  m_bHitTest = true;
  if (!CGUI_SkinBitmap::OnCreate()) return false;
  // After the PARAM line, whose colour would otherwise set the alpha.
  if (g_pSelectedNamePlate == this) g_pSelectedNamePlate = nullptr;
  Select(false);
  return true;
}

bool CRoomPlayerNameBitmap::OnMouseEnter() {
  if (IsEditable()) {
    m_nA = kPlateOn;
    PackColor();
  }
  return CGUI_Control::OnMouseEnter();
}

bool CRoomPlayerNameBitmap::OnMouseLeave() {
  // Keeps the selected plate lit when the mouse leaves. IsEditable is not asked, so a plate whose
  // slot changed under the mouse still goes dim.
  if (!bSelected) {
    m_nA = kPlateOff;
    PackColor();
  }
  return CGUI_Control::OnMouseLeave();
}

bool CRoomPlayerNameBitmap::OnLButtonUp() {
  if (nSlot != GUI_GetLocalClientIndex() && IsEditable()) {
    Select(true);
    // Has to precede the two reloads below: neither is given a slot, so they depend on the index
    // being the new one.
    GUI_SetLocalClientIndex(nSlot);
    if (CGUI_Window* parent = GetParent())
      if (auto* box = dynamic_cast<CCharacterBox*>(parent->FindChild("IDC_CUSTOM_CHARACTERBOX")))
        box->LoadFromClientInfo();
    RefreshOptionBoxes();
  }
  return CGUI_Control::OnLButtonUp();
}

// ---- Names and ready mark ------------------------------------------------------------------

bool CRoomPlayerNameStatic::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_STATIC_%dPLAYERNAME");
  return CGUI_SkinStatic::OnCreate();
}

bool CRoomPlayerNameStatic::OnDraw() {
  const SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot);
  if (!info) return true;
  SetCaption(NameOf(*info));
  return CGUI_SkinStatic::OnDraw();
}

bool CRoomPlayerCharacterStatic::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_STATIC_%dPLAYERCHARACTER");
  return CGUI_SkinStatic::OnCreate();
}

bool CRoomPlayerCharacterStatic::OnDraw() {
  const SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot);
  if (!info) return true;
  // An id of -1 means no character and shows an empty text, as does an id without a name.
  const char* name = info->nCharacterId != -1 ? GetCharacterName(info->nCharacterId) : "";
  SetCaption(name ? name : "");
  return CGUI_SkinStatic::OnDraw();
}

bool CReadyMarkBitmap::OnCreate() {
  nSlot = SlotOf(IdRef(), "IDC_BITMAP_OK%d");
  return CGUI_SkinBitmap::OnCreate();
}

bool CReadyMarkBitmap::OnDraw() {
  const SGUI_ClientInfo* info = GUI_GetClientInfo(nSlot);
  if (!info) return true;
  m_nA = info->byReady ? kReadyOn : kReadyOff;
  PackColor();
  return CGUI_SkinBitmap::OnDraw();
}

// ---- Exports -------------------------------------------------------------------------------

void GUI_EnableRoomMenuSlot(int slot, bool enable) {
  if (slot < 0 || slot >= kRows) return;
  CGUI_Window* slotButton = RowControl("IDC_BUTTON_LIST%d1", slot);
  CGUI_Window* teamButton = RowControl("IDC_BUTTON_LIST%d2", slot);
  CGUI_Window* classIcon = RowControl("IDC_BUTTON_ROOMCLASSICONS0%d", slot);
  // All three controls or none: a row with one missing is left unchanged.
  if (!slotButton || !teamButton || !classIcon) return;
  if (slot > 0 && bServerSystem) slotButton->SetHitTest(enable);
  if (NET_GR_client && NET_GR_client->UseTeamColor()) {
    teamButton->SetHitTest(enable);
    teamButton->SetVisible(true, false);
  } else {
    teamButton->SetHitTest(false);
    teamButton->SetVisible(false, false);
  }
  // This is the network record, whose byKind numbers differ from nKind of the GUI record: 1 is a
  // human player here but a computer player there. The icon follows this record and ignores
  // enable.
  const SClientInfo* record = client_manager ? client_manager->GetClientInfo(slot) : nullptr;
  classIcon->SetVisible(record && record->byKind == 1, false);
}

void GUI_DisableRoomMenuSlot(int slot) {
  if (slot < 0 || slot >= kRows) return;
  CGUI_Window* slotButton = RowControl("IDC_BUTTON_LIST%d1", slot);
  CGUI_Window* teamButton = RowControl("IDC_BUTTON_LIST%d2", slot);
  CGUI_Window* classIcon = RowControl("IDC_BUTTON_ROOMCLASSICONS0%d", slot);
  if (!slotButton || !teamButton || !classIcon) return;
  // Unlike enabling with false, this leaves the host's button clickable, so an empty place can
  // still be filled or closed.
  if (slot > 0) slotButton->SetHitTest(bServerSystem != 0);
  teamButton->SetHitTest(false);
  teamButton->SetVisible(false, false);
  classIcon->SetVisible(false, false);
}
