// The hand-written UI script, packed as it is written: the GUI reads the
// whole file from the archive without unscrambling it.
#include <fstream>
#include <sstream>

#include "tools/datagen/datagen.h"

bool GenerateUIScript(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error) {
  const std::string name = "script/ui/ui_script.txt";
  std::ifstream in(sourceData + "/" + name, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + sourceData + "/" + name;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  out.push_back({"data/" + name, text.str()});
  return true;
}
