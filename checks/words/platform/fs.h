// The only code that touches the file system: reading a whole file, reading
// a file line by line with a limit on a line's length, writing a file,
// resolving links, the directory walk, and temporary directories. Every
// failure comes back as an Error of the form "OP PATH: reason" (see
// osError). Files are opened within the budget of open_files.h.
#ifndef WORDS_PLATFORM_FS_H_
#define WORDS_PLATFORM_FS_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/memory.h"

namespace words {

// What a reader knows of a path before it opens it.
enum class PathKind {
  kAny,      // anything: a link is followed, and the target examined first
  kRegular,  // a regular file by its directory's listing, not a link
};

// The bytes of one file, in a buffer that is reused from file to file: it
// grows to the largest file read, and its bytes are never set but by a
// read, so reusing it costs nothing once it has grown.
class FileBuffer {
 public:
  // The bytes of the file last read.
  std::string_view view() const { return {data_.get(), size_}; }
  // Gives the memory back when it holds more than `bytes`.
  void trim(std::size_t bytes);
  // Gives back to its budget what reading the last file took from it.
  void giveBack();
  ~FileBuffer() { giveBack(); }

 private:
  friend Error readFileInto(const std::string& path, FileBuffer& out,
                            PathKind kind, MemoryBudget* budget);
  // Makes room for `bytes` in all, keeping the bytes read so far.
  void reserve(std::size_t bytes);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  MemoryBudget* budget_ = nullptr;  // what the last read took from
  std::size_t taken_ = 0;
};

// Reads the whole file at `path` into `out`, replacing what it held. Reads
// until the end of the file, resuming reads that a signal interrupts and going
// on after short ones, so nothing of the file is lost. Errors: "open PATH: …"
// when it cannot be opened; "read PATH: …" when a read fails (a directory gives
// "read PATH: is a directory"); "read PATH: not a regular file" for a pipe, a
// socket or a device, which is never opened (it might never end, and opening a
// device may do something); "read PATH: cannot allocate memory" when the file
// does not fit in memory. With PathKind::kRegular a link found in the path's
// place is not followed ("open PATH: too many levels of symbolic links").
//
// With a budget, the file's size is taken from it once the file is open
// (waiting while others hold the budget) and held until out.giveBack(), so
// that the files all callers hold at once, and what is made of them, stay
// within it.
Error readFileInto(const std::string& path, FileBuffer& out,
                   PathKind kind = PathKind::kAny,
                   MemoryBudget* budget = nullptr);

// Returns the whole content of the file at `path`, as readFileInto.
Result<std::string> readFile(const std::string& path);

// Returns the absolute path that `path` names with every symbolic link in
// it followed. Errors: "resolve PATH: …" (a dangling link gives "no such
// file or directory").
Result<std::string> resolvePath(const std::string& path);

// Returns true iff the resolved path `resolved` is `dir` or lies below it.
// REQUIRES: both come from resolvePath.
bool liesWithin(std::string_view resolved, std::string_view dir);

class ReadFd;

// Reads a file line by line. A line ends at a line feed, which is not part
// of it; the last line may lack one. The file is closed when the reader is
// destroyed.
class LineReader {
 public:
  // The longest line accepted, in bytes, not counting its line feed.
  static constexpr std::size_t kMaxLine = 65535;

  // Opens `path`. Errors: "open PATH: …", and "read PATH: not a regular
  // file" for a pipe, a socket or a device (as readFileInto).
  Error open(const std::string& path);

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

// Returns the entries of the directory at `path`, sorted in ascending byte
// order of names, "." and ".." left out. The type of each comes from the
// listing itself; only where the listing cannot tell is the entry examined
// with lstat. Errors: "open PATH: …", "readdirent PATH: …", "lstat
// PATH/NAME: …".
Result<std::vector<DirEntry>> listDirectory(const std::string& path);

// Returns the entry that `path` names, examined without following a link.
// Errors: "lstat PATH: …".
Result<DirEntry> examine(const std::string& path);

// What the visit step asks of the walk after a directory.
enum class Visit { kDescend, kSkip };

// The visit step: called with an entry's path, the entry (null when the
// start path could not be examined) and a failure of the walk (empty when
// there is none). A returned error ends the walk.
using VisitFn = std::function<Result<Visit>(
    const std::string& path, const DirEntry* entry, const Error& failure)>;

// Walks the tree at `start` depth first, each directory visited before what
// it holds and its entries taken in ascending byte order of names. Symbolic
// links are never followed: a link is visited as an entry that is not a
// directory, also when it is the start path. When the start path cannot be
// examined, visit gets it with no entry and the failure "lstat PATH: …";
// when a directory cannot be opened or listed, visit gets the directory a
// second time with the failure "open PATH: …" or "readdirent PATH: …".
// Returns the first error that visit returns, or an empty error.
Error walkTree(const std::string& start, const VisitFn& visit);

// Makes a fresh directory below $TMPDIR (or /tmp) and returns its path.
Result<std::string> makeTempDir(std::string_view prefix);

// Removes `path` and everything below it; missing paths are no error.
Error removeTree(const std::string& path);

}  // namespace words

#endif  // WORDS_PLATFORM_FS_H_
