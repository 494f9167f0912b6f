// The words command's argument handling. Options come before ROOT or mixed
// with it, as usual for a command; everything after "--" is ROOT.
#include "command.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "check/check.h"
#include "messages/messages.h"
#include "platform/error.h"
#include "platform/path.h"
#include "platform/quote.h"
#include "report/output.h"
#include "report/report.h"

namespace words {

namespace {

constexpr std::string_view kUsage =
    "usage: words [--format=text|json|sarif|github] [ROOT]\n"
    "       words --list-files [ROOT]\n"
    "       words --help | --version\n"
    "\n"
    "Checks the catalogue at ROOT (default: the working directory): every\n"
    "string that its modules show is searched for the words that\n"
    "ROOT/retired-words lists and the daemon's lines that ROOT/retired-lines\n"
    "lists. Findings and summaries go to standard output, a fault to\n"
    "standard error (one line, in every format).\n"
    "\n"
    "Formats (--format=FORMAT or --format FORMAT):\n"
    "  text    the finding lines and the summary line (the default)\n"
    "  json    one JSON document: the findings, the summary's counts, the\n"
    "          status\n"
    "  sarif   a SARIF 2.1.0 log, one rule per kind of finding\n"
    "  github  one ::error workflow command per finding, then the summary\n"
    "\n"
    "--list-files prints the path (relative to ROOT) of each file that the\n"
    "check reads, one a line, in the order in which it reads them, and\n"
    "checks nothing.\n"
    "\n"
    "Exit status:\n"
    "  0  clean: no retired word and no daemon's line\n"
    "  1  findings were printed\n"
    "  2  a fault stopped the check, a list is empty, the command line is\n"
    "     wrong, or standard output could not be written\n";

int print(std::ostream& out, const std::string& text) {
  writeWhole(out, text);
  return 0;
}

// One line that names what is wrong with the command line; the usage
// itself is for --help, since a mistyped option wants the mistake shown,
// not the whole help.
int usageError(std::ostream& err, const std::string& problem) {
  print(err, faultLine(problem + "; try 'words --help'") + "\n");
  return 2;
}

// Returns the fault line `fault`, saying also that `root` is not a
// catalogue when the fault is that one of the catalogue's own entries is
// missing from it.
std::string faultAt(std::string_view root, const std::string& fault) {
  struct Entry {
    std::string_view op;
    std::string_view name;
  };
  constexpr Entry kEntries[] = {{"open", "retired-words"},
                                {"lstat", "modules"},
                                {"open", "retired-lines"}};
  for (const Entry& entry : kEntries) {
    const std::string path = joinPath({root, entry.name});
    for (int errnum : {ENOENT, ENOTDIR}) {
      if (fault == faultLine(osError(entry.op, path, errnum).message())) {
        return notCatalogueLine(root, fault);
      }
    }
  }
  return fault;
}

// Prints the rel of each file that the check of `root` reads, in walk
// order, all at once at the end; a fault of the walk is one line on `err`
// instead, and status 2.
int printFiles(std::string_view root, std::ostream& out, std::ostream& err) {
  std::string all;
  Error walkErr;
  try {
    walkErr = walkModules(root, [&all](SelectedFile file) -> Error {
      all += listedFileLine(file.rel);
      all += '\n';
      return {};
    });
  } catch (const std::bad_alloc&) {
    all.clear();
    all.shrink_to_fit();
    walkErr = Error(outOfMemoryMessage("the list of files"));
  }
  if (walkErr) {
    print(err, faultAt(root, faultLine(walkErr.message())) + "\n");
    return 2;
  }
  return print(out, all);
}

}  // namespace

int runCommand(const std::vector<std::string_view>& args, std::ostream& out,
               std::ostream& err, const ToolInfo& tool) {
  std::optional<std::string_view> root;
  Format format = Format::kText;
  bool listFiles = false;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && (arg == "-h" || arg == "--help")) {
      return print(out, std::string(kUsage));
    }
    if (options && arg == "--version") {
      return print(out, "words " + std::string(tool.version) + "\n");
    }
    if (options && arg == "--list-files") {
      listFiles = true;
      continue;
    }
    if (options && (arg == "--format" || arg.starts_with("--format="))) {
      std::string_view name;
      if (arg != "--format") {
        name = arg.substr(9);
      } else if (i + 1 < args.size()) {
        name = args[++i];
      } else {
        return usageError(err, "--format needs a format");
      }
      const std::optional<Format> named = formatNamed(name);
      if (!named) return usageError(err, "unknown format " + quote(name));
      format = *named;
      continue;
    }
    if ((options && arg.size() > 1 && arg[0] == '-') || root) {
      return usageError(err, "unexpected argument " + quote(arg));
    }
    root = arg;
  }
  if (listFiles) return printFiles(root.value_or(""), out, err);
  Outcome outcome = evaluate(root.value_or(""));
  if (outcome.status == 2) {
    outcome.fault = faultAt(root.value_or(""), outcome.fault);
  }
  writeReport(format, outcome, out, err, tool);
  return outcome.status;
}

}  // namespace words
