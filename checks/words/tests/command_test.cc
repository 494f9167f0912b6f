// Unit tests of the words command's command line, and of both programs as
// processes: a run whose standard output cannot be written (a full disk,
// closed) ends with status 2 and one line on standard error, while a pipe
// whose reader is gone keeps the quiet end and the status; the command line
// as a process (several roots, quiet, colour on a terminal or not); and no
// environment variable changes what the words command writes into a file. What
// the forms print is report_test.cc's.
#include "command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "report/report.h"
#include "testing/fixtures.h"
#include "version.h"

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
  // Named from the root, as the findings are.
  const std::string listed = kCatalogue + "/modules/beacon/beacon.js\n" +
                             kCatalogue + "/modules/beacon/module.json\n" +
                             kCatalogue + "/modules/relay/module.json\n" +
                             kCatalogue + "/modules/relay/ui/panel.ts\n";
  struct Row {
    std::vector<std::string> args;  // "ROOT" stands for a fresh catalogue
    int status;
    std::string out;  // "ROOT" as in args
    std::string err;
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
      {{"--color=sometimes"},
       2,
       "",
       "words: unknown colour choice \"sometimes\" (auto, always or never)" +
           tryHelp},
      {{"--color"},
       2,
       "",
       "words: --color needs auto, always or never" + tryHelp},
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
      {{"--list-files", "ROOT/a\x1b]0;x\a"},
       0,
       "ROOT/a\\x1b]0;x\\x07/modules/\\x1b[2J.js\n",
       ""},
      {{"--list-files", kCatalogue + "/nowhere"},
       2,
       "",
       "words: " + kCatalogue + "/nowhere" + notCatalogue + "lstat " +
           kCatalogue + "/nowhere/modules: no such file or directory\n"},
      // Several roots are listed each under its own heading; a root that
      // fails does not stop the next.
      {{"--list-files", kCatalogue + "/nowhere", "ROOT/no-lines", kCatalogue},
       2,
       "words: catalogue " + kCatalogue + "/nowhere\n" +
           "words: catalogue ROOT/no-lines\n" + "words: catalogue " +
           kCatalogue + "\n" + listed,
       "words: " + kCatalogue + "/nowhere" + notCatalogue + "lstat " +
           kCatalogue + "/nowhere/modules: no such file or directory\n"},
      {{"--list-files", "-q", kCatalogue}, 0, "", ""},
      {{"--baseline"}, 2, "", "words: --baseline needs a report" + tryHelp},
      {{"--list-files", "--baseline=x"},
       2,
       "",
       "words: --list-files prints no report, so --baseline does not apply" +
           tryHelp},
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
    EXPECT_EQ(got.out, withRoot(row.out, dir()));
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
enum class Stream {
  kFile,
  kFullDisk,
  kClosed,
  kPipeWithoutReader,
  kTerminal  // a pseudo-terminal, read like a file
};

// A pseudo-terminal in raw mode (no line feed made a carriage return and a
// line feed), or -1s when there is none.
struct Pty {
  int controller = -1;
  int terminal = -1;
};

Pty openPty() {
  Pty pty;
  pty.controller = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.controller < 0 || ::grantpt(pty.controller) != 0 ||
      ::unlockpt(pty.controller) != 0) {
    return {};
  }
  pty.terminal = ::open(::ptsname(pty.controller), O_RDWR | O_NOCTTY);
  termios mode{};
  if (pty.terminal >= 0 && ::tcgetattr(pty.terminal, &mode) == 0) {
    ::cfmakeraw(&mode);
    ::tcsetattr(pty.terminal, TCSANOW, &mode);
  }
  return pty;
}

