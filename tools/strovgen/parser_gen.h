// Grammar to the parser's tables: the LALR(1) automaton (canonical LR(1)
// states merged by core), written as shift, goto, reduce and accept actions.
// The accept is the action on (the state after the start symbol, "$"). Any
// conflict stops the generator with a message naming state, symbol and rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/strovgen/strov_input.h"

namespace strovgen {

enum ActionKind : std::uint32_t { kShift = 0, kGoto = 1, kReduce = 2, kAccept = 3 };

struct ParseNode {
  std::int32_t key;
  std::uint32_t kind;
  std::uint32_t target;
  std::int32_t left;
  std::int32_t right;
};

struct ParserTables {
  std::vector<std::string> symbols;               // by number; "$" included
  std::vector<std::vector<std::uint32_t>> rules;  // left side first
  std::uint32_t stateCount = 0;
  std::uint32_t nonterminalCount = 0;
  std::uint32_t terminalCount = 0;  // "$" included
  std::uint32_t endSymbol = 0;
  std::uint32_t longestRule = 0;  // left side included
  std::vector<ParseNode> table;   // binary search tree, root at 0
};

bool BuildParser(const StrovInput& input, ParserTables* out, std::string* error);

}  // namespace strovgen
