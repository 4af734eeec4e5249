// Player accounts: the campaign progress of one pilot, kept in the file
// "account/<name>" (relative to the current folder, no extension).
//
// File (little-endian): "QUARN" (5 bytes, no end mark), u32 version 5, i32
// character id, i32 left option id, i32 right option id, u32 total play time
// (ms), the previous mission's name with its NUL (only the NUL when there is
// none), u32 record count, then the 80-byte records. A new account's file is
// 110 bytes.
#pragma once
#include <cstdint>

#include "Engine/container/list.h"
#include "event/gameaccount.h"

// An account name names one file inside "account/": not empty, at most 240
// bytes (a save writes a temporary file beside it first), no "/" or "\",
// not "." or "..".
bool IsValidAccountName(const char* name);
// A name a new account may take: a valid one without "." or "|", which the
// listing leaves out or splits at (such a pilot could not be chosen again).
bool IsNewAccountName(const char* name);
// The names of the account files (no extension) in "account/" joined with
// "|", in listing order; "" when there are none. A name that would not fit
// ends the list. Always true.
bool EnumAccount(char* buffer, int size);
// Creates "account/" when missing and writes a new account: all numbers 0,
// no previous mission, one record "MIST OF WAR". The result of Write (false
// also for a name that would leave the folder or that the listing could not
// show, see IsNewAccountName).
bool CreateAccount(const char* name);
// Drops the current account first (saving it) when it has exactly that
// name, then deletes the file; true when a file was deleted.
bool DestroyAccount(const char* name);
// Saves and drops the current account; then (name not null) reads the named
// one and makes it current. false, with no current account, when it cannot
// be read.
bool SetAccount(const char* name);
CMissionAccount* GetCurAccount();
