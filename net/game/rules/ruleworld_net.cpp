// The rules' world in the running game: the server and the client of this
// process, the program's characters, the HUD and the engine's drawing.
#include <cstdio>

#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sprite/sprite.h"
#include "Engine/text/font.h"
#include "Engine/texture/texture.h"
#include "net/game/rules/ruleservices.h"
#include "net/game/rules/ruleworld.h"
#include "net/game/ccmanager.h"
#include "net/game/ccmessage.h"
#include "net/game/csmanager.h"
#include "net/game/csmessage.h"
#include "net/game/netmsg.h"
#include "net/game/netquarn.h"
#include "net/game/netrecords.h"
#include "net/game/portmap.h"
#include "platform/graphics/d3dconst.h"

namespace {

// Passes each call on to the process's managers, message ports and program functions, and keeps no
// state of its own, so one static object can serve every match. A missing manager, player or port
// is a normal case: queries then answer 0, false, null or -1, and changes are dropped. Character
// pointers are handed on untested.
class CNetRuleWorldReal : public CNetRuleWorld {
 public:
  // Slots run from 0 to 7; the -1 that stands for no local player fails here.
  static bool IsSlot(int s) { return s >= 0 && s < 8; }
  static CS_Player* Player(int s) { return IsSlot(s) ? Server_GetClient(s) : nullptr; }
  static CS_Message* ServerMsg(int s) { return IsSlot(s) ? Server_GetClientMsg(s) : nullptr; }

  bool HasClient(int slot) override { return Player(slot) != nullptr; }
  bool IsValidClient(int slot) override { return IsSlot(slot) && server_manager && server_manager->IsValidClient(slot); }
  SClientInfo* GetServerClientInfo(int slot) override {
    CS_Player* p = Player(slot);
    // Points into the player object itself, so the rules edit the live record in place. Other
    // machines learn of a change only through WriteClientInfo, and the pointer must not be kept
    // beyond the player's life.
    return p ? &p->m_Info : nullptr;
  }
  void WriteClientInfo(int slot) override {
    if (server_manager && IsSlot(slot)) server_manager->Write_ClientInfo(slot);
  }
  bool HasMessagePort(int slot) override { return ServerMsg(slot) != nullptr; }
  bool IsMessagePortOpen(int slot) override {
    CS_Message* m = ServerMsg(slot);
    // A port object can exist before it is created, so HasMessagePort may be true while this is
    // still false.
    return m && m->m_created;
  }
  void WriteGameRule(int slot, const void* data, int length) override {
    if (CS_Message* m = ServerMsg(slot)) m->Write_GameRule(data, length);
  }
  bool IsPlaying(int slot) override {
    CS_Player* p = Player(slot);
    return p && p->m_State.GetCurrentID() == CS_PLAYING;
  }
  BYTE GetStatusMask(int slot) override {
    CS_Message* m = ServerMsg(slot);
    // Without a port no status bit is set, so such a slot does not read as dead.
    return m ? m->m_Status.byMask : 0;
  }
  void SetStatusMask(int slot, BYTE mask) override {
    // Changes the stored mask only; WriteChrStatus has to follow for it to be sent.
    if (CS_Message* m = ServerMsg(slot)) m->m_Status.byMask = mask;
  }
  void SetDeathTime(int slot, DWORD time) override {
    if (CS_Message* m = ServerMsg(slot)) m->m_nDeathTime = static_cast<int>(time);
  }
  void WriteChrStatus(int slot) override {
    if (CS_Message* m = ServerMsg(slot)) m->Write_ChrStatus();
  }
  void WritePlayerKilled(int victim, int killer) override {
    if (server_manager) server_manager->Write_PlayerKilled(victim, killer);
  }
  void WritePlayerSpawned(int slot) override {
    if (server_manager) server_manager->Write_PlayerSpawned(slot);
  }
  CHARACTER* GetServerCharacter(int slot) override {
    CS_Message* m = ServerMsg(slot);
    // The character hangs on the message port, so a slot without a port has no character either.
    return m ? m->m_pCharacter : nullptr;
  }
  // The 0 given without a server is the same value the limit checks take as no limit.
  int GetFragLimit() override { return server_manager ? server_manager->m_ServerInfo.wFragLimit : 0; }
  int GetTimeLimit() override { return server_manager ? server_manager->m_ServerInfo.wTimeLimit : 0; }
  int GetSpawnArmor() override { return server_manager ? server_manager->m_ServerInfo.wSpawnArmour : 0; }
  int GetSpawnShield() override { return server_manager ? server_manager->m_ServerInfo.wSpawnShield : 0; }
  void SetRoomOpen(bool open) override {
    if (server_manager) server_manager->m_ServerInfo.byOpen = open ? 1 : 0;
  }
  void SetSpawnGauges(int armor, int shield) override {
    if (!server_manager) return;
    // The room keeps these as 16-bit words, so only values from 0 to 65535 survive the cast.
    server_manager->m_ServerInfo.wSpawnArmour = static_cast<WORD>(armor);
    server_manager->m_ServerInfo.wSpawnShield = static_cast<WORD>(shield);
  }
  DWORD GetElapsedTime() override {
    // A negative count must not reach the cast: -1 would become 4294967295 ms, about 49 days of
    // play, and could end a timed match at once.
    return server_manager && server_manager->m_nElapsed > 0 ? static_cast<DWORD>(server_manager->m_nElapsed) : 0;
  }
  DWORD GetCurrentTime() override { return server_manager ? static_cast<DWORD>(server_manager->m_now) : 0; }

