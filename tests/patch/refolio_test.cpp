// The real auto-patcher against a real FTP patch server (pyftpdlib on
// 127.0.0.1), headless: every run ends with the archives and the game folder
// holding exactly what it should.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "tests/patch/patchtestutil.h"
#include "tests/patience.h"

using namespace patchtest;

namespace {

using Files = std::map<std::string, std::string>;

// Two versions: 11010 and the newer 11020, which replaces a.txt again.
void MakeServer(const std::string& root, const std::vector<ServedFile>& extra11020 = {}) {
  MakeVersion(root, "11010",
              {{"a10.gz", "a.txt", "\\data\\", "a of 11010"}, {"old10.gz", "old.wav", "\\data\\sound\\", "new sound", false}});
  std::vector<ServedFile> v20 = {{"a20.gz", "a.txt", "\\data\\", "a of 11020"},
                                 {"notes.gz", "patch.txt", "\\", "Notes of 11020\nsecond line\n"},
                                 {"w.gz", "w.wav", "\\data\\sound\\weapon\\", Noise(200000, 3)}};
  v20.insert(v20.end(), extra11020.begin(), extra11020.end());
  MakeVersion(root, "11020", v20);
  ASSERT_EQ(std::system(("mkdir -p '" + root + "/QUARNAUTO/KR/readme'").c_str()), 0);
}

Files OldData() { return {{"data/old.txt", "old data"}}; }
Files OldSound() { return {{"data/sound/old.wav", "old sound"}}; }

struct Outcome {
  RunResult run;
  Files data, sound;
  std::vector<std::string> gameFiles, patchFiles;
};

Outcome RunRefolio(const std::string& game, const std::string& interruptOn = "") {
  Outcome o;
  o.run = Run({Program("refolio")}, game, {}, interruptOn);
  o.data = ArchiveFiles(game + "/quarndata.dva");
  o.sound = ArchiveFiles(game + "/quarnsound.dva");
  for (auto* list : {&o.gameFiles, &o.patchFiles}) {
    std::string dir = list == &o.gameFiles ? game : game + "/patch";
    FILE* p = ::popen(("ls -p '" + dir + "' | grep -v /").c_str(), "r");
    char line[512];
    while (p && std::fgets(line, sizeof line, p)) list->push_back(std::string(line, std::strcspn(line, "\n")));
    if (p) ::pclose(p);
  }
  return o;
}

const std::vector<std::string> kUntouchedFolder = {"quarndata.dva", "quarnsound.dva", "velko3d.ini"};

TEST(Refolio, FullRunFromVersionZero) {
  std::string d = FreshDir("refolio_full");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv");
  ASSERT_GT(server.Port(), 0);
  MakeGameFolder(d + "/game", "0.0", server.Address());
  // Leftovers of an earlier run: files go before the worker starts, folders
  // stay; old notes are deleted so that only this patch's notes show.
  // Download and expansion folders of a stopped run go as well.
  ASSERT_EQ(std::system(("mkdir -p '" + d + "/game/patch/keep' '" + d + "/game/patch/10990' '" + d +
                         "/game/patch/expanded'").c_str()),
            0);
  WriteFileBytes(d + "/game/patch/stale.gz", "stale");
  WriteFileBytes(d + "/game/patch/keep/mine.txt", "mine");
  WriteFileBytes(d + "/game/patch/10990/stale.gz", "stale");
  WriteFileBytes(d + "/game/patch/expanded/0", "stale");
  WriteFileBytes(d + "/game/patch.txt", "old notes");
  // A stand-in game program that notes where it was started.
  WriteFileBytes(d + "/game/quarn", "#!/bin/sh\npwd > started.txt\n");
  ::chmod((d + "/game/quarn").c_str(), 0755);
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 0) << o.run.output;
  EXPECT_EQ(ReadFileBytes(d + "/game/patch/keep/mine.txt"), "mine");
  EXPECT_FALSE(Exists(d + "/game/patch/10990"));
  EXPECT_FALSE(Exists(d + "/game/patch/expanded"));
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(quarntest::Patience(60));
  while (ReadFileBytes(d + "/game/started.txt").empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  char real[4096];
  ASSERT_NE(::realpath((d + "/game").c_str(), real), nullptr);
  EXPECT_EQ(ReadFileBytes(d + "/game/started.txt"), std::string(real) + "\n");  // the game started in its folder
  ::unlink((d + "/game/started.txt").c_str());
  ::unlink((d + "/game/quarn").c_str());
  o.gameFiles.erase(std::remove_if(o.gameFiles.begin(), o.gameFiles.end(),
                                   [](const std::string& f) { return f == "quarn" || f == "started.txt"; }),
                    o.gameFiles.end());
  EXPECT_EQ(o.gameFiles, (std::vector<std::string>{"patch.txt", "quarndata.dva", "quarnsound.dva", "velko3d.ini"}));
  Files data = OldData();
  data["data/a.txt"] = "a of 11020";  // the newest version wins
  EXPECT_EQ(o.data, data);
  Files sound = {{"data/sound/old.wav", "new sound"}, {"data/sound/weapon/w.wav", Noise(200000, 3)}};
  EXPECT_EQ(o.sound, sound);
  EXPECT_EQ(ReadFileBytes(d + "/game/patch.txt"), "Notes of 11020\nsecond line\n");
  EXPECT_EQ(o.patchFiles, std::vector<std::string>{});  // downloads deleted
  EXPECT_NE(o.run.output.find("패치 내용을 보시겠습니까?"), std::string::npos) << o.run.output;
  EXPECT_NE(o.run.output.find("Notes of 11020"), std::string::npos) << o.run.output;  // the notes, shown
}

TEST(Refolio, FromAMiddleVersionAndUpToDate) {
  std::string d = FreshDir("refolio_middle");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "1.1010", server.Address());
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 0) << o.run.output;
  // The status and count texts as they changed (bars, boxes and notes aside).
  std::vector<std::string> texts;
  for (std::size_t at = 0, end; at < o.run.output.size(); at = end + 1) {
    end = std::min(o.run.output.find('\n', at), o.run.output.size());
    std::string line = o.run.output.substr(at, end - at);
    if (!line.empty() && line[0] != '[' && line.compare(0, 2, "  ") != 0) texts.push_back(line);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "QUARN Refolio", " 서버에 접속중입니다. ...", " 파일을 검색하고 있습니다. ...",
                       " 내려받기 :  a.txt", " 1 / 3", " 내려받기 :  patch.txt", " 2 / 3", " 내려받기 :  w.wav", " 3 / 3",
                       "복사중 :  a.txt", "1 / 3", "복사중 :  patch.txt", "2 / 3", "복사중 :  w.wav", "3 / 3"}));
  Files data = OldData();
  data["data/a.txt"] = "a of 11020";
  EXPECT_EQ(o.data, data);
  EXPECT_EQ(o.sound["data/sound/old.wav"], "old sound");  // only in 11010
  EXPECT_EQ(o.sound.size(), 2u);

  MakeGameFolder(d + "/game2", "1.1020", server.Address());
  o = RunRefolio(d + "/game2");
  EXPECT_EQ(o.run.status, 1) << o.run.output;
  EXPECT_NE(o.run.output.find("최신 버젼으로 패치가 이미 완료 되었습니다."), std::string::npos) << o.run.output;
  EXPECT_EQ(o.data, OldData());
  EXPECT_EQ(o.sound, OldSound());
  EXPECT_EQ(o.gameFiles, kUntouchedFolder);
}

