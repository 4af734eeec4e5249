// The Strov parser: a table-driven LR parser that pulls tokens from a Strov
// scanner, builds a parse tree and hands its root to the language's
// evaluation function. A language plugs in by implementing CStrovGrammarDef.
#pragma once

#include <memory>
#include <vector>

#include "platform/system/types.h"
#include "tesk/allocator.h"
#include "tesk/strov_heap.h"
#include "tesk/strov_scanner.h"
#include "tesk/strov_tables.h"
#include "tesk/tstring.h"

// Hidden in every module that carries the library, so each keeps its own
// heaps and string pool even where templates and inline code are shared.
#pragma GCC visibility push(hidden)

namespace tesk {

class CStrovParser;
struct CStrovNode;

using STROV_SYMBOL_NAME_FN = const char* (*)(int symbol);
using STROV_SYMBOL_ID_FN = int (*)(const char* name);
using STROV_EVALUATE_FN = STROV_VALUE (*)(CStrovParser* parser, CStrovNode* root);
using STROV_SYNTAX_ERROR_FN = CString (*)(DWORD line, DWORD column, const char* name, const char* lexeme);

class CStrovGrammarDef {
 public:
  virtual const STROV_RULE* GetRules(DWORD* count) = 0;
  virtual const STROV_PARSE_NODE* GetParseTable(DWORD* count) = 0;
  virtual STROV_SYMBOL_NAME_FN GetSymbolNameFn() = 0;
  virtual STROV_SYMBOL_ID_FN GetSymbolIdFn() = 0;
  virtual STROV_EVALUATE_FN GetEvaluateFn() = 0;
  virtual STROV_SYNTAX_ERROR_FN GetSyntaxErrorFn() = 0;
  // The longest rule length counts the left-hand symbol.
  virtual void GetSizes(DWORD* states, DWORD* nonterminals, DWORD* terminals, DWORD* endSymbol, DWORD* longest) = 0;
  virtual ~CStrovGrammarDef() = default;
};

// One node per token taken and per reduction. The children live in an
// inline array right behind the node.
struct CStrovNode {
  CStrovNode();
  void Set(int symbol, DWORD column, DWORD line, int rule, DWORD childCount, STROV_VALUE value, const char* text,
           bool terminal);

  int nSymbol = -1;
  bool bTerminal = false;
  CString strText;          // lexeme of a token, empty for a reduction
  DWORD dwColumn = 0;       // from 1; 0 for a reduction
  DWORD dwLine = 0;         // from 1; 0 for a reduction
  STROV_VALUE dwValue = 0;  // token value; 0 for a reduction
  DWORD dwChildCount = 0;
  int nRule = -1;           // -1 for a token
  CStrovNode** ppChildren;  // left to right
  // A token's lexeme kept by the parser itself (a parse of spans), in place
  // of strText; null otherwise.
  const char* pszKeptText = nullptr;

  // The lexeme of a token ("" for a reduction), wherever it is kept.
  const char* GetText() const { return pszKeptText ? pszKeptText : strText.GetData(); }
};

// The evaluation functions' working record.
struct CStrovValue {
  void Set(DWORD column, DWORD line, const char* text, STROV_VALUE user);

  DWORD dwColumn = 0;
  DWORD dwLine = 0;
  CString strText;
  STROV_VALUE dwUserValue = 0;
};

class CStrovResult {
 public:
  CStrovResult();
  CStrovResult(CStrovParser* parser, CStrovNode* root, int runId, const char* message);
  bool IsValid() const { return pParser && pRoot; }
  STROV_VALUE Evaluate() const;

  CStrovParser* pParser = nullptr;
  CStrovNode* pRoot = nullptr;
  int nRunId = -1;
  CString strMessage;
};

// A stack of pointer-wide entries in blocks of 1024, from its own allocator.
class CStack {
 public:
  enum { BLOCK_ENTRIES = 1024 };
  struct BLOCK {
    STROV_VALUE aEntries[BLOCK_ENTRIES];
    DWORD dwCount = 0;
    BLOCK* pNext = nullptr;
  };

  CStack();
  ~CStack();
  CStack(const CStack&) = delete;
  CStack& operator=(const CStack&) = delete;

  bool Push(STROV_VALUE v) {
    if (m_pTop && m_pTop->dwCount < BLOCK_ENTRIES) {
      m_pTop->aEntries[m_pTop->dwCount++] = v;
      return true;
    }
    return PushBlock(v);
  }
  bool Pop(STROV_VALUE* out) {
    if (m_pTop && m_pTop->dwCount > 1) {
      *out = m_pTop->aEntries[--m_pTop->dwCount];
      return true;
    }
    return PopBlock(out);
  }
  void Clear();
  DWORD GetCount() const;
  // The count, or a number of at least `limit` once that many are found.
  DWORD GetCountUpTo(DWORD limit) const {
    return m_pTop && m_pTop->dwCount >= limit ? m_pTop->dwCount : CountBlocksUpTo(limit);
  }
  DWORD GetBlockCount() const;

 private:
  DWORD CountBlocksUpTo(DWORD limit) const;
  // Push and Pop where a block is taken or given back.
  bool PushBlock(STROV_VALUE v);
  bool PopBlock(STROV_VALUE* out);

  CAllocator<BLOCK>* m_pAlloc;
  BLOCK* m_pTop;
};

// The nodes of one parse in large blocks, in the order they are made: a
// node costs a pointer bump, and the tree goes at once (each node destroyed,
// the blocks freed together). A node has room behind it for as many child
// pointers as it is made for, so a token (none) or a short rule takes no
// more than it needs and the tree stays small and in parse order.
class CStrovNodeArena {
 public:
  // `nodeSize`: the bytes New gives a node (the node and its child array).
  explicit CStrovNodeArena(DWORD nodeSize);
  ~CStrovNodeArena() { Clear(); }
  CStrovNodeArena(const CStrovNodeArena&) = delete;
  CStrovNodeArena& operator=(const CStrovNodeArena&) = delete;

