// Fuzz target: the auto-patcher's two readers of plain text from outside,
// on any bytes. The first byte picks one:
//   even: an FTP folder listing from the patch server, cut into lines as the
//         client cuts it; every line gives an entry with a name or none;
//   odd:  the release notes file, read into the notes view, drawn at every
//         scroll position the bar and the wheel reach.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "patch/ftpclient.h"
#include "patch/notesview.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

void Listing(const std::string& listing) {
  std::vector<std::string> folders, files;
  SplitListing(listing, folders, files);
  for (const std::vector<std::string>* names : {&folders, &files})
    for (const std::string& name : *names) {
      Require(!name.empty() && name != "." && name != "..");
      Require(name.find('\n') == std::string::npos);
    }
}

void Notes(const std::string& bytes) {
  static const std::string path = "/tmp/patch_text_fuzz_" + std::to_string(::getpid()) + ".txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // One view for every input, as the dialog keeps one: its canvas and fonts
  // are made once.
  static CPatchNotesView view;
  static bool created = (view.Create(486, 280, ""), true);
  (void)created;
  view.LoadLines(path);
  std::remove(path.c_str());
  for (int i = 0; i < view.GetLineCount(); ++i) Require(std::strlen(view.GetLine(i)->text) < sizeof(CTextLine::text));
  view.OnPaint();
  view.OnVScroll(CPatchNotesView::PAGE_DOWN, 0);
  view.OnPaint();
  view.OnVScroll(CPatchNotesView::THUMB_POSITION, view.Last());
  view.OnPaint();
  view.OnMouseWheel(-120);
  view.OnPaint();
  Require(view.GetTopLine() >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0)
    Listing(rest);
  else
    Notes(rest);
  return 0;
}
