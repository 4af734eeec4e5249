// The bits of the command word (dwCurrentFrameKey): one bit per command of
// the controls table. The controls table binds inputs to these bits, and
// everything that reads the command word, the network code included, tests
// them by these names.
#pragma once
#include "platform/system/types.h"

constexpr DWORD CMD_RIGHT_OPTION = 0x10;  // uses the right special equipment
constexpr DWORD CMD_LEFT_OPTION = 0x20;   // uses the left special equipment
constexpr DWORD CMD_CLOSE_ATTACK = 0x40;
constexpr DWORD CMD_FIRE = 0x80;
constexpr DWORD CMD_FORWARD = 0x100;
constexpr DWORD CMD_BACKWARD = 0x200;
constexpr DWORD CMD_LEFT = 0x400;
constexpr DWORD CMD_RIGHT = 0x800;
constexpr DWORD CMD_TURN_LEFT = 0x1000;
constexpr DWORD CMD_TURN_RIGHT = 0x2000;
constexpr DWORD CMD_PITCH_UP = 0x4000;
constexpr DWORD CMD_PITCH_DOWN = 0x8000;
constexpr DWORD CMD_DASH = 0x10000;
constexpr DWORD CMD_JUMP = 0x20000;
constexpr DWORD CMD_SHOW_SCORE = 0x100000;
constexpr DWORD CMD_CENTRE_VIEW = 0x200000;
constexpr DWORD CMD_GESTURE = 0x400000;
constexpr DWORD CMD_CHAT_WITH_ALL = 0x800000;
constexpr DWORD CMD_CHAT_WITH_TEAM = 0x1000000;
constexpr DWORD CMD_CHANGE_WEAPON = 0x2000000;
