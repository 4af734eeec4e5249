// Small meshes described for the object writers.
#pragma once
#include <string>

#include "Engine/object/objectfile.h"
#include "Engine/object/vertexarray.h"
#include "Engine/text/memwriter.h"

namespace objecttest {

// n vertices of the position-normal-texture format, vertex i at (i, 2i, 3i).
inline ObjectArrayDesc Vertices(WORD n) {
  ObjectArrayDesc a;
  a.format = V3DFMT_VERTEX;
  a.count = n;
  for (WORD i = 0; i < n; ++i)
    for (float f : {float(i), 2.0f * i, 3.0f * i, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}) MemPutFloat(a.data, f);
  return a;
}

// A quad of two triangles over vertices 0..3 of one array.
inline ObjectDesc Quad(const char* name) {
  ObjectDesc o;
  o.name = name;
  o.arrays.push_back(Vertices(4));
  ObjectPolygonDesc p;
  p.indices = {0, 1, 2, 0, 2, 3};
  o.polygons.push_back(p);
  return o;
}

}  // namespace objecttest
