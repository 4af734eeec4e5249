/*
 * Points the shared settings path sINIFileName at a file in a temporary folder and drives the
 * option dialogs through simulated mouse input. WriteSettings fills that file and has the option
 * sections read it again, while Setting looks at the file itself, so a test can tell a saved value
 * from one merely in use. The click helpers find their target through Created, so the dialog must
 * already be open.
 */
#include "tests/gui/options/optionsfixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/controls/ctrlmanager.h"
#include "game/settings/options.h"
#include "game/settings/settingsfile.h"
#include "gui/framework/control.h"
#include "gui/framework/dialog.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "platform/files/profile.h"

namespace options_test {

void OptionsTest::SetUp() {
  ScreenTest::SetUp();
  // The process id and test name keep tests running at the same time out of each other's folder.
  m_strFolder = (std::filesystem::temp_directory_path() /
                 ("quarn_options_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .string();
  std::filesystem::create_directories(m_strFolder);
  std::snprintf(sINIFileName, sizeof sINIFileName, "%s/velko3d.ini", m_strFolder.c_str());
  std::ofstream(sINIFileName, std::ios::binary) << "";
  InitOption();
  ASSERT_TRUE(LoadGameScript()) << GUI_GetLastError();
}

void OptionsTest::TearDown() {
  ScreenTest::TearDown();
  ReleaseOption();
  std::filesystem::remove_all(m_strFolder);
}

void OptionsTest::WriteSettings(const std::string& text) {
  // The temporary stream closes when this statement ends, so the text is written out before the
  // reads below.
  std::ofstream(sINIFileName, std::ios::binary | std::ios::trunc) << text;
  ReadOptionGraphics();
  ReadOptionSound();
  ReadOptionNetwork();
  ReadOptionMacro();
  ReadOptionControlINI();
}

std::string OptionsTest::Setting(const char* section, const char* key) {
  char text[256] = {};
  plat::GetPrivateProfileStringA(section, key, "", text, sizeof text, sINIFileName);
  return text;
}

CGUI_Window* OptionsTest::Created(const char* dialog, const char* id) {
  auto* d = dynamic_cast<CGUI_Dialog*>(CGUI_Root::FindChild(dialog));
  return d ? d->FindControl(id) : nullptr;
}

void OptionsTest::ClickControl(const char* dialog, const char* id) {
  CGUI_Window* w = Created(dialog, id);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_NE(w, nullptr) << dialog << " " << id;
  Click(w);
}

void OptionsTest::ClickAt(const char* dialog, const char* id, float fraction) {
  auto* c = dynamic_cast<CGUI_Control*>(Created(dialog, id));
  ASSERT_NE(c, nullptr) << dialog << " " << id;
  float pos[2], r[4];
  c->GetAlignedPos(pos, true);
  c->GetRegion(r);
  // With the left edge at 100 and a width of 200, a fraction of 0.75 clicks at x 250, halfway down
  // the control.
  GUI_MouseMove(pos[0] + r[2] * fraction, pos[1] + r[3] * 0.5f);
  GUI_LButtonDown();
  GUI_LButtonUp();
  GUI_Update();
}

}  // namespace options_test
