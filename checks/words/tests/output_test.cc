// Unit tests of the programs' output streams: the first failed write is
// kept with its reason, a reader that went away is told from a full disk or
// a closed descriptor, and the status a program ends with follows from it.
#include "report/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "testing/fixtures.h"

namespace words {
namespace {

// Where a stream is written.
enum class Target { kFile, kFullDisk, kClosed, kPipeWithoutReader };

// Returns a descriptor for writing to `target`, or -1 (kClosed: one that
// was just closed, so it names nothing).
int open(Target target, const std::string& file, int pipeFds[2]) {
  switch (target) {
    case Target::kFile:
      return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    case Target::kFullDisk:
      return ::open("/dev/full", O_WRONLY);
    case Target::kClosed: {
      const int fd = ::open("/dev/null", O_WRONLY);
      ::close(fd);
      return fd;
    }
    case Target::kPipeWithoutReader:
      if (::pipe(pipeFds) != 0) return -1;
      ::close(pipeFds[0]);
      return pipeFds[1];
  }
  return -1;
}

class OutputTest : public TempDirTest {};

TEST_F(OutputTest, TheFirstFailedWriteIsKeptWithItsReason) {
  struct Row {
    std::string name;
    Target target;
    std::string err;  // the kept failure; "" for none
    int errnum;
  };
  const std::vector<Row> rows = {
      {"a file", Target::kFile, "", 0},
      {"a full disk", Target::kFullDisk,
       "write standard output: no space left on device", ENOSPC},
      {"a closed descriptor", Target::kClosed,
       "write standard output: bad file descriptor", EBADF},
      {"a pipe whose reader is gone", Target::kPipeWithoutReader,
       "write standard output: broken pipe", EPIPE},
  };
  // A write into a pipe without reader fails with EPIPE, as in the programs.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int pipeFds[2] = {-1, -1};
    const int fd = open(row.target, at("out"), pipeFds);
    FdOutputBuffer buffer(fd, "standard output");
    std::ostream out(&buffer);
    out << "first " << 1 << '\n';
    out.write("second\n", 7);
    out.flush();
    EXPECT_EQ(buffer.err().message(), row.err);
    EXPECT_EQ(buffer.err().errnum(), row.errnum);
    EXPECT_EQ(out.good(), row.err.empty());
    if (row.target != Target::kClosed) ::close(fd);
    if (row.target == Target::kFile) {
      EXPECT_EQ(readFile(at("out")).value, "first 1\nsecond\n");
    }
  }
  std::signal(SIGPIPE, previous);
}

TEST(OutputStatusTest, AFailedWriteEndsWithTwoUnlessTheReaderLeft) {
  struct Row {
    std::string name;
    Error writeErr;
    int status;
    int want;
    std::string err;
  };
  const std::vector<Row> rows = {
      {"written", Error(), 1, 1, ""},
      {"the reader left", osError("write", "standard output", EPIPE), 1, 1, ""},
      {"a clean run on a full disk",
       osError("write", "standard output", ENOSPC), 0, 2,
       "words: write standard output: no space left on device\n"},
      {"findings on a closed output",
       osError("write", "standard output", EBADF), 1, 2,
       "words: write standard output: bad file descriptor\n"},
      {"an input/output error", osError("write", "standard output", EIO), 0, 2,
       "words: write standard output: input/output error\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ostringstream err;
    EXPECT_EQ(statusAfterOutput(row.status, row.writeErr, err), row.want);
    EXPECT_EQ(err.str(), row.err);
  }
}

}  // namespace
}  // namespace words
