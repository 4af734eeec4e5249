// The equipment definition file's scanner, parser and evaluation on
// arbitrary text: any input ends in descriptions or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/equipment/optparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  COPT_OptionDesc* head = OPT_ParseOptionText(text.c_str());
  char buffer[64];
  for (COPT_OptionDesc* d = head; d; d = d->pNext) {
    COPT_ParamList* p = d->pParamList;
    p->Rewind();
    for (int i = 0; i <= p->GetCount(); ++i) {
      p->GetInt();
      p->GetFloat();
      p->GetString(buffer, sizeof buffer);
    }
  }
  OPT_DeleteDescChain(head);
  return 0;
}
