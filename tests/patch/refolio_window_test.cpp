// The auto-patcher's GTK windows in a private X server, as a player sees
// them: the progress dialog during a download, the cancel question, and
// after a patch the notes question and the notes viewer. The screens are
// saved in build/screenshots/.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/game/shell/xscreen.h"
#include "tests/patch/patchtestutil.h"
#include "tests/patience.h"

using namespace patchtest;
using quarntest::Patience;

namespace {

// The program started in `folder` with a display; not waited for.
class Process {
 public:
  Process(const std::string& program, const std::string& folder, const std::string& display) {
    m_pid = ::fork();
    if (m_pid == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(127);
      int log = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("QUARN_HEADLESS", "0", 1);
      ::unsetenv("SDL_VIDEODRIVER");
      ::setenv("GTK_THEME", "Adwaita", 1);
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Process() {
    if (m_pid > 0 && !m_bDone) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  // The exit status, or -1 after the time-out (then it is killed).
  int Wait(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_bDone = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_bDone = false;
};

void Save(const xscreen::Image& image, const char* name) {
  std::filesystem::create_directories(QUARN_SCREENSHOT_DIR);
  EXPECT_TRUE(xscreen::WritePng(image, std::string(QUARN_SCREENSHOT_DIR) + "/" + name));
}

// Captures until `ready` holds (or the time-out passes); the last capture.
template <typename Ready>
xscreen::Image WaitForScreen(xscreen::Server& x, Ready ready) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Patience(60));
  xscreen::Image image = x.Capture();
  while (!ready(image) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    x.Capture(image);
  }
  return image;
}

// Pixels of a filled progress bar (the theme's blue).
int BarPixels(const xscreen::Image& image) {
  int n = 0;
  for (std::uint32_t p : image.pixels) n += (p & 0xFF) > 180 && (p >> 16 & 0xFF) < 100;
  return n;
}

// Pixels of the notes canvas' light blue (0x9E9E in 5-5-5).
int NotesPixels(const xscreen::Image& image) {
  int n = 0;
  for (std::uint32_t p : image.pixels) n += (p & 0xF8F8F8) == 0x38A0F0;
  return n;
}

// Pixels that differ from the most common colour of the image: something is
// drawn there.
int DrawnPixels(const xscreen::Image& image) {
  std::map<std::uint32_t, int> counts;
  for (std::uint32_t p : image.pixels) ++counts[p];
  int most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return static_cast<int>(image.pixels.size()) - most;
}

// Without a window manager keys go to the window under the pointer: the
// pointer goes to the middle of the screen, where a box stands (on the
// text, away from its buttons), and Return answers the box's default.
void AnswerDefault(xscreen::Server& x) {
  x.Click(400, 290);
  x.Key(0xff0d);  // XK_Return
}

TEST(RefolioWindow, ProgressDialogAndCancelQuestion) {
  xscreen::Server x(800, 600);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  std::string d = FreshDir("refolio_window_cancel");
  MakeVersion(d + "/srv", "11020", {{"w.gz", "w.wav", "\\data\\sound\\", Noise(1200000, 9)}});
  FtpServer server(d + "/srv", "", "w.gz");
  MakeGameFolder(d + "/game", "1.1000", server.Address());
  Process refolio(Program("refolio"), d + "/game", x.Name());
  ASSERT_TRUE(x.WaitForWindow("QUARN Refolio", Patience(60)));
  // The slow file is coming in: its bar fills.
  xscreen::Image dialog = WaitForScreen(x, [](const xscreen::Image& i) { return BarPixels(i) > 50; });
  Save(dialog, "refolio_progress.png");
  EXPECT_GT(BarPixels(dialog), 50);
  EXPECT_GT(DrawnPixels(dialog), 2000);
  // Closing the window asks first; Return answers the default, Yes.
  ASSERT_TRUE(x.Close("QUARN Refolio"));
  // The box stands over the dialog: wait until the screen shows it.
  auto changed = [&](const xscreen::Image& now) {
    int n = 0;
    for (std::size_t i = 0; i < now.pixels.size() && i < dialog.pixels.size(); ++i) n += now.pixels[i] != dialog.pixels[i];
    return n;
  };
  xscreen::Image question = WaitForScreen(x, [&](const xscreen::Image& i) { return changed(i) >= 5000; });
  Save(question, "refolio_cancel_question.png");
  EXPECT_GE(changed(question), 5000);
  AnswerDefault(x);
  EXPECT_EQ(refolio.Wait(Patience(60)), 2) << ReadFileBytes(d + "/game/output.txt").substr(0, 3000);
  EXPECT_EQ(ArchiveFiles(d + "/game/quarnsound.dva").size(), 1u);  // nothing installed
}

TEST(RefolioWindow, NotesQuestionThenNotesViewer) {
  xscreen::Server x(800, 600);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  std::string d = FreshDir("refolio_window_done");
  std::string notes = "QUARN 1.1020\n";
  for (int i = 1; i < 30; ++i) notes += "Change number " + std::to_string(i) + "\n";
  MakeVersion(d + "/srv", "11020", {{"n.gz", "patch.txt", "\\", notes}, {"a.gz", "a.txt", "\\data\\", "new a"}});
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "1.1000", server.Address());
  Process refolio(Program("refolio"), d + "/game", x.Name());
  ASSERT_TRUE(x.WaitForWindow("QUARN Refolio", Patience(60)));
  // The question comes in a box of the same caption; Return answers Yes and
  // the notes open.
  // It comes once the download is done, so answer until the viewer opens.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Patience(60));
  while (!x.WaitForWindow("patch.txt", 0.2) && std::chrono::steady_clock::now() < end) AnswerDefault(x);
  ASSERT_TRUE(x.WaitForWindow("patch.txt", Patience(10)));
  // The light blue of the notes canvas fills the view.
  xscreen::Image viewer = WaitForScreen(x, [](const xscreen::Image& i) { return NotesPixels(i) > 50000; });
  Save(viewer, "refolio_notes_viewer.png");
  EXPECT_GT(NotesPixels(viewer), 50000);
  ASSERT_TRUE(x.Close("patch.txt"));
  EXPECT_EQ(refolio.Wait(Patience(60)), 0) << ReadFileBytes(d + "/game/output.txt").substr(0, 3000);
  EXPECT_EQ(ArchiveFiles(d + "/game/quarndata.dva")["data/a.txt"], "new a");
}

}  // namespace
