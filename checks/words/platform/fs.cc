// Reading and writing files over POSIX calls. Each call's errno becomes an
// Error right where the call fails (osError), with the operation and path
// that the messages name. The directory walk is walk.cc's.
#include "platform/fs.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/open_files.h"

namespace words {

int openPlace(const FilePlace& place, int flags) {
  if (place.root != nullptr) {
    return openWaiting([&] {
             const int fd = openBeneath(place.root->beneath(), place.rel, flags,
                                        place.links);
             return fd >= 0 ? fd + 1 : 0;  // 0 for a failure, as openWaiting
           }) -
           1;
  }
  const std::string path(place.path);
  return openWaiting([&] {
           const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
           return fd >= 0 ? fd + 1 : 0;
         }) -
         1;
}

// A file open for reading, closed and its place in the budget of open
// files given back when it is dropped.
class ReadFd {
 public:
  ReadFd() = default;
  ~ReadFd() { close(); }
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;

  int fd() const { return fd_; }

  // Opens `place` for reading. A pipe, a socket or a device is refused
  // before it is opened for reading: opening a pipe may wait for a writer,
  // reading a device may never end, and opening one may do something. So
  // a place that may be a link is first opened as a mere reference
  // (O_PATH), which does nothing to what it names, and examined. A
  // directory is opened, and its first read fails. The file is opened
  // without waiting (a pipe put in its place meanwhile cannot block) and
  // examined again.
  Error open(const FilePlace& place) {
    struct stat info;
    if (place.links == Links::kBeneath || place.root == nullptr) {
      const OpenFileSlot probeSlot;
      const int probe = openPlace(place, O_PATH);
      if (probe < 0) return osError("open", place.path, errno);
      const bool readable = ::fstat(probe, &info) == 0 && isReadable(info);
      ::close(probe);
      if (!readable) return notRegular(place.path);
    }
    slot_.emplace();
    fd_ = openPlace(place, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
      const int errnum = errno;
      slot_.reset();
      return osError("open", place.path, errnum);
    }
    if (::fstat(fd_, &info) != 0) return osError("read", place.path, errno);
    if (!isReadable(info)) {
      close();
      return notRegular(place.path);
    }
    size_ = S_ISREG(info.st_mode) && info.st_size > 0
                ? static_cast<std::size_t>(info.st_size)
                : 0;
    return {};
  }

  // The size the file had when it was opened (0 when unknown).
  std::size_t size() const { return size_; }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    slot_.reset();
  }

 private:
  static bool isReadable(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
  }
  static Error notRegular(std::string_view path) {
    return osError("read", path, kNotRegularFile);
  }

  int fd_ = -1;
  std::size_t size_ = 0;
  std::optional<OpenFileSlot> slot_;
};

