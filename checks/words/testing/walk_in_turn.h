// The walk in turn: the plainest depth-first walk of a tree, one entry at a
// time on the caller's thread, against which the tests hold the ordered
// walk that the check runs on its workers, and by which the Go-corpus test
// and benchmark find their files.
#ifndef WORDS_TESTING_WALK_IN_TURN_H_
#define WORDS_TESTING_WALK_IN_TURN_H_

#include <functional>
#include <string>

#include "platform/error.h"
#include "platform/fs.h"

namespace words {

// The visit step: called with an entry's path, the entry (null when the
// start path could not be examined) and a failure of the walk (empty when
// there is none). A returned error ends the walk.
using VisitFn = std::function<Result<Visit>(
    const std::string& path, const DirEntry* entry, const Error& failure)>;

// Walks the tree at `start` depth first, each directory visited before what
// it holds and its entries taken in ascending byte order of names. Symbolic
// links are never followed: a link is visited as an entry that is not a
// directory, also when it is the start path. When the start path cannot be
// examined, visit gets it with no entry and the failure "lstat PATH: …";
// when a directory cannot be opened or listed, visit gets the directory a
// second time with the failure "open PATH: …" or "readdirent PATH: …".
// Returns the first error that visit returns, or an empty error.
Error walkTree(const std::string& start, const VisitFn& visit);

}  // namespace words

#endif  // WORDS_TESTING_WALK_IN_TURN_H_
