// The options hub and its graphics, sound, network and macro dialogs on the
// game's UI script: each control shows its item, OK writes the section,
// CANCEL reads it back, DEFAULT shows the defaults; the graphics OK offers
// the restart that brings the program back into the graphics options.
#include <functional>
#include <string>
#include <vector>

#include "Engine/render/device.h"
#include "Engine/render/renderstate.h"
#include "game/controls/ctrlmanager.h"
#include "game/frame/frame.h"
#include "game/settings/options.h"
#include "game/shell/shell.h"
#include "gui/framework/edit.h"
#include "gui/framework/gui.h"
#include "gui/framework/root.h"
#include "gui/framework/skinrotate.h"
#include "gui/framework/slider.h"
#include "gui/screens/optionmenu.h"
#include "gui/screens/optionsound.h"
#include "platform/system/process.h"
#include "tests/gui/options/optionsfixture.h"

namespace options_test {
namespace {

std::string Item(COptionManager* m, const char* key) {
  COptionItem* item = m ? m->FindItem(key) : nullptr;
  if (!item) return "?";
  if (m == OptionMacroManager) return reinterpret_cast<const char*>(item->GetValue());
  return std::to_string(static_cast<long>(item->GetValue()));
}

enum class Change { kClick, kSlider, kType };

struct SOptionCase {
  const char* name;
  const char* hubButton;
  const char* dialog;
  const char* control;
  Change change;
  const char* section;
  const char* key;
  const char* saved;    // in the settings file before
  const char* byDefault;
  std::function<std::string()> value;  // what the game uses now
  const char* ok;
  const char* cancel;
  const char* defaults;
  bool writesAtOnce = false;  // every change reaches the file at once
};

#define GRAPHIC(name, control, change, key, saved, def)                                                    \
  SOptionCase {                                                                                           \
    name, "IDC_BUTTON_OPTIONMENUGRAPHIC", "OPTIONGRAPHIC", control, change, "GRAPHICS", key, saved, def,  \
        [] { return Item(OptionGraphicsManager, key); }, "IDC_BUTTON_GRAPHICOK", "IDC_BUTTON_GRAPHICCANCEL", \
        "IDC_BUTTON_GRAPHICDEFAULT"                                                                       \
  }

std::vector<SOptionCase> Cases() {
  return {
      GRAPHIC("light map", "IDC_BUTTON_GRALIGHMAP", Change::kClick, "lightmap", "0", "1"),
      GRAPHIC("texture filter", "IDC_BUTTON_GRATEXTUREFILTER", Change::kClick, "texture_filter", "1", "0"),
      GRAPHIC("decals", "IDC_BUTTON_GRADECALS", Change::kClick, "decals", "0", "1"),
      GRAPHIC("camera work", "IDC_BUTTON_GRACAMERAWORKING", Change::kClick, "cameraworking", "0", "1"),
      GRAPHIC("fog", "IDC_BUTTON_GRADISABLEFOG", Change::kClick, "diable_fog", "1", "0"),
      GRAPHIC("brightness", "IDC_SLIDER_GRABRIGHTNESS", Change::kSlider, "brightness", "200", "500"),
      GRAPHIC("contrast", "IDC_SLIDER_GRACONTRAST", Change::kSlider, "contrast", "900", "500"),
      {"music", "IDC_BUTTON_OPTIONMENUSOUND", "OPTIONSOUND", "IDC_SLIDER_SOUMUSICVOLUME", Change::kSlider, "SOUND",
       "music_volume", "20", "100", [] { return Item(OptionSoundManager, "music_volume"); }, "IDC_BUTTON_SOUNDOK",
       "IDC_BUTTON_SOUNDCANCEL", "IDC_BUTTON_SOUNDDEFAULT"},
      {"effects", "IDC_BUTTON_OPTIONMENUSOUND", "OPTIONSOUND", "IDC_SLIDER_SOUEFFECTVOLUME", Change::kSlider,
       "SOUND", "effect_volume", "30", "100", [] { return Item(OptionSoundManager, "effect_volume"); },
       "IDC_BUTTON_SOUNDOK", "IDC_BUTTON_SOUNDCANCEL", "IDC_BUTTON_SOUNDDEFAULT"},
      {"data rate", "IDC_BUTTON_OPTIONMENUNETWORK", "OPTIONNETWORK", "IDC_BUTTON_NETDATARATE", Change::kClick,
       "NETWORK", "net_bandwidth_level", "0", "2", [] { return Item(OptionNetworkManager, "net_bandwidth_level"); },
       "IDC_BUTTON_NETWORKOK", "IDC_BUTTON_NETWORKCANCEL", "IDC_BUTTON_NETWORKDEFAULT", true},
      {"macro", "IDC_BUTTON_OPTIONMENUMACRO", "OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF1", Change::kType, "MACRO",
       "macro0", "hello", "", [] { return Item(OptionMacroManager, "macro0"); }, "IDC_BUTTON_OPTIONMECROOK",
       "IDC_BUTTON_OPTIONMECROCANCEL", "IDC_BUTTON_OPTIONMECRODEFAULT"},
      {"mouse inversion", "IDC_BUTTON_OPTIONMENUCONTROLS", "OPTIONCONTROLS", "IDC_BUTTON_CONINVERTMOUSEH",
       Change::kClick, "CONTROLS", "MOUSE_INVERT_H", "0", "0", [] { return std::to_string(bInvertMouseH); },
       "IDC_BUTTON_CONTROLOK", "IDC_BUTTON_CONTROLCANCEL", "IDC_BUTTON_CONTROLDEFAULT"},
      {"mouse speed", "IDC_BUTTON_OPTIONMENUCONTROLS", "OPTIONCONTROLS", "IDC_SLIDER_CONMOUSESPEED", Change::kSlider,
       "CONTROLS", "MOUSE_SENSITIVITY", "20", "50", [] { return std::to_string(iMouseSensitivity); },
       "IDC_BUTTON_CONTROLOK", "IDC_BUTTON_CONTROLCANCEL", "IDC_BUTTON_CONTROLDEFAULT"},
  };
}

}  // namespace

TEST_F(OptionsTest, EachDialogShowsWritesRereadsAndDefaultsItsItems) {
  for (const SOptionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    WriteSettings(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.saved + "\r\n");
    GUI_DestroyAllDialog();
    GUI_PumpDialog();
    ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));