namespace {

// Reads up to `size` bytes, retrying when a signal interrupts the call.
ssize_t readSome(int fd, char* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

void FileBuffer::reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  auto grown = std::make_unique_for_overwrite<char[]>(bytes + kAlignment);
  const auto at = reinterpret_cast<std::uintptr_t>(grown.get());
  char* start = grown.get() + (kAlignment - at % kAlignment) % kAlignment;
  if (size_ > 0) std::memcpy(start, start_, size_);
  data_ = std::move(grown);
  start_ = start;
  capacity_ = bytes;
}

void FileBuffer::giveBack() {
  if (budget_ != nullptr) budget_->give(taken_);
  budget_ = nullptr;
  taken_ = 0;
}

void FileBuffer::trim(std::size_t bytes) {
  if (capacity_ <= bytes) return;
  data_.reset();
  start_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

// Reads everything up to the end of the file. The buffer gets room for the
// size the file had, plus one byte, so that the end of a file of that size
// is seen without more room; a file that grows meanwhile is read on, each
// time into twice the room.
Error readFileInto(const FilePlace& place, FileBuffer& out,
                   MemoryBudget* budget, std::size_t limit) {
  out.giveBack();
  out.size_ = 0;
  ReadFd file;
  if (Error err = file.open(place)) return err;
  const std::string_view path = place.path;
  if (file.size() > limit) return osError("read", path, EFBIG);
  if (budget != nullptr) {
    budget->take(file.size());
    out.budget_ = budget;
    out.taken_ = file.size();
  }
  try {
    std::size_t room = file.size() + 1;
    for (;;) {
      out.reserve(room);
      const ssize_t n =
          readSome(file.fd(), out.start_ + out.size_, room - out.size_);
      if (n < 0) {
        const int errnum = errno;
        out.size_ = 0;
        return osError("read", path, errnum);
      }
      if (n == 0) return {};
      out.size_ += static_cast<std::size_t>(n);
      if (out.size_ > limit) {
        out.size_ = 0;
        return osError("read", path, EFBIG);
      }
      if (out.size_ == room) room = room > limit / 2 ? limit + 1 : room * 2;
    }
  } catch (const std::bad_alloc&) {
    out.trim(0);
    return osError("read", path, ENOMEM);
  }
}

Result<std::string> readFile(const std::string& path) {
  FileBuffer buffer;
  if (Error err = readFileInto({path}, buffer)) return {{}, err};
  return {std::string(buffer.view()), {}};
}

RootDir::RootDir() = default;

RootDir::~RootDir() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Opens a directory whose path is longer than the system takes in one
// call, a piece of whole names at a time, each piece from the directory
// that the pieces before it lead to. Returns the descriptor, or -1 with
// errno set.
int openInPieces(const std::string& path, int flags) {
  constexpr std::size_t kPiece = PATH_MAX / 2;
  int dir = AT_FDCWD;  // closed when it is a descriptor of ours
  std::size_t at = 0;
  if (path.starts_with('/')) {
    dir = ::open("/", flags);
    if (dir < 0) return -1;
    at = 1;
  }
  while (at < path.size()) {
    std::size_t end = path.size();
    if (path.size() - at > kPiece) {
      end = path.rfind('/', at + kPiece);
      if (end == std::string::npos || end < at) end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
    }
    const std::string piece = path.substr(at, end - at);
    at = end + 1;
    if (piece.empty()) continue;
    const int next = ::openat(dir, piece.c_str(), flags);
    const int errnum = errno;
    if (dir >= 0) ::close(dir);
    if (next < 0) {
      errno = errnum;
      return -1;
    }
    dir = next;
  }
  return dir == AT_FDCWD ? ::open(".", flags) : dir;
}

}  // namespace

int RootDir::open(const std::string& path) {
  slot_ = std::make_unique<OpenFileSlot>();
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  int fd = ::open(path.empty() ? "." : path.c_str(), kFlags);
  if (fd < 0 && errno == ENAMETOOLONG) fd = openInPieces(path, kFlags);
  if (fd < 0) {
    const int errnum = errno;
    slot_.reset();
    return errnum;
  }
  fd_ = fd;
  // What the kernel says the descriptor is; it only lets an absolute link
  // through the root's own path lead below the root.
  std::string real(PATH_MAX, '\0');
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(self.c_str(), real.data(), real.size());
  if (n > 0 && real[0] == '/' && static_cast<std::size_t>(n) < real.size()) {
    real.resize(static_cast<std::size_t>(n));
    realPath_ = std::move(real);
  }
  return 0;
}

Error LineReader::open(const FilePlace& place) {
  path_ = std::string(place.path);
  auto file = std::make_unique<ReadFd>();
  if (Error err = file->open(place)) return err;
  file_ = std::move(file);
  return {};
}

LineReader::LineReader() = default;
LineReader::~LineReader() = default;

bool LineReader::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  constexpr std::size_t kChunk = 1 << 16;
  const std::size_t used = buffer_.size();
  buffer_.resize(used + kChunk);
  const ssize_t n = readSome(file_->fd(), buffer_.data() + used, kChunk);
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
  if (err_ || !file_) return false;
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
  const OpenFileSlot slot;
  const int fd = openWaiting([&] {
                   const int opened =
                       ::open(path.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
                   return opened >= 0 ? opened + 1 : 0;
                 }) -
                 1;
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
