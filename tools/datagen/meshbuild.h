// Building meshes from simple solids for the generated models: boxes,
// cylinders, spheres and discs with normals and texture coordinates, in the
// engine's position-normal-texture vertex format, front faces clockwise as
// the device draws them.
#pragma once
#include <string>
#include <vector>

#include "Engine/object/objectfile.h"

struct MeshVertex {
  float x, y, z, nx, ny, nz, u, v;
};

class MeshBuilder {
 public:
  // Starts a polygon (one material) and returns its index.
  int Polygon(const ObjectPolygonDesc& material);
  void Box(float cx, float cy, float cz, float sx, float sy, float sz);
  // Along y, from cy - h / 2 to cy + h / 2, closed at both ends.
  void Cylinder(float cx, float cy, float cz, float r, float h, int segments);
  void Sphere(float cx, float cy, float cz, float r, int rings, int segments, bool inward = false);
  // A flat ring in the x-z plane facing up (inner radius 0 for a disc).
  void Ring(float cx, float cy, float cz, float inner, float outer, int segments);
  // Vertex numbers added from here on (for vertex-motion groups).
  WORD VertexCount() const { return static_cast<WORD>(m_vertices.size()); }
  _BOUNDBOX Box() const;
  // Every triangle's three corners (x, y, z each), for building a BSP.
  std::vector<std::vector<float>> Triangles() const;
  // The object record description: one vertex array and the polygons.
  ObjectDesc Build(const std::string& name) const;

 private:
  WORD Add(const MeshVertex& v);
  // A triangle facing along n (the winding is turned to face it).
  void Triangle(WORD a, WORD b, WORD c, const float n[3]);
  std::vector<MeshVertex> m_vertices;
  std::vector<ObjectPolygonDesc> m_polygons;
};
