// Unit tests of whole runs that meet what cannot be read (as a user
// without the rights, even when the tests run as root), and of the findings
// printed sorted with their summary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "check/check.h"
#include "platform/fs.h"
#include "testing/fixtures.h"
#include "tests/run_rows.h"

namespace words {
namespace {

// Runs the check over `root` as an unprivileged user, so that permissions
// count even when the tests run as root.
RunOutput runUnprivileged(const std::string& root) {
  // Without root the permission bits already bind this process, so the check runs right here; the
  // fork below serves root, whom the bits would not stop.
  if (::geteuid() != 0) return runCheck(root);
  // The child's result lives in its own copy of memory, so it travels back in three ways: out
  // through pipes[0], err through pipes[1] and the status as the exit code.
  int pipes[2][2];
  if (::pipe(pipes[0]) != 0 || ::pipe(pipes[1]) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first, because after setuid the process would have no right to change it. No
    // row expects status 99, so a failed drop shows as a mismatch.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    const RunOutput got = runCheck(root);
    (void)!::write(pipes[0][1], got.out.data(), got.out.size());
    (void)!::write(pipes[1][1], got.err.data(), got.err.size());
    ::_exit(got.status);
  }
  ::close(pipes[0][1]);
  ::close(pipes[1][1]);
  // The write ends had to be closed above: while the parent held one, read would never return 0
  // and the loop below would hang.
  RunOutput got;
  for (int k = 0; k < 2; ++k) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipes[k][0], buffer, sizeof buffer)) > 0) {
      (k == 0 ? got.out : got.err).append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipes[k][0]);
  }
  // The child is reaped after the reading, since a child blocked on a full pipe would never exit.
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit with 2 arrives as 2; a child killed by a signal gives -1, which no row expects.
  got.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return got;
}

TEST_F(RunTest, WhatCannotBeReadEndsTheRun) {
  struct Unreadable {
    std::string name;
    std::function<void(RunTest&)> setup;
    std::string err;
  };
  // Each mode denies access to the owner and to others alike, so a row holds whether the files
  // belong to the user running the check or to root.
  const std::vector<Unreadable> rows = {
      {"a source without read permission",
       [](RunTest& t) {
         t.write("modules/m/a.go", "");
         t.write("modules/m/b.go", "");
         ::chmod(t.at("modules/m/a.go").c_str(), 0200);
       },
       "words: modules/m/a.go: open ROOT/modules/m/a.go: permission denied\n"},
      {"a directory that cannot be opened",
       [](RunTest& t) {
         // 0300 lets the owner search but not list, so the walk learns no file name and the fault
         // names the directory alone.
         t.write("modules/m/a.go", "");
         ::chmod(t.at("modules/m").c_str(), 0300);
       },
       "words: open ROOT/modules/m: permission denied\n"},
      {"a directory that may be listed but not searched",
       [](RunTest& t) {
         // 0644 on a directory gives up the name a.go but not the way to it, so the fault falls on
         // the file.
         t.write("modules/m/a.go", "");
         ::chmod(t.at("modules/m").c_str(), 0644);
       },
       "words: modules/m/a.go: open ROOT/modules/m/a.go: permission denied\n"},
  };
  for (const Unreadable& row : rows) {
    SCOPED_TRACE(row.name);
    // The test framework has already called SetUp once, so each row first drops the catalogue at
    // hand; the last one is left to the framework's own TearDown.
    TearDown();
    SetUp();
    // The unprivileged user must reach the catalogue.
    ::chmod(dir().c_str(), 0755);
    row.setup(*this);
    const RunOutput got = runUnprivileged(dir());
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, withRoot(row.err, dir()));
  }
}

const std::string kWordSummary =
    " use(s) of a word the glossary retired (kelda/hq ADR 0244) \u2014 say it "
    "in the glossary's word\n";
const std::string kLineSummary =
    " daemon's line(s) in what a module shows \u2014 the operator types one "
    "command, qir (kelda/hq ADR 0272)\n";

