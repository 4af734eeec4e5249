// The scene: per-frame character processing, the scene pass with its shadow
// pass, say marks and waypoint debug drawing, and the scene release.
#include "game/world/scene.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/camera/camera.h"
#include "Engine/cloth/cloth.h"
#include "Engine/collision/collision.h"
#include "Engine/collision/sweep.h"
#include "Engine/container/list.h"
#include "Engine/decal/decal.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/light/light.h"
#include "Engine/math/matrixops.h"
#include "Engine/motion/motion.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"
#include "Engine/sound/sound.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pdummygraph.h"
#include "Engine/text/font.h"
#include "net/game/netquarn.h"
#include "net/game/rules/gamerule.h"
#include "game/frame/frame.h"
#include "game/shell/shell.h"
#include "game/weapon/weaponhandler.h"
#include "game/world/charmotion.h"
#include "game/world/character.h"
#include "game/world/charweapon.h"
#include "game/world/ground.h"
#include "game/effect/groundspot.h"
#include "game/world/camera.h"
#include "game/effect/scriptlist.h"
#include "game/world/worldglobals.h"
#include "gui/framework/gui.h"
#include "platform/graphics/d3dconst.h"

namespace {

// Runs every handler of the list; one that answers 0 is deleted and its
// node removed. The cursor moves on before each call.
void RunHandlers(CList<CEventHandler*>& list) {
  // The cursor belongs to the list itself, so a handler must not start another Begin and NextNode
  // walk over the list it is run from.
  list.Begin();
  while (CList<CEventHandler*>::Node* node = list.NextNode()) {
    CEventHandler* handler = node->value;
    // Null entries are passed over and stay in the list.
    if (handler && handler->Handler() == 0) {
      delete handler;
      list.RemoveNode(node);
    }
  }
}

// The order of the arguments matters: x cross y gives z, and swapping them flips the sign.
__3DCOORD Cross(const __3DCOORD& a, const __3DCOORD& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Stands the character on the slope of its last ground contact.
void AlignToGround(CHARACTER* c) {
  // Without a ground contact the character keeps its orientation.
  if (!c->collision) return;
  D3DMATRIX& m = c->world;
  __3DCOORD up = c->collision->normal;
  __3DCOORD back = {m._31, m._32, m._33};
  // Side is square to the normal and the old back, then back is rebuilt square to both, so the
  // heading survives as far as the slope allows. On level ground, up (0, 1, 0) and back (0, 0, 1)
  // give side (1, 0, 0) and the same back. The matrix's position row is not touched.
  __3DCOORD side = Cross(up, back);
  back = Cross(side, up);
  m._11 = side.x, m._12 = side.y, m._13 = side.z;
  m._21 = up.x, m._22 = up.y, m._23 = up.z;
  m._31 = back.x, m._32 = back.y, m._33 = back.z;
}

void RunWeapons(CList<_WEAPON*>& list) {
  // The next node is read after the handler has run, so a handler must not remove its own weapon
  // from this list.
  for (auto* n = list.GetHead(); n; n = n->next) {
    CWeaponHandler* handler = n->value ? n->value->handler : nullptr;
    if (!handler) continue;
    // Handler runs only on the deciding side; Update runs on every machine.
    if (bServerSystem) handler->Handler();
    handler->Update();
  }
}

// The tick must be this frame's, so the shadows and say marks that ask this have to come after the
// character loop of RenderScene.
bool DrawnThisFrame(const CHARACTER* c) { return c->shown && c->lastDrawn == dwV3DCurrentFrameTick; }

// The fixed direction of the light that casts the characters' shadows.
const __3DCOORD kShadowLight = {0, -1, 0};
// Ground faces under one character a shadow is laid on.
constexpr DWORD kShadowFaces = 64;

void SetShadowStates() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_COLOROP, ShadowType == 2 ? D3DTOP_BLENDDIFFUSEALPHA : D3DTOP_SELECTARG1);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d->SetMaterial(&ShadowMaterial);
  // Clamping keeps the texture from repeating where the shadow's coordinates run past its edge.
  d->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  // The shadow lies in the same plane as the ground; the bias lets it win the depth test there,
  // and with depth writes off it leaves the depth buffer as the ground made it.
  d->SetRenderState(D3DRENDERSTATE_ZBIAS, 8);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  // Source zero and destination times source colour multiply the ground by the shadow: a white
  // texel changes nothing, and a half grey one turns ground of 200 into about 100.
  d->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ZERO);
  d->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_SRCCOLOR);
  if (ShadowType == 2)
    SetTexture(nullptr, 0);
  else
    SetTexture(pShadowTexture, 0);
}

