// Where an editor's document stands: its path from its URI, the catalogue
// above it (the nearest directory that holds retired-words, retired-lines
// and modules/), what the check would make of it (a module file that the
// selection reads and with which extractor, one of the lists, or nothing),
// and the catalogue's lists as the check reads them. Nothing is read
// outside the catalogue: the lists are opened beneath its root, and a list
// whose link leads out of it is a fault, not read.
#ifndef WORDS_LSP_CATALOGUE_H_
#define WORDS_LSP_CATALOGUE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_file.h"
#include "extract/text.h"
#include "match/matcher.h"
#include "match/patterns.h"
#include "platform/error.h"

namespace words {

// Returns the absolute path that a file: URI names: percent escapes
// decoded, empty and "." names dropped. Errors: a URI that is not file:, a
// host other than none or localhost, a bad percent escape, a NUL byte, a
// path that is not absolute, and a path that holds "..", which could lead
// anywhere.
Result<std::string> pathOfUri(std::string_view uri);

// Returns the file: URI of an absolute path, every byte but letters,
// digits, "-._~/" percent-escaped.
std::string fileUriOf(std::string_view path);

// What a document is to the check.
enum class DocumentRole {
  kModuleFile,  // a file below modules/ that the selection reads
  kWordsList,   // the catalogue's retired-words
  kLinesList,   // the catalogue's retired-lines
  kNotRead,     // in a catalogue, but the check never reads it
};

struct DocumentPlace {
  std::string root;  // the catalogue's root, absolute
  std::string rel;   // the document's path below it
  DocumentRole role = DocumentRole::kNotRead;
  Extractor extract = nullptr;  // kModuleFile: what the selection picks
};

// Returns the place of the document at `path` (absolute, cleaned), or
// nothing when no directory above it is a catalogue. Looks only at the
// names of the catalogue's three entries in each directory on the way up.
std::optional<DocumentPlace> placeOfDocument(const std::string& path);

// Returns the role and extractor of `rel`, a path below a catalogue's
// root, by the check's selection: a file below modules/ that no skipped
// directory holds and whose name a rule reads.
DocumentPlace roleOf(std::string rel);

// A fault of a catalogue's lists, on which the check would not run.
struct ListFault {
  DocumentRole list = DocumentRole::kWordsList;
  std::int64_t line = 0;  // from 1; 0 when it names no line
  std::string message;
};

// A catalogue's lists and the matcher built from them.
struct CatalogueLists {
  std::vector<std::string> words;
  std::vector<retiredLine> lines;
  EntryLines entryLines;
  std::unique_ptr<Matcher> matcher;  // none when there is a fault
  std::optional<ListFault> fault;
};

// Reads the lists of the catalogue at `root` as the check does: from
// beneath the root, each entry checked, neither may be empty, and every
// entry must compile. A list open in the editor is read from its text
// (`wordsText`, `linesText`; null: from the disk). The first fault is
// kept, and no matcher is built then.
CatalogueLists loadLists(const std::string& root, const std::string* wordsText,
                         const std::string* linesText);

}  // namespace words

#endif  // WORDS_LSP_CATALOGUE_H_
