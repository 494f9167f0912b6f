// The `words` command: checks a catalogue and prints what it found in the
// chosen format, then exits with the check's status. The arguments are
// command.cc's; the version and the home page come from the build.
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "command.h"
#include "version.h"

int main(int argc, char** argv) {
  // A closed standard output must not end the process before its status.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return words::runCommand(args, std::cout, std::cerr,
                           {words::kVersion, words::kHomeUrl});
}
