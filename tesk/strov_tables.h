// Table formats of the Strov engine, shared by every language definition and
// written by the table generator (tools/strovgen). Plain records only, so a
// reader of the same formats can include this header without the library.
#pragma once

#include <cstdint>

#include "platform/system/types.h"

namespace tesk {

// A value that a token or an evaluation carries up the tree: a number or a
// pointer, so it is as wide as a pointer.
using STROV_VALUE = std::uintptr_t;

// One node of the scanner's transition tree (a binary search tree rooted at
// node 0, ordered by (from state, input byte)).
struct STROV_TRANSITION {
  DWORD dwFrom;
  DWORD dwTo;
  BYTE byInput;
  BYTE abyPad[3];
  LONG lLeft;   // -1: none
  LONG lRight;  // -1: none
};
static_assert(sizeof(STROV_TRANSITION) == 20);

// An accepting state and its token id; the first entry of a state wins.
struct STROV_ACCEPT {
  DWORD dwState;
  DWORD dwToken;
};
static_assert(sizeof(STROV_ACCEPT) == 8);

// A rule: its symbols (left-hand side first) and their number (1: empty
// right-hand side).
struct STROV_RULE {
  const DWORD* pSymbols;
  DWORD dwLength;
};

enum : DWORD { STROV_SHIFT = 0, STROV_GOTO = 1, STROV_REDUCE = 2, STROV_ACCEPT_ACTION = 3 };

// One node of the parse table's binary search tree (root at node 0, ordered
// by key = state * symbol count + symbol, compared signed).
struct STROV_PARSE_NODE {
  LONG lKey;
  DWORD dwKind;    // STROV_SHIFT ... STROV_ACCEPT_ACTION
  DWORD dwTarget;  // next state (shift, goto), rule (reduce), 0 (accept)
  LONG lLeft;
  LONG lRight;
};
static_assert(sizeof(STROV_PARSE_NODE) == 20);

}  // namespace tesk
