// The screens' binding tables as data: every (class word, id, class) that
// RegisterAllBindings must register, in its order.
#pragma once

struct SGUI_BindingEntry {
  const char* pszClassWord;
  const char* pszId;
  const char* pszClass;
};

extern const SGUI_BindingEntry kScreenBindings[];
extern const int kNumScreenBindings;
