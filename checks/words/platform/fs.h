// The only code that touches the file system: reading a whole file, reading
// a file line by line with a limit on a line's length, writing a file,
// listing a directory for a walk, and temporary directories. What stands
// below a root held open (RootDir) is opened from it, so that what is
// opened is what the walk listed (beneath.h). Every failure comes back as an
// Error of the form "OP PATH: reason" (see osError). Files are opened within
// the budget of open_files.h.
#ifndef WORDS_PLATFORM_FS_H_
#define WORDS_PLATFORM_FS_H_

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/beneath.h"
#include "platform/error.h"
#include "platform/memory.h"

namespace words {

class OpenFileSlot;

// The failures whose reasons are the check's own rather than the system's:
// they come back as errors of osError with these numbers (Error::errnum),
// and the lines that name them are worded where the check's lines are made.
enum FsRefusal : int {
  // A pipe, a socket or a device, which is never opened for reading.
  kNotRegularFile = ENODEV,
  // A link that leads out of the root below which it was opened.
  kOutsideRoot = EXDEV,
};

// A directory held open as the root below which paths are opened.
class RootDir {
 public:
  RootDir();
  ~RootDir();
  RootDir(const RootDir&) = delete;
  RootDir& operator=(const RootDir&) = delete;

  // Opens the directory at `path` ("" is the working directory), following
  // the links in `path` itself: the root is where the caller points. A path
  // longer than the system takes in one call is opened a piece at a time.
  // Returns the system's error number, or 0.
  int open(const std::string& path);

  // The descriptor, and the root's path with its links resolved (empty
  // when unknown). REQUIRES: open succeeded.
  Beneath beneath() const { return {fd_, realPath_}; }

 private:
  int fd_ = -1;
  std::string realPath_;
  std::unique_ptr<OpenFileSlot> slot_;
};

// A file or directory to open: `path` is how messages name it; with a
// root, `rel` (the same place, relative to the root) is what is opened,
// from the root's descriptor, meeting links as `links` says. Without a
// root, `path` is opened as it stands and links are followed. The views
// must outlive the call they are passed to.
struct FilePlace {
  std::string_view path;
  const RootDir* root = nullptr;
  std::string_view rel = {};
  Links links = Links::kBeneath;
};

// Opens `place` with `flags`, as FilePlace says, waiting for a descriptor
// when too many are open. Returns the descriptor, or -1 with errno set.
// REQUIRES: the caller holds an OpenFileSlot (open_files.h).
int openPlace(const FilePlace& place, int flags);

// The bytes of one file, in a buffer that is reused from file to file: it
// grows to the largest file read, and its bytes are never set but by a
// read, so reusing it costs nothing once it has grown. Its bytes begin on a
// 64-byte boundary of its block: the kernel copies a file's cached pages
// into it, and on some processors that copy runs several times slower when
// the destination stands less than 32 bytes past a page boundary, as a
// large block of the heap begins 16 bytes past one.
class FileBuffer {
 public:
  // The bytes of the file last read.
  std::string_view view() const { return {start_, size_}; }
  // How many bytes it holds room for.
  std::size_t capacity() const { return capacity_; }
  // Gives the memory back when it holds more than `bytes`.
  void trim(std::size_t bytes);
  // Gives back to its budget what reading the last file took from it.
  void giveBack();
  ~FileBuffer() { giveBack(); }

 private:
  friend Error readFileInto(const FilePlace& place, FileBuffer& out,
                            MemoryBudget* budget, std::size_t limit);
  // Makes room for `bytes` in all, keeping the bytes read so far.
  void reserve(std::size_t bytes);

  static constexpr std::size_t kAlignment = 64;

