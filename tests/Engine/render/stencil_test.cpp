// The stencil of the engine's z-buffer across clears: a clear of the depth
// alone, which the device may send together with the stencil, keeps every
// pixel's stencil value.
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <vector>

#include "enginefixture.h"
#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glbridge.h"

namespace {

using Stencil = EngineTest;

// The back surface's stencil, top row first, read from the framebuffer the
// device drew into last.
std::vector<GLubyte> ReadStencil(IDirectDrawSurface7* back) {
  plat::gl::FinishDraws();
  GLint bound = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), back->gl.framebuffer);
  std::vector<GLubyte> s(static_cast<std::size_t>(back->width) * back->height, 0xEE);
  glReadPixels(0, 0, static_cast<GLsizei>(back->width), static_cast<GLsizei>(back->height), GL_STENCIL_INDEX,
               GL_UNSIGNED_BYTE, s.data());
  return s;
}

TEST_F(Stencil, ADepthClearKeepsTheStencilThatClearsLeft) {
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(lpD3Ddevice7->GetRenderTarget(&back), D3D_OK);
  ASSERT_NE(back->zbuffer, nullptr);
  if (!(back->zbuffer->format.dwFlags & DDPF_STENCILBUFFER)) GTEST_SKIP() << "the z-buffer has no stencil";
  const int w = static_cast<int>(back->width);
  auto at = [&](const std::vector<GLubyte>& s, int x, int y) { return s[static_cast<std::size_t>(y) * w + x]; };
  ASSERT_EQ(lpD3Ddevice7->BeginScene(), D3D_OK);
  // One value everywhere: a depth clear keeps it.
  ASSERT_EQ(lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_STENCIL | D3DCLEAR_ZBUFFER, 0, 1.0f, 7), D3D_OK);
  ASSERT_EQ(lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.5f, 0), D3D_OK);
  std::vector<GLubyte> s = ReadStencil(back);
  EXPECT_EQ(at(s, 0, 0), 7);
  EXPECT_EQ(at(s, 40, 30), 7);
  // Another value in a rectangle: a depth clear keeps both.
  D3DRECT r{8, 4, 24, 20};
  ASSERT_EQ(lpD3Ddevice7->Clear(1, &r, D3DCLEAR_STENCIL, 0, 1.0f, 5), D3D_OK);
  ASSERT_EQ(lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  s = ReadStencil(back);
  EXPECT_EQ(at(s, 8, 4), 5);
  EXPECT_EQ(at(s, 23, 19), 5);
  EXPECT_EQ(at(s, 24, 19), 7);
  EXPECT_EQ(at(s, 40, 30), 7);
  // A whole clear makes it one value again.
  ASSERT_EQ(lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 3), D3D_OK);
  ASSERT_EQ(lpD3Ddevice7->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  s = ReadStencil(back);
  EXPECT_EQ(at(s, 8, 4), 3);
  EXPECT_EQ(at(s, 40, 30), 3);
  ASSERT_EQ(lpD3Ddevice7->EndScene(), D3D_OK);
  back->Release();
}

}  // namespace
