// The text lines of the game's data files are stored scrambled: every byte of
// a line, its NUL included, is kept as the text byte plus DATA_TEXT_SHIFT
// (modulo 256). This is the one place that amount is defined; the data
// generator, the file service and every loader use it.
#pragma once
#include "platform/system/types.h"

constexpr BYTE DATA_TEXT_SHIFT = 0x5A;
// A data-file text line holds at most this many bytes, its NUL included.
constexpr int DATA_TEXT_LINE_MAX = 256;

constexpr BYTE ScrambleTextByte(BYTE b) { return static_cast<BYTE>(b + DATA_TEXT_SHIFT); }
constexpr BYTE UnscrambleTextByte(BYTE b) { return static_cast<BYTE>(b - DATA_TEXT_SHIFT); }
