// The 2D-animation file "tolv.2DT": every animation of the game with its
// frames (texture name, duration, blend factors, alpha, offset and size).
// Parsed whole from memory and checked against its size and counts first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ANIMFILE_FRAME {
  std::string texture;  // file name in the texture package
  std::uint16_t duration = 0;
  std::uint32_t srcBlend = 0, dstBlend = 0;
  float alpha = 0, x = 0, y = 0, z = 0, width = 0, height = 0;
};

struct ANIMFILE_ANIM {
  std::uint32_t flags = 0;  // low 16 bits: interpolate; high 16 bits: plane
  std::vector<ANIMFILE_FRAME> frames;
};

constexpr std::size_t kAnimFileMaxName = 255;
constexpr std::size_t kAnimFileReserved = 50;  // bytes after each animation's frames

bool ParseAnimFile(const void* data, std::size_t size, std::vector<ANIMFILE_ANIM>* out, std::string* error);
std::string WriteAnimFile(const std::vector<ANIMFILE_ANIM>& anims);
