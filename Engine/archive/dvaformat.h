// Fixed numbers of the DVA archive format and the limits every reader checks.
#pragma once
#include "platform/system/types.h"

constexpr DWORD DVA_MAGIC = 0x00791214;       // bytes 14 12 79 00
constexpr DWORD DVA_HEADER_SIZE = 4;          // written, not checked
constexpr DWORD DVA_VERSION = 1;              // any other value is refused
constexpr DWORD DVA_SLOT_COUNT = 100000;      // slots of every archive we create
constexpr DWORD DVA_MAX_ID = 100000;          // a record id at or above this stops reading
constexpr DWORD DVA_EMPTY_SLOT = 0xFFFFFFFF;  // no node of that id
constexpr DWORD DVA_ROOT_ID = 1;
constexpr DWORD DVA_HEADER_BYTES = 24;        // up to and including the slot count
constexpr DWORD DVA_RECORD_HEAD = 28;         // record size field up to the flags
constexpr DWORD DVA_MAX_NAME = 1023;          // name and description, without the NUL
constexpr DWORD DVA_MAX_PATH = 255;           // prefixed path, without the NUL
constexpr DWORD DVA_MAX_DEPTH = 128;          // levels below the root a path can reach
constexpr DWORD DVA_WORK_BUFFER = 1000000;    // bytes of the copy buffer
constexpr DWORD DVA_MAX_SLOTS = DVA_WORK_BUFFER / 4;
constexpr DWORD DVA_FLAG_DIRECTORY = 1;
constexpr const char* DVA_ROOT_NAME = "root";