  std::unique_ptr<char[]> data_;  // the block, of capacity_ + kAlignment
  char* start_ = nullptr;         // the bytes, on a boundary in data_
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  MemoryBudget* budget_ = nullptr;  // what the last read took from
  std::size_t taken_ = 0;
};

// Reads the whole file at `place` into `out`, replacing what it held. Reads
// until the end of the file, resuming reads that a signal interrupts and going
// on after short ones, so nothing of the file is lost. Errors: "open PATH: …"
// when it cannot be opened (kOutsideRoot for a link that leads out of the
// root, ELOOP for a link where Links::kNone allows none); "read PATH: …" when
// a read fails (a directory gives "read PATH: is a directory"); "read PATH: …"
// with kNotRegularFile for a pipe, a socket or a device, which is never
// opened for reading (it might never end, and opening a device may do
// something); "read PATH: cannot allocate memory" when the file does not fit
// in memory.
//
// With a budget, the file's size is taken from it once the file is open
// (waiting while others hold the budget) and held until out.giveBack(), so
// that the files all callers hold at once, and what is made of them, stay
// within it.
//
// A file of more than `limit` bytes is refused, "read PATH: file too
// large" (EFBIG), once its size or what was read of it shows it; nothing
// beyond limit + 1 bytes is read.
inline constexpr std::size_t kNoFileLimit = static_cast<std::size_t>(-1);
Error readFileInto(const FilePlace& place, FileBuffer& out,
                   MemoryBudget* budget = nullptr,
                   std::size_t limit = kNoFileLimit);

// Returns the whole content of the file at `path`, as readFileInto.
Result<std::string> readFile(const std::string& path);

class ReadFd;

// Reads a file line by line. A line ends at a line feed, which is not part
// of it; the last line may lack one. The file is closed when the reader is
// destroyed.
class LineReader {
 public:
  // The longest line accepted, in bytes, not counting its line feed.
  static constexpr std::size_t kMaxLine = 65535;

  // Opens `place`. Errors: "open PATH: …", and "read PATH: …" with
  // kNotRegularFile for a pipe, a socket or a device (as readFileInto).
  Error open(const FilePlace& place);

  // Stores the next line in `line` and returns true, or returns false at
  // the end of the file or on a fault. After false, err() tells which:
  // "read PATH: …", or "read PATH: a line is longer than 65535 bytes".
  bool next(std::string& line);

  // The fault that ended the reading, or an empty error.
  const Error& err() const { return err_; }

  LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

 private:
  bool fill();

  std::string path_;
  std::unique_ptr<ReadFd> file_;  // the open file, with its place
  std::string buffer_;
  std::size_t start_ = 0;  // first unread byte of buffer_
  bool eof_ = false;
  Error err_;
};

// Writes `content` to the file at `path`, created with the permission bits
// `mode` (the file-creation mask applies) or truncated when it exists.
// Errors: "open PATH: …", "write PATH: …", "close PATH: …".
Error writeFile(const std::string& path, std::string_view content, int mode);

// One entry of a directory as the walk hands it on.
struct DirEntry {
  std::string name;  // the last element of the entry's path
  bool isDir;        // a directory, decided without following links
  bool isRegular;    // a regular file, decided without following links
  bool isLink;       // a symbolic link
};

// Returns the entries of the directory at `dir`, sorted in ascending byte
// order of names, "." and ".." left out. The type of each comes from the
// listing itself; only where the listing cannot tell is the entry examined
// with lstat. Errors: "open PATH: …", "readdirent PATH: …", "lstat
// PATH/NAME: …".
Result<std::vector<DirEntry>> listDirectory(const FilePlace& dir);

// Returns the entry at `place`, examined without following a link in its
// last name. Errors: "lstat PATH: …".
Result<DirEntry> examine(const FilePlace& place);

// What the visit step asks of the walk after a directory.
enum class Visit { kDescend, kSkip };

// Makes a fresh directory below $TMPDIR (or /tmp) and returns its path.
Result<std::string> makeTempDir(std::string_view prefix);

// Removes `path` and everything below it; missing paths are no error.
Error removeTree(const std::string& path);

}  // namespace words

#endif  // WORDS_PLATFORM_FS_H_
