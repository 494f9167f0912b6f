// The test runner's report and temporary directories, as a GoogleTest
// listener that takes the place of the default printer, and the check that
// the report reached standard output.
#include "testing/runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "messages/messages.h"
#include "platform/fs.h"
#include "report/output.h"

namespace words {

namespace {

// The directories made for the running case, removed at its end.
std::vector<std::string>& caseDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

class TerseReport : public testing::EmptyTestEventListener {
 public:
  explicit TerseReport(bool verbose) : verbose_(verbose) {}

  void OnTestStart(const testing::TestInfo& info) override {
    messages_.clear();
    started_ = std::chrono::steady_clock::now();
    if (verbose_) print("=== RUN   " + std::string(info.name()) + "\n");
  }

  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.failed()) return;
    std::string_view message = result.message();
    // GoogleTest opens the message of FAIL() and ADD_FAILURE() with this.
    if (message.starts_with("Failed\n")) message.remove_prefix(7);
    std::string where;
    if (result.file_name() != nullptr) {
      std::string_view file = result.file_name();
      const std::size_t slash = file.rfind('/');
      if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
      where =
          std::string(file) + ":" + std::to_string(result.line_number()) + ": ";
    }
    messages_.push_back(where + indent(message));
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    for (const std::string& dir : caseDirs()) {
      (void)removeTree(dir);  // a directory left behind harms no later case
    }
    caseDirs().clear();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    const bool failed = info.result()->Failed();
    if (!failed && !verbose_) return;
    std::string report = std::string(failed ? "--- FAIL: " : "--- PASS: ") +
                         info.name() + " (" + std::to_string(elapsed.count()) +
                         " ms)\n";
    for (const std::string& message : messages_) {
      report += "    " + message + "\n";
    }
    print(report);
  }

  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    print(unit.Passed() ? "PASS\n" : "FAIL\n");
  }

 private:
  static void print(const std::string& s) {
    std::cout.write(s.data(), static_cast<std::streamsize>(s.size()));
    std::cout.flush();
  }

  // Indents the lines after the first so that a message of several lines
  // stays under its case.
  static std::string indent(std::string_view message) {
    while (message.ends_with('\n')) message.remove_suffix(1);
    std::string out;
    for (char c : message) {
      out += c;
      if (c == '\n') out += "        ";
    }
    return out;
  }

  bool verbose_;
  std::vector<std::string> messages_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace

Result<std::string> caseTempDir() {
  auto made = makeTempDir("words-case-");
  if (!made.err) caseDirs().push_back(made.value);
  return made;
}

int runTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-v" || arg == "--verbose") {
      verbose = true;
      continue;
    }
    std::cerr << escapeControls(argv[0]) << ": unknown argument "
              << escapeControls(arg)
              << " (the runner takes -v, --verbose and GoogleTest's --gtest_* "
                 "flags)\n";
    return 2;
  }
  testing::TestEventListeners& listeners =
      testing::UnitTest::GetInstance()->listeners();
  delete listeners.Release(listeners.default_result_printer());
  listeners.Append(new TerseReport(verbose));

  // Everything the cases and the report print goes through a buffer that
  // keeps the first failed write, so that a verdict nobody could read is
  // not taken for one; a reader that closed the pipe gets EPIPE, not the
  // end of the process.
  std::signal(SIGPIPE, SIG_IGN);
  FdOutputBuffer out(STDOUT_FILENO, "standard output");
  std::streambuf* const previous = std::cout.rdbuf(&out);
  const int status = RUN_ALL_TESTS();
  std::cout.rdbuf(previous);
  Error writeErr = out.err();
  // GoogleTest's own lists (--gtest_list_tests) go through stdio, which
  // flushes them itself and keeps only a flag when that fails. NOTE: errno
  // is then the reason of stdio's failed write, as nothing runs after the
  // listing that could set it again.
  if (!writeErr && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    writeErr = osError("write", "standard output", errno != 0 ? errno : EIO);
  }
  return statusAfterOutput(status, writeErr, std::cerr);
}

}  // namespace words
