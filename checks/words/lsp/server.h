// The language server: the check where the text is written. It speaks the
// Language Server Protocol over two descriptors, keeps the text of each open
// document (only the latest: a burst of changes is checked once, after the
// last that has arrived), and publishes for each document of a catalogue
// what the check finds in the editor's text, every use of a word. The
// frames are framing.h's, positions position.h's, what a document is and
// the lists catalogue.h's, the findings diagnostics.h's.
#ifndef WORDS_LSP_SERVER_H_
#define WORDS_LSP_SERVER_H_

#include <cstddef>
#include <string_view>

namespace words {

// Serves the client on `in` and `out` until it sends exit or closes `in`,
// or `out` cannot be written. Returns the exit status: 0 for an exit after
// shutdown, 1 otherwise, as the protocol asks. `version` is the server's,
// named in the answer to initialize.
int serveLsp(int in, int out, std::string_view version);

}  // namespace words

#endif  // WORDS_LSP_SERVER_H_