// Whether a pseudo-terminal can be opened here: a container or a chroot
// without /dev/pts has none.
bool havePty() {
  const Pty pty = openPty();
  if (pty.terminal >= 0) ::close(pty.terminal);
  if (pty.controller >= 0) ::close(pty.controller);
  return pty.terminal >= 0;
}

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
    case Stream::kTerminal:
      return;  // spawn's own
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
    const Pty pty = start.out == Stream::kTerminal ? openPty() : Pty{};
    if (start.out == Stream::kTerminal && pty.terminal < 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!start.cwd.empty() && ::chdir(start.cwd.c_str()) != 0) ::_exit(126);
      redirect(1, start.out, outFile, pipeFds[1]);
      if (pty.terminal >= 0) {
        ::dup2(pty.terminal, 1);
        ::close(pty.terminal);
        ::close(pty.controller);
      }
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
    RunOutput got;
    if (pty.terminal >= 0) {
      // Read while the child writes, until its end of the terminal closes.
      ::close(pty.terminal);
      char buffer[4096];
      ssize_t n;
      while ((n = ::read(pty.controller, buffer, sizeof buffer)) > 0 ||
             (n < 0 && errno == EINTR)) {
        if (n > 0) got.out.append(buffer, static_cast<std::size_t>(n));
      }
      ::close(pty.controller);
    }
    int status = -1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return got;
    got.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (start.out != Stream::kTerminal) got.out = readFile(outFile).value;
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

