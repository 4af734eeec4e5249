// Fuzz target: any bytes as a vertex-motion file, parsed and played.
#include <cstdint>

#include "Engine/motion/vertexmotion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VERTEX_MOTION* motions = nullptr;
  WORD n = ParseVertexMotion(data, size, &motions);
  float v[3] = {0, 0, 0};
  for (WORD i = 0; i < n; ++i) {
    VM_BUFFER b{};
    // Groups 0 to 3 each hold one vertex, so that motions for these ids find something to move.
    for (DWORD id = 0; id < 4; ++id) AddVMBuffer(&b.groups, id)->vertices.AddTail(v);
    SetVertexMotion(&b, &motions[i]);
    // The argument runs 0, 1, 2 and starts over, for 50 calls on each motion.
    for (int t = 0; t < 50; ++t) VertexMotion(&b, t % 3);
    ReleaseLinkedVertexMotionBuffer(b.groups);
  }
  ReleaseVertexMotion(motions, n);
  return 0;
}
