// Unit tests of lexical path handling.
#include "platform/path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace words {
namespace {

TEST(PathTest, CleanAndJoin) {
  struct Row {
    std::string path;
    std::string clean;
  };
  // A ".." removes the name before it, stays where only other ".." precede it, and is dropped
  // right after a leading slash: in "../a/../.." the second ".." cancels "a" and the third is
  // kept, which gives "../..".
  const std::vector<Row> rows = {
      {"", "."},
      {".", "."},
      {"a//b", "a/b"},
      {"a/./b/", "a/b"},
      {"a/../b", "b"},
      {"a/..", "."},
      {"../..", "../.."},
      {"../a/../..", "../.."},
      {"/..", "/"},
      {"/../a", "/a"},
      {"//a//", "/a"},
      {"cat/", "cat"},
      {"a/b/../../..", ".."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(cleanPath(row.path), row.clean);
  }
  EXPECT_EQ(joinPath({"../..", "retired-words"}), "../../retired-words");
  EXPECT_EQ(joinPath({"cat/", "retired-words"}), "cat/retired-words");
  EXPECT_EQ(joinPath({"", "modules"}), "modules");
  // Empty parts add no slash, and when every part is empty the result stays empty, unlike
  // cleanPath(""), which gives ".".
  EXPECT_EQ(joinPath({"", ""}), "");
  EXPECT_EQ(joinPath({"/", "modules"}), "/modules");
  EXPECT_EQ(joinPath({"a", "", "b"}), "a/b");
}

TEST(PathTest, RelativeToTheRoot) {
  struct Row {
    std::string base;
    std::string target;
    std::string want;  // empty: an error
  };
  // The last two rows have no answer from the text alone: "/a" and "b" share no starting point,
  // and going from ".." to "a" would need the name of the directory that ".." left.
  const std::vector<Row> rows = {
      {"../..", "../../modules/relay/ui/panel.ts", "modules/relay/ui/panel.ts"},
      {".", "modules/a.go", "modules/a.go"},
      {"", "modules/a.go", "modules/a.go"},
      {"cat/", "cat/modules/a.go", "modules/a.go"},
      {"/srv/cat", "/srv/cat/modules/a.go", "modules/a.go"},
      {"/", "/modules/a.go", "modules/a.go"},
      {"a", "a", "."},
      {"a/b", "a/c", "../c"},
      {"/a", "b", ""},
      {"..", "a", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.base + " " + row.target);
    auto [rel, err] = relPath(row.base, row.target);
    if (row.want.empty()) {
      EXPECT_TRUE(err);
    } else {
      EXPECT_FALSE(err) << err.message();
      EXPECT_EQ(rel, row.want);
    }
  }
}

TEST(PathTest, BaseAndDirName) {
  EXPECT_EQ(baseName("a/b/c"), "c");
  EXPECT_EQ(baseName("c"), "c");
  // A trailing slash does not make an empty last name, yet a path that is only the slash keeps it.
  EXPECT_EQ(baseName("a/"), "a");
  EXPECT_EQ(baseName("/"), "/");
  EXPECT_EQ(dirName("a/b/c"), "a/b");
  EXPECT_EQ(dirName("c"), ".");
  EXPECT_EQ(dirName("/c"), "/");
}

}  // namespace
}  // namespace words
