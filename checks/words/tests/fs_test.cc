// Unit tests of the file system layer: whole-file and line reads (also
// interrupted by signals), and the walk.
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <atomic>
#include <functional>
#include <string>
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

// Runs `read` while a timer sends the reading thread a signal every 100 us,
// with a handler installed without SA_RESTART, so that a read it interrupts
// fails with EINTR rather than going on by itself.
void readWhileSignalled(const std::function<void()>& read) {
  struct sigaction action = {};
  action.sa_handler = countSignal;
  sigemptyset(&action.sa_mask);
  struct sigaction old = {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &old), 0);
  signalsCaught = 0;
  const itimerval every100us = {{0, 100}, {0, 100}};
  ::setitimer(ITIMER_REAL, &every100us, nullptr);
  read();
  const itimerval stop = {};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &old, nullptr);
  EXPECT_GT(signalsCaught, 0);
}

TEST_F(FsTest, ReadsWhileSignalsArriveLoseNothing) {
  std::string content;
  std::vector<std::string> lines;
  for (int i = 0; i < 400000; ++i) {
    lines.push_back("line " + std::to_string(i));
    content += lines.back() + "\n";
  }
  write("whole", content);
  readWhileSignalled([&] {
    for (int i = 0; i < 20; ++i) {
      auto [got, err] = readFile(at("whole"));
      EXPECT_FALSE(err) << err.message();
      EXPECT_TRUE(got == content);
      auto [entries, listErr] = readList(at("whole"));
      EXPECT_FALSE(listErr) << listErr.message();
      EXPECT_TRUE(entries == lines);
    }
  });
}

// A pipe or a device might never end, opening one may wait or do
// something, and a symbolic link may name one: no reader opens it.
TEST_F(FsTest, ReadersRefuseWhatIsNoRegularFile) {
  link("/dev/zero", "zero");
  link("/dev/null", "null");
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);  // no writer: open waits
  link("fifo", "fifo-link");
  for (const std::string name : {"zero", "null", "fifo", "fifo-link"}) {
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

// A file read again into the same buffer: each read gives the file's bytes
// and nothing of the one before, a link is followed unless the listing
// said the path is a regular file, and a large buffer can be given back.
TEST_F(FsTest, ABufferIsReusedFromFileToFile) {
  write("long", std::string(100000, 'l'));
  write("short", "s");
  write("empty", "");
  link("short", "link");
  FileBuffer buffer;
  struct Row {
    std::string name;
    PathKind kind;
    std::string want;  // the bytes, or the fault
  };
  const std::vector<Row> rows = {
      {"long", PathKind::kRegular, std::string(100000, 'l')},
      {"short", PathKind::kRegular, "s"},
      {"empty", PathKind::kAny, ""},
      {"link", PathKind::kAny, "s"},
      {"link", PathKind::kRegular,
       "open " + at("link") + ": too many levels of symbolic links"},
      {"long", PathKind::kAny, std::string(100000, 'l')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Error err = readFileInto(at(row.name), buffer, row.kind);
    EXPECT_EQ(err ? err.message() : std::string(buffer.view()), row.want);
  }
  buffer.trim(1000);
  EXPECT_EQ(buffer.view(), "");
}

TEST_F(FsTest, ResolvedPathsTellWhatLiesWithin) {
  write("cat/modules/a.js", "");
  link("../../outside.js", "cat/modules/out.js");
  write("outside.js", "");
  auto [root, rootErr] = resolvePath(at("cat"));
  ASSERT_FALSE(rootErr) << rootErr.message();
  EXPECT_TRUE(liesWithin(resolvePath(at("cat/modules/a.js")).value, root));
  EXPECT_FALSE(liesWithin(resolvePath(at("cat/modules/out.js")).value, root));
  EXPECT_TRUE(liesWithin(root, root));
  EXPECT_FALSE(liesWithin(root + "2", root));
  EXPECT_TRUE(liesWithin("/a", "/"));
  EXPECT_EQ(resolvePath(at("gone")).err.message(),
            "resolve " + at("gone") + ": no such file or directory");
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
