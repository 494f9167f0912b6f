// Unit tests of the words command's command line, and of both programs as
// processes: a run whose standard output cannot be written (a full disk,
// closed) ends with status 2 and one line on standard error, while a pipe
// whose reader is gone keeps the quiet end and the status; and no
// environment variable changes what the words command reports. What the
// forms print is report_test.cc's.
#include "command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "report/report.h"
#include "testing/fixtures.h"

namespace words {
namespace {

const std::string kCatalogue = std::string(WORDS_EXAMPLES_DIR) + "/catalogue";

// The tool that the command says it is.
constexpr ToolInfo kTool = {"9.8.7", "https://x.example/"};

class CommandLineTest : public CatalogueTest {};

TEST_F(CommandLineTest, ChoosesTheFormatOrSaysWhatIsWrong) {
  const std::string notCatalogue =
      " is not a catalogue (a directory holding retired-words, retired-lines "
      "and modules/): ";
  const std::string tryHelp = "; try 'words --help'\n";
  const std::string listed =
      "modules/beacon/beacon.js\n"
      "modules/beacon/module.json\n"
      "modules/relay/module.json\n"
      "modules/relay/ui/panel.ts\n";
  struct Row {
    std::vector<std::string> args;  // "ROOT" stands for a fresh catalogue
    int status;
    std::string out;
    std::string err;  // "ROOT" as in args
  };
  const std::vector<Row> rows = {
      {{"--version"}, 0, "words 9.8.7\n", ""},
      // A usage error is one line that names it, not the whole help.
      {{"--bogus"}, 2, "", "words: unexpected argument \"--bogus\"" + tryHelp},
      {{"--format=xml", kCatalogue},
       2,
       "",
       "words: unknown format \"xml\"" + tryHelp},
      {{"--format="}, 2, "", "words: unknown format \"\"" + tryHelp},
      {{"--format=x\x1b[2J"},
       2,
       "",
       "words: unknown format \"x\\u001b[2J\"" + tryHelp},
      {{"--format"}, 2, "", "words: --format needs a format" + tryHelp},
      {{"--formats=json"},
       2,
       "",
       "words: unexpected argument \"--formats=json\"" + tryHelp},
      {{"-x"}, 2, "", "words: unexpected argument \"-x\"" + tryHelp},
      {{kCatalogue, "a\nb"},
       2,
       "",
       "words: unexpected argument \"a\\nb\"" + tryHelp},
      // A root without the catalogue's entries is named as no catalogue.
      {{"/nonexistent"},
       2,
       "",
       "words: /nonexistent" + notCatalogue +
           "open /nonexistent/retired-words: no such file or directory\n"},
      {{"--", "-x"},
       2,
       "",
       "words: -x" + notCatalogue +
           "open -x/retired-words: no such file or directory\n"},
      {{kCatalogue + "/retired-words"},
       2,
       "",
       "words: " + kCatalogue + "/retired-words" + notCatalogue + "open " +
           kCatalogue + "/retired-words/retired-words: not a directory\n"},
      {{"ROOT/no-modules"},
       2,
       "",
       "words: ROOT/no-modules" + notCatalogue +
           "lstat ROOT/no-modules/modules: no such file or directory\n"},
      {{"ROOT/no-lines"},
       2,
       "",
       "words: ROOT/no-lines" + notCatalogue +
           "open ROOT/no-lines/retired-lines: no such file or directory\n"},
      // A list that is there but cannot be read is a fault of its own.
      {{"ROOT/list-a-directory"},
       2,
       "",
       "words: read ROOT/list-a-directory/retired-words: is a directory\n"},
      // The files the check reads, in the order it reads them; the test
      // directory is skipped.
      {{"--list-files", kCatalogue}, 0, listed, ""},
      {{kCatalogue, "--list-files"}, 0, listed, ""},
      {{"--list-files", "ROOT/a\x1b]0;x\a"}, 0, "modules/\\x1b[2J.js\n", ""},
      {{"--list-files", kCatalogue + "/nowhere"},
       2,
       "",
       "words: " + kCatalogue + "/nowhere" + notCatalogue + "lstat " +
           kCatalogue + "/nowhere/modules: no such file or directory\n"},
  };
  write("no-modules/retired-words", "flavor\n");
  write("no-lines/retired-words", "flavor\n");
  makeDir("no-lines/modules");
  makeDir("list-a-directory/retired-words");
  write("a\x1b]0;x\a/modules/\x1b[2J.js", "'a'");
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    std::vector<std::string> args;
    for (const std::string& arg : row.args)
      args.push_back(withRoot(arg, dir()));
    const RunOutput got = runWords(args, kTool);
    EXPECT_EQ(got.status, row.status);
    EXPECT_EQ(got.out, row.out);
    EXPECT_EQ(got.err, withRoot(row.err, dir()));
  }
  // The help names every format and every status.
  const RunOutput help = runWords({"--help"}, kTool);
  EXPECT_EQ(help.status, 0);
  for (std::string_view format : kFormatNames) {
    EXPECT_NE(help.out.find("  " + std::string(format) + " "),
              std::string::npos)
        << format;
  }
  for (std::string_view status : {"  0  clean", "  1  findings", "  2  a"}) {
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
  }
}

// What a standard stream of the program is.
enum class Stream { kFile, kFullDisk, kClosed, kPipeWithoutReader };

// One start of a program.
struct Start {
  std::string program;
  std::vector<std::string> args;  // after the program's name
  std::string cwd;                // "" for the test's own
  // The environment; absent: the test's own.
  std::optional<std::vector<std::string>> env;
  Stream out = Stream::kFile;
  Stream err = Stream::kFile;
};

// Makes `fd` of the child what `stream` says; a kFile stream is written to
// `file`. `pipeWrite` is the write end of a pipe without reader. A stream
// to be closed is closed only once both are set up, so that no descriptor
// opened for the other takes its number.
void redirect(int fd, Stream stream, const std::string& file, int pipeWrite) {
  int from = -1;
  switch (stream) {
    case Stream::kFile:
      from = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Stream::kFullDisk:
      from = ::open("/dev/full", O_WRONLY);
      break;
    case Stream::kClosed:
      return;
    case Stream::kPipeWithoutReader:
      ::dup2(pipeWrite, fd);
      return;
  }
  ::dup2(from, fd);
  ::close(from);
}

class CommandTest : public CatalogueTest {
 protected:
  // Runs `start` and returns its status and what it wrote to the streams
  // that are files; status -1 when it did not exit normally.
  RunOutput spawn(const Start& start) {
    int pipeFds[2] = {-1, -1};
    if (::pipe(pipeFds) != 0) return {};
    ::close(pipeFds[0]);  // a write now fails with EPIPE (or SIGPIPE)
    const std::string outFile = at("spawn.out");
    const std::string errFile = at("spawn.err");
    std::vector<std::string> argv = {start.program};
    argv.insert(argv.end(), start.args.begin(), start.args.end());
    std::vector<char*> argvPtrs, envPtrs;
    for (std::string& a : argv) argvPtrs.push_back(a.data());
    argvPtrs.push_back(nullptr);
    std::vector<std::string> env =
        start.env.value_or(std::vector<std::string>{});
    for (std::string& e : env) envPtrs.push_back(e.data());
    envPtrs.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!start.cwd.empty() && ::chdir(start.cwd.c_str()) != 0) ::_exit(126);
      redirect(1, start.out, outFile, pipeFds[1]);
      redirect(2, start.err, errFile, pipeFds[1]);
      ::close(pipeFds[1]);
      if (start.out == Stream::kClosed) ::close(1);
      if (start.err == Stream::kClosed) ::close(2);
      if (start.env) {
        ::execve(argv[0].c_str(), argvPtrs.data(), envPtrs.data());
      } else {
        ::execv(argv[0].c_str(), argvPtrs.data());
      }
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    int status = -1;
    RunOutput got;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return got;
    got.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    got.out = readFile(outFile).value;
    got.err = readFile(errFile).value;
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return got;
  }
};

