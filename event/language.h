// The event script language for the Strov engine: the scanner definition
// (tokens, positions, token values) and the grammar definition with the
// evaluation that turns a parse tree into a CEventFSM.
#pragma once

#include "tesk/strov_parser.h"
#include "tesk/strov_scanner.h"

class TESK_LOCAL CEventLexerDef : public tesk::CStrovLexerDef {
 public:
  const tesk::STROV_TRANSITION* GetTransitions(DWORD* count) override;
  const tesk::STROV_ACCEPT* GetAccepts(DWORD* count) override;
  tesk::STROV_SKIP_FN GetSkipFn() override;
  tesk::STROV_NAME_FN GetTokenNameFn() override;
  tesk::STROV_VALUE_FN GetValueFn() override;
  tesk::STROV_ACTION_FN GetActionFn() override;
};

class TESK_LOCAL CEventGrammarDef : public tesk::CStrovGrammarDef {
 public:
  const tesk::STROV_RULE* GetRules(DWORD* count) override;
  const tesk::STROV_PARSE_NODE* GetParseTable(DWORD* count) override;
  tesk::STROV_SYMBOL_NAME_FN GetSymbolNameFn() override;
  tesk::STROV_SYMBOL_ID_FN GetSymbolIdFn() override;
  // Evaluates the root: the compiled script (a CEventFSM*) or 0.
  tesk::STROV_EVALUATE_FN GetEvaluateFn() override;
  tesk::STROV_SYNTAX_ERROR_FN GetSyntaxErrorFn() override;
  void GetSizes(DWORD* states, DWORD* nonterminals, DWORD* terminals, DWORD* endSymbol, DWORD* longest) override;
};

// Deeper constructs than this (parentheses, nested ifs, long operator
// chains) are refused with a compile error, so neither the compile nor the
// running script can exhaust the stack.
inline constexpr int EVT_MAX_NESTING = 1500;
