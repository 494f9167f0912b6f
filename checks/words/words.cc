// The `words` command: checks a catalogue and prints what it found in the
// chosen format, then exits with the check's status, or with 2 when its
// standard output could not be written. The arguments are command.cc's; the
// version and the home page come from the build.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string_view>
#include <vector>

#include "command.h"
#include "lsp/server.h"
#include "messages/messages.h"
#include "report/output.h"
#include "version.h"

namespace {

int runWords(int argc, char** argv) {
  // A closed pipe must not end the process before its status: a write to
  // it fails with EPIPE instead, which output.h tells from other failures.
  std::signal(SIGPIPE, SIG_IGN);
  words::FdOutputBuffer outBuffer(STDOUT_FILENO, "standard output");
  words::FdOutputBuffer errBuffer(STDERR_FILENO, "standard error");
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // `words lsp` serves an editor over standard input and output instead.
  if (args.size() == 1 && args[0] == "lsp") {
    return words::serveLsp(STDIN_FILENO, STDOUT_FILENO, words::kVersion);
  }
  // NO_COLOR set to anything but the empty string turns colour off.
  const char* noColor = std::getenv("NO_COLOR");
  const words::Terminal terminal = {::isatty(STDOUT_FILENO) == 1,
                                    noColor != nullptr && *noColor != '\0'};
  const int status = words::runCommand(
      args, out, err, {words::kVersion, words::kHomeUrl}, terminal);
  return words::statusAfterOutput(status, outBuffer.err(), err);
}

}  // namespace

int main(int argc, char** argv) {
  // Memory that runs out where nothing else catches it (the arguments, the
  // streams) ends the program with the line made in advance, written
  // straight to the descriptor.
  try {
    return runWords(argc, argv);
  } catch (const std::bad_alloc&) {
    const std::string_view line = words::kOutOfMemoryLine;
    [[maybe_unused]] const ssize_t wrote =
        ::write(STDERR_FILENO, line.data(), line.size());
    return 2;
  }
}
