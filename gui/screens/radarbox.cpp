/*
 * Draws a radar in layers: a fixed background, an overlay turned by the view heading, then either
 * the jam animation or the dots of other characters. The game changes it through
 * GUI_SetRadarState, which reaches the one current radar by a module pointer set on creation.
 * Overlay and dots share one cosine and sine pair, so they turn together. The textures go with
 * OnDestroy, but range, jam bit and hide marks stay in the object.
 */
#include "gui/screens/radarbox.h"

#include <cstdint>
#include <cstring>

#include "Engine/camera/camera.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/math/floathelp.h"
#include "Engine/render/device.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "game/world/character.h"
#include "gui/framework/gui.h"
#include "gui/framework/skinsound.h"
#include "platform/graphics/d3dmatrix.h"

namespace {

CRadarBox* g_pRadar = nullptr;
int g_nJamSoundLength = -1;  // ms, taken on the first jammed frame of the run
DWORD g_dwJamSoundStart = 0;

constexpr int kJamSound = 70040;
constexpr DWORD kRadarTint = 0xFFFFBD1E;
constexpr int kTurnUnits = 2880;

// Nulling the pointer lets OnCreate, OnDestroy and the destructor each release without freeing a
// texture twice.
void ReleaseRadarTexture(TEXTURE** texture) {
  if (*texture) ReleaseTexture(*texture, 0);
  *texture = nullptr;
}

}  // namespace

// The remainder keeps the sign of the heading, so negatives need a turn added: -100 gives 2780,
// and 3000 gives 120.
int RadarHeadingIndex(int heading) {
  int i = heading % kTurnUnits;
  return i < 0 ? i + kTurnUnits : i;
}

bool RadarDotPosition(float dx, float dz, float range, float cx, float cy, float w, float c, float s, float* x,
                      float* y) {
  const float d = fastsqrt(dx * dx + dz * dz);
  if (!(d < range)) return false;
  const float k = 0.4f * w / range;
  const float px = dx * k, pz = -dz * k;
  *x = cx + c * px - s * pz;
  *y = cy + s * px + c * pz;
  return true;
}

// The unsigned difference stays right when the tick counter wraps, and the wider type keeps the
// added 20 from overflowing. For a 1000 ms sound, 980 ms elapsed is not yet due and 981 is.
bool JamSoundDue(DWORD now, DWORD lastStart, int lengthMs) {
  return static_cast<long long>(static_cast<DWORD>(now - lastStart)) + 20 > lengthMs;
}

CRadarBox* GetRadarBox() { return g_pRadar; }

CRadarBox::~CRadarBox() {
  ReleaseRadarTexture(&pBackground);
  ReleaseRadarTexture(&pOverlay);
  // Cleared only if it still points here, so a radar created later keeps its registration.
  if (g_pRadar == this) g_pRadar = nullptr;
}

bool CRadarBox::OnCreate() {
  g_pRadar = this;
  Init2DAnimate(static_cast<WORD>(0), &dot, 0, 0, 0);
  Init2DAnimate(static_cast<WORD>(226), &jam, 0, 0, 0);
  ReleaseRadarTexture(&pBackground);
  ReleaseRadarTexture(&pOverlay);
  RegisterNewTexture(&InterfaceTexture, GUI_GetTexPath("radar01.tga"), &pBackground, 0);
  RegisterNewTexture(&InterfaceTexture, GUI_GetTexPath("radar02.tga"), &pOverlay, 0);
  LoadTexture(&InterfaceTexture, 0);
  return CGUI_Custom::OnCreate();
}

bool CRadarBox::OnDestroy() {
  ReleaseRadarTexture(&pBackground);
  ReleaseRadarTexture(&pOverlay);
  return CGUI_Custom::OnDestroy();
}

