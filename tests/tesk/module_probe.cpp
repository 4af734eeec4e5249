// A module that carries the Tesk library, as GUI and event do, built twice
// for the test that each copy keeps its own heaps. Built without hidden
// visibility of its own, so only the library's headers keep Tesk private.
#include "tesk/allocator.h"
#include "tesk/memmgr.h"
#include "tesk/tstring.h"

namespace {

int FramesOfDefault() {
  tesk::_heap* h = nullptr;
  if (!tesk::MemMgr().FindHeap("default", &h)) return -1;
  int n = 0;
  for (tesk::_frame* f = h->pFrames; f; f = f->pNext) ++n;
  return n;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* TeskProbeManager() { return &tesk::MemMgr(); }

// Frames that an allocator made from header code adds to this module's heap.
extern "C" __attribute__((visibility("default"))) int TeskProbeAllocatorFrames() {
  int before = FramesOfDefault();
  tesk::CAllocator<int> a("default", "Probe", 0x4000, sizeof(int), true, false, false);
  int during = FramesOfDefault();
  return during - before;
}
