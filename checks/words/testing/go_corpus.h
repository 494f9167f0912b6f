// The Go sources of a corpus of real Go code (a Debian package's
// /usr/share/gocode, say), which the tests tokenize and the benchmarks
// time: every .go file below a directory, testdata directories left out,
// since they hold files broken on purpose.
#ifndef WORDS_TESTING_GO_CORPUS_H_
#define WORDS_TESTING_GO_CORPUS_H_

#include <functional>
#include <string>

#include "platform/error.h"

namespace words {

// Called with the path and the bytes of one Go source; an error ends the
// walk.
using GoSourceFn =
    std::function<Error(const std::string& path, std::string src)>;

// Reads each .go file below `dir` in walk order (names in byte order, links
// not followed, directories named testdata skipped) and hands it to
// `onSource`. Returns the first fault: the walk's, a file's read error, or
// what `onSource` returned.
Error forEachGoSource(const std::string& dir, const GoSourceFn& onSource);

// The directory that WORDS_GO_CORPUS names, or "" when it names none.
std::string goCorpusDir();

}  // namespace words

#endif  // WORDS_TESTING_GO_CORPUS_H_