// Only these four states are put back. Blending, its factors, the texture arguments and the
// material stay as the shadow pass left them, so whatever draws next must set its own.
void ResetShadowStates() {
  IDirect3DDevice7* d = lpD3Ddevice7;
  d->SetRenderState(D3DRENDERSTATE_ZBIAS, 0);
  d->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  d->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

// Over every other character drawn this frame: its say mark, and in a
// network game the mode's overlay for its slot (name label, mode marks).
void DrawSayMarks() {
  if (!ShowInterface) return;
  if (lpD3Ddevice7) lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
  D3DMATRIX identity;
  InitializeMatrix(&identity);
  for (auto* n = PlayerList.GetHead(); n; n = n->next) {
    CHARACTER* c = n->value;
    // The player's own character gets neither mark nor label.
    if (!c || c == pControlCharacter || !DrawnThisFrame(c)) continue;
    if (c->sayMark && SayMarkTexture) {
      // The point is already in world coordinates, so the world matrix must be identity for the
      // transform below.
      SetWorldMatrix(&identity);
      __3DCOORD above = {c->position.x, c->position.y + c->cameraDistance, c->position.z};
      // The result lands in the shared pOvertex and is read straight away, before another
      // transform can overwrite it.
      TransformSingleVertex(&above);
      // rhw is one over the view depth: at depth 100 it is 0.01 and the mark is drawn, at 250 it
      // is 0.004 and it isn't. Points behind the camera come out negative and drop out too.
      if (pOvertex->rhw > 0.005f)
        DrawFrameBitmap(SayMarkTexture, pOvertex->sx + 0.03f * SCREEN_X, pOvertex->sy + 0.02f * SCREEN_Y,
                        pOvertex->sz, 0.06f * SCREEN_X, 0.06f * SCREEN_Y, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0xFFFFFFFF,
                        V3DALIGN_LEFT);
    }
    // Not tied to the say mark: a drawn character without one still gets its overlay.
    if (NET_bInitialized && NET_GR_client) NET_GR_client->DrawCharacterDecoration(c->slot);
  }
}

// ---- Waypoint graph for debugging -----------------------------------------------

void DrawBox(const __3DCOORD& p, float half) {
  _BOUNDBOX box = {p.x - half, p.x + half, p.y - half, p.y + half, p.z - half, p.z + half};
  DrawBoundBox(&box);
}

void SetBlend(DWORD src, DWORD dst) {
  if (!lpD3Ddevice7) return;
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
  lpD3Ddevice7->SetRenderState(D3DRENDERSTATE_DESTBLEND, dst);
}

// A name of the graph drawn at a point of the scene, in the debug colour.
void DrawLabel(char* text, __3DCOORD at) {
  if (!text || !text[0]) return;
  FONTPARAM param;
  // As an unsigned word this is 0xFFFFFA9D. Only the colour field is filled, and FONTPARAM_COLOR
  // names it as the one to use.
  param.color = static_cast<DWORD>(-1379);
  InitFontParam(FONTPARAM_COLOR, &param);
  SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
  ShowText(text, &at, &param);
  // Back to opaque, since the boxes and lines drawn between the labels rely on the blend
  // DrawWaypointGraph set.
  SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
}

int DrawWaypoint(POINT_DUMMY* d, unsigned long) {
  // The node named root stands out with a box twice as large.
  DrawBox(d->position, d->name && std::strcmp(d->name, "root") == 0 ? 2.0f : 1.0f);
  DrawLabel(d->name, d->position);
  if (!ShowPointDummyLink) return 1;
  for (int i = 0; i < d->linkCount; ++i) {
    PDUMMY_LINK* link = d->links[i];
    if (!link || !link->to) continue;
    const __3DCOORD& a = d->position;
    const __3DCOORD& b = link->to->position;
    D3DVERTEX line[2] = {};
    line[0].x = a.x, line[0].y = a.y, line[0].z = a.z;
    line[1].x = b.x, line[1].y = b.y, line[1].z = b.z;
    if (lpD3Ddevice7) lpD3Ddevice7->DrawPrimitive(D3DPT_LINELIST, D3DFVF_VERTEX, line, 2, 0);
    // The small box sits four fifths of the way to the target and so shows the link's direction:
    // from x = 0 to x = 10 it is at 8, with the name at 5.
    DrawBox({a.x + 0.8f * (b.x - a.x), a.y + 0.8f * (b.y - a.y), a.z + 0.8f * (b.z - a.z)}, 0.4f);
    DrawLabel(link->name, {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
  }
  return 1;
}

void DrawWaypointGraph() {
  if (!ShowPointDummy || GroundPointDummyList.GetCount() == 0 || !lpD3Ddevice7) return;
  SetBlend(D3DBLEND_ONE, D3DBLEND_ZERO);
  TraversePDummyGraph(nullptr, DrawWaypoint, 0);
}

}  // namespace

// ---- Characters -------------------------------------------------------------------

void ProcessCharacter(CHARACTER* c, int, CHARACTER*, CHARACTER*) {
  if (!c) return;
  // Both handler lists run before the shown test, so scripts and effects go on for a hidden
  // character too.
  RunHandlers(c->eventHandlers);
  RunHandlers(c->effectHandlers);
  // The controller comes before the motion step because it sets the motion, mode and velocity that
  // CharacterMotion and SetCharacterPosition then work with.
  if (!c->npc && c->controller) c->controller->Handler();
  // A hidden character stops here: no movement, no weapons and no late handlers.
  if (!c->shown) return;
  if (!c->isStatic) {
    CharacterMotion(c, static_cast<MOTION_PLAY>(c->motionMode));
    VertexMotion(&c->vmState, 0);
    SetCharacterPosition(c);
  }
  // The tilt changes the world matrix, so it must come before SetMotionMatrix, which places the
  // parts from it.
  if (c->alignToGround) AlignToGround(c);
  if (c->model && c->motionBuffer) SetMotionMatrix(&c->world, c->model, c->motionBuffer);
  for (WORD i = 1; i < c->objectCount && c->objects; ++i)
    if (c->objects[i] && (c->objects[i]->clothMode & 1)) SetClothMatrix(c->objects[i], &ExternalForce);
  // Weapons and late handlers run last, when the character's position and part matrices are those
  // of this frame.
  RunWeapons(c->weapons);
  RunWeapons(c->activeWeapons);
  RunHandlers(c->lateHandlers);
}

void ProcessAllCharacters() {
  // PlayerList's own cursor is in use during the whole walk, so nothing called from
  // ProcessCharacter may restart it.
  PlayerList.Begin();
  while (CList<CHARACTER*>::Node* node = PlayerList.NextNode()) ProcessCharacter(node->value, 1, nullptr, nullptr);
}

void ControlCharacterInput() {
  CHARACTER* c = pControlCharacter;
  if (!c) return;
  // The controller goes first because it may change the selected weapon; the loop below then
  // already feeds the new one.
  if (c->controller) c->controller->InputHandler();
  // Tested after the controller's step; without armour no weapon gets input, and their input
  // switches stay as they were.
  if (c->armor <= 0) return;
  for (auto* n = c->weapons.GetHead(); n; n = n->next) {
    CWeaponHandler* handler = n->value ? n->value->handler : nullptr;
    if (!handler) continue;
    // Only the selected weapon listens; the others are switched off each frame, so a change of
    // weapon needs no extra step.
    if (n->value == c->currentWeapon && c->canAct) {
      handler->InputHandler();
      handler->EnableInput(true);
    } else {
      handler->EnableInput(false);
    }
  }
  for (auto* n = c->activeWeapons.GetHead(); n; n = n->next) {
    CWeaponHandler* handler = n->value ? n->value->handler : nullptr;
    if (!handler) continue;
    // Active weapons need no selection: all of them listen as long as the character can act.
    if (c->canAct) {
      handler->InputHandler();
      handler->EnableInput(true);
    } else {
      handler->EnableInput(false);
    }
  }
}

bool GetControlCharacterStatus(const char** name, int* armour, int* shield) {
  CHARACTER* c = pControlCharacter;
  // Without a control character the outputs are left untouched; each pointer may be null when its
  // value isn't wanted.
  if (!c) return false;
  if (name) *name = c->name;
  if (armour) *armour = c->armor;
  if (shield) *shield = c->shield;
  return true;
}

bool GetControlCharacterDebugStatus(DWORD* clipState, __3DCOORD* position, int* scriptCount) {
  CHARACTER* c = pControlCharacter;
  if (!c) return false;
  if (clipState) *clipState = c->collisionFlags;
  if (position) *position = c->position;
  // Counts eventHandlers alone, not the effect or late handlers.
  if (scriptCount) *scriptCount = c->eventHandlers.GetCount();
  return true;
}

// ---- Scene pass -------------------------------------------------------------------

void RenderScene(int flag, D3DMATRIX*) {
  IDirect3DDevice7* d = lpD3Ddevice7;
  if (bSceneActive) {
    if (d) d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    SetViewFrustum();
    // The ground is drawn at full ambient with every light off; the scene's own ambient colour is
    // set only afterwards, for the characters.
    SetAmbientLight(0xFFFFFFFF);
    DisableAllLight();
    ShowGround();
    // Just the first light of the list is switched on. With an empty list the characters keep the
    // full ambient of the ground.
    if (V3DLightList.GetCount() > 0) {
      SetAmbientLight(AmbientLight);
      if (d) d->LightEnable(static_cast<DWORD>(V3DLightList.GetHead()->value->index), TRUE);
    }
    if (d) d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, bSpecular);
    for (auto* n = PlayerList.GetHead(); n; n = n->next)
      if (n->value && n->value->shown) DrawCharacter(n->value);
    DrawWaypointGraph();
    if (pGroundSpot) pGroundSpot->Handler();
  }
  // Runs even without an active scene, so queued primitives are still drawn or dropped. The
  // argument is the flag reversed: flag 0 passes 1.
  DrawPrimitiveQueue(!flag);
  if (d) d->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
  D3DMATRIX identity;
  InitializeMatrix(&identity);
  SetWorldMatrix(&identity);
  // The count is taken and reset before the handlers run, so none of them is run again next frame.
  // The second bound of the loop keeps the index inside the array should the count exceed its
  // size.
  DWORD deferred = dwDeferredObjectHandlerCount;
  dwDeferredObjectHandlerCount = 0;
  for (DWORD i = 0; i < deferred && i < static_cast<DWORD>(V3D_DEFERRED_HANDLER_SIZE); ++i)
    if (aDeferredObjectHandler[i]) aDeferredObjectHandler[i]->Handler();
  // A textured shadow needs its texture on the device; until it is loaded
  // no shadow is laid rather than an untextured square.
  bool shadowReady = ShadowType == 2 || (pShadowTexture && pShadowTexture->loaded);
  // Shadows come after the solid scene, whose ground they darken, and before the alpha stack, so
  // see-through surfaces blend over ground already in shadow.
  if (d && bSceneActive && shadowReady) {
    SetShadowStates();
    if (ShadowType == 1)
      for (auto* n = PlayerList.GetHead(); n; n = n->next) DrawCharacterShadow(n->value);
    ResetShadowStates();
  }
  DrawAlphaStack(!flag);
  // The marks come last so that nothing of the scene is drawn over them later in the pass.
  if (bSceneActive) DrawSayMarks();
}

void DrawCharacterShadow(CHARACTER* c) {
  if (!c || ShadowType != 1 || !DrawnThisFrame(c) || !pGroundBSP || !lpD3Ddevice7) return;
  // Three quarters of the body's width each way: a box 4 wide gives a half size of 3, a shadow 6
  // across.
  float half = 0.75f * (c->localBox.maxx - c->localBox.minx);
  __3DCOORD centre = c->position;
  // The cube reaches equally far down, so a character higher above the ground than this half size
  // finds no faces and casts no shadow.
  _BOUNDBOX cube = {centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                    centre.z - half, centre.z + half};
  _AABB_COLLISION faces[kShadowFaces];
  DWORD count = GetCollisionList(faces, pGroundBSP, &cube, nullptr, kShadowFaces);
  if (count == 0) return;
  // Sized for the most vertices each face can yield, because MakeProjectedShadow is given no
  // capacity to stop at.
  std::vector<V3DVERTEX> vertices(static_cast<std::size_t>(count) * DECAL_MAX_LIST_VERTICES);
  __3DCOORD light = kShadowLight;
  // The character's forward direction, so the shadow turns with it.
  __3DCOORD aim = {-c->world._31, -c->world._32, -c->world._33};
  DWORD n = MakeProjectedShadow(count, faces, vertices.data(), DECAL_FORM_LIST, &centre, &light, &aim, half);
  D3DMATRIX identity;
  InitializeMatrix(&identity);
  // The vertices are built around the world position, so no further transform may apply.
  SetWorldMatrix(&identity);
  if (n >= 3) lpD3Ddevice7->DrawPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, vertices.data(), n, 0);
}