  SClientInfo* GetClientInfo(int slot) override {
    return IsSlot(slot) && client_manager ? client_manager->GetClientInfo(slot) : nullptr;
  }
  int GetLocalSlot() override { return my_client ? my_client->m_slot : -1; }
  CHARACTER* GetClientCharacter(int slot) override {
    // Characters on a participating machine are looked up by port ID, so the slot is converted
    // first.
    return IsSlot(slot) ? Client_GetCharacter(NET_GetPortID(slot, 0, 0)) : nullptr;
  }
  void SetDeathText(const char* text) override {
    int slot = GetLocalSlot();
    // With no local player the slot is -1 and the text is dropped. A longer text is cut to the
    // size of the notice buffer and still terminated.
    if (CC_Message* m = IsSlot(slot) ? Client_GetClientMsg(slot) : nullptr)
      std::snprintf(m->m_szDeathNotice, sizeof m->m_szDeathNotice, "%s", text);
  }

  int GetArmor(CHARACTER* c) override { return GetNetCharacterArmor(c); }
  int GetShield(CHARACTER* c) override { return GetNetCharacterShield(c); }
  void SetArmorShield(CHARACTER* c, int armor, int shield) override { SetNetCharacterGauges(c, armor, shield); }
  void ClearOverheat(CHARACTER* c) override { ClearNetCharacterOverheat(c); }
  bool GetOptionFlag(CHARACTER* c, BYTE id, unsigned long* value) override {
    return GetNetCharacterOptionFlag(c, id, value);
  }
  // The last argument is the dirty mark. The result is not passed on, so a caller is not told when
  // the character has no option flags.
  void SetOptionFlag(CHARACTER* c, BYTE id, unsigned long value) override { SetNetCharacterOptionFlag(c, id, value, 1); }
  void ApplyDamage(CHARACTER* v, CHARACTER* a, float damage) override { ApplyDamageToChr(v, a, damage); }
  void ApplyItem(CHARACTER* c, int armor, int shield) override { ApplyItemToChr(c, armor, shield); }
  bool IsInPlayerList(CHARACTER* c) override { return IsNetCharacterInScene(c); }
  void MarkAlive(CHARACTER* c) override { SetNetCharacterAlive(c); }
  void ShowDamagedEffect(CHARACTER* c) override { ShowChrDamagedEffect(c); }
  void ShowDestroyedEffect(CHARACTER* c) override { ShowChrDestroyedEffect(c); }
  void ShowRespawnEffect(CHARACTER* c) override { ShowChrRespawnEffect(c); }

