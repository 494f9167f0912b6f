// The lines themselves. The long dashes are U+2014 and the ellipsis U+2026;
// what a user reads quoted goes through Go-style quoting, and every other
// part that comes from outside the program through escapeControls.
#include "messages/messages.h"

#include "platform/ascii.h"
#include "platform/quote.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Returns true iff `r` is one of the characters that escapeControls writes
// as \uhhhh: a C1 control; a control of bidirectional text, which reorders
// what a terminal shows after it; a line or paragraph separator, at which
// some viewers break a line; or one of the invisible U+200B to U+200D,
// U+2060 and U+FEFF, which hide what a name or a fault holds.
bool isHiddenControl(char32_t r) {
  return (r >= 0x80 && r <= 0x9F) || r == 0x061C ||
         (r >= 0x200B && r <= 0x200F) || r == 0x2028 || r == 0x2029 ||
         (r >= 0x202A && r <= 0x202E) || r == 0x2060 ||
         (r >= 0x2066 && r <= 0x2069) || r == 0xFEFF;
}

// Returns true iff byte `b` may begin what escapeControls changes: a
// control byte, or any byte outside ASCII (a character above, or a byte
// that is not part of valid UTF-8).
bool mayNeedEscape(unsigned char b) { return b < 0x20 || b >= 0x7F; }

}  // namespace

std::string escapeControls(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size() && !mayNeedEscape(static_cast<unsigned char>(s[at]))) {
    ++at;
  }
  if (at == s.size()) return std::string(s);  // the usual case: nothing to do
  std::string out(s.substr(0, at));
  while (at < s.size()) {
    const auto b = static_cast<unsigned char>(s[at]);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      appendHex(out, b, 2);
      ++at;
      continue;
    }
    const Decoded d = decodeRune(s, at);
    if (!d.valid) {
      out += "\\x";
      appendHex(out, b, 2);
    } else if (isHiddenControl(d.rune)) {
      out += "\\u";
      appendHex(out, d.rune, 4);
    } else {
      out.append(s.substr(at, static_cast<std::size_t>(d.size)));
    }
    at += static_cast<std::size_t>(d.size);
  }
  return out;
}

namespace {

// Returns `part` between `colour` and `reset`, or as it is without colour.
std::string painted(std::string_view colour, std::string part,
                    std::string_view reset) {
  if (colour.empty()) return part;
  return std::string(colour) + part + std::string(reset);
}

// "FILE:LINE: ", or "FILE:LINE:COLUMN: " for a column above 0, coloured.
std::string place(std::string_view file, std::int64_t line, std::int64_t column,
                  const Palette& p) {
  std::string at = std::to_string(line);
  if (column > 0) at += ":" + std::to_string(column);
  return painted(p.file, escapeControls(file), p.reset) + ":" +
         painted(p.line, at, p.reset) + ": ";
}

}  // namespace

std::string wordFindingLine(std::string_view file, std::int64_t line,
                            std::string_view word, std::string_view excerpt,
                            const Palette& colours, std::int64_t column) {
  return place(file, line, column, colours) +
         painted(colours.found, quote(word), colours.reset) +
         " is retired \u2014 in " + quote(excerpt);
}

std::string daemonFindingLine(std::string_view file, std::int64_t line,
                              std::string_view daemon, std::string_view command,
                              std::string_view excerpt, const Palette& colours,
                              std::int64_t column) {
  return place(file, line, column, colours) + "`" +
         painted(colours.found,
                 escapeControls(daemon) + " " + escapeControls(command),
                 colours.reset) +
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
  return "words: " + escapeControls(message);
}

std::string invalidEntryMessage(std::string_view list, std::string_view entry) {
  return std::string(list) + ": " + quote(entry) + " is not valid UTF-8";
}

std::string invisibleEntryMessage(std::string_view list, std::int64_t line,
                                  char32_t rune) {
  std::string hex;
  const int digits = rune > 0xFFFFF ? 6 : rune > 0xFFFF ? 5 : 4;
  appendHex(hex, rune, digits, kUpperHex);
  return std::string(list) + ":" + std::to_string(line) +
         ": the entry holds U+" + hex + ", which no text shows";
}

std::string unsearchableEntryMessage(std::string_view list, std::int64_t line,
                                     EntryStep step) {
  return std::string(list) + ":" + std::to_string(line) +
         (step == EntryStep::kCompile ? ": the entry cannot be compiled"
                                      : ": the entry cannot be searched for");
}

std::string malformedLineMessage(std::string_view entry) {
  return "retired-lines: " + quote(entry) + " is not `<daemon> <command>`";
}

std::string notRegularFileMessage(std::string_view path) {
  return "read " + std::string(path) + ": not a regular file";
}

std::string outsideCatalogueMessage(std::string_view path) {
  return "read " + std::string(path) + ": links outside the catalogue";
}

std::string notCatalogueLine(std::string_view root, std::string_view message) {
  return faultLine(root.empty() ? "." : root) +
         " is not a catalogue (a directory holding retired-words, "
         "retired-lines and modules/): " +
         escapeControls(message);
}

std::string notReportMessage(std::string_view path, std::string_view why) {
  return std::string(path) + " is not a report of words: " + std::string(why);
}

std::string baselineFaultLine(std::string_view message) {
  return faultLine("the baseline: " + std::string(message));
}

std::string baselineSummary(std::int64_t held, std::int64_t gone) {
  return "words: the baseline holds " + std::to_string(held) +
         " finding(s), not shown again; " + std::to_string(gone) +
         " of its finding(s) are gone";
}

std::string listedFileLine(std::string_view path) {
  return escapeControls(path);
}

}  // namespace words