void InitShadowTexture(TEXTURE* texture) {
  if (!texture) return;
  InitTexture(texture);
  constexpr DWORD kSize = 128;
  // 128 x 128 pixels of 4 bytes, all 255: white, which under the shadow pass's multiplying blend
  // leaves the ground unchanged.
  std::vector<BYTE> pixels(kSize * kSize * 4, 255);
  V3DBITMAP level = {1, kSize, kSize, pixels.data()};
  AllocateTexture(0, texture, 1, &level, 0, 0);
}

int IsBSPNodeVisible(_AABB_BSP* leaf) {
  // No leaf, and any kind other than a character or file object, counts as visible.
  if (!leaf) return 1;
  if (leaf->nodeKind == BSP_NODE_CHARACTER) {
    auto* c = static_cast<CHARACTER*>(leaf->owner);
    // Comparing with the previous frame's tick also accepts an owner already drawn in this frame;
    // a leaf without an owner is not visible.
    return c && c->lastDrawn >= dwV3DPreviousFrameTick ? 1 : 0;
  }
  if (leaf->nodeKind == BSP_NODE_FILE) {
    auto* o = static_cast<OBJECT*>(leaf->owner);
    return o && o->lastDrawnTick >= dwV3DPreviousFrameTick ? 1 : 0;
  }
  return 1;
}

