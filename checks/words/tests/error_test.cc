// Unit tests of errors as values: messages joined with their context, the
// system's error behind them kept, and the system's reasons in lower case.
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace words {
namespace {

TEST(ErrorTest, WrappingJoinsTheContextAndKeepsTheSystemsError) {
  const Error none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.message(), "");
  EXPECT_EQ(none.errnum(), 0);
  EXPECT_EQ(none.path(), "");

  const Error read = osError("read", "modules/a.go", ENOENT);
  const Error file = wrap("modules/a.go", read);
  const Error run = wrap("words", file);
  EXPECT_EQ(
      run.message(),
      "words: modules/a.go: read modules/a.go: no such file or directory");
  EXPECT_EQ(run.errnum(), ENOENT);
  EXPECT_EQ(run.path(), "modules/a.go");
  const Error plain = wrap("words", Error("a malformed entry"));
  EXPECT_EQ(plain.errnum(), 0);
  EXPECT_EQ(plain.path(), "");
  // The error of memory that ran out is the system's too.
  EXPECT_EQ(wrap("m/a.go", outOfMemoryError()).errnum(), ENOMEM);
  EXPECT_EQ(outOfMemoryError().message(), "cannot allocate memory");
}

TEST(ErrorTest, ReasonsAreTheSystemsInLowerCase) {
  struct Row {
    int errnum;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {ENOENT, "no such file or directory"},
      {EACCES, "permission denied"},
      {EISDIR, "is a directory"},
      {ENOTDIR, "not a directory"},
      {ELOOP, "too many levels of symbolic links"},
      {ENOMEM, "cannot allocate memory"},
      {EMFILE, "too many open files"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(reasonOf(row.errnum), row.reason);
    EXPECT_EQ(osError("open", "p", row.errnum).message(),
              "open p: " + row.reason);
  }
}

}  // namespace
}  // namespace words
