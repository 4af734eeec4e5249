// The expressions the compiler builds itself rather than by name: literals,
// the logical operators "and" and "or", and the relational operators.
#pragma once

#include "event/function.h"

// A literal: its result is set when it is made and never changes.
class CEventLiteral : public CEventExpression {
 public:
  explicit CEventLiteral(const CEventValue& value) : CEventExpression("literal") { m_Result = value; }
  bool Evaluate() override { return true; }
};

// Two operands (not owned) and a BOOLEAN result, false until evaluated.
class CEventBinaryExpr : public CEventExpression {
 public:
  CEventBinaryExpr(const char* name, CEventExpression* left, CEventExpression* right)
      : CEventExpression(name), m_pLeft(left), m_pRight(right) {
    m_Result.SetBool(false);
  }
  CEventExpression* GetLeft() const { return m_pLeft; }
  CEventExpression* GetRight() const { return m_pRight; }

 protected:
  CEventExpression* m_pLeft;
  CEventExpression* m_pRight;
};

// "and" and "or" evaluate both operands every time (no short cut).
class CEventAndExpr : public CEventBinaryExpr {
 public:
  CEventAndExpr(CEventExpression* left, CEventExpression* right) : CEventBinaryExpr("and", left, right) {}
  bool Evaluate() override;
};

class CEventOrExpr : public CEventBinaryExpr {
 public:
  CEventOrExpr(CEventExpression* left, CEventExpression* right) : CEventBinaryExpr("or", left, right) {}
  bool Evaluate() override;
};

// The relational operators. Both operands are evaluated, then compared:
// "=" and "!=" for every type (texts byte by byte), the orderings for
// INTEGER and FLOAT only (false otherwise); differing types give false.
class CEventRelationalExpr : public CEventBinaryExpr {
 public:
  enum OP { EQUAL, NOT_EQUAL, LESS, LESS_EQUAL, GREATER, GREATER_EQUAL };
  CEventRelationalExpr(const char* name, OP op, CEventExpression* left, CEventExpression* right)
      : CEventBinaryExpr(name, left, right), m_eOp(op) {}
  bool Evaluate() override;
  OP GetOp() const { return m_eOp; }

 private:
  OP m_eOp;
};

#define EVENT_RELATIONAL(cls, op)                                        \
  class cls : public CEventRelationalExpr {                              \
   public:                                                               \
    cls(CEventExpression* l, CEventExpression* r)                        \
        : CEventRelationalExpr(#cls, CEventRelationalExpr::op, l, r) {}  \
  };
EVENT_RELATIONAL(CEventEqualExpr, EQUAL)
EVENT_RELATIONAL(CEventNotEqualExpr, NOT_EQUAL)
EVENT_RELATIONAL(CEventLessExpr, LESS)
EVENT_RELATIONAL(CEventLessEqualExpr, LESS_EQUAL)
EVENT_RELATIONAL(CEventGreaterExpr, GREATER)
EVENT_RELATIONAL(CEventGreaterEqualExpr, GREATER_EQUAL)
#undef EVENT_RELATIONAL
