// The options screens on the screens' fixture, with the game program's
// option managers on a settings file of the test's own and the game's UI
// script compiled.
#pragma once

#include <string>

#include "tests/gui/screens/screenfixture.h"

namespace options_test {

class OptionsTest : public screens_test::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the settings file and reads every option section from it.
  void WriteSettings(const std::string& text);
  // The key's text in the settings file ("" when missing).
  static std::string Setting(const char* section, const char* key);
  // Clicks the control of the created dialog (the root's child).
  static void ClickControl(const char* dialog, const char* id);
  // A click at the fraction of the control's width (sliders).
  static void ClickAt(const char* dialog, const char* id, float fraction);
  static CGUI_Window* Created(const char* dialog, const char* id);

  std::string m_strFolder;
};

}  // namespace options_test
