// The parser of the special-equipment definition file: a table-driven LR
// parser (tables generated from tools/strovgen/grammars/option.strov) that
// builds a parse tree from the scanner's tokens, and the evaluation of that
// tree into the chain of descriptions, one per OPTION block.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/equipment/optparamlist.h"
#include "game/equipment/optscanner.h"
#include "gui/framework/services.h"

// One node of the parse tree.
struct COPT_ParseNode {
  // The symbol of the error result (see COPT_Parser::Parse).
  static constexpr int kErrorSymbol = -1;

  COPT_ParseNode() = default;
  // Frees the subtree without recursing, however deep it is.
  ~COPT_ParseNode();
  COPT_ParseNode(const COPT_ParseNode&) = delete;
  COPT_ParseNode& operator=(const COPT_ParseNode&) = delete;

  int nSymbol = kErrorSymbol;
  std::string strText;                // leaves: the token's text
  std::unique_ptr<COPT_Token> pValue;  // leaves of numbers, words and strings
  int nLine = 0;                      // from 1
  int nColumn = 0;                    // from 1
  std::vector<COPT_ParseNode*> children;  // owned
  int nProduction = -1;               // -1 for a leaf
  bool bLeaf = false;
};

class COPT_Parser {
 public:
  // The text the error result carries.
  static constexpr const char* kErrorText = "An error occured. Parsing terminates.";

  explicit COPT_Parser(COPT_Scanner* scanner) : m_pScanner(scanner) {}
  ~COPT_Parser() { ClearStack(); }
  COPT_Parser(const COPT_Parser&) = delete;
  COPT_Parser& operator=(const COPT_Parser&) = delete;

  // The tree's root; on a syntax error an error result (symbol
  // kErrorSymbol, text kErrorText) after the log line "Error (line, column)
  // : 'text' is not expected here."; null when the text ends inside a block.
  std::unique_ptr<COPT_ParseNode> Parse();

 private:
  // One step with symbol s (-1: a token without a symbol); false on error.
  bool Step(int symbol, const COPT_ScanToken* token);
  void ClearStack();

  COPT_Scanner* m_pScanner;
  int m_nState = 0;
  bool m_bError = false;
  bool m_bAccepted = false;
  std::vector<int> m_States;
  std::vector<COPT_ParseNode*> m_Nodes;  // owned
};

// The chain of descriptions a tree gives, in file order (null for none, for
// an error result and for a block that does not evaluate; "Error in Grammer "
// is logged then). The caller owns the chain (OPT_DeleteDescChain).
COPT_OptionDesc* OPT_EvaluateOptionTree(const COPT_ParseNode* root);
// Scans, parses and evaluates a whole definition text; null when it has no
// block or does not parse.
COPT_OptionDesc* OPT_ParseOptionText(const char* text);
// Frees the description and every one after it in the chain.
void OPT_DeleteDescChain(COPT_OptionDesc* head);
// The parameter list of a description.
inline COPT_ParamList* OPT_GetParamList(const COPT_OptionDesc* desc) {
  return desc ? desc->pParamList : nullptr;
}
