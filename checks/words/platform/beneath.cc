// Paths opened below a root's descriptor: openat2 where the kernel has it,
// else a walk one name at a time in which no name is ever opened through a
// link and every link is read and resolved here, against the names walked
// so far.
#include "platform/beneath.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace words {

namespace {

// The links followed in a row before a path counts as a loop, as the
// kernel counts them.
constexpr int kMaxLinks = 40;

// Set once openat2 has answered ENOSYS (the kernel is older than 5.6, or a
// filter of system calls hides it) or EPERM where a walk by names worked
// (a filter refuses it).
std::atomic<bool> lacksOpenat2{false};

// A descriptor, closed when dropped; -1 for none.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Pushes the names of `path` onto `pending` so that the first comes off
// first (pending is a stack: its back is the next name). Empty names and
// "." stand for nothing and are left out.
void pushNames(std::string_view path, std::vector<std::string>& pending) {
  std::size_t end = path.size();
  while (end > 0) {
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(begin, end - begin);
    if (!name.empty() && name != ".") pending.emplace_back(name);
    end = slash == std::string_view::npos ? 0 : slash;
  }
}

// Stores in `target` what the link `name` in `dirFd` holds and returns
// true, or returns false when `name` is no link.
bool readLink(int dirFd, const std::string& name, std::string& target) {
  struct stat info;
  if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(info.st_mode)) {
    return false;
  }
  std::string buffer(PATH_MAX, '\0');
  const ssize_t n =
      ::readlinkat(dirFd, name.c_str(), buffer.data(), buffer.size());
  if (n < 0) return false;
  buffer.resize(static_cast<std::size_t>(n));
  target = std::move(buffer);
  return true;
}

int failWith(int errnum) {
  errno = errnum;
  return -1;
}

// The longest piece of a path that is opened in one call.
constexpr std::size_t kPiece = PATH_MAX / 2;

// Opens `piece` (names without "." or "..", under PATH_MAX bytes) from
// `fd` as a directory, following no link: in one call where the kernel has
// openat2, else a name at a time. Returns the descriptor, or -1 with errno
// set (ELOOP for a link on the way).
int openPiece(int fd, const std::string& piece) {
  if (!lacksOpenat2.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    const long opened =
        ::syscall(SYS_openat2, fd, piece.c_str(), &how, sizeof how);
    if (opened >= 0) return static_cast<int>(opened);
    if (errno != ENOSYS && errno != EPERM && errno != EAGAIN) return -1;
  }
  Fd cur;
  std::size_t at = 0;
  while (at <= piece.size()) {
    std::size_t end = piece.find('/', at);
    if (end == std::string::npos) end = piece.size();
    const std::string name = piece.substr(at, end - at);
    const int next = ::openat(cur.get() >= 0 ? cur.get() : fd, name.c_str(),
                              O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno == ENOTDIR ? failWith(ELOOP) : -1;
    cur.reset(next);
    at = end + 1;
  }
  return cur.release();
}

// Opens the directory that `path` (names without "." or "..", joined by
// "/", of any length) leads to from `fd`, following no link, a piece of up
// to kPiece bytes at a time. Returns the descriptor, or -1 with errno set.
int openDirs(int fd, std::string_view path) {
  if (path.empty()) return ::openat(fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  Fd cur;
  std::size_t at = 0;
  while (at < path.size()) {
    std::size_t end = path.size();
    if (end - at > kPiece) {
      end = path.rfind('/', at + kPiece);
      if (end == std::string_view::npos || end <= at) end = path.find('/', at);
      if (end == std::string_view::npos) end = path.size();
    }
    const int next = openPiece(cur.get() >= 0 ? cur.get() : fd,
                               std::string(path.substr(at, end - at)));
    if (next < 0) return -1;
    cur.reset(next);
    at = end + 1;
  }
  return cur.release();
}

// Returns `names` joined by "/".
std::string joined(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) {
    if (!path.empty()) path += '/';
    path += name;
  }
  return path;
}

// What openRun made of a run of names.
enum class RunOpen {
  kOpened,  // the run was walked
  kAlone,   // a link stands in it: its first name is to be opened alone
  kFailed,  // errno says why
};

// A walk by names from a root: the names left to walk, and the directory
// it stands in, with the names that lead there from the root.
class NameWalk {
 public:
  NameWalk(const Beneath& root, Links links) : root_(root), links_(links) {}

  // The names left, the next at the back.
  std::vector<std::string> pending;

  // The directory the walk stands in: the root, or the last one entered.
  int here() const { return cur_.get() >= 0 ? cur_.get() : root_.fd; }

  // Stands in `fd`, the directory `name` in the one it stood in.
  void enter(int fd, std::string name) {
    cur_.reset(fd);
    place_.push_back(std::move(name));
  }

  // Steps up to the parent, opened again from the root by the names that
  // lead there, since ".." of a descriptor could leave the root. Returns
  // false with errno set (EXDEV above the root).
  bool up() {
    if (place_.empty()) return refuse(EXDEV);
    place_.pop_back();
    const int fd = openDirs(root_.fd, joined(place_));
    if (fd < 0) return false;
    cur_.reset(fd);
    return true;
  }

  // Walks `name` and the plain names after it in pending but the last,
  // following no link. Where a link stands in the run, puts the rest back
  // and leaves `name` to be opened alone.
  RunOpen openRun(std::string& name) {
    std::vector<std::string> run = {std::move(name)};
    while (pending.size() > 1 && pending.back() != "..") {
      run.push_back(std::move(pending.back()));
      pending.pop_back();
    }
    const int fd = openDirs(here(), joined(run));
    if (fd >= 0) {
      cur_.reset(fd);
      for (std::string& n : run) place_.push_back(std::move(n));
      return RunOpen::kOpened;
    }
    if (errno != ELOOP && errno != ENOTDIR) return RunOpen::kFailed;
    for (std::size_t i = run.size(); i > 1; --i) {
      pending.push_back(std::move(run[i - 1]));
    }
    name = std::move(run[0]);
    return RunOpen::kAlone;
  }

  // Puts what the link `name` in `dirFd` holds in place of its name, from
  // the root when it is absolute. Returns false with errno set: `noLink`
  // when `name` is no link, ELOOP when links may not be followed or too
  // many were, EXDEV for an absolute one that does not lead below the root.
  bool follow(int dirFd, const std::string& name, int noLink) {
    std::string target;
    if (!readLink(dirFd, name, target)) return refuse(noLink);
    if (links_ == Links::kNone || ++followed_ > kMaxLinks) {
      return refuse(ELOOP);
    }
    if (target.empty()) return refuse(ENOENT);
    if (target[0] == '/') {
      // An absolute link leads below the root only through the root's own
      // path; the rest is walked from the root like any other names.
      const std::string_view base = root_.realPath == "/" ? "" : root_.realPath;
      if (root_.realPath.empty() || !target.starts_with(base) ||
          (target.size() > base.size() && target[base.size()] != '/')) {
        return refuse(EXDEV);
      }
      target.erase(0, base.size());
      place_.clear();
      cur_.reset();
    }
    pushNames(target, pending);
    return true;
  }

 private:
  static bool refuse(int errnum) {
    errno = errnum;
    return false;
  }

  const Beneath& root_;
  const Links links_;
  std::vector<std::string> place_;  // the names from the root to cur_
  Fd cur_;                          // none: the root itself
  int followed_ = 0;                // links followed so far
};

}  // namespace

