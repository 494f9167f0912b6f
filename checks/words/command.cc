// The words command's argument handling. Options come before the roots or
// mixed with them, as usual for a command; everything after "--" is a
// root. Each root is checked and its part of the report written before the
// next is read, so that several roots cost no more memory than one.
#include "command.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "check/baseline.h"
#include "check/check.h"
#include "messages/fault_lines.h"
#include "messages/messages.h"
#include "messages/usage.h"
#include "platform/error.h"
#include "platform/path.h"
#include "report/baseline.h"
#include "report/output.h"
#include "report/report.h"

namespace words {

namespace {

enum class ColourChoice { kAuto, kAlways, kNever };

// What the command line asks for.
struct Request {
  std::vector<std::string_view> roots;
  std::optional<Format> format;
  ColourChoice colour = ColourChoice::kAuto;
  bool listFiles = false;
  bool quiet = false;
  bool columns = false;
  // --baseline, as often as given: the earlier reports whose findings
  // pass.
  std::vector<std::string_view> baselines;
  // --help or --version, which go alone.
  std::string_view alone;
};

// A parsed command line, or the problem with it (a message of usage.h).
struct Parsed {
  Request request;
  std::string problem;
};

std::optional<ColourChoice> colourNamed(std::string_view name) {
  if (name == "auto") return ColourChoice::kAuto;
  if (name == "always") return ColourChoice::kAlways;
  if (name == "never") return ColourChoice::kNever;
  return std::nullopt;
}

// Takes the value of `option` ("--format") from `arg` ("--format=V") or
// from the next argument; empty with `problem` set when there is none.
std::optional<std::string_view> valueOf(
    std::string_view option, const std::vector<std::string_view>& args,
    std::size_t& i, std::string_view what, std::string& problem) {
  const std::string_view arg = args[i];
  if (arg.size() > option.size()) return arg.substr(option.size() + 1);
  if (i + 1 < args.size()) return args[++i];
  problem = missingValueMessage(option, what);
  return std::nullopt;
}

bool isOption(std::string_view arg, std::string_view name) {
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() &&
                         arg[name.size()] == '=');
}

// Reads one option at args[i]; returns false with `problem` set when it is
// wrong.
bool takeOption(const std::vector<std::string_view>& args, std::size_t& i,
                Request& request, std::string& problem) {
  const std::string_view arg = args[i];
  if (arg == "-h" || arg == "--help" || arg == "-V" || arg == "--version") {
    request.alone = arg;
  } else if (arg == "--list-files") {
    request.listFiles = true;
  } else if (arg == "-q" || arg == "--quiet") {
    request.quiet = true;
  } else if (arg == "--column") {
    request.columns = true;
  } else if (isOption(arg, "--format")) {
    const auto name = valueOf("--format", args, i, "a format", problem);
    if (!name) return false;
    request.format = formatNamed(*name);
    if (!request.format) problem = unknownFormatMessage(*name);
  } else if (isOption(arg, "--baseline")) {
    const auto report = valueOf("--baseline", args, i, "a report", problem);
    if (!report) return false;
    request.baselines.push_back(*report);
  } else if (isOption(arg, "--color")) {
    const auto name =
        valueOf("--color", args, i, "auto, always or never", problem);
    if (!name) return false;
    const std::optional<ColourChoice> colour = colourNamed(*name);
    if (colour) request.colour = *colour;
    if (!colour) problem = unknownColourMessage(*name);
  } else {
    problem = unexpectedArgumentMessage(arg);
  }
  return problem.empty();
}

Parsed parse(const std::vector<std::string_view>& args) {
  Parsed parsed;
  Request& request = parsed.request;
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      if (!takeOption(args, i, request, parsed.problem)) return parsed;
    } else {
      request.roots.push_back(arg);
    }
  }
  // --help and --version take nothing else: a word after them would be
  // silently dropped, as would a format that --list-files cannot honour.
  if (!request.alone.empty() && args.size() > 1) {
    const std::string_view other = args[0] == request.alone ? args[1] : args[0];
    parsed.problem = aloneOptionMessage(request.alone, other);
  } else if (request.listFiles && request.format) {
    parsed.problem = std::string(kListFilesFormatMessage);
  } else if (request.listFiles && !request.baselines.empty()) {
    parsed.problem = std::string(kListFilesBaselineMessage);
  }
  if (request.roots.empty()) request.roots.push_back("");
  return parsed;
}