TEST_F(CommandTest, AnOutputThatCannotBeWrittenIsAFaultUnlessItsReaderLeft) {
  enum class Catalogue { kClean, kFindings, kFaulty };
  struct Row {
    std::string name;
    bool testProgram;  // words_test instead of words
    Catalogue catalogue;
    Stream out;
    Stream err;
    int want;             // the exit status
    std::string wantErr;  // when standard error is a file
  };
  const std::string full =
      "words: write standard output: no space left on device\n";
  const std::string closed =
      "words: write standard output: bad file descriptor\n";
  const std::vector<Row> rows = {
      {"findings on a full disk", false, Catalogue::kFindings,
       Stream::kFullDisk, Stream::kFile, 2, full},
      {"findings on a closed output", false, Catalogue::kFindings,
       Stream::kClosed, Stream::kFile, 2, closed},
      {"findings into a pipe without reader", false, Catalogue::kFindings,
       Stream::kPipeWithoutReader, Stream::kFile, 1, ""},
      {"a clean summary on a full disk", false, Catalogue::kClean,
       Stream::kFullDisk, Stream::kFile, 2, full},
      {"a clean summary into a pipe without reader", false, Catalogue::kClean,
       Stream::kPipeWithoutReader, Stream::kFile, 0, ""},
      {"a fault on a full disk", false, Catalogue::kFaulty, Stream::kFile,
       Stream::kFullDisk, 2, ""},
      {"a fault on a closed error stream", false, Catalogue::kFaulty,
       Stream::kFile, Stream::kClosed, 2, ""},
      {"a fault into a pipe without reader", false, Catalogue::kFaulty,
       Stream::kFile, Stream::kPipeWithoutReader, 2, ""},
      {"the test program's PASS on a full disk", true, Catalogue::kClean,
       Stream::kFullDisk, Stream::kFile, 2, full},
      {"the test program's PASS on a closed output", true, Catalogue::kClean,
       Stream::kClosed, Stream::kFile, 2, closed},
      {"the test program's PASS into a pipe without reader", true,
       Catalogue::kClean, Stream::kPipeWithoutReader, Stream::kFile, 0, ""},
      {"the test program's FAIL on a full disk", true, Catalogue::kFindings,
       Stream::kFullDisk, Stream::kFile, 2, full},
      {"the test program's FAIL into a pipe without reader", true,
       Catalogue::kFindings, Stream::kPipeWithoutReader, Stream::kFile, 1, ""},
  };
  write("clean/retired-words", "flavor\n");
  write("clean/retired-lines", "trel-controller push\n");
  write("clean/modules/a.js", "'all clear'");
  makeDir("clean/checks/words");
  write("findings/retired-words", "flavor\n");
  write("findings/modules/a.js", "'a flavor'");
  makeDir("findings/checks/words");
  makeDir("faulty/modules");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string root = row.catalogue == Catalogue::kClean    ? "clean"
                             : row.catalogue == Catalogue::kFaulty ? "faulty"
                                                                   : "findings";
    Start start;
    if (row.testProgram) {
      start.program = WORDS_TEST_PROGRAM;
      start.cwd = at(root + "/checks/words");
    } else {
      start.program = WORDS_COMMAND;
      start.args = {at(root)};
    }
    start.out = row.out;
    start.err = row.err;
    const RunOutput got = spawn(start);
    EXPECT_EQ(got.status, row.want);
    if (row.err == Stream::kFile) {
      EXPECT_EQ(got.err, row.wantErr);
    }
    if (row.out == Stream::kFile) {
      EXPECT_EQ(got.out, "");
    }
  }
}

