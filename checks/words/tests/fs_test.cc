// Unit tests of the file system layer: whole-file and line reads (also
// interrupted by signals and short), and the walk.
#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lists.h"
#include "tests/testing.h"

namespace words {
namespace {

class FsTest : public TempDirTest {};

TEST_F(FsTest, ReadFileReadsEverythingOrSaysWhy) {
  const std::string big(3 << 20, 'x');  // larger than one read
  write("big", big);
  auto [content, err] = readFile(at("big"));
  EXPECT_FALSE(err);
  EXPECT_EQ(content, big);

  write("empty", "");
  EXPECT_EQ(readFile(at("empty")).value, "");

  EXPECT_EQ(readFile(at("missing")).err.message(),
            "open " + at("missing") + ": no such file or directory");
  makeDir("dir");
  EXPECT_EQ(readFile(at("dir")).err.message(),
            "read " + at("dir") + ": is a directory");
}

std::atomic<int> signalsCaught{0};

extern "C" void countSignal(int) { ++signalsCaught; }

// Reads a pipe that a writer fills with `content` in small pieces and
// pauses, while a timer sends the reading thread a signal every 100 us. The
// signal's handler is installed without SA_RESTART, so a read waiting on the
// pipe is interrupted; every read of the pipe is short besides.
Result<std::string> readWhileInterrupted(const std::string& content) {
  int fds[2];
  if (::pipe(fds) != 0) return {{}, Error("pipe")};
  struct sigaction action = {};
  action.sa_handler = countSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction old = {};
  ::sigaction(SIGALRM, &action, &old);
  std::thread writer([&] {
    // The reader takes the timer's signals; a reader that gave up makes
    // writes fail, and not end the process.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGALRM);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    for (std::size_t at = 0; at < content.size(); at += 1000) {
      const std::string piece = content.substr(at, 1000);
      if (::write(fds[1], piece.data(), piece.size()) < 0) break;
      ::usleep(300);
    }
    ::close(fds[1]);
  });
  signalsCaught = 0;
  const itimerval every100us = {{0, 100}, {0, 100}};
  ::setitimer(ITIMER_REAL, &every100us, nullptr);
  auto result = readAll(fds[0], "pipe");
  const itimerval stop = {};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::close(fds[0]);
  writer.join();
  ::sigaction(SIGALRM, &old, nullptr);
  EXPECT_GT(signalsCaught, 0);
  return result;
}

TEST_F(FsTest, ReadsInterruptedBySignalsOrShortLoseNothing) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "line " + std::to_string(i) + "\n";
  auto [got, err] = readWhileInterrupted(content);
  EXPECT_FALSE(err) << err.message();
  EXPECT_EQ(got.size(), content.size());
  EXPECT_TRUE(got == content);
}

// A device, a pipe or a socket might never end or never begin; a symbolic
// link may name one. Neither reader waits for it or reads it.
TEST_F(FsTest, ReadersRefuseWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);  // no writer ever comes
  link("/dev/zero", "zero");
  link("/dev/null", "null");
  for (const std::string name : {"fifo", "zero", "null"}) {
    SCOPED_TRACE(name);
    const std::string want = "read " + at(name) + ": not a regular file";
    auto [content, err] = readFile(at(name));
    EXPECT_EQ(err.message(), want);
    EXPECT_EQ(content, "");
    auto [entries, listErr] = readList(at(name));
    EXPECT_EQ(listErr.message(), want);
    EXPECT_TRUE(entries.empty());
  }
}

// Records every visit as "path" or "path!" for a directory, and a failure
// as "path: message".
std::vector<std::string> walkOf(const std::string& start,
                                const std::string& skip = "") {
  std::vector<std::string> seen;
  const Error err =
      walkTree(start,
               [&](const std::string& path, const DirEntry* entry,
                   const Error& failure) -> Result<Visit> {
                 if (failure) {
                   seen.push_back(path + ": " + failure.message());
                   return {Visit::kDescend, failure};
                 }
                 seen.push_back(path + (entry->isDir ? "!" : ""));
                 if (entry->isDir && entry->name == skip)
                   return {Visit::kSkip, {}};
                 return {};
               });
  if (err) seen.push_back("error: " + err.message());
  return seen;
}

TEST_F(FsTest, WalkGoesDepthFirstInByteOrderAndNeverFollowsLinks) {
  write("m/b.go", "");
  write("m/B.go", "");
  write("m/a/z.go", "");
  write("m/a.go", "");
  write("m/\xC3\xA9.go", "");
  write("m/skip/x.go", "");
  write("elsewhere/inside.go", "");
  link("../elsewhere", "m/link");
  const std::string m = at("m");
  EXPECT_EQ(walkOf(m, "skip"),
            (std::vector<std::string>{
                m + "!", m + "/B.go", m + "/a!", m + "/a/z.go", m + "/a.go",
                m + "/b.go", m + "/link", m + "/skip!", m + "/\xC3\xA9.go"}));
}

TEST_F(FsTest, WalkStartsAtWhatTheStartPathIs) {
  write("file", "");
  link("elsewhere", "dirlink");
  makeDir("elsewhere");
  EXPECT_EQ(walkOf(at("file")), std::vector<std::string>{at("file")});
  EXPECT_EQ(walkOf(at("dirlink")), std::vector<std::string>{at("dirlink")});
  const std::string missing = at("missing");
  const std::string message =
      "lstat " + missing + ": no such file or directory";
  EXPECT_EQ(walkOf(missing), (std::vector<std::string>{missing + ": " + message,
                                                       "error: " + message}));
}

}  // namespace
}  // namespace words