    // Opening shows the saved value without changing it; a change acts at once.
    auto open = [&] {
      ClickControl("OPTIONMENU", c.hubButton);
      ASSERT_TRUE(GUI_IsDialogCreated(c.dialog));
      ASSERT_FALSE(GUI_IsDialogCreated("OPTIONMENU"));
    };
    auto change = [&] {
      switch (c.change) {
        case Change::kClick:
          ClickControl(c.dialog, c.control);
          break;
        case Change::kSlider:
          ClickAt(c.dialog, c.control, 0.75f);
          break;
        case Change::kType:
          ClickControl(c.dialog, c.control);
          GUI_KeyDown(35);  // End
          GUI_Char('!');
          GUI_Update();
          break;
      }
    };
    open();
    EXPECT_EQ(c.value(), c.saved);
    change();
    const std::string changed = c.value();
    // Typed text reaches the item on OK only.
    if (c.change != Change::kType) {
      EXPECT_NE(changed, c.saved);
    }
    ClickControl(c.dialog, c.ok);
    EXPECT_FALSE(GUI_IsDialogCreated(c.dialog));
    EXPECT_TRUE(GUI_IsDialogCreated("OPTIONMENU"));
    const std::string written = c.change == Change::kType ? std::string(c.saved) + "!" : changed;
    EXPECT_EQ(Setting(c.section, c.key), written);
    EXPECT_EQ(c.value(), written);

