// The lines that an editor shows for the language server: the message of a
// diagnostic on a found word or daemon's line, and the log messages of what
// the server refused or skipped. Each is made from plain values with their
// control characters escaped; sending them is the server's.
#ifndef WORDS_MESSAGES_EDITOR_H_
#define WORDS_MESSAGES_EDITOR_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace words {

// "%q is retired — say it in the glossary's word (kelda/hq ADR 0244)", the
// word as listed.
std::string wordDiagnostic(std::string_view word);

// "`D C` is a daemon's line — the operator types `qir …` (kelda/hq ADR
// 0272)", daemon and command as listed, through escapeControls.
std::string daemonDiagnostic(std::string_view daemon, std::string_view command);

// "words: URI is not checked: WHY", for a document the server leaves alone
// (no catalogue above it, a path with "..", a scheme other than file:).
std::string notCheckedLog(std::string_view uri, std::string_view why);

// "words: URI is not checked: its BYTES bytes are more than the MAX that a
// document may hold", for a document too large to check.
std::string documentTooLargeLog(std::string_view uri, std::size_t bytes,
                                std::size_t max);

// "words: a message of BYTES bytes is more than the MAX that a message may
// hold: skipped".
std::string messageTooLargeLog(std::size_t bytes, std::size_t max);

// "words: a message was dropped: WHY", for a frame whose header was not
// understood.
std::string badFrameLog(std::string_view why);

// "words: BYTES bytes that were no message were dropped", for what stood
// before a header (the rest of a body whose Content-Length was short).
std::string droppedBytesLog(std::size_t bytes);

// "words: METHOD: WHY", for a notification the server could not act on.
std::string notificationLog(std::string_view method, std::string_view why);

}  // namespace words

#endif  // WORDS_MESSAGES_EDITOR_H_
