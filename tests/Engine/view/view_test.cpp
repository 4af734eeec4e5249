// The bitmap list, mirror planes and viewports.
#include "Engine/view/view.h"

#include <gtest/gtest.h>

#include <vector>

#include "../sprite/drawfixture.h"

namespace {

std::vector<_BITMAP_STACK*> List() {
  std::vector<_BITMAP_STACK*> v;
  for (_BITMAP_STACK* e = pBitmapStack; e; e = e->next) v.push_back(e);
  return v;
}

// Ends only because deleting the head moves pBitmapStack on to the next element. The list is
// global, so a test has to empty it for the one that follows.
void ClearList() {
  while (pBitmapStack) DeleteBitmapStack(pBitmapStack);
}

// ppBitmapStackTail holds the address of the last element's next field, or of pBitmapStack itself
// when the list is empty. Every insertion or deletion at the end has to keep it right.
TEST(BitmapList, InsertionAndTheTailPointer) {
  _BITMAP_STACK* a = AddBitmapStack(nullptr, 0, 0, 10, 10, 255, nullptr);
  _BITMAP_STACK* b = AddBitmapStack(nullptr, 0, 0, 10, 10, 255, a);  // after the last: appended
  _BITMAP_STACK* c = AddBitmapStack(nullptr, 0, 0, 10, 10, 255, a);  // after a, which has a successor
  EXPECT_EQ(List(), (std::vector<_BITMAP_STACK*>{a, c, b}));
  EXPECT_EQ(ppBitmapStackTail, &b->next);
  // Deleting the last element makes the one before it the tail again.
  DeleteBitmapStack(b);
  EXPECT_EQ(ppBitmapStackTail, &c->next);
  // A null predecessor appends through the tail pointer; had it still pointed into the deleted b,
  // d would never join the list.
  _BITMAP_STACK* d = AddBitmapStack(nullptr, 0, 0, 10, 10, 255, nullptr);
  EXPECT_EQ(List(), (std::vector<_BITMAP_STACK*>{a, c, d}));
  DeleteBitmapStack(a);
  EXPECT_EQ(List(), (std::vector<_BITMAP_STACK*>{c, d}));
  ClearList();
  EXPECT_EQ(ppBitmapStackTail, &pBitmapStack);
  EXPECT_EQ(List().size(), 0u);
}

TEST(BitmapList, MoveAndCutKeepTheImageInItsRectangle) {
  _BITMAP_STACK* e = AddBitmapStack(nullptr, 10, 20, 100, 50, 128, nullptr);
  EXPECT_EQ(e->vertex[0].color, 0x80FFFFFFu);
  EXPECT_EQ(e->srcBlend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // Strip order: top-left, top-right, bottom-left, bottom-right.
  EXPECT_FLOAT_EQ(e->vertex[2].sx, 10);
  EXPECT_FLOAT_EQ(e->vertex[2].sy, 70);
  EXPECT_FLOAT_EQ(e->vertex[2].tv, 1);
  // The vertical range comes first, then the horizontal one. Left is 10 + 0.25 * 100 = 35, top 20
  // + 0.5 * 50 = 45 and right 10 + 0.75 * 100 = 85, with texture coordinates cut to match.
  CutOffBitmap(e, 0.5f, 1.0f, 0.25f, 0.75f);
  EXPECT_FLOAT_EQ(e->vertex[0].sx, 35);
  EXPECT_FLOAT_EQ(e->vertex[0].sy, 45);
  EXPECT_FLOAT_EQ(e->vertex[3].sx, 85);
  EXPECT_FLOAT_EQ(e->vertex[3].tu, 0.75f);
  EXPECT_FLOAT_EQ(e->vertex[0].tv, 0.5f);
  // Fractions refer to the uncut rectangle, not to what the last cut left, so 0 to 1 brings
  // everything back.
  CutOffBitmap(e, 0, 1, 0, 1);  // the full image again
  EXPECT_FLOAT_EQ(e->vertex[0].sx, 10);
  EXPECT_FLOAT_EQ(e->vertex[3].sy, 70);
  EXPECT_FLOAT_EQ(e->vertex[3].tu, 1);
  MoveBitmap(e, 200, 100);
  EXPECT_FLOAT_EQ(e->vertex[1].sx, 300);
  EXPECT_FLOAT_EQ(e->vertex[2].sy, 150);
  ClearList();
}

using ViewImage = DrawTest;

TEST_F(ViewImage, MirrorPlanesAreSharedByEqualPlanes) {
  PLANE p{0, 1, 0, 0, 5, 0, {}};
  _PLANE_LIST* a = AddPlaneList(&p);
  _PLANE_LIST* b = AddPlaneList(&p);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->users, 2);
  EXPECT_EQ(dwPlaneCount, 1u);
  EXPECT_EQ(a->texture.width, 128u);
  EXPECT_NE(a->texture.surface, nullptr);
  PLANE q = p;
  q.py = 6;
  _PLANE_LIST* c = AddPlaneList(&q);
  EXPECT_NE(c, a);
  EXPECT_EQ(pPlaneList, c);  // newest first
  EXPECT_EQ(dwPlaneCount, 2u);
  // The entry still counts two users, yet this one call takes it off the list; b is the same
  // pointer and must not be used afterwards.
  DeletePlaneList(a);
  DeletePlaneList(c);
  EXPECT_EQ(pPlaneList, nullptr);
  EXPECT_EQ(dwPlaneCount, 0u);
}

TEST_F(ViewImage, ViewportClearsItsRectangleAndPlacesLayers) {
  XVIEWPORT vp{};
  // The fractions are of a 320 x 240 target: 0.25 * 320 = 80 and 0.5 * 240 = 120.
  CreateViewport(&vp, 0.25f, 0.25f, 0.5f, 0.5f, 0, 0);
  EXPECT_EQ(vp.viewport.dwX, 80u);
  EXPECT_EQ(vp.viewport.dwY, 60u);
  EXPECT_EQ(vp.viewport.dwWidth, 160u);
  EXPECT_EQ(vp.viewport.dwHeight, 120u);
  EXPECT_EQ(vp.view._22, 1.0f);
  SetBackGround(0, 1, 0);
  BeginScene();
  SetViewport(&vp, D3DCLEAR_TARGET);
  EXPECT_EQ(pCurrentViewport, &vp.viewport);
  EnterBitmapRenderingMode();
  // A layer in fractions of the current viewport, offset by (x, y) pixels.
  __2DTEXTURE layer{Solid(0xFFFF0000), D3DBLEND_ONE, D3DBLEND_ZERO, 1.0f, 0.5f, 0.5f, 0, 0.25f, 0.25f, 0};
  // The position is measured from the corner of the screen, without adding the viewport's own (80,
  // 60), so the layer covers x 90 to 129 and y 65 to 94.
  DrawBitmapEx(&layer, 10, 5);
  _BITMAP_STACK* e = AddBitmapStack(Solid(0xFF0000FF), 100, 150, 20, 10, 255, nullptr);
  DrawBitmapStack();
  plat::Image img = End();
  EXPECT_EQ(Count(img, 0x0000FF, 100, 150, 120, 160), 20 * 10);  // the list element
  EXPECT_EQ(img.At(30, 30) & 0xFFFFFF, 0x00FF00u);               // outside the viewport
  EXPECT_EQ(img.At(85, 65) & 0xFFFFFF, 0x000000u);               // cleared inside it
  EXPECT_EQ(Count(img, 0xFF0000, 0, 0, kW, kH), 40 * 30);        // 0.25 of 160 x 120
  EXPECT_EQ(img.At(90, 65) & 0xFFFFFF, 0xFF0000u);               // (160 x 0.5 + 10, 120 x 0.5 + 5)
  DeleteBitmapStack(e);
  // SetViewport left the global pointing into the local vp, which ends with this test.
  pCurrentViewport = &viewport;
}

}  // namespace
