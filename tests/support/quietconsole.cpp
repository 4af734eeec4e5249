// The GUI library's script console, silent, for test programs and
// benchmarks that link the event library's core and do not look at the
// console: its lines and its panel go nowhere. Both are defined here, since
// the GUI's own file holds the two together and would otherwise be linked
// in beside a test's own line.
void GUI_ScriptMessage(const char*, ...) {}
void GUI_ShowScriptPanel(bool) {}