// The server's layout: without "QUARNAUTO" the region folder is looked for
// in the log-in folder; a missing or empty region folder is an error.
TEST(Refolio, ServerLayouts) {
  std::string d = FreshDir("refolio_layouts");
  struct Case {
    const char* what;
    const char* shell;  // turns the layout made in srv into the case's
    int status;
    const char* says;
  } cases[] = {
      {"region folder in the log-in folder", "mv srv/QUARNAUTO/KR srv/KR && rmdir srv/QUARNAUTO", 0,
       "패치 내용을 보시겠습니까?"},
      {"no region folder", "rm -r srv/QUARNAUTO/KR", 3, "[에러] 다운로드중 에러가 발생했습니다."},
      {"empty region folder", "rm -r srv/QUARNAUTO/KR/11020", 3, "[에러] 다운로드중 에러가 발생했습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system(("cd '" + d + "' && rm -rf srv game").c_str()), 0);
    MakeVersion(d + "/srv", "11020", {{"a20.gz", "a.txt", "\\data\\", "a of 11020"}});
    ASSERT_EQ(std::system(("cd '" + d + "' && " + c.shell).c_str()), 0);
    FtpServer server(d + "/srv");
    MakeGameFolder(d + "/game", "1.1000", server.Address());
    Outcome o = RunRefolio(d + "/game");
    EXPECT_EQ(o.run.status, c.status) << o.run.output;
    EXPECT_NE(o.run.output.find(c.says), std::string::npos) << o.run.output;
    Files data = OldData();
    if (c.status == 0) data["data/a.txt"] = "a of 11020";
    EXPECT_EQ(o.data, data);
  }
}

TEST(Refolio, ConnectionRefused) {
  // A port that nobody listens on: bound, read back and closed again.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  std::string d = FreshDir("refolio_refused");
  MakeGameFolder(d + "/game", "0.0", "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 3) << o.run.output;
  EXPECT_NE(o.run.output.find("접속에 실패를 하였습니다."), std::string::npos) << o.run.output;
  EXPECT_EQ(o.data, OldData());
  EXPECT_EQ(o.gameFiles, kUntouchedFolder);
}

TEST(Refolio, MissingFileStopsTheRunUntouched) {
  std::string d = FreshDir("refolio_missing");
  MakeServer(d + "/srv", {{"gone.gz", "gone.txt", "\\data\\", "never there", true, false, true}});
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "0.0", server.Address());
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 3) << o.run.output;
  EXPECT_NE(o.run.output.find("파일을 모두 다운로드 받지 못하였습니다."), std::string::npos) << o.run.output;
  EXPECT_EQ(o.data, OldData());
  EXPECT_EQ(o.sound, OldSound());
}

