// The lines themselves. The long dashes are U+2014 and the ellipsis U+2026;
// what a user reads quoted goes through Go-style quoting, and every other
// part that comes from outside the program through escapeControls.
#include "messages/messages.h"

#include "platform/ascii.h"
#include "platform/quote.h"
#include "platform/unicode.h"

namespace words {

namespace {

// Returns true iff `r` is one of the controls that escapeControls writes
// as \uhhhh: a C1 control, or a control of bidirectional text, which
// reorders what a terminal shows after it.
bool isHiddenControl(char32_t r) {
  return (r >= 0x80 && r <= 0x9F) || r == 0x061C || r == 0x200E ||
         r == 0x200F || (r >= 0x202A && r <= 0x202E) ||
         (r >= 0x2066 && r <= 0x2069);
}

// Returns true iff byte `b` may begin one of the characters that
// escapeControls changes: a control byte, or the first byte of the UTF-8
// form of a C1 control (0xc2), of U+061C (0xd8) or of the others (0xe2).
bool mayNeedEscape(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == 0xC2 || b == 0xD8 || b == 0xE2;
}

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
    if (d.valid && isHiddenControl(d.rune)) {
      out += "\\u";
      appendHex(out, d.rune, 4);
    } else {
      out.append(s.substr(at, static_cast<std::size_t>(d.size)));
    }
    at += static_cast<std::size_t>(d.size);
  }
  return out;
}

std::string wordFindingLine(std::string_view file, std::int64_t line,
                            std::string_view word, std::string_view excerpt) {
  return escapeControls(file) + ":" + std::to_string(line) + ": " +
         quote(word) + " is retired \u2014 in " + quote(excerpt);
}

std::string daemonFindingLine(std::string_view file, std::int64_t line,
                              std::string_view daemon, std::string_view command,
                              std::string_view excerpt) {
  return escapeControls(file) + ":" + std::to_string(line) + ": `" +
         escapeControls(daemon) + " " + escapeControls(command) +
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

std::string malformedLineMessage(std::string_view entry) {
  return "retired-lines: " + quote(entry) + " is not `<daemon> <command>`";
}

std::string outsideCatalogueMessage(std::string_view path) {
  return "read " + std::string(path) + ": links outside the catalogue";
}

std::string outOfMemoryMessage(std::string_view what) {
  return std::string(what) + ": cannot allocate memory";
}

std::string notCatalogueLine(std::string_view root, std::string_view fault) {
  constexpr std::string_view kPrefix = "words: ";
  if (fault.starts_with(kPrefix)) fault.remove_prefix(kPrefix.size());
  return faultLine(root.empty() ? "." : root) +
         " is not a catalogue (a directory holding retired-words, "
         "retired-lines and modules/): " +
         std::string(fault);
}

std::string listedFileLine(std::string_view rel) { return escapeControls(rel); }

}  // namespace words
