// The only code that touches the file system: reading a whole file, reading
// a file line by line with a limit on a line's length, writing a file, the
// directory walk, and temporary directories. Every failure comes back as an
// Error of the form "OP PATH: reason" (see osError).
#ifndef WORDS_PLATFORM_FS_H_
#define WORDS_PLATFORM_FS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace words {

// Returns the whole content of the file at `path`. Errors: "open PATH: …"
// when it cannot be opened, "read PATH: …" when a read fails (a directory
// gives "read PATH: is a directory"), and "read PATH: is a device" for a
// device, which is not opened: it might never end. A pipe is read to its
// end. Reads interrupted by a signal are resumed and short reads go on, so
// nothing of the file is lost.
Result<std::string> readFile(const std::string& path);

// Reads a file line by line. A line ends at a line feed, which is not part
// of it; the last line may lack one. The file is closed when the reader is
// destroyed.
class LineReader {
 public:
  // The longest line accepted, in bytes, not counting its line feed.
  static constexpr std::size_t kMaxLine = 65535;

  // Opens `path`. Errors: "open PATH: …", and "read PATH: is a device" for
  // a device (as readFile).
  Error open(const std::string& path);

  // Stores the next line in `line` and returns true, or returns false at
  // the end of the file or on a fault. After false, err() tells which:
  // "read PATH: …", or "read PATH: a line is longer than 65535 bytes".
  bool next(std::string& line);

  // The fault that ended the reading, or an empty error.
  const Error& err() const { return err_; }

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

 private:
  bool fill();

  std::string path_;
  int fd_ = -1;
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
};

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

// Returns true iff `path` names a regular file, following symbolic links;
// false when it cannot be examined.
bool isRegularFile(const std::string& path);

// Makes a fresh directory below $TMPDIR (or /tmp) and returns its path.
Result<std::string> makeTempDir(std::string_view prefix);

// Removes `path` and everything below it; missing paths are no error.
Error removeTree(const std::string& path);

}  // namespace words

#endif  // WORDS_PLATFORM_FS_H_