// A download that does not expand whole makes the patch a failure: its box
// names it, nothing of the patch is installed (not even the good files), the
// notes are not offered and the game is not started.
TEST(Refolio, DownloadThatDoesNotExpandInstallsNothing) {
  std::string d = FreshDir("refolio_damaged");
  struct Case {
    const char* what;
    ServedFile file;
  } cases[] = {
      {"damaged check value", {"bad.gz", "old.txt", "\\data\\", "damaged copy", true, kFlipped}},
      {"not gzip", {"bad.gz", "old.txt", "\\data\\", "plain text", true, kNotGzip}},
      {"cut short, size unknown", {"bad.gz", "old.txt", "\\data\\", Noise(5000, 7), false, kCutShort}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system(("rm -rf '" + d + "/srv' '" + d + "/game'").c_str()), 0);
    MakeServer(d + "/srv", {c.file});
    FtpServer server(d + "/srv");
    MakeGameFolder(d + "/game", "1.1010", server.Address());
    Outcome o = RunRefolio(d + "/game");
    EXPECT_EQ(o.run.status, 3) << o.run.output;
    EXPECT_NE(o.run.output.find("[에러] ./patch/11020/bad.gz"), std::string::npos) << o.run.output;
    EXPECT_NE(o.run.output.find("[실패] 파일을 모두 다운로드 받지 못하였습니다."), std::string::npos) << o.run.output;
    EXPECT_EQ(o.run.output.find("패치 내용을 보시겠습니까?"), std::string::npos) << o.run.output;
    EXPECT_EQ(o.data, OldData());
    EXPECT_EQ(o.sound, OldSound());
    EXPECT_EQ(o.gameFiles, kUntouchedFolder);
    EXPECT_EQ(o.patchFiles, std::vector<std::string>{});
    EXPECT_FALSE(Exists(d + "/game/patch/11020"));
    EXPECT_FALSE(Exists(d + "/game/patch/expanded"));
  }
}