    // A change then CANCEL: the file's value is back in force (the data
    // rate was written by the change itself).
    open();
    change();
    const std::string kept = c.writesAtOnce ? c.value() : written;
    ClickControl(c.dialog, c.cancel);
    EXPECT_TRUE(GUI_IsDialogCreated("OPTIONMENU"));
    EXPECT_EQ(Setting(c.section, c.key), kept);
    EXPECT_EQ(c.value(), kept);

    // DEFAULT shows the defaults and writes nothing; CANCEL undoes it.
    open();
    ClickControl(c.dialog, c.defaults);
    EXPECT_TRUE(GUI_IsDialogCreated(c.dialog));
    EXPECT_EQ(c.value(), c.byDefault);
    EXPECT_EQ(Setting(c.section, c.key), c.writesAtOnce ? c.byDefault : kept);
    ClickControl(c.dialog, c.cancel);
    EXPECT_EQ(c.value(), c.writesAtOnce ? c.byDefault : kept);
  }
}

// The network library keeps its own keys in [NETWORK]: the dialog's OK
// writes the data rate beside them.
TEST_F(OptionsTest, NetworkOkKeepsTheNetworkLibrarysKeys) {
  WriteSettings("[NETWORK]\r\nnet_patch_server_addr=patch.example\r\nnet_bandwidth_level=1\r\n");
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUNETWORK");
  ClickControl("OPTIONNETWORK", "IDC_BUTTON_NETDATARATE");
  ClickControl("OPTIONNETWORK", "IDC_BUTTON_NETWORKOK");
  EXPECT_EQ(Setting("NETWORK", "net_bandwidth_level"), "2");
  EXPECT_EQ(Setting("NETWORK", "net_patch_server_addr"), "patch.example");
}

TEST_F(OptionsTest, BackLeavesTheHubForTheMenuItCameFrom) {
  ASSERT_TRUE(GUI_NextDialog("MAINMENU"));
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUBACK");
  EXPECT_FALSE(GUI_IsDialogCreated("OPTIONMENU"));
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
}