void CRadarBox::SetState(unsigned long mode, unsigned long value) {
  switch (mode) {
    case 1:
      if (value)
        dwFlags |= 1;
      else
        dwFlags &= ~1u;
      break;
    case 2: {
      // value carries the bit pattern of a float, so it is copied rather than converted:
      // 0x3F000000 is 0.5 and gives a range of 200.
      const auto bits = static_cast<std::uint32_t>(value);
      float scale;
      std::memcpy(&scale, &bits, sizeof scale);
      fRange = scale * DEFAULT_RANGE;
      break;
    }
    case 3:
    case 4: {
      // Slots outside the 64 marks have no mark to set.
      const auto* c = reinterpret_cast<const CHARACTER*>(value);
      if (c && c->slot >= 0 && c->slot < MARK_SLOTS) abyHidden[c->slot] = mode == 3 ? 1 : 0;
      break;
    }
    default:
      break;
  }
}

bool CRadarBox::IsShown(const CHARACTER* c, const CHARACTER* own) const {
  if (!c || c == own || !c->shown || c->npc) return false;
  // Marks are kept by slot, not by character. A character outside the 64 slots can't be hidden and
  // still gets its dot.
  if (c->slot >= 0 && c->slot < MARK_SLOTS && abyHidden[c->slot]) return false;
  return true;
}

bool CRadarBox::OnDraw() {
  CHARACTER* own = pControlCharacter;
  if (!own || !cos_ptr || !sin_ptr) return CGUI_Custom::OnDraw();
  const float cx = (m_afOrigin[0] + m_afRegion[0]) * SCREEN_X;
  const float cy = (m_afOrigin[1] + m_afRegion[1]) * SCREEN_Y;
  const float w = m_afRegion[2] * SCREEN_X;
  if (pBackground)
    DrawFrameBitmap(pBackground, cx, cy, 0.05f, w, w, 5, 6, kRadarTint, V3DALIGN_CENTER);
  const int heading = RadarHeadingIndex(ViewP);
  const float c = cos_ptr[heading], s = sin_ptr[heading];
  if (pOverlay) {
    // With row vectors this is the same rotation RadarDotPosition applies to the dots; change both
    // together.
    D3DMATRIX m{};
    m._11 = c;
    m._12 = s;
    m._21 = -s;
    m._22 = c;
    m._33 = m._44 = 1;
    __2DTEXTURE overlay{};
    overlay.texture = pOverlay;
    overlay.srcBlend = 5;
    overlay.dstBlend = 6;
    overlay.alpha = 1;
    ShowFrameBitmapTransformed(&overlay, cx, cy, 0.05f, w, w, kRadarTint, &m);
  }
  if (dwFlags & 1) {
    Process2DAnimate(&jam, 1);
    float pos[2];
    GetAlignedPos(pos, true);
    jam.x = pos[0];
    jam.y = pos[1];
    jam.current.x = jam.current.y = 0;
    jam.current.width = m_afRegion[2];
    jam.current.height = m_afRegion[3];
    DrawFrameBitmap(&jam, 0x00FFFFFF, V3DALIGN_LEFT);
    if (g_nJamSoundLength < 0) g_nJamSoundLength = GetPlayTime(kJamSound);
    const DWORD now = dwV3DCurrentFrameTick;
    if (JamSoundDue(now, g_dwJamSoundStart, g_nJamSoundLength)) {
      GUI_PlaySound(kJamSound);
      g_dwJamSoundStart = now;
    }
    // Returning here skips the dots while jammed; background and overlay are already drawn.
    return CGUI_Custom::OnDraw();
  }
  for (auto* node = PlayerList.GetHead(); node; node = node->next) {
    CHARACTER* other = node->value;
    if (!IsShown(other, own)) continue;
    float x, y;
    if (!RadarDotPosition(other->position.x - own->position.x, other->position.z - own->position.z, fRange, cx, cy,
                          w, c, s, &x, &y))
      continue;
    const DWORD colour = other->team == own->team ? 0xFFFFB94B : 0xFFFF4B54;
    ShowFrameBitmap(&dot.current, x, y, 0.05f, SCREEN_X * 0.006f, SCREEN_Y * 0.006f, colour, V3DALIGN_CENTER);
  }
  return CGUI_Custom::OnDraw();
}

void GUI_SetRadarState(unsigned long mode, unsigned long value) {
  // Without a radar the call is dropped, not kept for one created later.
  if (g_pRadar) g_pRadar->SetState(mode, value);
}
