// Listing a directory and examining an entry over POSIX calls, for the
// walk: each directory is listed whole, sorted by name and closed before
// what it holds is visited, so a walk holds at most one directory open
// however deep the tree is. Reading files is fs.cc's.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fs.h"
#include "platform/open_files.h"
#include "platform/path.h"

namespace words {

namespace {

// Large enough that most directories are read in one call.
constexpr std::size_t kListingBuffer = 32 * 1024;

struct FdCloser {
  explicit FdCloser(int opened) : fd(opened) {}
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  ~FdCloser() { ::close(fd); }
  const int fd;
};

}  // namespace

Result<std::vector<DirEntry>> listDirectory(const FilePlace& place) {
  const std::string_view path = place.path;
  const OpenFileSlot slot;
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK;
  const int fd = openPlace(place, kFlags);
  if (fd < 0) return {{}, osError("open", path, errno)};
  // The entries are read with getdents64 into a buffer of our own rather
  // than through a DIR, which would examine the descriptor three more
  // times (fstat and two fcntl) for every directory of the walk.
  const FdCloser closer{fd};
  // On the stack: a block of this size from the allocator, once for each
  // directory, has it sweep its lists of small freed blocks each time.
  alignas(dirent64) char buffer[kListingBuffer];
  std::vector<DirEntry> entries;
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, kListingBuffer);
    if (got < 0) return {{}, osError("readdirent", path, errno)};
    if (got == 0) break;
    if (entries.empty()) {
      // Most directories are listed in one call: room for all of them.
      std::size_t records = 0;
      for (ssize_t at = 0; at < got; ++records) {
        at += reinterpret_cast<const dirent64*>(buffer + at)->d_reclen;
      }
      entries.reserve(records);
    }
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      at += e->d_reclen;
      const std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      bool isDir = e->d_type == DT_DIR;
      bool isRegular = e->d_type == DT_REG;
      bool isLink = e->d_type == DT_LNK;
      if (e->d_type == DT_UNKNOWN) {
        struct stat info;
        if (::fstatat(fd, e->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
          return {{},
                  osError("lstat", std::string(path) + "/" + std::string(name),
                          errno)};
        }
        isDir = S_ISDIR(info.st_mode);
        isRegular = S_ISREG(info.st_mode);
        isLink = S_ISLNK(info.st_mode);
      }
      entries.push_back({std::string(name), isDir, isRegular, isLink});
    }
  }
  std::sort(
      entries.begin(), entries.end(),
      [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), {}};
}

Result<DirEntry> examine(const FilePlace& place) {
  const std::string path(place.path);
  struct stat info;
  int failed;
  if (place.root == nullptr) {
    failed = ::lstat(path.c_str(), &info);
  } else {
    // The last name is examined in the directory that the others lead to,
    // itself opened below the root.
    const std::string_view rel = place.rel;
    const std::size_t slash = rel.rfind('/');
    const std::string name(
        slash == std::string_view::npos ? rel : rel.substr(slash + 1));
    const int rootFd = place.root->beneath().fd;
    int dir = rootFd;
    std::optional<OpenFileSlot> slot;
    if (slash != std::string_view::npos) {
      slot.emplace();
      dir = openBeneath(place.root->beneath(), rel.substr(0, slash),
                        O_PATH | O_DIRECTORY, place.links);
      if (dir < 0) return {{}, osError("lstat", path, errno)};
    }
    failed = ::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
    const int errnum = errno;
    if (dir != rootFd) ::close(dir);
    errno = errnum;
  }
  if (failed != 0) return {{}, osError("lstat", path, errno)};
  return {{baseName(path), S_ISDIR(info.st_mode), S_ISREG(info.st_mode),
           S_ISLNK(info.st_mode)},
          {}};
}

}  // namespace words