  bool LoadString(int id, char* buffer, int size) override { return Res_LoadString(id, buffer, size); }
  // The leading colons select the program's function; without them the name would resolve to this
  // method, which would call itself without end.
  void SetScreenMsgColor(int colour) override { ::SetScreenMsgColor(colour); }
  // The text goes in as an argument, not as the format, so a percent sign in it prints as it
  // stands.
  void ScreenMessage(const char* text) override { ScreenMsg("%s", text); }
  void EventMessage1(const char* text, DWORD ms, DWORD argb) override {
    GUI_EventMessage1(const_cast<char*>(text), ms, argb);
  }
  void EventMessage3(const char* text, DWORD ms, DWORD argb) override {
    GUI_EventMessage3(const_cast<char*>(text), ms, argb);
  }
  void SetPlayMark(const char* texture, DWORD argb) override { GUI_SetPlayMark(const_cast<char*>(texture), argb); }
  DWORD GetTeamColor(int team) override { return GUI_GetTeamColorByID(team); }
  const char* GetTeamColorName(int team) override {
    const char* name = GUI_GetTeamColorNameByID(team);
    // Keeps the interface's promise of a name that is never null, so callers can format it
    // directly.
    return name ? name : "";
  }
  int GetCharacterTeam(CHARACTER* c) override { return GetNetCharacterTeam(c); }

  void DrawLabel(CHARACTER* c, const char* name, FONTPARAM* font) override {
    __3DCOORD at;
    GetNetCharacterLabelPosition(c, &at.x, &at.y, &at.z);
    // Replaces the world matrix left by earlier drawing, which could otherwise shift the label.
    SetWorldMatrix(&EMatrix);
    char text[64];
    // Names longer than 63 characters are cut to fit the buffer.
    std::snprintf(text, sizeof text, "%s", name);
    ShowText(text, &at, font);
  }
  // Projects a point 5 units above the label position and draws the mark there.
  // TransformSingleVertex leaves its result in pOvertex, so the values must be used before another
  // transform replaces them.
  void DrawMark(CHARACTER* c, void* mark, DWORD colour, float width, float height) override {
    __3DCOORD at;
    GetNetCharacterLabelPosition(c, &at.x, &at.y, &at.z);
    at.y += 5.0f;
    TransformSingleVertex(&at);
    // rhw is the reciprocal of w. The test drops points behind the camera, where it is negative,
    // and distant ones: 1 / 200 is 0.005, so marks vanish from a w of about 200.
    if (pOvertex->rhw <= 0.005f) return;
    DrawFrameBitmap(static_cast<TEXTURE*>(mark), pOvertex->sx, pOvertex->sy, pOvertex->sz, SCREEN_X * width,
                    SCREEN_Y * height, D3DBLEND_SRCALPHA, D3DBLEND_ONE, colour, V3DALIGN_CENTER);
  }
  void* LoadMarkTexture() override {
    // Starts as null so that a registration that stores no texture returns null. Registering comes
    // before loading, since the load works on the registered set.
    TEXTURE* texture = nullptr;
    RegisterNewTexture(&InterfaceTexture, GUI_GetTexPath("headmark.tga"), &texture, 0);
    LoadTexture(&InterfaceTexture, 0);
    return texture;
  }
  void ReleaseMarkTexture(void* texture) override { ReleaseTexture(static_cast<TEXTURE*>(texture), 0); }
};

CNetRuleWorldReal g_RealWorld;
CNetRuleWorld* g_pWorld = nullptr;

}  // namespace

// The choice is made on every call, so a replacement takes effect at the next call, but a pointer
// fetched earlier still leads to the old world.
CNetRuleWorld* NET_GetRuleWorld() { return g_pWorld ? g_pWorld : &g_RealWorld; }

// The pointer is only stored, never deleted, so the caller keeps the object alive until it sets
// another world or null.
void NET_SetRuleWorld(CNetRuleWorld* world) { g_pWorld = world; }
