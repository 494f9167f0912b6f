// Unit tests of the file system layer: whole-file and line reads, and the
// walk. NOTE: no test here interrupts a read with a signal. The readers
// read only regular files, and on Linux a read of a regular file on a local
// file system waits for its pages killably: only a signal that ends the
// process stops it, so no signal that a test survives makes it return
// EINTR. The readers retry on EINTR all the same, for the file systems
// whose reads a signal does interrupt (FUSE, NFS mounted intr).
#include "platform/fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "check/lists.h"
#include "testing/fixtures.h"
#include "testing/walk_in_turn.h"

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

// A pipe or a device might never end, opening one may wait or do
// something, and a symbolic link may name one: no reader opens it.
TEST_F(FsTest, ReadersRefuseWhatIsNoRegularFile) {
  link("/dev/zero", "zero");
  link("/dev/null", "null");
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);  // no writer: open waits
  link("fifo", "fifo-link");
  for (const std::string name : {"zero", "null", "fifo", "fifo-link"}) {
    SCOPED_TRACE(name);
    const std::string want = "read " + at(name) + ": " + reasonOf(ENODEV);
    auto [content, err] = readFile(at(name));
    EXPECT_EQ(err.message(), want);
    EXPECT_EQ(err.errnum(), kNotRegularFile);
    EXPECT_EQ(content, "");
    auto [entries, listErr] = readList(at(name));
    EXPECT_EQ(listErr.message(), want);
    EXPECT_EQ(listErr.errnum(), kNotRegularFile);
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
  RootDir root;
  ASSERT_EQ(root.open(dir()), 0);
  FileBuffer buffer;
  struct Row {
    std::string name;
    Links links;
    std::string want;  // the bytes, or the fault
  };
  const std::vector<Row> rows = {
      {"long", Links::kNone, std::string(100000, 'l')},
      {"short", Links::kNone, "s"},
      {"empty", Links::kBeneath, ""},
      {"link", Links::kBeneath, "s"},
      {"link", Links::kNone,
       "open " + at("link") + ": too many levels of symbolic links"},
      {"long", Links::kBeneath, std::string(100000, 'l')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = at(row.name);
    const Error err = readFileInto({path, &root, row.name, row.links}, buffer);
    EXPECT_EQ(err ? err.message() : std::string(buffer.view()), row.want);
  }
  buffer.trim(1000);
  EXPECT_EQ(buffer.view(), "");
}

// What a path below a root opens to, by openat2 and by the walk one name at
// a time alike: links are followed while they stay below the root, never
// to an absolute path (a link of /proc among them) or above the root.
TEST_F(FsTest, PathsBelowARootStayBelowIt) {
  write("outside.js", "outside");
  write("cat/inside.js", "inside");
  write("cat/modules/a.js", "a");
  write("cat/modules/sub/x.js", "x");
  link("a.js", "cat/modules/in.js");
  link("../inside.js", "cat/modules/up.js");
  link("sub/../../modules/a.js", "cat/modules/round.js");
  link("../../outside.js", "cat/modules/out.js");
  link(at("cat/modules/a.js"), "cat/modules/abs.js");
  link(at("cat") + "2/x.js", "cat/modules/abs2.js");
  write("cat2/x.js", "next door");
  link("/proc/self/fd/0", "cat/modules/fd.js");
  link("loop.js", "cat/modules/loop.js");
  link("nowhere", "cat/modules/dangling.js");
  link("sub", "cat/modules/sublink");
  link("..", "cat/modules/sub/parent");
  RootDir root;
  ASSERT_EQ(root.open(at("cat")), 0);
  struct Row {
    std::string rel;
    Links links;
    std::string want;  // the bytes, or the error's reason
  };
  const std::string outside = reasonOf(EXDEV);
  const std::string loop = reasonOf(ELOOP);
  const std::vector<Row> rows = {
      {"modules/a.js", Links::kNone, "a"},
      {"modules/in.js", Links::kBeneath, "a"},
      {"modules/in.js", Links::kNone, loop},
      {"modules/up.js", Links::kBeneath, "inside"},
      {"modules/round.js", Links::kBeneath, "a"},
      {"modules/sublink/x.js", Links::kBeneath, "x"},
      {"modules/sublink/x.js", Links::kNone, loop},
      {"modules/sub/parent/a.js", Links::kBeneath, "a"},
      {"modules/out.js", Links::kBeneath, outside},
      {"modules/abs.js", Links::kBeneath, "a"},
      {"modules/abs.js", Links::kNone, loop},
      {"modules/abs2.js", Links::kBeneath, outside},
      {"modules/fd.js", Links::kBeneath, outside},
      {"modules/../../outside.js", Links::kBeneath, outside},
      {"modules/loop.js", Links::kBeneath, loop},
      {"modules/dangling.js", Links::kBeneath, reasonOf(ENOENT)},
      {"modules/none.js", Links::kNone, reasonOf(ENOENT)},
      {"modules/a.js/x", Links::kNone, reasonOf(ENOTDIR)},
  };
  using Open = int (*)(const Beneath&, std::string_view, int, Links);
  for (Open open : {&openBeneath, &openBeneathByNames}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.rel + (open == &openBeneath ? "" : " by names"));
      const int fd = open(root.beneath(), row.rel, O_RDONLY, row.links);
      std::string got = fd < 0 ? reasonOf(errno) : "";
      char bytes[64];
      const ssize_t n = fd < 0 ? 0 : ::read(fd, bytes, sizeof bytes);
      if (n > 0) got.assign(bytes, static_cast<std::size_t>(n));
      if (fd >= 0) ::close(fd);
      EXPECT_EQ(got, row.want);
    }
  }
}

// A root is opened whatever the length of its path: a tree deeper than one
// path can name still has a root.
TEST_F(FsTest, ARootOfAnyLengthOpens) {
  // No path names the directories all at once: each is made from the one
  // before, and removed so at the end.
  std::vector<int> fds = {::open(dir().c_str(), O_PATH | O_DIRECTORY)};
  std::string deep = dir();
  for (int i = 0; i < 300; ++i) {
    const std::string name = "directory-" + std::to_string(i);
    ASSERT_EQ(::mkdirat(fds.back(), name.c_str(), 0755), 0);
    fds.push_back(::openat(fds.back(), name.c_str(), O_PATH | O_DIRECTORY));
    ASSERT_GE(fds.back(), 0);
    deep += "/" + name;
  }
  const int file = ::openat(fds.back(), "retired-words",
                            O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "flavor\n", 7), 7);
  ::close(file);
  ASSERT_GT(deep.size(), std::size_t{PATH_MAX});

  RootDir root;
  EXPECT_EQ(root.open(deep), 0);
  const std::string path = deep + "/retired-words";
  EXPECT_EQ(readList(path).err.message(),  // by name: too long for one call
            "open " + path + ": " + reasonOf(ENAMETOOLONG));
  auto [entries, err] =
      readListEntries({path, &root, "retired-words", Links::kBeneath});
  EXPECT_FALSE(err) << err.message();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "flavor");
  RootDir missing;
  EXPECT_EQ(missing.open(deep + "/none"), ENOENT);

  EXPECT_EQ(::unlinkat(fds.back(), "retired-words", 0), 0);
  for (int i = 299; i >= 0; --i) {
    ::close(fds[static_cast<std::size_t>(i) + 1]);
    const std::string name = "directory-" + std::to_string(i);
    EXPECT_EQ(::unlinkat(fds[static_cast<std::size_t>(i)], name.c_str(),
                         AT_REMOVEDIR),
              0);
  }
  ::close(fds[0]);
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