  // A constructed node; null when no memory is left.
  CStrovNode* New();
  // The same with room for `children` child pointers.
  CStrovNode* NewWithChildren(DWORD children);
  void Clear();

 private:
  // Each node is preceded by the size of its record (the size, the node
  // and its child array).
  CStrovNode* Take(std::size_t nodeBytes);
  struct BLOCK {
    std::unique_ptr<BYTE[]> pData;
    std::size_t nUsed;
    std::size_t nSize;
  };
  DWORD m_dwNodeSize;
  std::vector<BLOCK> m_Blocks;
};

class CStrovParser {
 public:
  CStrovParser(CStrovGrammarDef* grammar, CStrovScanner* scanner);
  virtual bool Lookup(int symbol, int* kind, DWORD* target);
  // One parser step: 0 taken, 1 accepted, -1 error.
  virtual int Push(int symbol, const char* text, DWORD line, DWORD column, STROV_VALUE value);
  virtual ~CStrovParser();
  virtual void Init(CStrovGrammarDef* grammar, CStrovScanner* scanner);
  virtual bool Release();
  CStrovParser(const CStrovParser&) = delete;
  CStrovParser& operator=(const CStrovParser&) = delete;

  CStrovResult Parse();
  STROV_VALUE EvaluateResult(const CStrovResult& result);
  int GetSymbolId(const char* name);
  CStrovNode* NewNode();
  CStrovValue* NewValue(DWORD count = 1);
  void DeleteValue(CStrovValue* value);
  bool IsError() const { return m_nStatus != 0 && m_nStatus != 1; }
  bool IsAccepted() const { return m_nStatus == 1; }

  STROV_SYMBOL_NAME_FN GetSymbolNameFn() const { return m_pfnSymbolName; }
  int GetRunId() const { return static_cast<int>(m_dwRunId); }
  const CStack& GetStateStack() const { return m_StateStack; }
  const CStack& GetNodeStack() const { return m_NodeStack; }

 private:
  const STROV_RULE* m_pRules = nullptr;
  const STROV_PARSE_NODE* m_pTable = nullptr;
  DWORD m_dwRules = 0;
  DWORD m_dwTable = 0;
  DWORD m_dwStates = 0;
  DWORD m_dwEndSymbol = 0;
  DWORD m_dwNonterminals = 0;
  DWORD m_dwTerminals = 0;
  DWORD m_dwLongest = 0;
  int m_nState = 0;
  int m_nStatus = 0;
  bool m_bInit = false;
  CStrovScanner* m_pScanner = nullptr;
  STROV_SYMBOL_NAME_FN m_pfnSymbolName = nullptr;
  STROV_SYMBOL_ID_FN m_pfnSymbolId = nullptr;
  STROV_EVALUATE_FN m_pfnEvaluate = nullptr;
  STROV_SYNTAX_ERROR_FN m_pfnSyntaxError = nullptr;
  DWORD m_dwNodeSize = 0;
  DWORD m_dwRunId = 0;
  // Token and rule nodes alike, each with the child array it needs.
  CStrovNodeArena* m_pNodeAlloc = nullptr;
  CAllocator<CStrovValue>* m_pValueAlloc = nullptr;
  CStack m_StateStack;
  CStack m_NodeStack;
  // Node allocators of earlier runs: their trees stay valid until Release.
  std::vector<CStrovNodeArena*> m_EarlierNodeAllocs;

  CStrovNode* NewTokenNode();
  CStrovNode* NewRuleNode(DWORD children);
  void DeleteNodeAllocators();
  // Parse over the scanner's spans: each lexeme is copied once, into the
  // parser's own text blocks, and a token's symbol is looked up by name
  // once per token id.
  CStrovResult ParseSpans();
  int SymbolOfSpan(const SStrovSpanToken& token);
  // Pushes the end symbol and gives the run's result.
  CStrovResult FinishAtEnd();
  const char* KeepText(const char* text, DWORD length);
  // Set while ParseSpans pushes a token: its text is the parser's own copy,
  // which the token's node points to.
  bool m_bTextKept = false;
  std::vector<std::unique_ptr<char[]>> m_TextBlocks;
  char* m_pTextFree = nullptr;
  std::size_t m_nTextFree = 0;
  // Symbol of each token id (+1; slot 0 for a failed token); kUnknownSymbol
  // where not looked up yet.
  std::vector<int> m_SpanSymbols;
  void UseActions();

  // The parse table flattened by key when Init sees a well-formed tree (each
  // parser step then costs one look-up, not a tree walk); null otherwise.
  // Built once per language and shared by every parser over equal tables.
  struct ACTION {
    DWORD dwKind;
    DWORD dwTarget;
    bool bFound;
  };
  static std::vector<ACTION> BuildActions(const STROV_PARSE_NODE* table, DWORD count);
  std::shared_ptr<const std::vector<ACTION>> m_pActionTable;
  const ACTION* m_pActions = nullptr;
  DWORD m_dwActions = 0;
  // While Parse pushes a token: its lexeme, which a shift may take over, and
  // the node that took it.
  CString* m_pPendingText = nullptr;
  CStrovNode* m_pTakenBy = nullptr;
  // The texts of the token nodes made since the last Release, given back to
  // the string pool together when the nodes go.
  std::vector<CString*> m_NodeTexts;
  void FreeNodeTexts();
};

}  // namespace tesk

#pragma GCC visibility pop
