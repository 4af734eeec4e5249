// What the GUI framework uses of the game program. The library is loaded
// into the program, so these resolve to the program's exports; tests link
// the program's code statically.
#pragma once

// ---- Data archive ----
// The whole file of `path` from the data archive in a new block; false, with
// nothing allocated, when there is none. Give it back with ReleaseFileImage.
bool GetFileImageInDVA(char* path, void** image, unsigned long* size);
bool ReleaseFileImage(void* image);

// ---- Special equipment ----
// One special-equipment option of the definition file, in file order.
class COPT_ParamList;
struct COPT_OptionDesc {
  char* pszName;
  char* pszDescription;
  char* pszIcon;
  char* pszLargeIcon;
  int nId;  // the option's id in the game program
  COPT_ParamList* pParamList;  // the option's parameters (the program's type)
  COPT_OptionDesc* pNext;
};
// The first description (null when there is none).
COPT_OptionDesc* OPT_GetDescHead();
