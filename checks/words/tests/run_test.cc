// Unit tests of the check run over small catalogues: the lists, the walk's
// skip and selection rules, and every fault line with its status.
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

namespace words {
namespace {

const std::string kWordsEmpty =
    "words: retired-words lists no word \u2014 the check would pass on "
    "anything\n";
const std::string kModulesNotADirectory =
    "words: modules is not a directory \u2014 the check would pass on "
    "anything\n";
const std::string kLinesEmpty =
    "words: retired-lines lists no line \u2014 the check would pass on "
    "anything\n";

std::string clean(int words, int lines, int strings, int files) {
  return "words: " + std::to_string(words) + " retired words and " +
         std::to_string(lines) + " daemons' lines, none in the " +
         std::to_string(strings) + " strings of " + std::to_string(files) +
         " files\n";
}

// Replaces each "ROOT" in `s` with `root`.
std::string withRoot(std::string s, const std::string& root) {
  for (std::size_t at = s.find("ROOT"); at != std::string::npos;
       at = s.find("ROOT", at + root.size())) {
    s.replace(at, 4, root);
  }
  return s;
}

class RunTest : public CatalogueTest {
 protected:
  struct Row {
    std::string name;
    std::function<void(RunTest&)> setup;
    int status;
    std::string out;  // "ROOT" stands for the catalogue's root
    std::string err;
  };

  void runRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      TearDown();
      SetUp();
      row.setup(*this);
      expectRun(
          {row.status, withRoot(row.out, dir()), withRoot(row.err, dir())});
    }
  }
};

TEST_F(RunTest, ListsDecideWhetherTheCheckRuns) {
  runRows({
      {"sound lists and no module", [](RunTest&) {}, 0, clean(2, 2, 0, 0), ""},
      {"retired-words missing",
       [](RunTest& t) { std::remove(t.at("retired-words").c_str()); }, 2, "",
       "words: open ROOT/retired-words: no such file or directory\n"},
      {"retired-words a directory",
       [](RunTest& t) {
         std::remove(t.at("retired-words").c_str());
         t.makeDir("retired-words");
       },
       2, "", "words: read ROOT/retired-words: is a directory\n"},
      {"retired-words without entries",
       [](RunTest& t) { t.write("retired-words", "# none yet\n\n  \n"); }, 2,
       "", kWordsEmpty},
      {"retired-words with a line too long",
       [](RunTest& t) {
         t.write("retired-words", "a\n" + std::string(65536, 'b') + "\n");
       },
       2, "",
       "words: read ROOT/retired-words: a line is longer than 65535 bytes\n"},
      {"retired-words not valid UTF-8",
       [](RunTest& t) {
         t.write("retired-words", "flavor\nsub\xffstrate\nx\xfe\n");
       },
       2, "", "words: retired-words: \"sub\\xffstrate\" is not valid UTF-8\n"},
      {"retired-lines missing",
       [](RunTest& t) { std::remove(t.at("retired-lines").c_str()); }, 2, "",
       "words: open ROOT/retired-lines: no such file or directory\n"},
      {"retired-lines without entries",
       [](RunTest& t) { t.write("retired-lines", "# none\n"); }, 2, "",
       kLinesEmpty},
      {"retired-lines with a malformed entry after sound ones",
       [](RunTest& t) {
         t.write("retired-lines", "trel-controller push\ntrel-controller\n");
       },
       2, "",
       "words: retired-lines: \"trel-controller\" is not `<daemon> "
       "<command>`\n"},
      // A list whose link leads out of the catalogue is never read: its
      // first line would show in the fault.
      {"retired-words a link out of the catalogue",
       [](RunTest& t) {
         std::remove(t.at("retired-words").c_str());
         t.link("/etc/passwd", "retired-words");
       },
       2, "", "words: read ROOT/retired-words: links outside the catalogue\n"},
      {"retired-lines a link out of the catalogue",
       [](RunTest& t) {
         std::remove(t.at("retired-lines").c_str());
         t.link("/etc/passwd", "retired-lines");
       },
       2, "", "words: read ROOT/retired-lines: links outside the catalogue\n"},
      {"retired-lines out of the catalogue and a retired word found",
       [](RunTest& t) {
         std::remove(t.at("retired-lines").c_str());
         t.link("/etc/passwd", "retired-lines");
         t.write("modules/a.ts", "'the control plane'\n");
       },
       1,
       "modules/a.ts:1: \"control plane\" is retired \u2014 in \"the control "
       "plane\"\n"
       "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
       "\u2014 say it in the glossary's word\n",
       ""},
      {"lists that link inside the catalogue are read",
       [](RunTest& t) {
         t.write("lists/words", "flavor\n");
         std::remove(t.at("retired-words").c_str());
         t.link("lists/words", "retired-words");
       },
       0, clean(1, 2, 0, 0), ""},
      {"retired-words a FIFO",
       [](RunTest& t) {
         std::remove(t.at("retired-words").c_str());
         ASSERT_EQ(::mkfifo(t.at("retired-words").c_str(), 0644), 0);
       },
       2, "", "words: read ROOT/retired-words: not a regular file\n"},
      {"a byte order mark before the first entry is skipped",
       [](RunTest& t) {
         t.write("retired-words",
                 "\xEF\xBB\xBF"
                 "flavor\n");
         t.write("modules/a.ts", "'flavor'\n");
       },
       1,
       "modules/a.ts:1: \"flavor\" is retired \u2014 in \"flavor\"\n"
       "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
       "\u2014 say it in the glossary's word\n",
       ""},
      {"a fault in modules comes before retired-lines",
       [](RunTest& t) {
         std::remove(t.at("retired-lines").c_str());
         t.link("nowhere", "modules/a.go");
       },
       2, "",
       "words: modules/a.go: open ROOT/modules/a.go: no such file or "
       "directory\n"},
  });
}

