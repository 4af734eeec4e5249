/*
 * Collects vertices and indexed triangles for simple solids and turns them into an object record.
 * Polygon opens a material group, and the solids that follow append their triangles to the newest
 * group until the next Polygon call. The vertices sit in one list shared by the groups; the order
 * of adding fixes their numbers, which are 16 bits wide, so a builder must stay below 65536
 * vertices. Build and Triangles read the collected state without changing it.
 */
#include "tools/datagen/meshbuild.h"

#include <algorithm>
#include <cmath>

#include "Engine/object/vertexarray.h"
#include "Engine/text/memwriter.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

int MeshBuilder::Polygon(const ObjectPolygonDesc& material) {
  m_polygons.push_back(material);
  // Indices that came with the material are cleared, since they would number the vertices of
  // another mesh.
  m_polygons.back().indices.clear();
  return static_cast<int>(m_polygons.size()) - 1;
}

WORD MeshBuilder::Add(const MeshVertex& v) {
  m_vertices.push_back(v);
  return static_cast<WORD>(m_vertices.size() - 1);
}

void MeshBuilder::Triangle(WORD a, WORD b, WORD c, const float n[3]) {
  // Solids added before a Polygon call get a group with a default material.
  if (m_polygons.empty()) Polygon(ObjectPolygonDesc{});
  const MeshVertex &A = m_vertices[a], &B = m_vertices[b], &C = m_vertices[c];
  // Only the sign of the dot product with n counts, so n need not have unit length; swapping two
  // corners reverses the winding.
  float e1[3] = {B.x - A.x, B.y - A.y, B.z - A.z}, e2[3] = {C.x - A.x, C.y - A.y, C.z - A.z};
  float cr[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  // The device draws clockwise fronts: the plain cross product of the edges
  // then points out of the front face.
  if (cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] < 0) std::swap(b, c);
  auto& idx = m_polygons.back().indices;
  idx.push_back(a), idx.push_back(b), idx.push_back(c);
}

void MeshBuilder::Box(float cx, float cy, float cz, float sx, float sy, float sz) {
  const float h[3] = {sx / 2, sy / 2, sz / 2};
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      float n[3] = {0, 0, 0};
      n[axis] = static_cast<float>(sign);
      // The two other axes follow cyclically: for axis 1 (y) u is 2 (z) and v is 0 (x). Each face
      // has four corners of its own, since a shared corner could hold only one normal, so a box
      // adds 24 vertices.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      WORD base = 0;
      for (int k = 0; k < 4; ++k) {
        float p[3] = {0, 0, 0};
        p[axis] = sign * h[axis];
        p[u] = (k == 1 || k == 2) ? h[u] : -h[u];
        p[v] = (k >= 2) ? h[v] : -h[v];
        WORD i = Add({cx + p[0], cy + p[1], cz + p[2], n[0], n[1], n[2], (k == 1 || k == 2) ? 1.0f : 0.0f,
                      k >= 2 ? 1.0f : 0.0f});
        if (k == 0) base = i;
      }
      Triangle(base, static_cast<WORD>(base + 1), static_cast<WORD>(base + 2), n);
      Triangle(base, static_cast<WORD>(base + 2), static_cast<WORD>(base + 3), n);
    }
}

void MeshBuilder::Cylinder(float cx, float cy, float cz, float r, float h, int segs) {
  WORD first = VertexCount();
  // The first column is stored again at i = segs, because the texture coordinate there must be 1
  // and not 0.
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * i / segs, c = std::cos(a), s = std::sin(a);
    Add({cx + r * c, cy - h / 2, cz + r * s, c, 0, s, float(i) / segs, 1});
    Add({cx + r * c, cy + h / 2, cz + r * s, c, 0, s, float(i) / segs, 0});
  }
  for (int i = 0; i < segs; ++i) {
    WORD a = static_cast<WORD>(first + 2 * i);
    // Taken at the middle of the strip, so that it faces outwards for both triangles.
    float a0 = 2 * kPi * (i + 0.5f) / segs, n[3] = {std::cos(a0), 0, std::sin(a0)};
    Triangle(a, static_cast<WORD>(a + 1), static_cast<WORD>(a + 3), n);
    Triangle(a, static_cast<WORD>(a + 3), static_cast<WORD>(a + 2), n);
  }
  for (int end = -1; end <= 1; end += 2) {
    float n[3] = {0, float(end), 0};
    // The caps need their own vertices because their normals point along y. With 8 segments the
    // side takes 18 vertices and each cap 10, 38 together.
    WORD centre = Add({cx, cy + end * h / 2, cz, 0, float(end), 0, 0.5f, 0.5f});
    WORD ring = VertexCount();
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * i / segs, c = std::cos(a), s = std::sin(a);
      Add({cx + r * c, cy + end * h / 2, cz + r * s, 0, float(end), 0, 0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segs; ++i) Triangle(centre, static_cast<WORD>(ring + i), static_cast<WORD>(ring + i + 1), n);
  }
}