// Names that meet in the patch folder: two versions storing a file under one
// name, and an installed name that is another entry's stored name. Each
// file is installed with its own version's content.
TEST(Refolio, NamesThatMeetInThePatchFolder) {
  std::string d = FreshDir("refolio_names");
  MakeVersion(d + "/srv", "11010", {{"a.gz", "b.txt", "\\data\\", "b of 11010"}});
  MakeVersion(d + "/srv", "11020",
              {{"a.gz", "a.txt", "\\data\\", "a of 11020"},
               {"x.gz", "y.gz", "\\data\\", "y of 11020"},
               {"y.gz", "z.txt", "\\data\\", "z of 11020"}});
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "1.1000", server.Address());
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 0) << o.run.output;
  Files data = OldData();
  data["data/a.txt"] = "a of 11020";
  data["data/b.txt"] = "b of 11010";
  data["data/y.gz"] = "y of 11020";
  data["data/z.txt"] = "z of 11020";
  EXPECT_EQ(o.data, data);
  EXPECT_EQ(o.patchFiles, std::vector<std::string>{});
  for (const char* folder : {"11010", "11020", "expanded"}) EXPECT_FALSE(Exists(d + "/game/patch/" + folder)) << folder;
}

// A download that the disk takes only in part (here a file size limit) is a
// failed download: the run stops there, before any expansion.
TEST(Refolio, DownloadCutShortOnDiskIsAFailure) {
  std::string d = FreshDir("refolio_shortwrite");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "1.1010", server.Address());
  Outcome o;
  o.run = patchtest::Run({Program("refolio")}, d + "/game", {}, "", 120, 100000);
  EXPECT_EQ(o.run.status, 3) << o.run.output;
  EXPECT_NE(o.run.output.find("[실패] 파일을 모두 다운로드 받지 못하였습니다."), std::string::npos) << o.run.output;
  EXPECT_EQ(o.run.output.find("[에러]"), std::string::npos) << o.run.output;  // no expansion was tried
  EXPECT_EQ(ArchiveFiles(d + "/game/quarndata.dva"), OldData());
  EXPECT_EQ(ArchiveFiles(d + "/game/quarnsound.dva"), OldSound());
  EXPECT_FALSE(Exists(d + "/game/patch/11020/w.gz"));
}

// The program takes no arguments: any argument gets the usage and a
// non-zero end, before the settings are read or anything is touched.
TEST(Refolio, ArgumentsGetTheUsageAndNothingElse) {
  std::string d = FreshDir("refolio_args");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv");
  MakeGameFolder(d + "/game", "0.0", server.Address());
  WriteFileBytes(d + "/game/patch.txt", "old notes");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-x", "y"}, {"patch"}}) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> argv = {Program("refolio")};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = patchtest::Run(argv, d + "/game");
    EXPECT_EQ(r.status, 64) << r.output;
    EXPECT_NE(r.output.find("refolio: unknown argument '" + args[0] + "'\nusage: refolio"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("QUARN Refolio"), std::string::npos) << r.output;  // no dialog
    EXPECT_EQ(ReadFileBytes(d + "/game/patch.txt"), "old notes");
    EXPECT_FALSE(Exists(d + "/game/patch"));
  }
}

TEST(Refolio, DroppedConnectionReconnectsAndCompletes) {
  std::string d = FreshDir("refolio_drop");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv", "w.gz");
  MakeGameFolder(d + "/game", "1.1010", server.Address());
  Outcome o = RunRefolio(d + "/game");
  EXPECT_EQ(o.run.status, 0) << o.run.output;
  EXPECT_NE(o.run.output.find("연결이 끊겨서 다시"), std::string::npos) << o.run.output;
  EXPECT_EQ(o.sound["data/sound/weapon/w.wav"], Noise(200000, 3));
  EXPECT_EQ(o.data["data/a.txt"], "a of 11020");
}

TEST(Refolio, CancelDuringDownloadLeavesEverythingAsItWas) {
  std::string d = FreshDir("refolio_cancel");
  MakeServer(d + "/srv");
  FtpServer server(d + "/srv", "", "w.gz");
  MakeGameFolder(d + "/game", "0.0", server.Address());
  // Ctrl+C while the slow file comes in: the cancel question is answered by
  // its default (Yes), the transfer stops and nothing is installed.
  Outcome o = RunRefolio(d + "/game", "내려받기 :  w.wav");
  EXPECT_EQ(o.run.status, 2) << o.run.output;
  EXPECT_NE(o.run.output.find("QUARN 패치를 취소하시겠습니까? -> Yes"), std::string::npos) << o.run.output;
  EXPECT_EQ(o.data, OldData());
  EXPECT_EQ(o.sound, OldSound());
  EXPECT_FALSE(Exists(d + "/game/patch.txt"));
}

}  // namespace
