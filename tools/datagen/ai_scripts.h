// The computer players' behaviour scripts of the data set.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/datagen.h"

// Adds every file under <sourceData>/script/ai as "data/script/ai/...";
// false with a message when the folder or a file cannot be read.
bool GenerateAIScripts(std::vector<GeneratedFile>& out, const std::string& sourceData, std::string* error);