int openBeneathByNames(const Beneath& root, std::string_view rel, int flags,
                       Links links) {
  NameWalk walk(root, links);
  pushNames(rel, walk.pending);
  while (!walk.pending.empty()) {
    std::string name = std::move(walk.pending.back());
    walk.pending.pop_back();
    if (name == "..") {
      if (!walk.up()) return -1;
      continue;
    }
    const int here = walk.here();
    const bool last = walk.pending.empty();
    // A run of plain names before the last is opened a piece at a time, so
    // that a path of many names costs a few calls; where a link stands in
    // the run, its first name goes alone and the rest is tried again.
    if (!last && walk.pending.back() != "..") {
      const RunOpen run = walk.openRun(name);
      if (run == RunOpen::kOpened) continue;
      if (run == RunOpen::kFailed) return -1;
    }
    // O_PATH with O_NOFOLLOW opens a link itself: that is seen below.
    const int fd = ::openat(
        here, name.c_str(),
        (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
    const int errnum = errno;
    if (fd >= 0) {
      struct stat info;
      const bool linkItself = last && (flags & O_PATH) != 0 &&
                              ::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode);
      if (!linkItself) {
        if (last) return fd;
        walk.enter(fd, std::move(name));
        continue;
      }
      ::close(fd);
    } else if (errnum != ELOOP && errnum != ENOTDIR) {
      return failWith(errnum);
    }
    // The name is a link, or stands for none: what it holds is walked in
    // its place, while it stays below the root.
    if (!walk.follow(here, name, fd >= 0 ? ELOOP : errnum)) return -1;
  }
  // Nothing but the names walked: the directory they lead to.
  return ::openat(walk.here(), ".", flags | O_CLOEXEC);
}

int openBeneath(const Beneath& root, std::string_view rel, int flags,
                Links links) {
  if (!lacksOpenat2.load(std::memory_order_relaxed) && rel.size() < PATH_MAX) {
    // Once for every file the check reads: no allocation.
    char path[PATH_MAX];
    if (!rel.empty()) std::memcpy(path, rel.data(), rel.size());
    path[rel.size()] = '\0';
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve =
        RESOLVE_BENEATH |
        (links == Links::kNone ? RESOLVE_NO_SYMLINKS : RESOLVE_NO_MAGICLINKS);
    // EAGAIN: a rename or a mount elsewhere raced the lookup; it is tried
    // again, and then by names, which no such race can fail.
    for (int tries = 0; tries < 3; ++tries) {
      const long fd = ::syscall(SYS_openat2, root.fd, path, &how, sizeof how);
      if (fd >= 0) return static_cast<int>(fd);
      if (errno == EAGAIN) continue;
      // openat2 refuses every absolute link; one through the root's own
      // path is resolved by names.
      if (errno == EXDEV && links == Links::kBeneath &&
          !root.realPath.empty()) {
        break;
      }
      if (errno == ENOSYS) {
        lacksOpenat2.store(true, std::memory_order_relaxed);
        break;
      }
      // A filter of system calls that does not know openat2 may refuse it
      // with EPERM, which no lookup of a path to read gives otherwise: by
      // names, and when that works, by names from then on.
      if (errno == EPERM) {
        const int fd2 = openBeneathByNames(root, rel, flags, links);
        if (fd2 >= 0) lacksOpenat2.store(true, std::memory_order_relaxed);
        return fd2;
      }
      return -1;
    }
  }
  return openBeneathByNames(root, rel, flags, links);
}

}  // namespace words
