// Token rules to the scanner's tables: the patterns become one automaton over
// the bytes 1-255, made deterministic and minimal; a state accepts the lowest
// token id among the patterns that end in it. States that can no longer reach
// an accepting state are left out, so the scanner stops where no token can
// continue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/strovgen/strov_input.h"

namespace strovgen {

struct DfaTransition {
  std::uint32_t from;
  std::uint32_t to;
  std::uint8_t input;
  std::int32_t left;
  std::int32_t right;
};

struct DfaAccept {
  std::uint32_t state;
  std::uint32_t token;
};

struct LexerTables {
  std::uint32_t stateCount = 0;
  std::vector<DfaTransition> transitions;  // binary search tree, root at 0
  std::vector<DfaAccept> accepts;          // by state
};

bool BuildLexer(const StrovInput& input, LexerTables* out, std::string* error);

// Lays sorted keys out as a balanced binary search tree rooted at index 0
// (pre-order); returns, for each tree slot, the index into the sorted list and
// the child slots.
struct TreeSlot {
  std::size_t item;
  std::int32_t left;
  std::int32_t right;
};
std::vector<TreeSlot> BalancedTree(std::size_t count);

}  // namespace strovgen
