// Unit tests of the `words` command as a process: a run whose output cannot
// be written still ends with its status, whatever standard output is (a
// full disk, closed, a pipe whose reader is gone). Writing the output itself
// is the run's to test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/fixtures.h"

namespace words {
namespace {

// What standard output or standard error of the command is.
enum class Stream { kFullDisk, kClosed, kPipeWithoutReader };

// Runs the command over `root` with standard output (or, when `onErr`,
// standard error) as `stream`, the other stream discarded. Returns the
// status as waitpid gives it.
int runWith(const std::string& root, Stream stream, bool onErr) {
  int pipeFds[2] = {-1, -1};
  if (stream == Stream::kPipeWithoutReader) {
    if (::pipe(pipeFds) != 0) return -1;
    ::close(pipeFds[0]);  // a write now fails with EPIPE and SIGPIPE
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int target = onErr ? 2 : 1;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, onErr ? 1 : 2);
    switch (stream) {
      case Stream::kFullDisk:
        ::dup2(::open("/dev/full", O_WRONLY), target);
        break;
      case Stream::kClosed:
        ::close(target);
        break;
      case Stream::kPipeWithoutReader:
        ::dup2(pipeFds[1], target);
        break;
    }
    ::execl(WORDS_COMMAND, "words", root.c_str(), nullptr);
    ::_exit(127);
  }
  if (pipeFds[1] >= 0) ::close(pipeFds[1]);
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

class CommandTest : public CatalogueTest {};

TEST_F(CommandTest, AnOutputThatCannotBeWrittenLeavesTheStatus) {
  struct Row {
    std::string name;
    Stream stream;
    bool onErr;
    int want;  // the exit status
  };
  const std::vector<Row> rows = {
      {"findings on a full disk", Stream::kFullDisk, false, 1},
      {"findings on a closed output", Stream::kClosed, false, 1},
      {"findings into a pipe without reader", Stream::kPipeWithoutReader, false,
       1},
      {"a fault on a full disk", Stream::kFullDisk, true, 2},
      {"a fault on a closed error stream", Stream::kClosed, true, 2},
      {"a fault into a pipe without reader", Stream::kPipeWithoutReader, true,
       2},
  };
  write("modules/a.js", "'the control plane'");
  write("faulty/retired-words", "");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int status =
        runWith(row.onErr ? at("faulty") : dir(), row.stream, row.onErr);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), row.want);
  }
}

}  // namespace
}  // namespace words
