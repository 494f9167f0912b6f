// Helpers shared by the unit tests.
#include "testing/fixtures.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "command.h"
#include "main.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/quote.h"

namespace words {

// Gives the same "LINE: quoted" lines as the overload for texts, so a test can compare an expected
// table with extracted records as two strings.
std::string showRecords(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) {
    out += std::to_string(r.line) + ": " + quote(r.s) + "\n";
  }
  return out;
}

std::string showRecords(const std::vector<text>& texts, std::string_view rel) {
  std::string out;
  for (const text& t : texts) {
    // Expected records carry no file, so this prefix makes the comparison fail when a text names
    // another file.
    if (t.file != rel) out += "file " + quote(t.file) + " ";
    out += std::to_string(t.line) + ": " + quote(t.s) + "\n";
  }
  return out;
}

RunOutput runCheck(std::string_view root) {
  std::ostringstream out, err;
  RunOutput got;
  got.status = run(root, out, err);
  got.out = out.str();
  got.err = err.str();
  return got;
}

RunOutput runWords(const std::vector<std::string>& args, const ToolInfo& tool) {
  // The views borrow the bytes of args, which outlives the call.
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  RunOutput got;
  got.status = runCommand(views, out, err, tool);
  got.out = out.str();
  got.err = err.str();
  return got;
}

std::string withRoot(std::string s, const std::string& root) {
  // The search resumes after the inserted root, so a root that itself contains "ROOT" is not
  // expanded again: with "/tmp/ROOT" put in at 0, it goes on from 9.
  for (std::size_t at = s.find("ROOT"); at != std::string::npos;
       at = s.find("ROOT", at + root.size())) {
    s.replace(at, 4, root);
  }
  return s;
}

void TempDirTest::SetUp() {
  auto [made, err] = makeTempDir("words-unit-");
  // A failure returns before dir_ is set, and TearDown, which still runs, then finds it empty and
  // removes nothing.
  ASSERT_FALSE(err) << err.message();
  dir_ = made;
}

void TempDirTest::TearDown() {
  if (dir_.empty()) return;
  // Tests may take permissions away; give them back so all can be removed.
  std::error_code ec;
  // The iterator enters a directory only on increment, after the body has restored that
  // directory's permissions.
  for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    // Setting permissions follows links, so a link's target, perhaps outside dir_, would be
    // changed.
    if (!it->is_symlink()) {
      std::filesystem::permissions(it->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  EXPECT_FALSE(removeTree(dir_));
}

std::string TempDirTest::at(std::string_view rel) const {
  return joinPath({dir_, rel});
}

void TempDirTest::write(std::string_view rel, std::string_view content) {
  const std::string path = at(rel);
  std::filesystem::create_directories(dirName(path));
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_FALSE(writeFile(path, content, 0644));
}

void TempDirTest::makeDir(std::string_view rel) {
  std::filesystem::create_directories(at(rel));
}

void TempDirTest::link(std::string_view target, std::string_view rel) {
  const std::string path = at(rel);
  std::filesystem::create_directories(dirName(path));
  // The target is stored as given, not joined with dir_, so a relative one resolves from the
  // link's own directory.
  ASSERT_EQ(::symlink(std::string(target).c_str(), path.c_str()), 0);
}

void CatalogueTest::SetUp() {
  // Must come first: the writes below need dir_.
  TempDirTest::SetUp();
  write("retired-words",
        "# words the glossary retired\ncontrol plane\nflavor\n");
  write("retired-lines",
        "# daemon's lines\ntrel-controller push\ntrel-controller module "
        "\u2026\n");
  makeDir("modules");
}

void CatalogueTest::expectRun(const RunOutput& want) {
  const RunOutput got = runHere();
  // Non-fatal checks, so one run shows every mismatch.
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.err, want.err);
}

}  // namespace words
