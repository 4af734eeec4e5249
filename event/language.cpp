/*
 * Supplies the scanner and parser with the tables and callbacks of the script language, and turns
 * a finished syntax tree into a CEventFSM. Token values enter the tree as pointers to registered
 * CEventValue objects. Eval then walks the tree, and each construct hands its parent a position
 * and an untyped user pointer, whose real type follows from the grammar rule. A null pointer
 * travels upwards, so one failure voids the whole script while its siblings are still checked. The
 * walk shares g_Compile, so only one compile can run at a time.
 */
#include "event/language.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "event/compiler.h"
#include "event/expressions.h"
#include "event/fsm.h"
#include "event/message.h"
#include "event/registry.h"
#include "event/statement.h"
#include "strov/event_tables.h"

using tesk::CStrovNode;
using tesk::CStrovParser;
using tesk::CString;
using tesk::STROV_VALUE;
namespace tok = strov_event::tok;

// ---- scanner definition ----

namespace {

// Relies on the skipped tokens having contiguous ids; a new token numbered inside this range would
// be skipped too.
bool SkipToken(int id) { return id >= tok::T_NEWLINE && id <= tok::TABTABTAB; }

// The decimal value of an integer literal in 32 bits; larger literals wrap.
int IntegerValue(const char* text) {
  // The digits are summed without sign and negated at the end, because unsigned overflow is well
  // defined: 4294967295 becomes -1 and 4294967297 becomes 1.
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  std::uint32_t v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10u + static_cast<std::uint32_t>(*text - '0');
  if (negative) v = 0u - v;
  return static_cast<int>(v);
}

bool TokenValue(int id, CString* lexeme, STROV_VALUE* out) {
  *out = 0;
  // Tokens outside the literal range carry no value: the output stays 0 and nothing is allocated.
  if (id < tok::T_INTEGER || id > tok::T_STRING || !lexeme) return false;
  auto* value = new CEventValue;
  const char* text = lexeme->GetData();
  switch (id) {
    case tok::T_INTEGER: value->SetInt(IntegerValue(text)); break;
    case tok::T_FLOAT: value->SetFloat(std::strtof(text, nullptr)); break;
    case tok::T_CHARS: value->SetString(text); break;
    default: {
      // The string without its quotes.
      std::size_t n = std::strlen(text);
      // A five-character lexeme such as "abc" with its quotes yields the three characters from
      // index 1. The length test keeps n - 2 from wrapping round on a shorter lexeme.
      std::string inner = n >= 2 ? std::string(text + 1, n - 2) : std::string();
      value->SetString(inner.c_str());
      break;
    }
  }
  *out = reinterpret_cast<STROV_VALUE>(RegisterObject(value));
  return true;
}

CString TokenAction(tesk::CStrovScanner* scanner, int id, const CString& lexeme) {
  if (id == tok::T_NEWLINE || id == tok::T_COMMENTLINE) {
    scanner->NewLine();
  } else if (id == tok::T_COMMENTBLOCK) {
    // A block comment is one token that may span several lines, so each newline inside it has to
    // be counted, or later errors would be reported too high up.
    for (const char* p = lexeme.GetData(); *p; ++p) {
      if (*p == '\n') scanner->NewLine();
    }
  } else if (id == tok::TABTABTAB) {
    for (int i = 0; i < 4; ++i) scanner->NextColumn();
  }
  return lexeme;
}

}  // namespace

const tesk::STROV_TRANSITION* CEventLexerDef::GetTransitions(DWORD* count) {
  *count = strov_event::kTransitionCount;
  return strov_event::aTransitions;
}
const tesk::STROV_ACCEPT* CEventLexerDef::GetAccepts(DWORD* count) {
  *count = strov_event::kAcceptCount;
  return strov_event::aAccepts;
}
tesk::STROV_SKIP_FN CEventLexerDef::GetSkipFn() { return SkipToken; }
tesk::STROV_NAME_FN CEventLexerDef::GetTokenNameFn() { return strov_event::TokenName; }
tesk::STROV_VALUE_FN CEventLexerDef::GetValueFn() { return TokenValue; }
tesk::STROV_ACTION_FN CEventLexerDef::GetActionFn() { return TokenAction; }

// ---- evaluation ----

