// Unit tests of the file system layer: whole-file reads and the walk.
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
