// The editor's lines, made as the finding lines are, without the place:
// the editor shows the range itself.
#include "messages/editor.h"

#include "messages/messages.h"
#include "platform/quote.h"

namespace words {

// Only the word varies, and quote() already escapes it, so it needs no escapeControls.
std::string wordDiagnostic(std::string_view word) {
  return quote(word) +
         " is retired \u2014 say it in the glossary's word (kelda/hq ADR "
         "0244)";
}

// Daemon and command are escaped separately and joined by one space; a line break in either shows
// as \x0a, so the message stays on one line.
std::string daemonDiagnostic(std::string_view daemon,
                             std::string_view command) {
  return "`" + escapeControls(daemon) + " " + escapeControls(command) +
         "` is a daemon's line \u2014 the operator types `qir \u2026` "
         "(kelda/hq ADR 0272)";
}

// Both values come from the caller and may hold control characters, so each is escaped before it
// joins the fixed text.
std::string notCheckedLog(std::string_view uri, std::string_view why) {
  return "words: " + escapeControls(uri) +
         " is not checked: " + escapeControls(why);
}

// Gives both sizes, so that a reader sees how far the document is over the limit; the comparison
// itself is the caller's.
std::string documentTooLargeLog(std::string_view uri, std::size_t bytes,
                                std::size_t max) {
  return "words: " + escapeControls(uri) + " is not checked: its " +
         std::to_string(bytes) + " bytes are more than the " +
         std::to_string(max) + " that a document may hold";
}

std::string messageTooLargeLog(std::size_t bytes, std::size_t max) {
  return "words: a message of " + std::to_string(bytes) +
         " bytes is more than the " + std::to_string(max) +
         " that a message may hold: skipped";
}

// The reason is escaped because it may repeat bytes of the frame; the other logs of dropped input
// give only counts.
std::string badFrameLog(std::string_view why) {
  return "words: a message was dropped: " + escapeControls(why);
}

std::string droppedBytesLog(std::size_t bytes) {
  return "words: " + std::to_string(bytes) +
         " bytes that were no message were dropped";
}

// The method name is escaped like the reason, since both end up in one log line.
std::string notificationLog(std::string_view method, std::string_view why) {
  return "words: " + escapeControls(method) + ": " + escapeControls(why);
}

}  // namespace words