TEST_F(RunTest, TheWalkSelectsFilesByName) {
  runRows({
      {"modules missing",
       [](RunTest& t) { std::remove(t.at("modules").c_str()); }, 2, "",
       "words: lstat ROOT/modules: no such file or directory\n"},
      // A modules/ that the walk would not enter would pass on anything.
      {"modules a plain file",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         t.write("modules", "package p\n");
       },
       2, "", kModulesNotADirectory},
      {"modules a link to a directory",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         t.write("real/a.go", "package p\n");
         t.link("real", "modules");
       },
       2, "", kModulesNotADirectory},
      {"modules a dangling link",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         t.link("nowhere", "modules");
       },
       2, "", kModulesNotADirectory},
      {"modules not a directory is the walk's fault, after retired-words",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         t.write("modules", "");
         t.write("retired-words", "");
       },
       2, "", kWordsEmpty},
      {"skipped directories, walked look-alikes",
       [](RunTest& t) {
         for (const char* dir : {"test", "tests", "dist", "vendor", ".git",
                                 "testdata", "node_modules"}) {
           t.write(std::string("modules/m/") + dir + "/a.go", "");
           t.write(std::string("modules/") + dir + "/a.go", "");
         }
         for (const char* dir : {"Test", "build", "tests2", ".cache"}) {
           t.write(std::string("modules/m/") + dir + "/a.go", "");
         }
       },
       0, clean(2, 2, 0, 4), ""},
      {"names that select an extractor and names that do not",
       [](RunTest& t) {
         for (const char* name :
              {"a.go", "a_test.ts", "a.d.ts", "b.js", "c.mjs", ".eslintrc.js",
               "module.json", "sub/module.json"}) {
           const std::string path = std::string("modules/m/") + name;
           t.write(path, path.ends_with(".json") ? "{}" : "");
         }
         for (const char* name :
              {"a_test.go", "a.test.ts", "b.spec.mjs", "c.test.go.txt",
               "README.md", "Module.json", "x.GO", "a.tsx", "a.json",
               "module.json.bak", "x.go.orig"}) {
           t.write(std::string("modules/m/") + name, "");
         }
       },
       0, clean(2, 2, 0, 8), ""},
      {"a link in the tree is never walked into",
       [](RunTest& t) {
         t.write("outside/a.go", "");
         t.link("../../outside", "modules/m/dir");
       },
       0, clean(2, 2, 0, 0), ""},
      {"a link that selects an extractor is read through",
       [](RunTest& t) {
         t.write("outside/a.go", "");
         t.link("../../outside/a.go", "modules/m/a.go");
       },
       0, clean(2, 2, 0, 1), ""},
      // A link must not show what lies outside the catalogue.
      {"a link out of the catalogue is never read",
       [](RunTest& t) { t.link("/etc/passwd", "modules/m/a.js"); }, 2, "",
       "words: modules/m/a.js: read ROOT/modules/m/a.js: links outside the "
       "catalogue\n"},
      {"a link out of the catalogue through another link",
       [](RunTest& t) {
         t.link("/etc", "etc");
         t.link("../../etc/passwd", "modules/m/a.js");
       },
       2, "",
       "words: modules/m/a.js: read ROOT/modules/m/a.js: links outside the "
       "catalogue\n"},
      {"a dangling link ends the run",
       [](RunTest& t) { t.link("gone.ts", "modules/m/a.ts"); }, 2, "",
       "words: modules/m/a.ts: open ROOT/modules/m/a.ts: no such file or "
       "directory\n"},
      {"of several faults the first in walk order ends the run",
       [](RunTest& t) {
         for (int i = 0; i < 300; ++i) {
           t.write("modules/a/" + std::to_string(1000 + i) + ".ts", "'ok'\n");
         }
         t.write("modules/b/module.json", "{\"description\": }");
         t.link("gone.go", "modules/c/a.go");
         t.write("modules/d/a.go", "var s = \"open\n");
       },
       2, "",
       "words: modules/b/module.json: invalid character '}' where a value "
       "should begin at line 1, byte 17\n"},
      // Opening a FIFO would wait for a writer that may never come.
      {"a FIFO is refused in its turn, and never opened",
       [](RunTest& t) {
         t.write("modules/a/a.ts", "'one'\n");
         ASSERT_EQ(::mkfifo(t.at("modules/b.ts").c_str(), 0644), 0);
         t.write("modules/a.ts", "'two'\n");
         t.write("modules/c.ts", "'three'\n");
       },
       2, "",
       "words: modules/b.ts: read ROOT/modules/b.ts: not a regular file\n"},
      {"a link to a FIFO is refused",
       [](RunTest& t) {
         ASSERT_EQ(::mkfifo(t.at("fifo").c_str(), 0644), 0);
         t.link("../../fifo", "modules/m/a.js");
       },
       2, "",
       "words: modules/m/a.js: read ROOT/modules/m/a.js: not a regular "
       "file\n"},
      {"a link to a device is refused",
       [](RunTest& t) { t.link("/dev/zero", "modules/m/module.json"); }, 2, "",
       "words: modules/m/module.json: read ROOT/modules/m/module.json: links "
       "outside the catalogue\n"},
      {"of two faults before a FIFO the first is reported",
       [](RunTest& t) {
         t.write("modules/a.go", "var s = \"open\n");
         t.write("modules/b.go", "var s = `open\n");
         ASSERT_EQ(::mkfifo(t.at("modules/c.ts").c_str(), 0644), 0);
       },
       2, "",
       "words: modules/a.go: modules/a.go:1:9: string literal not "
       "terminated\n"},
      {"a FIFO after a fault is never opened",
       [](RunTest& t) {
         t.write("modules/a.go", "var s = \"open\n");
         ASSERT_EQ(::mkfifo(t.at("modules/b.ts").c_str(), 0644), 0);
       },
       2, "",
       "words: modules/a.go: modules/a.go:1:9: string literal not "
       "terminated\n"},
      {"a selected directory name is walked, not read",
       [](RunTest& t) { t.write("modules/m/x.go/module.json", "{}"); }, 0,
       clean(2, 2, 0, 1), ""},
  });
}