TEST_F(CommandTest, NoEnvironmentVariableChangesTheReport) {
  write("modules/m/a.ts", "\n'the control plane, a flavor'\n");
  write("modules/m/module.json", R"({"description": "Caf\u00e9 flavor"})");
  write("modules/m/\x1b[2Jb.js", "'flavors'");
  write("clean/retired-words", "substrate\n");
  write("clean/retired-lines", "trel-controller push\n");
  write("clean/modules/a.go", "package a\nvar s = \"caf\u00e9\"\n");
  struct Run {
    std::vector<std::string> args;
    int status;  // in an empty environment
  };
  const std::vector<Run> runs = {
      {{dir()}, 1},
      {{"--format=json", dir()}, 1},
      {{"--format=sarif", dir()}, 1},
      {{"--format=github", dir()}, 1},
      {{"--list-files", dir()}, 0},
      {{"--format=json", at("clean")}, 0},
      {{at("nowhere")}, 2},
      {{"--format=xml"}, 2},
  };
  const std::vector<std::vector<std::string>> envs = {
      {"WORDS_BENCH_MODE=extract"},
      {"WORDS_BENCH_MODE=straightforward"},
      {"LANG=C"},
      {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"},
      {"LC_ALL=tr_TR.UTF-8"},
      {"LC_ALL=C.UTF-8", "LC_CTYPE=POSIX"},
      {"TERM=xterm-256color", "COLORTERM=truecolor"},
      {"TERM=dumb"},
      {"GITHUB_ACTIONS=true", "CI=true", "RUNNER_DEBUG=1"},
      {"NO_COLOR=1", "CLICOLOR_FORCE=1"},
      {"COLUMNS=20", "LINES=5"},
      {"TMPDIR=/nonexistent", "HOME=/nonexistent", "PWD=/"},
      {"POSIXLY_CORRECT=1", "TZ=Pacific/Kiritimati"},
      {"MALLOC_PERTURB_=165", "GLIBC_TUNABLES=glibc.malloc.check=3"},
  };
  for (const Run& run : runs) {
    Start start;
    start.program = WORDS_COMMAND;
    start.args = run.args;
    start.env = std::vector<std::string>{};
    const RunOutput clean = spawn(start);
    EXPECT_EQ(clean.status, run.status) << testing::PrintToString(run.args);
    for (const std::vector<std::string>& env : envs) {
      SCOPED_TRACE(testing::PrintToString(run.args) + " with " +
                   testing::PrintToString(env));
      start.env = env;
      const RunOutput got = spawn(start);
      EXPECT_EQ(got.status, clean.status);
      EXPECT_EQ(got.out, clean.out);
      EXPECT_EQ(got.err, clean.err);
    }
  }
}

}  // namespace
}  // namespace words
