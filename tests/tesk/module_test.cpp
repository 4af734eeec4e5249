#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tesk/memmgr.h"

namespace {

struct Module {
  explicit Module(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Module() {
    if (handle) dlclose(handle);
  }
  template <class F>
  F Get(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  void* handle;
};

TEST(TeskModules, EachModuleKeepsItsOwnHeaps) {
  Module a(TESK_PROBE_A), b(TESK_PROBE_B);
  ASSERT_TRUE(a.handle) << dlerror();
  ASSERT_TRUE(b.handle) << dlerror();
  auto mgrA = a.Get<void* (*)()>("TeskProbeManager");
  auto mgrB = b.Get<void* (*)()>("TeskProbeManager");
  ASSERT_TRUE(mgrA && mgrB);
  EXPECT_NE(mgrA(), mgrB());
  EXPECT_NE(mgrA(), static_cast<void*>(&tesk::MemMgr()));
  // Template code from the headers uses the heaps of the module it runs in.
  auto framesA = a.Get<int (*)()>("TeskProbeAllocatorFrames");
  auto framesB = b.Get<int (*)()>("TeskProbeAllocatorFrames");
  ASSERT_TRUE(framesA && framesB);
  EXPECT_GT(framesA(), 0);
  EXPECT_GT(framesB(), 0);
  // The library's own functions are not exported.
  EXPECT_EQ(dlsym(a.handle, "_ZN4tesk6MemMgrEv"), nullptr);
}

}  // namespace