void MeshBuilder::Sphere(float cx, float cy, float cz, float r, int rings, int segs, bool inward) {
  WORD first = VertexCount();
  float sign = inward ? -1.0f : 1.0f;
  for (int j = 0; j <= rings; ++j) {
    float t = kPi * j / rings, st = std::sin(t), ct = std::cos(t);
    for (int i = 0; i <= segs; ++i) {
      float a = 2 * kPi * i / segs;
      float nx = st * std::cos(a), ny = ct, nz = st * std::sin(a);
      Add({cx + r * nx, cy + r * ny, cz + r * nz, sign * nx, sign * ny, sign * nz, float(i) / segs, float(j) / rings});
    }
  }
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segs; ++i) {
      WORD a = static_cast<WORD>(first + j * (segs + 1) + i), b = static_cast<WORD>(a + segs + 1);
      float t = kPi * (j + 0.5f) / rings, an = 2 * kPi * (i + 0.5f) / segs;
      float n[3] = {sign * std::sin(t) * std::cos(an), sign * std::cos(t), sign * std::sin(t) * std::sin(an)};
      // At the top pole a and a + 1 coincide, at the bottom pole b and b + 1 do, so the triangle
      // without area is left out there. With 8 rings and 16 segments 224 triangles remain.
      if (j > 0) Triangle(a, static_cast<WORD>(a + 1), b, n);
      if (j < rings - 1) Triangle(static_cast<WORD>(a + 1), static_cast<WORD>(b + 1), b, n);
    }
}

void MeshBuilder::Ring(float cx, float cy, float cz, float inner, float outer, int segs) {
  float n[3] = {0, 1, 0};
  WORD first = VertexCount();
  for (int i = 0; i <= segs; ++i) {
    float a = 2 * kPi * i / segs, c = std::cos(a), s = std::sin(a);
    Add({cx + inner * c, cy, cz + inner * s, 0, 1, 0, float(i) / segs, 0});
    Add({cx + outer * c, cy, cz + outer * s, 0, 1, 0, float(i) / segs, 1});
  }
  for (int i = 0; i < segs; ++i) {
    WORD a = static_cast<WORD>(first + 2 * i);
    Triangle(a, static_cast<WORD>(a + 1), static_cast<WORD>(a + 3), n);
    // With an inner radius of 0 the corners a and a + 2 both lie at the centre, and this triangle
    // would have no area.
    if (inner > 0) Triangle(a, static_cast<WORD>(a + 3), static_cast<WORD>(a + 2), n);
  }
}

_BOUNDBOX MeshBuilder::Box() const {
  if (m_vertices.empty()) return {};
  _BOUNDBOX b = {m_vertices[0].x, m_vertices[0].x, m_vertices[0].y, m_vertices[0].y, m_vertices[0].z, m_vertices[0].z};
  for (const MeshVertex& v : m_vertices) {
    b.minx = std::min(b.minx, v.x), b.maxx = std::max(b.maxx, v.x);
    b.miny = std::min(b.miny, v.y), b.maxy = std::max(b.maxy, v.y);
    b.minz = std::min(b.minz, v.z), b.maxz = std::max(b.maxz, v.z);
  }
  return b;
}

ObjectDesc MeshBuilder::Build(const std::string& name) const {
  ObjectDesc o;
  o.name = name;
  ObjectArrayDesc a;
  a.format = V3DFMT_VERTEX;
  a.count = static_cast<WORD>(m_vertices.size());
  for (const MeshVertex& v : m_vertices)
    for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v}) MemPutFloat(a.data, f);
  o.arrays.push_back(a);
  // Groups without triangles are dropped, so a polygon's place in the record can be lower than the
  // index Polygon returned.
  for (const ObjectPolygonDesc& p : m_polygons)
    if (!p.indices.empty()) o.polygons.push_back(p);
  o.hasBox = true;
  o.box = Box();
  return o;
}

std::vector<std::vector<float>> MeshBuilder::Triangles() const {
  std::vector<std::vector<float>> out;
  for (const ObjectPolygonDesc& p : m_polygons)
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
      std::vector<float> t;
      for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = m_vertices[p.indices[i + k]];
        t.insert(t.end(), {v.x, v.y, v.z});
      }
      out.push_back(t);
    }
  return out;
}
