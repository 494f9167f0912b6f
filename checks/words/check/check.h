// The check of a catalogue: reads the lists, walks the modules matching
// every string they show against the retired words and the daemon's lines,
// and decides the exit status (the daemon's lines count only when no
// retired word was found). The outcome comes back as data; printing it, in
// any form, is left to the reports.
#ifndef WORDS_CHECK_CHECK_H_
#define WORDS_CHECK_CHECK_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "match/finding.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/ordered_walk.h"
#include "platform/path.h"

namespace words {

// What one check of a catalogue came to.
struct Outcome {
  // 0 clean, 1 findings, 2 a fault stopped the check or a list is empty.
  int status = 0;
  // Status 2: the one line for standard error ("words: " and the fault's
  // message, or the complaint about an empty list), without a line break.
  std::string fault;
  // Status 1: the findings of the one matcher that found something, in the
  // order of their finding lines; all of one kind.
  std::vector<Finding> findings;
  // The entries of retired-words.
  std::int64_t words = 0;
  // The entries of retired-lines; empty when the check ended before reading
  // it (retired words were found).
  std::optional<std::int64_t> lines;
  // The strings gathered from the modules, and the files they came from.
  std::int64_t strings = 0;
  std::int64_t files = 0;
};

// Checks the catalogue at `root` (absolute, or relative to the working
// directory; "" is the working directory) and returns what it came to,
// printing nothing. The retired words are read, the modules walked, the
// retired-word check run, and only when it found nothing do the retired
// lines count. Each file is read, its strings extracted and both lists
// matched in them on one worker thread, and the files' outcomes are taken
// in walk order, so that the outcome is that of a check that reads each
// file in turn. A fault ends the check with status 2, and is the one that
// a check in turn meets first; the counts and findings of an outcome with
// status 2 are not meaningful. A list or a module file whose link leads
// out of the catalogue, and one that is not a regular file, is a fault and
// never read. Keeps nothing between calls.
Outcome evaluate(std::string_view root);

// One file of a catalogue's modules that the check reads.
struct SelectedFile {
  std::string path;   // the root joined with modules/ and the names below
  std::string rel;    // the path relative to the root: "modules/…"
  Extractor extract;  // what its name selects
  bool isRegular;     // a regular file by its listing (not a link)
  bool isLink;        // a symbolic link by its listing
};

// Called for each selected file in walk order; an error ends the walk.
using SelectedFileFn = std::function<Error(SelectedFile file)>;

// Walks modules/ of `root` as the check does (depth first, names in byte
// order, skipped directories not entered, links never followed) and calls
// `onFile` for each file that select.h's rules pick. Returns the first
// fault: the walk's own ("lstat PATH: …", "open PATH: …", "readdirent
// PATH: …", or that modules/ is not a directory at all: a plain file or a
// link) or what `onFile` returned.
Error walkModules(std::string_view root, const SelectedFileFn& onFile);

// Where a walk of modules/ enters (every directory but the skipped ones),
// and the file that one of its other entries is when the check reads it
// (none when it does not; a fault for a modules/ that is no directory).
// `start` is the root joined with "modules", `cleanRoot` the cleaned root.
Result<Visit> enterModuleDir(const DirEntry& entry);
Result<std::optional<SelectedFile>> pickModuleFile(const std::string& start,
                                                   const std::string& cleanRoot,
                                                   const std::string& path,
                                                   const DirEntry& entry);

// Walks modules/ of `root` as walkModules does, and hands each selected
// file to `work` on one of `threads` worker threads (the same threads list
// the directories ahead), and each result to `take` in walk order, as a
// walk in turn would; `take` returning false stops the walk. Returns the
// walk's own fault in walk order, as walkModules does, unless the walk was
// stopped before it.
template <class R>
Error walkModulesOnWorkers(
    std::string_view root, std::size_t threads,
    const std::function<R(SelectedFile& file, std::size_t worker)>& work,
    const std::function<bool(R& result)>& take) {
  const std::string rootPath(root);
  const std::string start = joinPath({rootPath, "modules"});
  const std::string cleanRoot = cleanPath(rootPath);
  OrderedWalk<SelectedFile, R> walk(
      [](const std::string&, const DirEntry& entry) {
        return enterModuleDir(entry);
      },
      [&](const std::string& path, const DirEntry& entry) {
        return pickModuleFile(start, cleanRoot, path, entry);
      },
      work);
  return walk.run(start, threads, take);
}

}  // namespace words

#endif  // WORDS_CHECK_CHECK_H_