// The command line as a user types it, the program run as a process with
// standard output a file or a terminal: several roots with mixed statuses,
// quiet, colour by choice, terminal and NO_COLOR, the version, and the
// arguments it refuses rather than ignores.
TEST_F(CommandTest, TheCommandLineDoesWhatItSaysAsAProcess) {
  write("clean/retired-words", "flavor\n");
  write("clean/retired-lines", "trel-controller push\n");
  write("clean/modules/a.js", "'all clear'");
  write("findings/retired-words", "flavor\n");
  write("findings/modules/a.js", "\n'a flavor'");
  makeDir("faulty/modules");
  const std::string clean =
      "words: 1 retired words and 1 daemons' lines, none in the 1 strings of "
      "1 files\n";
  // Files are named from where the command ran: the root joined with them.
  const std::string finding =
      "findings/modules/a.js:2: \"flavor\" is retired \u2014 in \"a flavor\"\n";
  const std::string coloured =
      "\x1b[35mfindings/modules/a.js\x1b[0m:\x1b[32m2\x1b[0m: "
      "\x1b[1;31m\"flavor\""
      "\x1b[0m is retired \u2014 in \"a flavor\"\n";
  const std::string summary =
      "words: 1 use(s) of a word the glossary retired (kelda/hq ADR 0244) "
      "\u2014 say it in the glossary's word\n";
  const std::string faulty =
      "words: faulty is not a catalogue (a directory holding retired-words, "
      "retired-lines and modules/): open faulty/retired-words: no such file "
      "or directory\n";
  const std::string tryHelp = "; try 'words --help'\n";
  struct Row {
    std::string name;
    std::vector<std::string> args;
    Stream out;
    std::vector<std::string> env;
    int status;
    std::string wantOut;
    std::string wantErr;
  };
  const std::vector<Row> rows = {
      {"several roots: each under its heading, the highest status",
       {"findings", "clean", "faulty"},
       Stream::kFile,
       {},
       2,
       "words: catalogue findings\n" + finding + summary +
           "words: catalogue clean\n" + clean + "words: catalogue faulty\n",
       faulty},
      {"a clean root and one with findings",
       {"clean", "findings"},
       Stream::kFile,
       {},
       1,
       "words: catalogue clean\n" + clean + "words: catalogue findings\n" +
           finding + summary,
       ""},
      {"several roots in the GitHub form name files from here",
       {"--format=github", "clean", "findings"},
       Stream::kFile,
       {},
       1,
       "words: catalogue clean\n" + clean + "words: catalogue findings\n" +
           "::error file=findings/modules/a.js,line=2,col=4,endLine=2,"
           "endColumn=10,title=retired-word::" +
           finding + summary,
       ""},
      {"--column names the line and column where the word stands",
       {"--column", "findings"},
       Stream::kFile,
       {},
       1,
       "findings/modules/a.js:2:4: \"flavor\" is retired \u2014 in "
       "\"a flavor\"\n" +
           summary,
       ""},
      {"--column in colour",
       {"--column", "--color=always", "findings"},
       Stream::kFile,
       {},
       1,
       "\x1b[35mfindings/modules/a.js\x1b[0m:\x1b[32m2:4\x1b[0m: "
       "\x1b[1;31m\"flavor\""
       "\x1b[0m is retired \u2014 in \"a flavor\"\n" +
           summary,
       ""},
      {"quiet with findings", {"-q", "findings"}, Stream::kFile, {}, 1, "", ""},
      {"quiet keeps faults",
       {"--quiet", "clean", "faulty"},
       Stream::kFile,
       {},
       2,
       "",
       faulty},
      {"quiet in JSON",
       {"-q", "--format=json", "findings"},
       Stream::kFile,
       {},
       1,
       "",
       ""},
      {"auto colour on a terminal",
       {"findings"},
       Stream::kTerminal,
       {},
       1,
       coloured + summary,
       ""},
      {"auto colour on a terminal with NO_COLOR",
       {"findings"},
       Stream::kTerminal,
       {"NO_COLOR=1"},
       1,
       finding + summary,
       ""},
      {"an empty NO_COLOR is not set",
       {"findings"},
       Stream::kTerminal,
       {"NO_COLOR="},
       1,
       coloured + summary,
       ""},
      {"auto colour into a file",
       {"findings"},
       Stream::kFile,
       {},
       1,
       finding + summary,
       ""},
      {"colour always, into a file and with NO_COLOR",
       {"--color=always", "findings"},
       Stream::kFile,
       {"NO_COLOR=1"},
       1,
       coloured + summary,
       ""},
      {"colour never on a terminal",
       {"--color", "never", "findings"},
       Stream::kTerminal,
       {},
       1,
       finding + summary,
       ""},
      {"no colour in a clean summary",
       {"--color=always", "clean"},
       Stream::kTerminal,
       {},
       0,
       clean,
       ""},
      {"-V",
       {"-V"},
       Stream::kFile,
       {},
       0,
       "words " + std::string(kVersion) + "\n",
       ""},
      {"a word after --help",
       {"--help", "extra"},
       Stream::kFile,
       {},
       2,
       "",
       "words: \"--help\" goes alone, and was given with \"extra\"" + tryHelp},
      {"a root before --version",
       {"clean", "--version"},
       Stream::kFile,
       {},
       2,
       "",
       "words: \"--version\" goes alone, and was given with \"clean\"" +
           tryHelp},
      {"-V with -q",
       {"-V", "-q"},
       Stream::kFile,
       {},
       2,
       "",
       "words: \"-V\" goes alone, and was given with \"-q\"" + tryHelp},
      {"a format with --list-files",
       {"--list-files", "--format=json", "clean"},
       Stream::kFile,
       {},
       2,
       "",
       "words: --list-files prints no report, so --format does not apply" +
           tryHelp},
  };
  const bool terminal = havePty();
  std::string notRun;  // the rows that need a terminal, when there is none
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.out == Stream::kTerminal && !terminal) {
      notRun += (notRun.empty() ? "" : "; ") + std::string(row.name);
      continue;
    }
    Start start;
    start.program = WORDS_COMMAND;
    start.args = row.args;
    start.cwd = dir();
    start.env = row.env;
    start.out = row.out;
    const RunOutput got = spawn(start);
    EXPECT_EQ(got.status, row.status);
    EXPECT_EQ(got.out, row.wantOut);
    EXPECT_EQ(got.err, row.wantErr);
  }
  // Colour is the text form's alone: no other form gets an escape byte,
  // even when asked for colour on a terminal.
  for (std::string format : {"json", "sarif", "github"}) {
    SCOPED_TRACE(format);
    if (!terminal) {
      notRun += "; --color=always --format=" + format + " on a terminal";
      continue;
    }
    Start start;
    start.program = WORDS_COMMAND;
    start.args = {"--color=always", "--format=" + format, "findings", "clean"};
    start.cwd = dir();
    start.env = std::vector<std::string>{};
    start.out = Stream::kTerminal;
    const RunOutput got = spawn(start);
    EXPECT_EQ(got.status, 1);
    EXPECT_NE(got.out.find("a flavor"), std::string::npos);
    EXPECT_EQ(got.out.find('\x1b'), std::string::npos);
  }
  if (!notRun.empty()) {
    GTEST_SKIP() << "no pseudo-terminal can be opened here (mount /dev/pts); "
                    "not run: "
                 << notRun;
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