// Whatever the file holds, the dialogs open and show a value in range: the
// sliders hold their ends, the rotate buttons take the value modulo their
// items and -1 as the item after the first.
TEST_F(OptionsTest, DamagedSettingsShowValuesInRange) {
  WriteSettings(
      "[GRAPHICS]\r\nresolution_x=abc\r\nresolution_y=\r\ncolordepth=-7\r\nlightmap=zz\r\ntexture_filter=4\r\n"
      "texture_detail=-40\r\nbrightness=99999\r\ncontrast=-3\r\n"
      "[SOUND]\r\nmusic_volume=500\r\neffect_volume=-1\r\n"
      "[NETWORK]\r\nnet_bandwidth_level=-1\r\n"
      "[CONTROLS]\r\nFORWARD_0=NOSUCHKEY\r\nMOUSE_SENSITIVITY=7777\r\nMOUSE_INVERT_H=5\r\n"
      "[MACRO]\r\nmacro0=" + std::string(300, 'm') + "\r\n");
  struct SShown {
    const char* hubButton;
    const char* dialog;
  } dialogs[] = {{"IDC_BUTTON_OPTIONMENUGRAPHIC", "OPTIONGRAPHIC"}, {"IDC_BUTTON_OPTIONMENUSOUND", "OPTIONSOUND"},
                 {"IDC_BUTTON_OPTIONMENUNETWORK", "OPTIONNETWORK"}, {"IDC_BUTTON_OPTIONMENUCONTROLS", "OPTIONCONTROLS"},
                 {"IDC_BUTTON_OPTIONMENUMACRO", "OPTIONMACROMENU"}};
  for (const SShown& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    GUI_DestroyAllDialog();
    GUI_PumpDialog();
    ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
    ClickControl("OPTIONMENU", d.hubButton);
    ASSERT_TRUE(GUI_IsDialogCreated(d.dialog));
    screens_test::ScreenTest::DrawFrame();
  }
  auto slider = [](const char* dialog, const char* id) {
    return dynamic_cast<CGUI_Slider*>(Created(dialog, id));
  };
  auto rotate = [](const char* dialog, const char* id) {
    return dynamic_cast<CGUI_RotateTextButton*>(Created(dialog, id));
  };
  // Reopen each and look: positions inside the ranges, items that exist.
  GUI_DestroyAllDialog();
  ASSERT_TRUE(GUI_NextDialog("OPTIONGRAPHIC"));
  EXPECT_EQ(slider("OPTIONGRAPHIC", "IDC_SLIDER_GRABRIGHTNESS")->GetPos(), 1000);
  EXPECT_EQ(slider("OPTIONGRAPHIC", "IDC_SLIDER_GRACONTRAST")->GetPos(), 0);
  CGUI_Slider* detail = slider("OPTIONGRAPHIC", "IDC_SLIDER_GRATEXTUREDETAIL");
  EXPECT_EQ(detail->GetPos(), detail->GetMax());  // the read clamps the detail to 0
  EXPECT_EQ(rotate("OPTIONGRAPHIC", "IDC_BUTTON_GRATEXTUREFILTER")->GetCurSel(), 0);  // 4 modulo 2
  GUI_DestroyAllDialog();
  ASSERT_TRUE(GUI_NextDialog("OPTIONSOUND"));
  EXPECT_EQ(slider("OPTIONSOUND", "IDC_SLIDER_SOUMUSICVOLUME")->GetPos(), 100);
  EXPECT_EQ(slider("OPTIONSOUND", "IDC_SLIDER_SOUEFFECTVOLUME")->GetPos(), 0);
  GUI_DestroyAllDialog();
  ASSERT_TRUE(GUI_NextDialog("OPTIONNETWORK"));
  EXPECT_EQ(rotate("OPTIONNETWORK", "IDC_BUTTON_NETDATARATE")->GetCurSel(), 1);  // -1: after item 0, ISDN
  GUI_DestroyAllDialog();
  ASSERT_TRUE(GUI_NextDialog("OPTIONCONTROLS"));
  CGUI_Slider* speed = slider("OPTIONCONTROLS", "IDC_SLIDER_CONMOUSESPEED");
  EXPECT_EQ(speed->GetPos(), speed->GetMax());
  EXPECT_EQ(iMouseSensitivity, speed->GetMax());  // the game uses what the slider shows
  EXPECT_EQ(bInvertMouseH, 1);
  GUI_DestroyAllDialog();
}

