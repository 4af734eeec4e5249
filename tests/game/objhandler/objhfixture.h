// Test set-up for the object handlers: initialisation blocks laid out as
// mesh files hold them, meshes with polygons, named textures and point
// dummies, a stepped frame clock, and a small 2D animation table.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Engine/anim2d/anim2d.h"
#include "Engine/file/textscramble.h"
#include "Engine/handler/eventhandler.h"
#include "Engine/math/angle.h"
#include "Engine/math/matrixops.h"
#include "Engine/object/object.h"
#include "Engine/object/objectdraw.h"
#include "Engine/sprite/alphastack.h"
#include "Engine/sprite/sprite.h"
#include "Engine/texture/texture.h"
#include "Engine/timing/frameclock.h"
#include "Engine/waypoint/pointdummy.h"
#include "Engine/camera/camera.h"
#include "Engine/render/device.h"
#include "Engine/render/engine.h"
#include "Engine/render/renderstate.h"

namespace objhtest {

// An initialisation block built field by field.
class Block {
 public:
  Block& Int(int v) { return Raw(&v, 4); }
  Block& Float(float v) { return Raw(&v, 4); }
  Block& Matrix(const D3DMATRIX& m) { return Raw(&m, 64); }
  // A name as a scrambled text line with its end mark.
  Block& Name(const std::string& s) {
    for (char c : s) bytes.push_back(ScrambleTextByte(static_cast<BYTE>(c)));
    bytes.push_back(ScrambleTextByte(0));
    return *this;
  }
  Block& Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
  }
  // The first n bytes only (a damaged, short block).
  Block Cut(std::size_t n) const {
    Block c;
    c.bytes.assign(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
    return c;
  }
  // Initialises the handler from an exact-size heap copy, so that a read
  // past the block is caught by the address sanitizer.
  int InitializeInto(CEventHandler* h) const {
    std::unique_ptr<BYTE[]> copy(new BYTE[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return h->Initialize(static_cast<int>(bytes.size()), copy.get());
  }
  std::vector<BYTE> bytes;
};

inline D3DMATRIX Identity() {
  D3DMATRIX m;
  InitializeMatrix(&m);
  return m;
}

inline D3DMATRIX Translation(float x, float y, float z) {
  D3DMATRIX m = Identity();
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

// The frame clock stepped by whole frames of 33 ticks.
class Clock {
 public:
  Clock() {
    dwFrameGap = 33;
    dwV3DCurrentFrameTick = dwV3DPreviousFrameTick = 100000;
  }
  void Step(int frames = 1) {
    dwV3DPreviousFrameTick = dwV3DCurrentFrameTick;
    dwV3DCurrentFrameTick += 33u * static_cast<DWORD>(frames);
  }
};

// A mesh of n polygons whose first layers carry textures of the given names
// (an empty name: no texture), with point dummies; released with its
// handlers at the end.
class Mesh {
 public:
  explicit Mesh(const std::vector<std::string>& textures = {"a.tga"}) {
    ClearObject(&object);
    object.matrix = &object.local;
    object.polygonCount = static_cast<WORD>(textures.size());
    object.polygons = new POLYGON[textures.size()]();
    for (std::size_t i = 0; i < textures.size(); ++i) {
      POLYGON& p = object.polygons[i];
      p.material.layerCount = 1;
      p.material.layers = new V3DTEXTURESTAGE[1]();
      if (textures[i].empty()) continue;
      auto t = std::make_unique<TEXTURE>();
      InitTexture(t.get());
      t->name = new char[textures[i].size() + 1];
      std::strcpy(t->name, textures[i].c_str());
      p.material.layers[0].texture = t.get();
      owned.push_back(std::move(t));
    }
  }
  ~Mesh() {
    // The textures are the test's: the polygons give no use of them back.
    for (WORD i = 0; i < object.polygonCount; ++i) object.polygons[i].material.layers[0].texture = nullptr;
    ReleaseObject(&object);
    for (auto& t : owned) delete[] t->name;
  }
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  void AddDummy(const std::string& name, float x, float y, float z) {
    auto* d = new POINT_DUMMY{};
    d->name = new char[name.size() + 1];
    std::strcpy(d->name, name.c_str());
    d->position = {x, y, z};
    object.dummies.AddTail(d);
  }
  // The handler joins the object's list, which owns it.
  template <typename T>
  T* Own(T* h) {
    object.handlers.AddTail(h);
    return h;
  }
  float Alpha(int polygon = 0) const { return object.polygons[polygon].material.material.dcvDiffuse.a; }

  OBJECT object;
  std::vector<std::unique_ptr<TEXTURE>> owned;
};

// pAnimate for a test: count animations of one frame each, lasting length
// frames, with a unit-sized white texture-less frame.
class AnimationTable {
 public:
  explicit AnimationTable(int count = 110, int length = 10) : m_Frames(static_cast<std::size_t>(count)) {
    m_SavedTable = pAnimate;
    m_SavedCount = wAnimateCount;
    m_Table.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      ANIMATE_FRAME& f = m_Frames[static_cast<std::size_t>(i)];
      f = ANIMATE_FRAME{};
      f.tex.alpha = 1.0f;
      f.tex.width = 0.1f;
      f.tex.height = 0.1f;
      f.tex.srcBlend = 5;
      f.tex.dstBlend = 6;
      f.duration = static_cast<WORD>(length);
      ANIMATE& a = m_Table[static_cast<std::size_t>(i)];
      a = ANIMATE{};
      a.frameCount = 1;
      a.frames = &f;
      a.length = length;
    }
    pAnimate = m_Table.data();
    wAnimateCount = static_cast<WORD>(count);
  }
  ~AnimationTable() {
    pAnimate = m_SavedTable;
    wAnimateCount = m_SavedCount;
  }
  AnimationTable(const AnimationTable&) = delete;
  AnimationTable& operator=(const AnimationTable&) = delete;

 private:
  std::vector<ANIMATE_FRAME> m_Frames;
  std::vector<ANIMATE> m_Table;
  ANIMATE* m_SavedTable;
  WORD m_SavedCount;
};

// Empties what handlers queued for drawing in a test.
inline void ClearQueues() {
  DeleteAlphaStack();
  ClearPrimitiveQueue();
  ClearFrameBitmapStack();
}

// A 640 x 480 view from the origin along +z (near 1, far 100) for the
// single-point projection, without a device.
class Projection {
 public:
  Projection() {
    m_SavedIn = pIvertex, m_SavedOut = pOvertex;
    pIvertex = &m_In;
    pOvertex = &m_Out;
    SCREEN_X = 640, SCREEN_Y = 480;
    viewport.dwWidth = 640, viewport.dwHeight = 480;
    SetD3DProjectionMatrix(&matrix1, 1.0f, 0.75f, 1.0f, 100.0f);
    InitializeMatrix(&matrix2);
    Camera = {0, 0, 0};
    fFrontClippingDistance = 1.0f;
    fHViewAngle = 1.0f, fVViewAngle = 0.75f;
  }
  ~Projection() {
    pIvertex = m_SavedIn;
    pOvertex = m_SavedOut;
  }
  Projection(const Projection&) = delete;
  Projection& operator=(const Projection&) = delete;

 private:
  V3DVERTEX m_In{};
  V3DTLVERTEX m_Out{};
  V3DVERTEX* m_SavedIn;
  V3DTLVERTEX* m_SavedOut;
};

inline int CountAlphaStack() {
  int n = 0;
  for (_ALPHA_STACK* e = pAlphaStack; e; e = e->next) ++n;
  return n;
}

// The engine's sine and cosine tables for the test program's life.
inline void MakeAngleTables() {
  struct Tables {
    Tables() {
      if (!sin_ptr) sin_ptr = MakeSinTable(8, V3D_ANGLE_TABLE_SIZE), ownSin = true;
      if (!cos_ptr) cos_ptr = MakeCosTable(8, V3D_ANGLE_TABLE_SIZE), ownCos = true;
    }
    ~Tables() {
      if (ownSin) delete[] sin_ptr, sin_ptr = nullptr;
      if (ownCos) delete[] cos_ptr, cos_ptr = nullptr;
    }
    bool ownSin = false, ownCos = false;
  };
  static Tables tables;
}

}  // namespace objhtest
