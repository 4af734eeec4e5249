/*
 * Evaluates logical and relational expressions. Each Evaluate first brings both operands up to
 * date, then reads their results and stores a BOOLEAN in m_Result. The return value is true
 * whatever the outcome, so callers read the answer from GetResult.
 */
#include "event/expressions.h"

#include <cstring>

bool CEventAndExpr::Evaluate() {
  m_pLeft->Evaluate();
  m_pRight->Evaluate();
  m_Result.SetBool(m_pLeft->GetResult().GetBoolByte() && m_pRight->GetResult().GetBoolByte());
  return true;
}

bool CEventOrExpr::Evaluate() {
  m_pLeft->Evaluate();
  m_pRight->Evaluate();
  m_Result.SetBool(m_pLeft->GetResult().GetBoolByte() || m_pRight->GetResult().GetBoolByte());
  return true;
}

namespace {

// Floats are compared exactly, with no tolerance. A NaN operand makes NOT_EQUAL true and the other
// five false.
template <class T>
bool Order(CEventRelationalExpr::OP op, T a, T b) {
  switch (op) {
    case CEventRelationalExpr::EQUAL: return a == b;
    case CEventRelationalExpr::NOT_EQUAL: return a != b;
    case CEventRelationalExpr::LESS: return a < b;
    case CEventRelationalExpr::LESS_EQUAL: return a <= b;
    case CEventRelationalExpr::GREATER: return a > b;
    case CEventRelationalExpr::GREATER_EQUAL: return a >= b;
  }
  return false;
}

// "=" and "!=" only; the orderings are false for these types.
bool Equality(CEventRelationalExpr::OP op, bool equal) {
  if (op == CEventRelationalExpr::EQUAL) return equal;
  if (op == CEventRelationalExpr::NOT_EQUAL) return !equal;
  return false;
}

}  // namespace

bool CEventRelationalExpr::Evaluate() {
  m_pLeft->Evaluate();
  m_pRight->Evaluate();
  const CEventValue& a = m_pLeft->GetResult();
  const CEventValue& b = m_pRight->GetResult();
  bool r = false;
  // Nothing is converted, so INTEGER 1 and FLOAT 1.0 skip the switch and r stays false, for "!="
  // as well as for "=".
  if (a.GetType() == b.GetType()) {
    switch (a.GetType()) {
      case CEventValue::BOOLEAN: r = Equality(m_eOp, a.GetBoolByte() == b.GetBoolByte()); break;
      case CEventValue::INTEGER: r = Order(m_eOp, a.GetInt(), b.GetInt()); break;
      case CEventValue::FLOAT: r = Order(m_eOp, a.GetFloat(), b.GetFloat()); break;
      case CEventValue::STRING: r = Equality(m_eOp, std::strcmp(a.GetString(), b.GetString()) == 0); break;
      // Other types also give false, even when both sides have the same type.
      default: break;
    }
  }
  m_Result.SetBool(r);
  return true;
}
