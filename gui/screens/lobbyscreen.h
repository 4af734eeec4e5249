// Small helpers the lobby screens share: the controls of a dialog by id
// and the numbered message boxes.
#pragma once

#include <string>

class CGUI_Window;
class CGUI_Edit;

namespace lobbyscreen {

// The control of that id in the dialog (null when either is missing).
CGUI_Window* Control(CGUI_Window* dialog, const char* id);
CGUI_Edit* Edit(CGUI_Window* dialog, const char* id);
// The caption of the control (empty when it is missing).
std::string Caption(CGUI_Window* dialog, const char* id);
// Resource message `id` in an OK box (nothing when the text is missing).
void ShowMessage(int id);

}  // namespace lobbyscreen
