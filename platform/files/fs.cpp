/*
 * Puts the game's paths to work on POSIX: a path goes through ResolvePath, which turns backslashes
 * round and matches names ignoring case, and then into the system call. ResolvePath uses Exists
 * and Names to look at the disk. Nothing is remembered between calls, so a renamed file is found
 * afresh.
 */
#include "platform/files/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/files/fileio.h"
#include "platform/system/text.h"

namespace plat {
namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing and its
// name is kept as written.
bool Exists(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

// Sorted names of a folder without "." and "..".
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string NormalizePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string ResolvePath(std::string_view path) {
  std::string norm = NormalizePath(path);
  if (norm.empty() || Exists(norm)) return norm;
  // Walk the components and fix the case of each one that does not exist.
  std::string done;
  std::size_t pos = 0;
  if (norm[0] == '/') {
    done = "/";
    pos = 1;
  }
  while (pos <= norm.size()) {
    std::size_t slash = norm.find('/', pos);
    std::string_view comp = std::string_view(norm).substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    std::string candidate = done + std::string(comp);
    if (!comp.empty() && comp != "." && comp != ".." && !Exists(candidate)) {
      std::string folder = done.empty() ? std::string(".") : done;
      // Names sorts by byte, so of DATA and data the first wins, whatever order the disk lists
      // them in.
      for (const std::string& n : Names(folder)) {
        if (EqualNoCase(n, comp)) {
          candidate = done + n;
          break;
        }
      }
      if (!Exists(candidate)) return norm;  // no match: give back what was asked for
    }
    done = candidate;
    if (slash == std::string::npos) break;
    done += '/';
    pos = slash + 1;
  }
  return done;
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
  return std::fopen(ResolvePath(path).c_str(), mode);
}

bool FileExists(std::string_view path) {
  struct stat st{};
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path) {
  struct stat st{};
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(std::string_view path) {
  std::string p = ResolvePath(path);
  if (::mkdir(p.c_str(), 0755) == 0) return true;
  // mkdir also reports EEXIST for a plain file of that name, so the folder test decides.
  return errno == EEXIST && FolderExists(p);
}

bool IsLink(std::string_view path) {
  struct stat st{};
  return ::lstat(ResolvePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool RemoveFile(std::string_view path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

std::int64_t FileSize(std::string_view path) {
  struct stat st{};
  if (::stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool ListFolder(std::string_view path, std::vector<DirEntry>& out) {
  out.clear();
  std::string folder = ResolvePath(path);
  if (folder.empty()) folder = ".";
  // Names gives an empty list for a folder it cannot open, so this trial open is what tells that
  // case from an empty folder.
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  ::closedir(d);
  for (std::string& n : Names(folder)) {
    DirEntry e;
    struct stat st{};
    std::string full = folder + "/" + n;
    // An entry whose stat fails, such as a link to nothing, stays in the list as a non-folder of
    // size 0.
    if (::stat(full.c_str(), &st) == 0) {
      e.isFolder = S_ISDIR(st.st_mode);
      e.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    }
    e.name = std::move(n);
    out.push_back(std::move(e));
  }
  return true;
}

bool ReadWholeFile(std::string_view path, std::string& out) {
  out.clear();
  int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  bool failed = false;
  for (;;) {
    std::size_t n = files::ReadAt(fd, buf, sizeof buf, files::kAtCurrent, &failed);
    out.append(buf, n);
    // ReadAt comes back short only at the end or on an error; a file of exactly 65536 bytes takes
    // a second read that gives 0.
    if (n < sizeof buf) break;
  }
  ::close(fd);
  return !failed;
}

bool WriteFileAtomic(std::string_view path, const void* data, std::size_t size) {
  std::string dst = ResolvePath(path);
  // The temporary file sits beside the target, as rename works only within one file system; the
  // process number keeps two running programs apart.
  std::string tmp = dst + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = files::WriteAll(fd, data, size);
  // Flushed before the rename, or a crash could leave the new name on content that never reached
  // the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), dst.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool ReplaceFile(std::string_view src, std::string_view dst) {
  return ::rename(ResolvePath(src).c_str(), NormalizePath(dst).c_str()) == 0;
}

std::string GetProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return GetCurrentFolder();
  // readlink writes no terminating NUL, so the length has to come from n.
  std::string p(buf, static_cast<std::size_t>(n));
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : p.substr(0, slash));
}

std::string GetCurrentFolder() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return ".";
  return buf;
}

}  // namespace plat
