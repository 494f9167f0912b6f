// File system access over POSIX calls. Each call's errno becomes an Error
// right where the call fails (osError), with the operation and path that
// the messages name.
#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/path.h"

namespace words {

namespace {

bool isDevice(const struct stat& info) {
  return S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
}

// Opens `path` for reading, retrying when a signal interrupts the call. A
// device is refused, and not even opened: it may never end (/dev/zero), its
// opening may wait or do something, and a symbolic link in a catalogue may
// name one. A pipe is opened and read like a file.
Result<int> openForReading(const std::string& path) {
  const auto device = [&path] {
    return Error("read " + path + ": is a device");
  };
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && isDevice(info)) return {-1, device()};
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {-1, osError("open", path, errno)};
  // The path may have changed since it was examined.
  if (::fstat(fd, &info) == 0 && isDevice(info)) {
    ::close(fd);
    return {-1, device()};
  }
  return {fd, {}};
}

// Reads up to `size` bytes, retrying when a signal interrupts the call.
ssize_t readSome(int fd, char* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// Returns everything read from `fd` up to its end.
Result<std::string> readToEnd(int fd, const std::string& path) {
  std::string content;
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.reserve(static_cast<std::size_t>(info.st_size));
  }
  // Read until the end of the file, not until the size fstat told: the file
  // may grow or shrink while it is read, and pipes have no size. Once the
  // content fills what was reserved, as it does when the file had the size
  // told, a small read looks for more before room is made for it, so that
  // the end of a large file costs no second buffer of its size.
  for (;;) {
    const std::size_t used = content.size();
    const bool full = used == content.capacity();
    char probe[4096];
    if (!full) content.resize(content.capacity());
    const ssize_t n =
        full ? readSome(fd, probe, sizeof probe)
             : readSome(fd, content.data() + used, content.size() - used);
    if (n < 0) return {{}, osError("read", path, errno)};
    const auto got = static_cast<std::size_t>(n);
    if (full) {
      content.append(probe, got);
    } else {
      content.resize(used + got);
    }
    if (n == 0) return {std::move(content), {}};
  }
}

}  // namespace

Result<std::string> readFile(const std::string& path) {
  auto [fd, err] = openForReading(path);
  if (err) return {{}, err};
  auto result = readToEnd(fd, path);
  ::close(fd);
  return result;
}

Error LineReader::open(const std::string& path) {
  path_ = path;
  auto [fd, err] = openForReading(path);
  fd_ = fd;
  return err;
}

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t used = buffer_.size();
  buffer_.resize(used + kChunk);
  const ssize_t n = readSome(fd_, buffer_.data() + used, kChunk);
  if (n < 0) {
    err_ = osError("read", path_, errno);
    buffer_.resize(used);
    return false;
  }
  buffer_.resize(used + static_cast<std::size_t>(n));
  if (n == 0) eof_ = true;
  return n > 0;
}

bool LineReader::next(std::string& line) {
  if (err_ || fd_ < 0) return false;
  std::size_t scanned = 0;  // bytes after start_ known to hold no line feed
  for (;;) {
    const std::size_t feed = buffer_.find('\n', start_ + scanned);
    if (feed != std::string::npos) {
      if (feed - start_ > kMaxLine) break;
      line.assign(buffer_, start_, feed - start_);
      start_ = feed + 1;
      return true;
    }
    scanned = buffer_.size() - start_;
    if (scanned > kMaxLine) break;
    if (eof_) {
      if (scanned == 0) return false;
      line.assign(buffer_, start_, std::string::npos);
      start_ = buffer_.size();
      return true;
    }
    if (!fill() && err_) return false;
  }
  err_ = Error("read " + path_ + ": a line is longer than " +
               std::to_string(kMaxLine) + " bytes");
  return false;
}

Error writeFile(const std::string& path, std::string_view content, int mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return osError("open", path, errno);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int errnum = errno;
      ::close(fd);
      return osError("write", path, errnum);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return osError("close", path, errno);
  return {};
}

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Lists the entries of the directory at `path`, sorted by name. The type of
// each entry comes from the listing itself; only where the listing cannot
// tell is the entry examined with lstat.
Result<std::vector<DirEntry>> listDir(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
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
    if (e->d_type == DT_UNKNOWN) {
      const std::string child = path + "/" + std::string(name);
      struct stat info;
      if (::lstat(child.c_str(), &info) != 0) {
        return {{}, osError("lstat", child, errno)};
      }
      isDir = S_ISDIR(info.st_mode);
      isRegular = S_ISREG(info.st_mode);
    }
    entries.push_back({std::string(name), isDir, isRegular});
  }
  std::sort(
      entries.begin(), entries.end(),
      [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return {std::move(entries), {}};
}

Error walkDir(const std::string& path, const DirEntry& entry,
              const VisitFn& visit) {
  auto [action, err] = visit(path, &entry, Error());
  if (err) return err;
  if (action == Visit::kSkip) return {};
  auto [entries, listErr] = listDir(path);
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
  struct stat info;
  if (::lstat(start.c_str(), &info) != 0) {
    return visit(start, nullptr, osError("lstat", start, errno)).err;
  }
  const DirEntry entry{baseName(start), S_ISDIR(info.st_mode),
                       S_ISREG(info.st_mode)};
  if (!entry.isDir) return visit(start, &entry, Error()).err;
  return walkDir(start, entry, visit);
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Result<std::string> makeTempDir(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = base && *base ? base : "/tmp";
  pattern += '/';
  pattern += prefix;
  pattern += "XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    return {{}, osError("mkdtemp", pattern, errno)};
  }
  return {pattern, {}};
}

Error removeTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) return Error("remove " + path + ": " + reasonOf(ec.value()));
  return {};
}

}  // namespace words
