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
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "check/lists.h"
#include "testing/fixtures.h"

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

// Runs `read` on the named pipe `fifo`, which a writer fills with `content`
// in small pieces and pauses, while a timer sends the reading thread a
// signal every 100 us. The signal's handler is installed without
// SA_RESTART, so an open or a read waiting on the pipe is interrupted;
// every read of the pipe is short besides.
void readWhileInterrupted(const std::string& fifo, const std::string& content,
                          const std::function<void()>& read) {
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct sigaction action = {};
  action.sa_handler = countSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction old = {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &old), 0);
  std::atomic<bool> written{false};
  std::thread writer([&] {
    // The reader takes the timer's signals; a reader that gave up makes
    // writes fail, and not end the process.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGALRM);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    for (std::size_t at = 0; fd >= 0 && at < content.size(); at += 1000) {
      const std::string piece = content.substr(at, 1000);
      if (::write(fd, piece.data(), piece.size()) < 0) break;
      ::usleep(300);
    }
    ::close(fd);
    written = true;
  });
  signalsCaught = 0;
  const itimerval every100us = {{0, 100}, {0, 100}};
  ::setitimer(ITIMER_REAL, &every100us, nullptr);
  read();
  const itimerval stop = {};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  // A reader that failed early may leave the writer waiting for a reader:
  // one comes and goes until the writer is done.
  while (!written) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader >= 0) ::close(reader);
    ::usleep(1000);
  }
  writer.join();
  ::sigaction(SIGALRM, &old, nullptr);
  EXPECT_GT(signalsCaught, 0);
}

TEST_F(FsTest, ReadsInterruptedBySignalsOrShortLoseNothing) {
  std::string content;
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back("line " + std::to_string(i));
    content += lines.back() + "\n";
  }
  readWhileInterrupted(at("whole"), content, [&] {
    auto [got, err] = readFile(at("whole"));
    EXPECT_FALSE(err) << err.message();
    EXPECT_EQ(got.size(), content.size());
    EXPECT_TRUE(got == content);
  });
  readWhileInterrupted(at("lines"), content, [&] {
    auto [entries, err] = readList(at("lines"));
    EXPECT_FALSE(err) << err.message();
    EXPECT_TRUE(entries == lines);
  });
}

// A device might never end, and a symbolic link may name one: neither
// reader opens it.
TEST_F(FsTest, ReadersRefuseDevices) {
  link("/dev/zero", "zero");
  link("/dev/null", "null");
  for (const std::string name : {"zero", "null"}) {
    SCOPED_TRACE(name);
    const std::string want = "read " + at(name) + ": is a device";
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
