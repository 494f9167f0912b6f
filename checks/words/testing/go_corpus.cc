// The walk of a Go corpus, shared by the corpus test and the corpus
// benchmark so that both read the same files.
#include "testing/go_corpus.h"

#include <cstdlib>
#include <utility>

#include "platform/fs.h"
#include "testing/walk_in_turn.h"

namespace words {

Error forEachGoSource(const std::string& dir, const GoSourceFn& onSource) {
  return walkTree(
      dir,
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        if (failure) return {Visit::kDescend, failure};
        if (entry->isDir) {
          return {entry->name == "testdata" ? Visit::kSkip : Visit::kDescend,
                  {}};
        }
        if (!entry->name.ends_with(".go")) return {};
        auto [src, err] = readFile(path);
        if (err) return {Visit::kDescend, err};
        return {Visit::kDescend, onSource(path, std::move(src))};
      });
}

std::string goCorpusDir() {
  const char* dir = std::getenv("WORDS_GO_CORPUS");
  return dir == nullptr ? std::string() : std::string(dir);
}

}  // namespace words