// Runs the check over `root` as an unprivileged user, so that permissions
// count even when the tests run as root.
RunOutput runUnprivileged(const std::string& root) {
  if (::geteuid() != 0) return runCheck(root);
  int pipes[2][2];
  if (::pipe(pipes[0]) != 0 || ::pipe(pipes[1]) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    const RunOutput got = runCheck(root);
    (void)!::write(pipes[0][1], got.out.data(), got.out.size());
    (void)!::write(pipes[1][1], got.err.data(), got.err.size());
    ::_exit(got.status);
  }
  ::close(pipes[0][1]);
  ::close(pipes[1][1]);
  RunOutput got;
  for (int k = 0; k < 2; ++k) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipes[k][0], buffer, sizeof buffer)) > 0) {
      (k == 0 ? got.out : got.err).append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipes[k][0]);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  got.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return got;
}

TEST_F(RunTest, WhatCannotBeReadEndsTheRun) {
  struct Unreadable {
    std::string name;
    std::function<void(RunTest&)> setup;
    std::string err;
  };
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
         t.write("modules/m/a.go", "");
         ::chmod(t.at("modules/m").c_str(), 0300);
       },
       "words: open ROOT/modules/m: permission denied\n"},
      {"a directory that may be listed but not searched",
       [](RunTest& t) {
         t.write("modules/m/a.go", "");
         ::chmod(t.at("modules/m").c_str(), 0644);
       },
       "words: modules/m/a.go: open ROOT/modules/m/a.go: permission denied\n"},
  };
  for (const Unreadable& row : rows) {
    SCOPED_TRACE(row.name);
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

}  // namespace
}  // namespace words

namespace words {
namespace {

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
         t.write("modules/m/a.ts", "ok('fine');\n");
       },
       2, "", kLinesEmpty},
      {"clean strings are counted",
       [](RunTest& t) {
         t.write("modules/m/a.ts", "ok('fine', \"good\");\n");
         t.write("modules/m/b.js", "// nothing\n");
       },
       0, clean(2, 2, 2, 2), ""},
  });
}

}  // namespace
}  // namespace words