// Typed text keeps off the frame of its edit box.
TEST_F(OptionsTest, TypedTextKeepsOffTheFrameOfItsEditBox) {
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUMACRO");
  ASSERT_TRUE(GUI_IsDialogCreated("OPTIONMACROMENU"));
  ClickControl("OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF1");
  ASSERT_EQ(CGUI_Root::GetFocus(), Created("OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF1"));
  for (char c : std::string("Hello there")) GUI_Char(c);
  GUI_Update();
  MoveAway();
  plat::Image shot = screens_test::ScreenTest::DrawFrame();
  EXPECT_TRUE(SaveScreenshot(shot, "edit_typed.png"));
  // The box is a picture behind the edit (the dialog's first is F1's), or
  // else the edit's own background; the picture's frame is 3 of its 128
  // texels on each side.
  CGUI_Window* back = Created("OPTIONMACROMENU", "IDC_BITMAP_EDITBACK");
  int box[4];
  PixelRect(back ? back : Created("OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF1"), box);
  const int frame = (box[2] - box[0]) * 3 / 128 + 1;
  int left = -1;
  for (int x = box[0]; x < box[2] && left < 0; ++x)
    for (int y = box[1]; y < box[3]; ++y)
      if ((shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        left = x;
        break;
      }
  ASSERT_GE(left, 0) << "no text drawn";
  EXPECT_GE(left, box[0] + frame + 3) << "the text touches the frame at x " << box[0] + frame;
}

// A saved macro longer than the edits take is shown whole; OK stores at
// most 64 bytes and never half of a double-byte character.
TEST_F(OptionsTest, MacroTextsAreCutToTheirSlotsOnWholeCharacters) {
  std::string hangul;
  for (int i = 0; i < 40; ++i) hangul += "\xB0\xA1";  // 80 bytes
  WriteSettings("[MACRO]\r\nmacro0=a" + hangul + "\r\nmacro1=" + std::string(64, 'x') + "\r\n");
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUMACRO");
  auto* edit = dynamic_cast<CGUI_Edit*>(Created("OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF2"));
  ASSERT_NE(edit, nullptr);
  std::string shown;
  edit->GetCaption(shown);
  EXPECT_EQ(shown, std::string(64, 'x'));  // the saved 64 bytes, whole
  EXPECT_EQ(edit->GetMaxLength(), kMacroTypedLength);
  ClickControl("OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF2");
  GUI_KeyDown(35);
  GUI_Char('y');  // no room: the edit is already past its typing limit
  GUI_Update();
  ClickControl("OPTIONMACROMENU", "IDC_BUTTON_OPTIONMECROOK");

  std::string first = Setting("MACRO", "macro0");
  // The read kept 64 bytes, the last one half a character: 63 bytes remain.
  EXPECT_EQ(first, "a" + hangul.substr(0, 62));
  EXPECT_EQ(Setting("MACRO", "macro1"), std::string(64, 'x'));

  EXPECT_EQ(CutMacroText("abc", 64), "abc");
  EXPECT_EQ(CutMacroText("ab\xB0\xA1", 3), "ab");
  EXPECT_EQ(CutMacroText("ab\xB0", 3), "ab");
}

TEST(VideoModeList, SizesOnceAscendingAtLeast640x480WithTheStoredSize) {
  auto mode = [](DWORD w, DWORD h, DWORD bits) {
    _V3DDISPLAYMODE m{};
    m.width = w, m.height = h, m.bitsPerPixel = bits;
    return m;
  };
  const std::vector<_V3DDISPLAYMODE> both = {mode(1024, 768, 32), mode(640, 480, 16), mode(800, 600, 32),
                                             mode(320, 200, 16),  mode(1024, 768, 16), mode(640, 480, 32),
                                             mode(800, 600, 16),  mode(640, 400, 32)};
  struct SCase {
    const char* name;
    std::vector<_V3DDISPLAYMODE> modes;
    DWORD stored;
    std::vector<std::string> texts;
    int selected;
  } cases[] = {
      {"listed size", both, 600u << 16 | 800u, {"640 X 480", "800 X 600", "1024 X 768"}, 1},
      {"size the adapter lacks", both, 700u << 16 | 1000u, {"640 X 480", "800 X 600", "1024 X 768", "1000 X 700"}, 3},
      {"no modes", {}, 600u << 16 | 800u, {"800 X 600"}, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> texts;
    EXPECT_EQ(BuildVideoModeList(c.modes.data(), static_cast<int>(c.modes.size()), c.stored, texts), c.selected);
    EXPECT_EQ(texts, c.texts);
  }
}

namespace {
std::vector<std::string> g_launches;
bool RecordLaunch(const std::string& file, const std::vector<std::string>& argv) {
  std::string line = file;
  for (std::size_t i = 1; i < argv.size(); ++i) line += " " + argv[i];
  g_launches.push_back(line);
  return true;
}
}  // namespace

// The video mode button walks the adapter's sizes; OK after a size change
// asks for the restart, YES restarts into the graphics options.
TEST_F(OptionsTest, GraphicsOkAfterASizeChangeRestartsIntoTheGraphicsOptions) {
  WriteSettings("[GRAPHICS]\r\nresolution_x=800\r\nresolution_y=600\r\n");
  bSceneActive = 0;
  bHalt = bRestart = 0;
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUGRAPHIC");
  auto* mode = dynamic_cast<CGUI_RotateTextButton*>(Created("OPTIONGRAPHIC", "IDC_BUTTON_GRAVIDEOMODE"));
  ASSERT_NE(mode, nullptr);
  ASSERT_GE(mode->GetNumItems(), 2) << "the display layer lists one size only";
  std::string shown;
  mode->GetCaption(shown);
  EXPECT_EQ(shown, "800 X 600");
  EXPECT_EQ(dwOpenedResolution, 600u << 16 | 800u);
  ClickControl("OPTIONGRAPHIC", "IDC_BUTTON_GRAVIDEOMODE");
  mode->GetCaption(shown);
  EXPECT_NE(shown, "800 X 600");
  unsigned w = 0, h = 0;
  ASSERT_EQ(std::sscanf(shown.c_str(), "%u X %u", &w, &h), 2);
  EXPECT_EQ(Item(OptionGraphicsManager, "resolution"), std::to_string(h << 16 | w));

  // Colour depth, light map and the rest leave without a box; the size asks.
  ClickControl("OPTIONGRAPHIC", "IDC_BUTTON_GRAPHICOK");
  EXPECT_EQ(Setting("GRAPHICS", "resolution_x"), std::to_string(w));
  EXPECT_EQ(Setting("GRAPHICS", "resolution_y"), std::to_string(h));
  ASSERT_TRUE(GUI_IsDialogCreated("MESSAGEBOX2"));
  EXPECT_TRUE(GUI_IsDialogCreated("OPTIONGRAPHIC"));

  plat::SetProcessLauncher(RecordLaunch);
  g_launches.clear();
  ClickControl("MESSAGEBOX2", "IDC_BUTTON_MESSAGEYES");
  EXPECT_EQ(bHalt, 1);
  EXPECT_EQ(bRestart, 1);
  EXPECT_STREQ(RestartCmdLine, "option_graphic");
  EXPECT_TRUE(GUI_IsDialogCreated("OPTIONGRAPHIC"));  // stays until the program ends
  LaunchRestart();  // the last step of the shutdown
  plat::SetProcessLauncher(nullptr);
  ASSERT_EQ(g_launches.size(), 1u);
  EXPECT_EQ(g_launches[0], plat::ProgramFile("QUARN") + " option_graphic");
  bHalt = bRestart = 0;

  // The restarted program: its command line opens the hub and the graphics
  // options before the movies; when the movies end the main menu opens over
  // them, and going back from it leads to the graphics options.
  GUI_DestroyAllDialog();
  GUI_PumpDialog();
  char commandLine[] = "x OPTION_GRAPHIC";
  ParseCommandLine(commandLine);
  EXPECT_TRUE(GUI_IsDialogCreated("OPTIONGRAPHIC"));
  nMainState = 6;
  RunMainState();
  EXPECT_EQ(nMainState, 7);
  EXPECT_TRUE(GUI_IsDialogCreated("MAINMENU"));
  EXPECT_FALSE(GUI_IsDialogCreated("OPTIONGRAPHIC"));
  ASSERT_TRUE(GUI_PrevDialog(1, true));
  EXPECT_TRUE(GUI_IsDialogCreated("OPTIONGRAPHIC"));
  EXPECT_FALSE(GUI_IsDialogCreated("MAINMENU"));
  nMainState = 0;
}

TEST_F(OptionsTest, GraphicsOkDuringAMatchOnlyNotesTheNextGameAndNoOnlyReturns) {
  struct SCase {
    const char* name;
    int scene;
    const char* box;
    const char* button;
  } cases[] = {{"in a match", 1, "MBOX_OK", "IDC_BUTTON_MESSAGEOK"},
               {"in the menus, NO", 0, "MESSAGEBOX2", "IDC_BUTTON_MESSAGENO"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings("[GRAPHICS]\r\ncolordepth=16\r\n");
    bSceneActive = c.scene;
    bHalt = bRestart = 0;
    GUI_DestroyAllDialog();
    GUI_PumpDialog();
    ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
    ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUGRAPHIC");
    ClickControl("OPTIONGRAPHIC", "IDC_BUTTON_GRACOLORDEPTH");
    ClickControl("OPTIONGRAPHIC", "IDC_BUTTON_GRAPHICOK");
    EXPECT_EQ(Setting("GRAPHICS", "colordepth"), "32");
    ASSERT_TRUE(GUI_IsDialogCreated(c.box));
    ClickControl(c.box, c.button);
    EXPECT_FALSE(GUI_IsDialogCreated(c.box));
    EXPECT_FALSE(GUI_IsDialogCreated("OPTIONGRAPHIC"));
    EXPECT_TRUE(GUI_IsDialogCreated("OPTIONMENU"));
    EXPECT_EQ(bRestart, 0);
  }
  bSceneActive = 0;
}

TEST_F(OptionsTest, ScreenshotsOfTheHubAndTheGraphicsOptions) {
  WriteSettings("");
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  plat::Image hub = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(hub, "options_hub.png"));
  int r[4];
  PixelRect(Created("OPTIONMENU", "IDC_BUTTON_OPTIONMENUGRAPHIC"), r);
  EXPECT_GT(Lit(hub, r[0], r[1], r[2], r[3]), 0);

  ClickControl("OPTIONMENU", "IDC_BUTTON_OPTIONMENUGRAPHIC");
  MoveAway();
  plat::Image graphics = DrawFrame();
  EXPECT_TRUE(SaveScreenshot(graphics, "options_graphics.png"));
  PixelRect(Created("OPTIONGRAPHIC", "IDC_BUTTON_GRAVIDEOMODE"), r);
  EXPECT_GT(Lit(graphics, r[0], r[1], r[2], r[3]), 0);
  EXPECT_NE(hub.pixels, graphics.pixels);
}

TEST_F(OptionsTest, ScreenshotsOfTheSoundNetworkAndMacroOptions) {
  WriteSettings("[MACRO]\r\nmacro0=Cover me!\r\n");
  struct SShot {
    const char* hubButton;
    const char* dialog;
    const char* control;  // drawn with something in it
    const char* back;
    const char* file;
  } shots[] = {
      {"IDC_BUTTON_OPTIONMENUSOUND", "OPTIONSOUND", "IDC_SLIDER_SOUMUSICVOLUME", "IDC_BUTTON_SOUNDCANCEL",
       "options_sound.png"},
      {"IDC_BUTTON_OPTIONMENUNETWORK", "OPTIONNETWORK", "IDC_BUTTON_NETDATARATE", "IDC_BUTTON_NETWORKCANCEL",
       "options_network.png"},
      {"IDC_BUTTON_OPTIONMENUMACRO", "OPTIONMACROMENU", "IDC_EDIT_OPTIONMACROF1", "IDC_BUTTON_OPTIONMECROCANCEL",
       "options_macros.png"},
  };
  ASSERT_TRUE(GUI_NextDialog("OPTIONMENU"));
  for (const SShot& shot : shots) {
    SCOPED_TRACE(shot.dialog);
    ClickControl("OPTIONMENU", shot.hubButton);
    MoveAway();
    plat::Image image = DrawFrame();
    EXPECT_TRUE(SaveScreenshot(image, shot.file));
    int r[4];
    PixelRect(Created(shot.dialog, shot.control), r);
    EXPECT_GT(Lit(image, r[0], r[1], r[2], r[3]), 0);
    ClickControl(shot.dialog, shot.back);
  }
}

}  // namespace options_test