// Prints each file that the check of `root` reads, in walk order, named
// as the root joined with its path relative to the root, all at once at
// the end; a fault of the walk is one line on `err`
// instead, and status 2.
int printFiles(std::string_view root, bool quiet, std::ostream& out,
               std::ostream& err) {
  std::string all;
  Error walkErr;
  bool outOfMemory = false;
  try {
    walkErr = walkModules(root, [&](SelectedFile file) -> Error {
      if (quiet) return {};
      all += listedFileLine(joinPath({root, file.rel}));
      all += '\n';
      return {};
    });
  } catch (const std::bad_alloc&) {
    std::string().swap(all);
    outOfMemory = true;
  }
  if (outOfMemory) walkErr = wrap("the list of files", outOfMemoryError());
  if (walkErr) {
    Fault fault{FaultSource::kModules, {}, std::move(walkErr)};
    fault.noCatalogue = isMissingEntry(root, fault);
    writeWhole(err, faultLine(root, fault) + "\n");
    return 2;
  }
  writeWhole(out, all);
  return 0;
}

int listFiles(const Request& request, std::ostream& out, std::ostream& err) {
  const bool several = request.roots.size() > 1;
  int status = 0;
  for (std::string_view root : request.roots) {
    if (several && !request.quiet)
      writeWhole(out, rootHeadingLine(root) + "\n");
    status = std::max(status, printFiles(root, request.quiet, out, err));
  }
  return status;
}

// Checks `root` against the baselines' reports of the same root (the
// roots compared as cleaned paths, "." for the working directory), all of
// them together; a root that no baseline has a report of has every
// finding reported.
Outcome evaluateAgainst(std::string_view root,
                        const std::vector<BaselineReport>& reports) {
  const std::string name = cleanPath(root);
  std::vector<std::uint64_t> fingerprints;
  for (const BaselineReport& report : reports) {
    if (cleanPath(report.root) != name) continue;
    fingerprints.insert(fingerprints.end(), report.fingerprints.begin(),
                        report.fingerprints.end());
  }
  const Baseline baseline(fingerprints);
  return evaluate(root, &baseline);
}

// Reads each of `paths` as a baseline, all their reports into `reports`;
// the first that cannot be taken is one line on `err`, and false.
bool readBaselines(const std::vector<std::string_view>& paths,
                   std::vector<BaselineReport>& reports, std::ostream& err) {
  for (std::string_view path : paths) {
    auto [read, readErr] = readBaseline(std::string(path));
    if (readErr) {
      writeWhole(err, baselineFaultLine(readErr.message()) + "\n");
      return false;
    }
    for (BaselineReport& report : read) reports.push_back(std::move(report));
  }
  return true;
}

Colouring colouringFor(ColourChoice choice, const Terminal& terminal) {
  switch (choice) {
    case ColourChoice::kAlways:
      return Colouring::kTerminal;
    case ColourChoice::kNever:
      return Colouring::kPlain;
    case ColourChoice::kAuto:
      break;
  }
  return terminal.outIsTerminal && !terminal.noColor ? Colouring::kTerminal
                                                     : Colouring::kPlain;
}

// runCommand, but for memory that runs out outside the report.
int runCommandOrThrow(const std::vector<std::string_view>& args,
                      std::ostream& out, std::ostream& err,
                      const ToolInfo& tool, const Terminal& terminal) {
  const Parsed parsed = parse(args);
  const Request& request = parsed.request;
  if (!parsed.problem.empty()) {
    writeWhole(err, usageErrorLine(parsed.problem) + "\n");
    return 2;
  }
  if (request.alone == "-h" || request.alone == "--help") {
    writeWhole(out, std::string(kUsage));
    return 0;
  }
  if (!request.alone.empty()) {
    writeWhole(out, versionLine(tool.version) + "\n");
    return 0;
  }
  if (request.listFiles) return listFiles(request, out, err);
  ReportOptions options;
  options.format = request.format.value_or(Format::kText);
  options.colouring = colouringFor(request.colour, terminal);
  options.severalRoots = request.roots.size() > 1;
  options.quiet = request.quiet;
  options.columns = request.columns;
  options.pathsFromRoot = true;
  options.tool = tool;
  std::vector<BaselineReport> baseline;
  if (!readBaselines(request.baselines, baseline, err)) return 2;
  ReportWriter writer(options, out, err);
  writer.begin();
  int status = 0;
  for (std::string_view root : request.roots) {
    if (writer.outOfMemory()) break;
    Outcome outcome = request.baselines.empty()
                          ? evaluate(root)
                          : evaluateAgainst(root, baseline);
    if (outcome.status == 2) {
      outcome.fault.noCatalogue = isMissingEntry(root, outcome.fault);
    }
    writer.add(root, outcome);
    status = std::max(status, outcome.status);
  }
  writer.end(status);
  return writer.outOfMemory() ? 2 : status;
}

}  // namespace

int runCommand(const std::vector<std::string_view>& args, std::ostream& out,
               std::ostream& err, const ToolInfo& tool,
               const Terminal& terminal) {
  try {
    return runCommandOrThrow(args, out, err, tool, terminal);
  } catch (const std::bad_alloc&) {
    err.write(kReportOutOfMemoryLine.data(),
              static_cast<std::streamsize>(kReportOutOfMemoryLine.size()));
    err.flush();
    return 2;
  }
}

}  // namespace words
