// The directory walk over POSIX calls: each directory is listed whole,
// sorted by name and closed before what it holds is visited, so the walk
// holds at most one directory open however deep the tree is. Reading files
// is fs.cc's.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/fs.h"
#include "platform/open_files.h"
#include "platform/path.h"

namespace words {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

Result<std::vector<DirEntry>> listDirectory(const std::string& path) {
  const OpenFileSlot slot;
  std::unique_ptr<DIR, DirCloser> dir(
      openWaiting([&] { return ::opendir(path.c_str()); }));
  if (!dir) return {{}, osError("open", path, errno)};
  std::vector<DirEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) {
      if (errno != 0) return {{}, osError("readdirent", path, errno)};
      break;
    }
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isDir = e->d_type == DT_DIR;
    bool isRegular = e->d_type == DT_REG;
    bool isLink = e->d_type == DT_LNK;
    if (e->d_type == DT_UNKNOWN) {
      const std::string child = path + "/" + std::string(name);
      struct stat info;
      if (::lstat(child.c_str(), &info) != 0) {
        return {{}, osError("lstat", child, errno)};
      }
      isDir = S_ISDIR(info.st_mode);
      isRegular = S_ISREG(info.st_mode);
      isLink = S_ISLNK(info.st_mode);
    }
    entries.push_back({std::string(name), isDir, isRegular, isLink});
  }
  std::sort(
      entries.begin(), entries.end(),
      [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), {}};
}

Result<DirEntry> examine(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    return {{}, osError("lstat", path, errno)};
  }
  return {{baseName(path), S_ISDIR(info.st_mode), S_ISREG(info.st_mode),
           S_ISLNK(info.st_mode)},
          {}};
}

namespace {

Error walkDir(const std::string& path, const DirEntry& entry,
              const VisitFn& visit) {
  auto [action, err] = visit(path, &entry, Error());
  if (err) return err;
  if (action == Visit::kSkip) return {};
  auto [entries, listErr] = listDirectory(path);
  if (listErr) return visit(path, &entry, listErr).err;
  for (const DirEntry& child : entries) {
    std::string childPath =
        path == "/" ? "/" + child.name : path + "/" + child.name;
    if (child.isDir) {
      if (Error e = walkDir(childPath, child, visit)) return e;
    } else if (Error e = visit(childPath, &child, Error()).err) {
      return e;
    }
  }
  return {};
}

}  // namespace

Error walkTree(const std::string& start, const VisitFn& visit) {
  auto [entry, err] = examine(start);
  if (err) return visit(start, nullptr, err).err;
  if (!entry.isDir) return visit(start, &entry, Error()).err;
  return walkDir(start, entry, visit);
}

}  // namespace words
