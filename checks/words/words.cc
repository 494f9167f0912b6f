// The `words` command: runs the check over a catalogue root given as its one
// argument (the working directory by default), prints exactly what the
// check prints and exits with its status.
#include <csignal>
#include <iostream>
#include <string_view>

#include "main.h"

namespace {

constexpr std::string_view kUsage =
    "usage: words [ROOT]\n"
    "\n"
    "Checks the catalogue at ROOT (default: the working directory): every\n"
    "string that its modules show is searched for the words that\n"
    "ROOT/retired-words lists and the daemon's lines that ROOT/retired-lines\n"
    "lists. Findings and summaries go to standard output, a fault to\n"
    "standard error.\n"
    "\n"
    "Exit status: 0 clean, 1 findings, 2 a fault or an empty list.\n";

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output must not end the process before its status.
  std::signal(SIGPIPE, SIG_IGN);
  std::string_view root;
  bool rootGiven = false;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && (arg == "-h" || arg == "--help")) {
      std::cout << kUsage;
      return 0;
    }
    if ((options && arg.size() > 1 && arg[0] == '-') || rootGiven) {
      std::cerr << "words: unexpected argument " << arg << "\n" << kUsage;
      return 2;
    }
    root = arg;
    rootGiven = true;
  }
  return words::run(root);
}
