// The `words` command: checks a catalogue and prints what it found in the
// chosen format, then exits with the check's status, or with 2 when its
// standard output could not be written. The arguments are command.cc's; the
// version and the home page come from the build.
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string_view>
#include <vector>

#include "command.h"
#include "report/output.h"
#include "version.h"

int main(int argc, char** argv) {
  // A closed pipe must not end the process before its status: a write to
  // it fails with EPIPE instead, which output.h tells from other failures.
  std::signal(SIGPIPE, SIG_IGN);
  words::FdOutputBuffer outBuffer(STDOUT_FILENO, "standard output");
  words::FdOutputBuffer errBuffer(STDERR_FILENO, "standard error");
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const int status =
      words::runCommand(args, out, err, {words::kVersion, words::kHomeUrl});
  return words::statusAfterOutput(status, outBuffer.err(), err);
}
