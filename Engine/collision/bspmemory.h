// Reading a BSP chunk's content from memory (tools, tests and the fuzzer),
// with the same checks as LoadAABBBSP.
#pragma once
#include <cstddef>

#include "Engine/collision/aabbbsp.h"

int LoadAABBBSPFromMemory(const void* data, std::size_t size, OBJECT* owner, D3DMATRIX* world, DWORD* count,
                          _AABB_BSP** nodes);
