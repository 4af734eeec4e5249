// The flag bits of a motion key (MOTION_KEY::flags), as the action files
// store them: the data generator writes them and the game reads them.
#pragma once
#include <cstdint>

constexpr std::uint32_t MOTION_KEY_KEEP_EVENTS = 0x1;           // the key keeps its event list
constexpr std::uint32_t MOTION_KEY_INTERRUPTIBLE = 0x20000000u;  // another action may start during the key
constexpr std::uint32_t MOTION_KEY_NO_GRAVITY = 0x40000000u;     // the body slides with the key, without falling
constexpr std::uint32_t MOTION_KEY_MOVES_ALLOWED = 0x80000000u;  // walking may take over during the key
