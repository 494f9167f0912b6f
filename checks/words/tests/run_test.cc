// Unit tests of the check run over small catalogues: the lists, the walk's
// skip and selection rules, and every fault line with its status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Each row changes a fresh catalogue whose lists hold two words and two lines, as the first row's
// counts show. Together the rows pin the order of a run: retired-words, then modules, then
// retired-lines, which is read when no retired word was found. A fault ends the run with status 2
// and nothing on standard output.
TEST_F(RunTest, ListsDecideWhetherTheCheckRuns) {
  runRows({
      {"sound lists and no module", [](RunTest&) {}, 0, clean(2, 2, 0, 0), ""},
      {"retired-words missing",
       [](RunTest& t) { std::remove(t.at("retired-words").c_str()); }, 2, "",
       "words: open ROOT/retired-words: no such file or directory\n"},
      {"retired-words a directory",
       [](RunTest& t) {
         // The file must go before a directory can take its name. Opening a directory for reading
         // succeeds and the read fails, so the fault says read, not open.
         std::remove(t.at("retired-words").c_str());
         t.makeDir("retired-words");
       },
       2, "", "words: read ROOT/retired-words: is a directory\n"},
      {"retired-words without entries",
       [](RunTest& t) { t.write("retired-words", "# none yet\n\n  \n"); }, 2,
       "", kWordsEmpty},
      {"retired-words with a line too long",
       [](RunTest& t) {
         // One byte more than the 65535 that a line may hold, so the row fails if the limit moves
         // up by one.
         t.write("retired-words", "a\n" + std::string(65536, 'b') + "\n");
       },
       2, "",
       "words: read ROOT/retired-words: a line is longer than 65535 bytes\n"},
      {"retired-words not valid UTF-8",
       [](RunTest& t) {
         // Two entries are broken, and the fault names the first. Its bad byte is printed as an
         // escape, which keeps the message itself readable text.
         t.write("retired-words", "flavor\nsub\xffstrate\nx\xfe\n");
       },
       2, "", "words: retired-words: \"sub\\xffstrate\" is not valid UTF-8\n"},
      // No text shows a format character, so such an entry finds nothing.
      {"retired-words with a zero-width space in an entry",
       [](RunTest& t) {
         t.write("retired-words", "# list\nflavor\ncontrol\u200Bplane\n");
       },
       2, "",
       "words: retired-words:3: the entry holds U+200B, which no text "
       "shows\n"},
      {"retired-lines with a byte order mark inside an entry",
       [](RunTest& t) {
         // The mark is refused here because it stands inside an entry; at the very start of a list
         // it is skipped, as a later row shows.
         t.write("retired-lines", "trel-controller push\nqir \uFEFFx\n");
       },
       2, "",
       "words: retired-lines:2: the entry holds U+FEFF, which no text "
       "shows\n"},
      {"retired-lines missing",
       [](RunTest& t) { std::remove(t.at("retired-lines").c_str()); }, 2, "",
       "words: open ROOT/retired-lines: no such file or directory\n"},
      {"retired-lines without entries",
       [](RunTest& t) { t.write("retired-lines", "# none\n"); }, 2, "",
       kLinesEmpty},
      {"retired-lines with a malformed entry after sound ones",
       [](RunTest& t) {
         // An entry needs a daemon and a command. One malformed entry refuses the whole list, even
         // after a sound one.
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
         // The retired word ends the run with status 1 before retired-lines is looked at, so the
         // bad link brings no fault.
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
         // The link's target is relative to the root, where the link stands. The list behind it
         // has one entry, hence the 1 in the counts instead of the usual 2.
         t.write("lists/words", "flavor\n");
         std::remove(t.at("retired-words").c_str());
         t.link("lists/words", "retired-words");
       },
       0, clean(1, 2, 0, 0), ""},
      {"retired-words a FIFO",
       [](RunTest& t) {
         std::remove(t.at("retired-words").c_str());
         // ASSERT_EQ returns from this lambda alone: if mkfifo fails, the failure is recorded and
         // the row still runs.
         ASSERT_EQ(::mkfifo(t.at("retired-words").c_str(), 0644), 0);
       },
       2, "", "words: read ROOT/retired-words: not a regular file\n"},
      {"a byte order mark before the first entry is skipped",
       [](RunTest& t) {
         // The literal is split because a hex escape takes as many hex digits as follow: the f of
         // flavor would otherwise become part of the last byte.
         t.write("retired-words",
                 "\xEF\xBB\xBF"
                 "flavor\n");
         // The finding shows that the entry was read as plain flavor, without the mark.
         t.write("modules/a.ts", "'flavor'\n");
       },
       1,
       "modules/a.ts:1: \"flavor\" is retired \u2014 in \"flavor\"\n"
       "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
       "\u2014 say it in the glossary's word\n",
       ""},
      {"a fault in modules comes before retired-lines",
       [](RunTest& t) {
         // Two faults are planted, and the one in modules is reported, because the walk comes
         // before retired-lines is read.
         std::remove(t.at("retired-lines").c_str());
         t.link("nowhere", "modules/a.go");
       },
       2, "",
       "words: modules/a.go: open ROOT/modules/a.go: no such file or "
       "directory\n"},
  });
}

