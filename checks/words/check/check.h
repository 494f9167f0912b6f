// The check of a catalogue: reads the lists, walks the modules matching
// every string they show against the retired words and the daemon's lines,
// and decides the exit status (the daemon's lines count only when no
// retired word was found). The outcome comes back as data; printing it, in
// any form, is left to the reports.
#ifndef WORDS_CHECK_CHECK_H_
#define WORDS_CHECK_CHECK_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "check/outcome.h"
#include "extract/text.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/ordered_walk.h"
#include "platform/path.h"

namespace words {

// Checks the catalogue at `root` (absolute, or relative to the working
// directory; "" is the working directory) and returns what it came to,
// printing nothing. The retired words are read, the modules walked, the
// retired-word check run, and only when it found nothing do the retired
// lines count. Each file is read, its strings extracted and both lists
// matched in them on one worker thread, and the files' outcomes are taken
// in walk order, so that the outcome is that of a check that reads each
// file in turn. A fault ends the check with status 2, and is the one that
// a check in turn meets first; the counts and findings of an outcome with
// status 2 are not meaningful. Everything below the root is opened from
// the root's descriptor, so that what is read is what the walk listed: a
// list or a module file whose link leads out of the catalogue, and one that
// is not a regular file, is a fault and never read, and a directory swapped
// for a link is not followed. Keeps nothing between calls.
Outcome evaluate(std::string_view root);

class Baseline;  // check/baseline.h

// evaluate, but with findings of an earlier report let pass: what
// `baseline` holds is left out of the findings (a fingerprint held n times
// lets n findings pass), a retired word that it holds does not keep the
// daemon's lines from counting, and the outcome's `baseline` says how many
// it held and how many of its own are gone. The status is 1 only for
// findings it does not hold. A null `baseline` is evaluate(root).
Outcome evaluate(std::string_view root, const Baseline* baseline);

// Returns true iff `fault`, of the check of `root`, is that one of the
// catalogue's own entries (retired-words, retired-lines, modules/) is not
// there: the system found no such file, or a part of the root's path is
// no directory. Such a root is no catalogue at all.
bool isMissingEntry(std::string_view root, const Fault& fault);

// One file of a catalogue's modules that the check reads.
struct SelectedFile {
  std::string path;   // the root joined with modules/ and the names below
  std::string rel;    // the path relative to the root: "modules/…"
  Extractor extract;  // what its name selects
  bool isRegular;     // a regular file by its listing (not a link)
  bool isLink;        // a symbolic link by its listing
  const RootDir* root = nullptr;  // the root `rel` stands below
};

// Where `file` is opened: `rel` below its root, a link followed only while
// it leads below the root, and none at all for a file that its listing
// says is regular.
FilePlace placeOf(const SelectedFile& file);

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
                                                   std::string path,
                                                   const DirEntry& entry);

// Walks modules/ of `root`, open as `rootDir`, as walkModules does, and
// hands each selected file to `work` on one of `threads` worker threads
// (the same threads list the directories ahead; with none, the caller's
// thread does everything), and each result to `take` in walk order, as a
// walk in turn would; `take` returning false stops the walk. Returns the
// walk's own fault in walk order, as walkModules does, unless the walk was
// stopped before it.
template <class R>
Error walkModulesOnWorkers(
    const RootDir& rootDir, std::string_view root, std::size_t threads,
    const std::function<R(SelectedFile& file, std::size_t worker)>& work,
    const std::function<bool(R& result)>& take) {
  const std::string rootPath(root);
  const std::string start = joinPath({rootPath, "modules"});
  const std::string cleanRoot = cleanPath(rootPath);
  OrderedWalk<SelectedFile, R> walk(
      [](const std::string&, const DirEntry& entry) {
        return enterModuleDir(entry);
      },
      [&](std::string&& path, const DirEntry& entry) {
        auto picked = pickModuleFile(start, cleanRoot, std::move(path), entry);
        if (picked.value) picked.value->root = &rootDir;
        return picked;
      },
      work);
  return walk.run(rootDir, "modules", start, threads, take);
}

}  // namespace words

#endif  // WORDS_CHECK_CHECK_H_