void RemoveFlimmering(__3DCOORD* point, D3DMATRIX* m) {
  if (!point || !m) return;
  __3DCOORD to = {Camera.x - point->x, Camera.y - point->y, Camera.z - point->z};
  float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // A point exactly at the camera has no direction, and the divisions below would be by zero.
  if (length <= 0) return;
  // Shifts the matrix 0.2 units towards the camera whatever the distance, enough to lift a surface
  // off one in the same plane. With the camera 10 away along x, only _41 grows, by 0.2.
  m->_41 += 0.2f * to.x / length;
  m->_42 += 0.2f * to.y / length;
  m->_43 += 0.2f * to.z / length;
}

// ---- Release ----------------------------------------------------------------------

void ReleaseScene() {
  // Only marks the scene as released and empties the draw queues; the characters and the ground
  // live on until ReleaseSceneAtOnce, which clears the mark again.
  bSceneReleased = 1;
  ClearRenderStuff();
}

void ReleaseSceneAtOnce() {
  GUI_SetRadarState(1, 0);
  GUI_DestroyDialog("PLAYINTERFACE");
  GUI_DestroyDialog("PLAYCHAT");
  // Let go of the control character before the characters are released, or pControlCharacter would
  // point to freed memory.
  ChangeControlCharacter(nullptr);
  StopAllEffectSound();
  // Scripts are destroyed before the characters because some hold a character or the address of
  // its position.
  DestroyAllEventScript();
  ReleaseAllCharacter();
  if (pGroundSpot) pGroundSpot->DeleteAllSpot();
  ReleaseGround();
  SetBackGround(0, 0, 0);
  // Queued draws may refer to what was just released, so they must not survive to the next pass.
  ClearRenderStuff();
  bSceneActive = 0;
  bSceneReleased = 0;
}

void ClearRenderStuff() {
  ClearPrimitiveQueue();
  DeleteAlphaStack();
  ClearFrameBitmapStack();
}

int RestoreScene() {
  RestoreScreen();
  // An input device that lost its hold must be acquired again before it delivers data. The answer
  // is 1 even if that fails.
  if (lpDIKeyboard) lpDIKeyboard->Acquire();
  if (lpDIMouse) lpDIMouse->Acquire();
  return 1;
}