// The last count in the clean summary is the number of files selected, so many rows check the
// choice of files through it alone.
TEST_F(RunTest, TheWalkSelectsFilesByName) {
  runRows({
      {"modules missing",
       [](RunTest& t) { std::remove(t.at("modules").c_str()); }, 2, "",
       "words: lstat ROOT/modules: no such file or directory\n"},
      // A modules/ that the walk would not enter would pass on anything.
      {"modules a plain file",
       [](RunTest& t) {
         // std::remove deletes a directory only when it is empty, so these rows rely on the fresh
         // catalogue having nothing in modules.
         std::remove(t.at("modules").c_str());
         t.write("modules", "package p\n");
       },
       2, "", kModulesNotADirectory},
      {"modules a link to a directory",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         // The directory behind the link holds a sound source, so the refusal comes from modules
         // being a link and not from what it leads to.
         t.write("real/a.go", "package p\n");
         t.link("real", "modules");
       },
       2, "", kModulesNotADirectory},
      {"modules a dangling link",
       [](RunTest& t) {
         // The link itself exists, so the fault is the one for a modules that is no directory, not
         // the "no such file" of a missing one.
         std::remove(t.at("modules").c_str());
         t.link("nowhere", "modules");
       },
       2, "", kModulesNotADirectory},
      {"modules not a directory is the walk's fault, after retired-words",
       [](RunTest& t) {
         std::remove(t.at("modules").c_str());
         t.write("modules", "");
         // Both retired-words and modules are at fault here, and the list's complaint wins because
         // it is read first.
         t.write("retired-words", "");
       },
       2, "", kWordsEmpty},
      {"skipped directories, walked look-alikes",
       [](RunTest& t) {
         // Each of the seven names is tried directly under modules and one level deeper; none of
         // these fourteen files is counted.
         for (const char* dir : {"test", "tests", "dist", "vendor", ".git",
                                 "testdata", "node_modules"}) {
           t.write(std::string("modules/m/") + dir + "/a.go", "");
           t.write(std::string("modules/") + dir + "/a.go", "");
         }
         // These names differ from the skipped ones in case or by extra letters, or are merely
         // hidden or usual for build output. Their four files make up the whole count.
         for (const char* dir : {"Test", "build", "tests2", ".cache"}) {
           t.write(std::string("modules/m/") + dir + "/a.go", "");
         }
       },
       0, clean(2, 2, 0, 4), ""},
      {"names that select an extractor and names that do not",
       [](RunTest& t) {
         // All eight are counted. The _test ending does not exclude a script, a leading dot does
         // not hide a file, and module.json is taken at any depth shown here.
         for (const char* name :
              {"a.go", "a_test.ts", "a.d.ts", "b.js", "c.mjs", ".eslintrc.js",
               "module.json", "sub/module.json"}) {
           const std::string path = std::string("modules/m/") + name;
           // Empty text is not valid JSON, so a module.json needs at least an empty object to
           // pass; an empty script or Go source has no strings and is fine.
           t.write(path, path.ends_with(".json") ? "{}" : "");
         }
         // None of these eleven adds to the count of 8: Go tests, scripts with .test or .spec
         // before the extension, other letter case, JSON under another name, and names where the
         // extension is not at the end.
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
         // The target is relative to modules/m, where the link stands. The file count of 0 shows
         // that a.go behind it was not reached.
         t.write("outside/a.go", "");
         t.link("../../outside", "modules/m/dir");
       },
       0, clean(2, 2, 0, 0), ""},
      {"a link that selects an extractor is read through",
       [](RunTest& t) {
         // Unlike a linked directory, a linked file is read if its own name selects an extractor
         // and its target lies inside the catalogue.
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
         // By its text this target stays inside the catalogue; it leaves through the etc link made
         // above. The check must therefore judge the place reached after following every link.
         t.link("../../etc/passwd", "modules/m/a.js");
       },
       2, "",
       "words: modules/m/a.js: read ROOT/modules/m/a.js: links outside the "
       "catalogue\n"},
      // An extractor's read error comes back unchanged, behind the file's
      // rel, whichever extractor the name selects.
      {"a dangling link ends the run: a script",
       [](RunTest& t) { t.link("gone.ts", "modules/m/a.ts"); }, 2, "",
       "words: modules/m/a.ts: open ROOT/modules/m/a.ts: no such file or "
       "directory\n"},
      {"a dangling link ends the run: a Go source",
       [](RunTest& t) { t.link("gone.go", "modules/m/a.go"); }, 2, "",
       "words: modules/m/a.go: open ROOT/modules/m/a.go: no such file or "
       "directory\n"},
      {"a dangling link ends the run: a module.json",
       [](RunTest& t) { t.link("gone.json", "modules/m/module.json"); }, 2, "",
       "words: modules/m/module.json: open ROOT/modules/m/module.json: no "
       "such file or directory\n"},
      {"a module.json's description is gathered",
       [](RunTest& t) {
         // The description adds one string to the count and holds nothing retired.
         t.write("modules/relay/module.json",
                 "{\n\"description\": \"the relay\"}\n");
       },
       0, clean(2, 2, 1, 1), ""},
      {"of several faults the first in walk order ends the run",
       [](RunTest& t) {
         // Three hundred sound files come before the first fault. Counting from 1000 keeps the
         // names equally long, so their order as text is also their order as numbers.
         for (int i = 0; i < 300; ++i) {
           t.write("modules/a/" + std::to_string(1000 + i) + ".ts", "'ok'\n");
         }
         // The brace where a value should stand is the 17th byte: one for the opening brace, 13
         // for the quoted key, one for the colon and one for the space. The faults planted in c
         // and d come later in the walk and stay unreported.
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
         // The files around the FIFO are sound, so its own refusal is the fault that ends the run.
         ASSERT_EQ(::mkfifo(t.at("modules/b.ts").c_str(), 0644), 0);
         t.write("modules/a.ts", "'two'\n");
         t.write("modules/c.ts", "'three'\n");
       },
       2, "",
       "words: modules/b.ts: read ROOT/modules/b.ts: not a regular file\n"},
      {"a link to a FIFO is refused",
       [](RunTest& t) {
         // The FIFO lies inside the catalogue but outside modules, so the link is refused for the
         // kind of file it leads to and not for leaving the catalogue.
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
         // The opening quote is the ninth character of the line, hence 1:9. The path appears twice
         // because the run puts the file's name before an error that already carries its own
         // position.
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

// Whether a fault says that the root is no catalogue is decided from where
// it struck and the system's error, not from its text.
TEST(IsMissingEntryTest, OnlyTheCatalogueOwnEntriesMissingCount) {
  // The errors are built by hand and no file is touched, so "r" need not exist and a plain TEST
  // without the fixture is enough.
  struct Row {
    std::string name;
    FaultSource source;
    Error err;
    bool want;
  };
  // A true row needs three things together: a source that is a list or modules, the path of that
  // very entry under the root, and a system error saying it is absent. ENOTDIR counts too, as
  // opening a path below a plain file gives it. The last row has the right text but no system
  // error, so it must be false.
  const std::vector<Row> rows = {
      {"retired-words missing", FaultSource::kRetiredWords,
       osError("open", "r/retired-words", ENOENT), true},
      {"the root a plain file", FaultSource::kRetiredWords,
       osError("open", "r/retired-words", ENOTDIR), true},
      {"retired-lines missing", FaultSource::kRetiredLines,
       osError("open", "r/retired-lines", ENOENT), true},
      {"modules missing", FaultSource::kModules,
       osError("lstat", "r/modules", ENOENT), true},
      {"retired-words unreadable", FaultSource::kRetiredWords,
       osError("open", "r/retired-words", EACCES), false},
      {"retired-words a directory", FaultSource::kRetiredWords,
       osError("read", "r/retired-words", EISDIR), false},
      {"a directory in modules gone", FaultSource::kModules,
       osError("open", "r/modules/m", ENOENT), false},
      {"a module file gone", FaultSource::kFile,
       osError("open", "r/modules/m/a.go", ENOENT), false},
      {"another root's list", FaultSource::kRetiredWords,
       osError("open", "s/retired-words", ENOENT), false},
      {"an error without a system call", FaultSource::kRetiredWords,
       Error("open r/retired-words: no such file or directory"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(isMissingEntry("r", {row.source, "", row.err}), row.want);
  }
}

}  // namespace
}  // namespace words