namespace {

// The working record of one evaluated node: its position (1-based; 0, 0 for
// an empty construct) and its user value (0: failed, already reported).
struct EVAL {
  DWORD line = 0;
  DWORD column = 0;
  void* user = nullptr;
  const CStrovNode* node = nullptr;
};

// The call record of "global", "delayed" and "during".
struct CALL_RECORD {
  float delay = 0.0f;
  float duration = 0.0f;
  bool global = false;
};

using ExprList = std::vector<CEventExpression*>;
using StateList = std::vector<CEventState*>;

// What one compile shares: the script being built (set when its TYPE is
// evaluated) and the nesting guard.
struct COMPILE {
  // Set only while the parts after the script's TYPE are evaluated, and null even then if that
  // type was not found.
  CEventFSM* current = nullptr;
  int depth = 0;
  // Limits the nesting error to one report per compile, since many sibling branches may hit the
  // limit.
  bool tooDeep = false;
};
COMPILE g_Compile;

// An empty STATE_ATTR: there are no attributes, but it must not read as a
// failure.
char g_StateAttrMarker;

// The user pointer is cast unchecked, so this may be used only on constructs that yield a
// CEventValue. The text belongs to that value; a failed construct reads as empty text.
const char* TextOf(const EVAL& e) {
  auto* v = static_cast<CEventValue*>(e.user);
  return v ? v->GetString() : "";
}

float FloatOf(const EVAL& e) {
  auto* v = static_cast<CEventValue*>(e.user);
  return v ? v->GetFloat() : 0.0f;
}

// The type is read while compiling, before the expression has been evaluated. An expression's
// result must therefore carry its type from construction on, or the checks here compare the wrong
// tag.
DWORD ResultType(void* expression) { return static_cast<CEventExpression*>(expression)->GetResult().GetType(); }

template <class T>
std::vector<T*>* NewList() {
  return RegisterObject(new std::vector<T*>);
}

// A null item gives a null list, not an empty one: null means failure to the parent, while an
// empty list is a valid block.
template <class T>
std::vector<T*>* OneItemList(void* item) {
  if (!item) return nullptr;
  auto* list = NewList<T>();
  list->push_back(static_cast<T*>(item));
  return list;
}

EVAL Eval(const CStrovNode* node);

// Checks the arguments of a call against the called object's parameters and
// appends them to it.
bool CheckArguments(CEventFunction* object, const ExprList& args, DWORD line, DWORD column) {
  // The count is checked first, so the loop never asks for a parameter beyond the signature. Types
  // must match tag for tag, without conversion. After a type mismatch the earlier arguments stay
  // attached, so callers must drop the object.
  int count = object->GetParamCount();
  if (static_cast<int>(args.size()) != count) {
    ReportScriptError(line, column, "num of param of '%s' is %d, not %d", object->GetName(), count,
                      static_cast<int>(args.size()));
    return false;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    DWORD given = args[i]->GetResult().GetType();
    DWORD expected = object->GetParamType(static_cast<int>(i));
    if (given != expected) {
      ReportScriptError(line, column, "type mismatch : param%d, (%s->%s)", static_cast<int>(i),
                        CEventValue::TypeName(given), CEventValue::TypeName(expected));
      return false;
    }
    object->AddParam(args[i]);
  }
  return true;
}

// Right-recursive lists are walked along their spine in a loop, so a long
// list costs no stack. `itemChild` is the item's place in the list rule,
// `restChild` the rest's; rules without a rest end the list.
template <class T>
EVAL EvalList(const CStrovNode* node, int itemChild, int restChild) {
  EVAL self;
  self.node = node;
  auto* list = NewList<T>();
  // A failed item does not stop the walk, so errors in later items are still reported; only the
  // final result becomes null.
  bool failed = false;
  bool first = true;
  while (node) {
    // If the very first node is empty, the position stays 0, 0 and the result is a valid empty
    // list.
    if (node->dwChildCount == 0) break;  // the empty end of the list
    for (DWORD c = 0; c < node->dwChildCount; ++c) {
      // The rest is not evaluated here but becomes the next node. With item 0 and rest 2, as for
      // parameters, child 0 is stored, child 1 is evaluated and ignored, and child 2 is the next
      // turn of the loop. A list of three arguments thus takes three turns at the same nesting
      // depth.
      if (static_cast<int>(c) == restChild) continue;
      EVAL e = Eval(node->ppChildren[c]);
      if (first) {
        self.line = e.line;
        self.column = e.column;
        first = false;
      }
      if (static_cast<int>(c) == itemChild) {
        if (e.user)
          list->push_back(static_cast<T*>(e.user));
        else
          failed = true;
      }
    }
    node = restChild >= 0 && static_cast<DWORD>(restChild) < node->dwChildCount ? node->ppChildren[restChild]
                                                                                 : nullptr;
  }
  self.user = failed ? nullptr : list;
  return self;
}

void* RelationalExpr(int rule, const EVAL& left, const EVAL& op, const EVAL& right) {
  // Must come before the type check, which dereferences both operands. The failed side has already
  // been reported, so nothing is added here.
  if (!left.user || !right.user) return nullptr;
  if (ResultType(left.user) != ResultType(right.user)) {
    ReportScriptError(op.line, op.column, "type mismatch of operator'%s'", op.node->strText.GetData());
    return nullptr;
  }
  auto* l = static_cast<CEventExpression*>(left.user);
  auto* r = static_cast<CEventExpression*>(right.user);
  switch (rule) {
    case 10: return RegisterObject(new CEventEqualExpr(l, r));
    case 11: return RegisterObject(new CEventNotEqualExpr(l, r));
    case 12: return RegisterObject(new CEventLessExpr(l, r));
    case 13: return RegisterObject(new CEventLessEqualExpr(l, r));
    case 14: return RegisterObject(new CEventGreaterExpr(l, r));
    // Rule 15, the only other rule EvalNode sends here.
    default: return RegisterObject(new CEventGreaterEqualExpr(l, r));
  }
}

void* LogicalExpr(bool isAnd, const EVAL& left, const EVAL& right) {
  // Each operand that compiled is checked, so a bad left operand is
  // reported even when the right one failed with errors of its own (and the
  // other way round): one compile shows the writer every fault.
  const char* op = isAnd ? "and" : "or";
  bool ok = left.user && right.user;
  if (left.user && ResultType(left.user) != CEventValue::BOOLEAN) {
    ReportScriptError(left.line, left.column, "invalid left operand of '%s' : boolean expression is expected", op);
    ok = false;
  }
  if (right.user && ResultType(right.user) != CEventValue::BOOLEAN) {
    ReportScriptError(right.line, right.column, "invalid right operand of '%s' : boolean expression is expected",
                      op);
    ok = false;
  }
  if (!ok) return nullptr;
  auto* l = static_cast<CEventExpression*>(left.user);
  auto* r = static_cast<CEventExpression*>(right.user);
  if (isAnd) return RegisterObject(new CEventAndExpr(l, r));
  return RegisterObject(new CEventOrExpr(l, r));
}

// if (condition) then-branch [else else-branch]; `thenIsStatement` for rule
// 44, whose then-branch is one nested statement.
void* IfStatement(const EVAL& condition, const EVAL& thenPart, const EVAL* elsePart, bool thenIsStatement) {
  // Checked before the branches are tested for failure, so a condition of the wrong type is
  // reported even when a branch has errors of its own.
  if (condition.user && ResultType(condition.user) != CEventValue::BOOLEAN) {
    ReportScriptError(condition.line, condition.column, "boolean expression is expected");
    return nullptr;
  }
  // A null elsePart means there is no else at all; an elsePart with a null user is an else that
  // failed to compile.
  if (!condition.user || !thenPart.user || (elsePart && !elsePart->user)) return nullptr;
  auto* statement = RegisterObject(new CEventIfStatement(static_cast<CEventExpression*>(condition.user)));
  // The flag decides how the untyped pointer is cast: to a single statement or to a list. It must
  // agree with what the rule's child produced.
  if (thenIsStatement) {
    statement->AddThen(static_cast<CEventStatement*>(thenPart.user));
  } else {
    for (CEventStatement* s : *static_cast<CEventStatementList*>(thenPart.user)) statement->AddThen(s);
  }
  if (elsePart) {
    for (CEventStatement* s : *static_cast<CEventStatementList*>(elsePart->user)) statement->AddElse(s);
  }
  return statement;
}

void* CallStatement(const EVAL& record, const EVAL& name, const EVAL& args) {
  if (!record.user || !args.user) return nullptr;
  CEventFunction* object = CreateBuiltin(TextOf(name), EVT_FLAG_PROCESS);
  // The cast of a null object is null, so an unknown name and an object that is not a process end
  // in the same error.
  auto* process = dynamic_cast<CEventProcess*>(object);
  if (!process) {
    ReportScriptError(name.line, name.column, "unknown function '%s'", TextOf(name));
    return nullptr;
  }
  if (!CheckArguments(process, *static_cast<ExprList*>(args.user), args.line, args.column)) return nullptr;
  auto* rec = static_cast<CALL_RECORD*>(record.user);
  // The global flag is passed inverted: a call without modifiers hands over true with zero delay
  // and duration.
  return RegisterObject(new CEventCallStatement(process, !rec->global, rec->delay, rec->duration));
}

void* FunctionCall(const EVAL& name, const EVAL& args) {
  if (!args.user) return nullptr;
  CEventFunction* object = CreateBuiltin(TextOf(name), EVT_FLAG_EXPRESSION);
  auto* expression = dynamic_cast<CEventExpression*>(object);
  if (!expression) {
    ReportScriptError(name.line, name.column, "unknown function '%s'", TextOf(name));
    return nullptr;
  }
  if (!CheckArguments(expression, *static_cast<ExprList*>(args.user), name.line, name.column)) return nullptr;
  // There is no current script when its type was not found; the call is still compiled so that its
  // errors show.
  if (g_Compile.current) expression->SetScheduler(g_Compile.current->GetOwnScheduler());
  return expression;
}

// All five parts must have compiled. The attributes are only tested and never read, which is why
// an empty attribute part needs a non-null marker. The statements are taken out of the three lists
// into the state one by one, in script order.
void* StateDef(const EVAL* c) {
  // c: T_STATE, STATE_NAME, STATE_ATTR, ENTER, LEAVE, UPDATE
  if (!c[1].user || !c[2].user || !c[3].user || !c[4].user || !c[5].user) return nullptr;
  auto* state = RegisterObject(new CEventState);
  state->SetName(TextOf(c[1]));
  for (CEventStatement* s : *static_cast<CEventStatementList*>(c[3].user)) state->AddEnter(s);
  for (CEventStatement* s : *static_cast<CEventStatementList*>(c[4].user)) state->AddLeave(s);
  for (CEventStatement* s : *static_cast<CEventStatementList*>(c[5].user)) state->AddUpdate(s);
  return state;
}

// Rule 0, in its own order: the script object exists before any state is
// evaluated, so the expressions inside can reach its scheduler.
EVAL Script(const CStrovNode* node) {
  EVAL c[5];
  c[0] = Eval(node->ppChildren[0]);
  c[1] = Eval(node->ppChildren[1]);
  CEventFSM* script = nullptr;
  if (c[1].user) {
    script = dynamic_cast<CEventFSM*>(CreateBuiltin(TextOf(c[1]), EVT_FLAG_SCRIPT_TYPE));
    if (!script) ReportScriptError(c[1].line, c[1].column, "fsm '%s' not found", TextOf(c[1]));
    g_Compile.current = script;
  }
  // Runs even when the script type is unknown, so one compile also reports the errors inside the
  // states.
  for (int i = 2; i < 5; ++i) c[i] = Eval(node->ppChildren[i]);
  EVAL self;
  self.node = node;
  self.line = c[0].line;
  self.column = c[0].column;
  // Cleared before the first return below, so no path leaves the script reachable from later
  // calls.
  g_Compile.current = nullptr;
  for (const EVAL& e : c) {
    if (!e.user) return self;
  }
  // The type name itself was fine but no such script type exists; that was reported above.
  if (!script) return self;
  script->SetName(TextOf(c[0]));
  script->SetDescription(TextOf(c[2]));
  auto* states = static_cast<StateList*>(c[4].user);
  if (states->empty()) {
    ReportScriptError(c[0].line, c[0].column, "no states defined");
    return self;
  }
  const char* start = TextOf(c[3]);
  bool found = false;
  for (CEventState* s : *states) {
    script->AddState(s);
    // State names are compared with their letter case. The start state may stand anywhere in the
    // list, so the check can only be decided after the loop.
    if (std::strcmp(s->GetName(), start) == 0) found = true;
  }
  if (!found) {
    ReportScriptError(c[3].line, c[3].column, "invalid starting state : '%s'", start);
    return self;
  }
  script->SetStartStateName(start);
  self.user = script;
  return self;
}

// The position of the first token under a node.
void FirstTokenPosition(const CStrovNode* node, DWORD* line, DWORD* column) {
  while (node && !node->bTerminal && node->dwChildCount > 0) node = node->ppChildren[0];
  *line = node && node->bTerminal ? node->dwLine : 0;
  *column = node && node->bTerminal ? node->dwColumn : 0;
}

EVAL EvalNode(const CStrovNode* node) {
  namespace sym = strov_event::sym;
  EVAL self;
  self.node = node;
  if (node->bTerminal) {
    self.line = node->dwLine;
    self.column = node->dwColumn;
    // A token without a value has a null user, so rules must not treat their keyword or
    // punctuation children as failed.
    self.user = reinterpret_cast<void*>(node->dwValue);
    return self;
  }
  // Lists are picked out by symbol before the general path, because evaluating all their children
  // there would recurse once per item and soon reach the nesting limit.
  switch (node->nSymbol) {
    case sym::SCRIPT: return Script(node);
    case sym::PARAM_LIST: return EvalList<CEventExpression>(node, 0, 2);
    case sym::SCRIPT_CMD_BLOCK: return EvalList<CEventStatement>(node, 0, 1);
    case sym::STATE_BLOCK: return EvalList<CEventState>(node, 0, 1);
    default: break;
  }
  // Every other construct evaluates all of its children first.
  EVAL c[8];
  // Children beyond the eighth would be left out, so a longer rule needs a larger array. Unused
  // entries stay empty with a null user.
  DWORD n = node->dwChildCount < 8 ? node->dwChildCount : 8;
  for (DWORD i = 0; i < n; ++i) c[i] = Eval(node->ppChildren[i]);
  if (n > 0) {
    self.line = c[0].line;
    self.column = c[0].column;
  }
  // The case labels are rule numbers and must stay in step with strov_event::aRules. Renumbering a
  // rule there without changing it here would build the wrong object or cast a pointer to the
  // wrong type.
  switch (node->nRule) {
    case 3: self.user = NewList<CEventExpression>(); break;  // empty argument list
    // These rules only pass on the result of their first child.
    case 4: case 5: case 7: case 9: case 16: case 17: case 19: case 40: case 41: case 49: case 50: case 51:
    case 54: case 56: case 58: case 33:
      self.user = c[0].user;
      break;
    case 6: self.user = LogicalExpr(false, c[0], c[2]); break;
    case 8: self.user = LogicalExpr(true, c[0], c[2]); break;
    case 10: case 11: case 12: case 13: case 14: case 15:
      self.user = RelationalExpr(node->nRule, c[0], c[1], c[2]);
      break;
    case 18: self.user = c[1].user; break;
    case 20: case 21: {
      CEventValue v;
      v.SetBool(node->nRule == 20);
      self.user = RegisterObject(new CEventLiteral(v));
      break;
    }
    case 22: case 23: case 24:
      self.user = c[0].user ? RegisterObject(new CEventLiteral(*static_cast<CEventValue*>(c[0].user))) : nullptr;
      break;
    case 25: self.user = FunctionCall(c[0], c[2]); break;
    case 26: case 27: case 28: case 29: case 35: case 36: case 37: self.user = c[1].user; break;
    case 32: self.user = StateDef(c); break;
    case 34: self.user = &g_StateAttrMarker; break;
    case 42: self.user = OneItemList<CEventStatement>(c[0].user); break;
    case 43: self.user = c[1].user; break;
    case 44: self.user = IfStatement(c[2], c[4], nullptr, true); break;
    // Rules 45 and 48 differ in where the else part stands, child 5 or child 6. Rule 46 supplies
    // an empty list, so the else pointer is non-null even if nothing is to be added.
    case 45: self.user = IfStatement(c[2], c[4], &c[5], false); break;
    case 46: self.user = NewList<CEventStatement>(); break;
    case 47: self.user = OneItemList<CEventStatement>(c[1].user); break;
    case 48: self.user = IfStatement(c[2], c[4], &c[6], false); break;
    case 52: self.user = RegisterObject(new CEventBreakStatement); break;
    case 53: self.user = RegisterObject(new CEventGotoStatement(TextOf(c[1]))); break;
    case 55: self.user = CallStatement(c[0], c[1], c[3]); break;
    case 57:
      // Call records are created only by rules 60 and 61; this rule and rule 59 change the record
      // that came up from a child and pass on the same pointer. With a delay of 2.5 above a
      // duration of 4, rule 61 makes a record with delay 0 and duration 4, and rule 59 then sets
      // its delay to 2.5.
      if (c[1].user) static_cast<CALL_RECORD*>(c[1].user)->global = true;
      self.user = c[1].user;
      break;
    case 59:
      if (c[3].user) static_cast<CALL_RECORD*>(c[3].user)->delay = FloatOf(c[1]);
      self.user = c[3].user;
      break;
    case 60: self.user = RegisterObject(new CALL_RECORD); break;
    case 61: {
      auto* rec = RegisterObject(new CALL_RECORD);
      rec->duration = FloatOf(c[1]);
      self.user = rec;
      break;
    }
    // A rule with no case leaves the user null, which its parent takes as a failure without any
    // message. A new rule therefore needs a case here or list handling above.
    default: break;
  }
  return self;
}

EVAL Eval(const CStrovNode* node) {
  EVAL self;
  self.node = node;
  if (!node) return self;
  // Bounds the native stack, as every level keeps its own array of child records. The null result
  // makes the enclosing constructs fail too. The position is found by a loop down the first
  // children, which adds no recursion.
  if (g_Compile.depth >= EVT_MAX_NESTING) {
    FirstTokenPosition(node, &self.line, &self.column);
    if (!g_Compile.tooDeep) ReportScriptError(self.line, self.column, "too deeply nested");
    g_Compile.tooDeep = true;
    return self;
  }
  ++g_Compile.depth;
  self = EvalNode(node);
  --g_Compile.depth;
  return self;
}

STROV_VALUE EvaluateRoot(CStrovParser*, CStrovNode* root) {
  // Drops whatever an earlier compile left, so depth starts at 0 and the nesting error can be
  // reported again. The second reset leaves no pointer to the script behind. A result of 0 means
  // the compile failed.
  g_Compile = COMPILE{};
  EVAL e = Eval(root);
  g_Compile = COMPILE{};
  return reinterpret_cast<STROV_VALUE>(e.user);
}

CString SyntaxError(DWORD line, DWORD column, const char* name, const char* lexeme) {
  // Both texts go to %s conversions, which must not be given a null pointer.
  if (!name) name = "";
  if (!lexeme) lexeme = "";
  EventMessage("Error (%u, %u) : %s (%s) is not expected here.", line, column, name, lexeme);
  CString message;
  message.Format("error (%u, %u) : token %s (%s) is not expected here\n", line, column, lexeme, name);
  return message;
}

}  // namespace

