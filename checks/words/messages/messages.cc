// The lines themselves. The long dashes are U+2014 and the ellipsis U+2026;
// what a user reads quoted goes through Go-style quoting.
#include "messages/messages.h"

#include "platform/quote.h"

namespace words {

std::string wordFindingLine(std::string_view file, std::int64_t line,
                            std::string_view word, std::string_view excerpt) {
  return std::string(file) + ":" + std::to_string(line) + ": " + quote(word) +
         " is retired \u2014 in " + quote(excerpt);
}

std::string daemonFindingLine(std::string_view file, std::int64_t line,
                              std::string_view daemon, std::string_view command,
                              std::string_view excerpt) {
  return std::string(file) + ":" + std::to_string(line) + ": `" +
         std::string(daemon) + " " + std::string(command) +
         "` is a daemon's line \u2014 the operator types `qir \u2026` "
         "(kelda/hq ADR 0272) \u2014 in " +
         quote(excerpt);
}

std::string wordSummary(std::size_t findings) {
  return "words: " + std::to_string(findings) +
         " use(s) of a word the glossary retired (kelda/hq ADR 0244) "
         "\u2014 say it in the glossary's word";
}

std::string daemonSummary(std::size_t findings) {
  return "words: " + std::to_string(findings) +
         " daemon's line(s) in what a module shows \u2014 the operator "
         "types one command, qir (kelda/hq ADR 0272)";
}

std::string cleanSummary(std::int64_t words, std::int64_t lines,
                         std::int64_t strings, std::int64_t files) {
  return "words: " + std::to_string(words) + " retired words and " +
         std::to_string(lines) + " daemons' lines, none in the " +
         std::to_string(strings) + " strings of " + std::to_string(files) +
         " files";
}

std::string faultLine(std::string_view message) {
  return "words: " + std::string(message);
}

std::string invalidEntryMessage(std::string_view list, std::string_view entry) {
  return std::string(list) + ": " + quote(entry) + " is not valid UTF-8";
}

std::string malformedLineMessage(std::string_view entry) {
  return "retired-lines: " + quote(entry) + " is not `<daemon> <command>`";
}

std::string outsideCatalogueMessage(std::string_view path) {
  return "read " + std::string(path) + ": links outside the catalogue";
}

std::string outOfMemoryMessage(std::string_view what) {
  return std::string(what) + ": cannot allocate memory";
}

}  // namespace words