TEST_F(RunTest, FindingsArePrintedSortedWithTheirSummary) {
  runRows({
      {"retired words, sorted by the whole line, duplicates kept",
       [](RunTest& t) {
         // The second flavor entry makes the same finding print twice, and the summary's 3 counts
         // both.
         t.write("retired-words", "flavor\ncontrol plane\nflavor\n");
         t.write("modules/m/ui.ts",
                 "const a = 'ask the control plane';\n" + std::string(8, '\n') +
                     "const b = 'two flavors' +\n  ' of it';\n");
         t.write("modules/m/b.mjs", "x('\\n', 'substrate');\n");
       },
       1,
       "modules/m/ui.ts:10: \"flavor\" is retired \u2014 in \"two flavors "
       "of it\"\n"
       "modules/m/ui.ts:10: \"flavor\" is retired \u2014 in \"two flavors "
       "of it\"\n"
       "modules/m/ui.ts:1: \"control plane\" is retired \u2014 in \"ask the "
       "control plane\"\n"
       "words: 3" +
           kWordSummary,
       ""},
      {"retired words found leave retired-lines unread",
       [](RunTest& t) {
         // A missing list would end the run with status 2, so status 1 shows that it was not
         // opened.
         std::remove(t.at("retired-lines").c_str());
         t.write("modules/m/a.js", "say(`the\n  control\tplanes`)\n");
       },
       1,
       "modules/m/a.js:2: \"control plane\" is retired \u2014 in \"the "
       "control planes\"\n"
       "words: 1" +
           kWordSummary,
       ""},
      {"a joined Go literal keeps the line of its first literal",
       [](RunTest& t) {
         t.write("modules/m/a.go",
                 "package p\n\nvar s = \"ask the control \" +\n"
                 "\t\"plane\\n\" + `or its flavors`\n");
       },
       1,
       "modules/m/a.go:3: \"control plane\" is retired \u2014 in \"ask "
       "the control plane or its flavors\"\n"
       "modules/m/a.go:4: \"flavor\" is retired \u2014 in \"ask "
       "the control plane or its flavors\"\n"
       "words: 2" +
           kWordSummary,
       ""},
      {"a description's finding stands where its encoded form is",
       [](RunTest& t) {
         t.write(
             "modules/m/module.json",
             "{\n  \"name\": \"m\",\n"
             "  \"description\": \"the substrate\\nand more flavors\"\n}\n");
       },
       1,
       "modules/m/module.json:4: \"flavor\" is retired \u2014 in \"the "
       "substrate and more flavors\"\n"
       "words: 1" +
           kWordSummary,
       ""},
      {"daemon's lines after a clean word check",
       [](RunTest& t) {
         t.write("modules/m/a.ts",
                 "help(`run\n  $ trel-controller module check x`);\n"
                 "tip(\"then `trel-controller push`\");\n");
       },
       1,
       "modules/m/a.ts:2: `trel-controller module` is a daemon's line \u2014 "
       "the operator types `qir \u2026` (kelda/hq ADR 0272) \u2014 in "
       "\"run $ trel-controller module check x\"\n"
       "modules/m/a.ts:3: `trel-controller push` is a daemon's line \u2014 "
       "the operator types `qir \u2026` (kelda/hq ADR 0272) \u2014 in "
       "\"then `trel-controller push`\"\n"
       "words: 2" +
           kLineSummary,
       ""},
      {"an empty retired-lines fails a catalogue with no daemon's line",
       [](RunTest& t) {
         t.write("retired-lines", "\n# nothing\n");
         // The word check must find nothing here, or the run would end with 1 before reading
         // retired-lines.
         t.write("modules/m/a.ts", "ok('fine');\n");
       },
       2, "", kLinesEmpty},
      {"clean strings are counted",
       [](RunTest& t) {
         t.write("modules/m/a.ts", "ok('fine', \"good\");\n");
         // A file without strings still counts as a file: two strings, both from a.ts, in two
         // files.
         t.write("modules/m/b.js", "// nothing\n");
       },
       0, clean(2, 2, 2, 2), ""},
  });
}

}  // namespace
}  // namespace words