// ---- grammar definition ----

const tesk::STROV_RULE* CEventGrammarDef::GetRules(DWORD* count) {
  *count = strov_event::kRuleCount;
  return strov_event::aRules;
}
const tesk::STROV_PARSE_NODE* CEventGrammarDef::GetParseTable(DWORD* count) {
  *count = strov_event::kParseNodeCount;
  return strov_event::aParseTable;
}
tesk::STROV_SYMBOL_NAME_FN CEventGrammarDef::GetSymbolNameFn() { return strov_event::SymbolName; }
tesk::STROV_SYMBOL_ID_FN CEventGrammarDef::GetSymbolIdFn() { return strov_event::SymbolId; }
// EvaluateRoot is the parser's only way into the evaluation code above, and the one place where
// g_Compile is reset.
tesk::STROV_EVALUATE_FN CEventGrammarDef::GetEvaluateFn() { return EvaluateRoot; }
tesk::STROV_SYNTAX_ERROR_FN CEventGrammarDef::GetSyntaxErrorFn() { return SyntaxError; }
// These sizes describe the same grammar as the rules and the parse table, so all of them have to
// change together.
void CEventGrammarDef::GetSizes(DWORD* states, DWORD* nonterminals, DWORD* terminals, DWORD* endSymbol,
                                DWORD* longest) {
  *states = strov_event::kStateCount;
  *nonterminals = strov_event::kNonterminalCount;
  *terminals = strov_event::kTerminalCount;
  *endSymbol = strov_event::kEndSymbol;
  *longest = strov_event::kLongestRule;
}
