// URIs, the catalogue above a document, and the lists. The lists are read
// with the check's own readers from a root held open, so that what is read
// is confined as the check's reads are.
#include "lsp/catalogue.h"

#include <new>

#include "check/lists.h"
#include "check/select.h"
#include "messages/messages.h"
#include "platform/ascii.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace words {

namespace {

// Returns true iff `dir` holds the three entries of a catalogue.
bool isCatalogue(const std::string& dir) {
  for (const std::string_view name :
       {"retired-words", "retired-lines", "modules"}) {
    const std::string path = joinPath({dir, name});
    auto [entry, err] = examine({path});
    if (err) return false;
    // The two lists need only exist here; a fault in reading them comes up later, in loadLists.
    if (name == "modules" && !entry.isDir) return false;
  }
  return true;
}

}  // namespace

Result<std::string> pathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() ||
      !std::equal(kScheme.begin(), kScheme.end(), uri.begin(),
                  [](char a, char b) {
                    return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
                  })) {
    return {{}, Error("not a file: URI")};
  }
  std::string_view rest = uri.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {{}, Error("no path")};
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") {
    return {{}, Error("a file on another host")};
  }
  rest.remove_prefix(slash);
  // This cut comes before decoding, so that an escaped %3F or %23 stays part of a file name.
  if (const std::size_t q = rest.find_first_of("?#");
      q != std::string_view::npos) {
    rest = rest.substr(0, q);
  }
  std::string decoded;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // 16 stands for a digit that is missing, so an escape cut off by the end of the text fails
      // the same test as one with a wrong digit. "%2F" gives 2 * 16 + 15 = 47, the slash.
      const int hi = i + 2 < rest.size() ? hexDigitValue(rest[i + 1]) : 16;
      const int lo = hi < 16 ? hexDigitValue(rest[i + 2]) : 16;
      if (lo >= 16) return {{}, Error("a bad percent escape")};
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return {{}, Error("a NUL byte in the path")};
    decoded.push_back(c);
  }
  std::string path;
  // The split works on the decoded text, so "%2E%2E" is refused just as ".." is, and an escaped
  // slash separates names like a plain one.
  std::string_view p = decoded;
  while (!p.empty()) {
    const std::size_t end = p.find('/');
    const std::string_view name = p.substr(0, end);
    p.remove_prefix(end == std::string_view::npos ? p.size() : end + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") return {{}, Error("the path holds \"..\"")};
    path.push_back('/');
    path.append(name);
  }
  if (path.empty()) return {{}, Error("no file in the path")};
  return {std::move(path), {}};
}

std::string fileUriOf(std::string_view path) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    // `char` may be signed; shifting a negative value would give an index outside kHex.
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                       c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[b >> 4]);
      uri.push_back(kHex[b & 15]);
    }
  }
  return uri;
}

// Judges by the relative path alone and reads nothing from disk. A path that is neither a list nor
// a module file with an extractor keeps the default role.
DocumentPlace roleOf(std::string rel) {
  DocumentPlace place;
  if (rel == "retired-words") place.role = DocumentRole::kWordsList;
  if (rel == "retired-lines") place.role = DocumentRole::kLinesList;
  constexpr std::string_view kModules = "modules/";
  if (rel.starts_with(kModules)) {
    std::string_view below = std::string_view(rel).substr(kModules.size());
    bool skipped = false;
    // Tests each directory name below modules/ and leaves the bare file name in `below` for
    // extractorFor. For "modules/a/b.c" it tests "a" and leaves "b.c"; one skipped directory at
    // any depth rules the file out.
    for (std::size_t end; (end = below.find('/')) != std::string_view::npos;) {
      skipped = skipped || isSkippedDir(below.substr(0, end));
      below.remove_prefix(end + 1);
    }
    place.extract = skipped ? nullptr : extractorFor(below);
    if (place.extract != nullptr) place.role = DocumentRole::kModuleFile;
  }
  // `below` is a view into `rel`, so `rel` may be moved away only after the last use of that view.
  place.rel = std::move(rel);
  return place;
}

// Climbs from the document's own directory, so the nearest catalogue wins when one lies inside
// another. For "/r/modules/a/x" it tries "/r/modules/a", "/r/modules" and then "/r".
std::optional<DocumentPlace> placeOfDocument(const std::string& path) {
  for (std::string dir = dirName(path);; dir = dirName(dir)) {
    if (isCatalogue(dir)) {
      auto [rel, err] = relPath(dir, path);
      if (err) return std::nullopt;
      DocumentPlace place = roleOf(std::move(rel));
      place.root = dir;
      return place;
    }
    // Climbing further from any of these would lead nowhere new, so the loop must end here. The
    // test follows isCatalogue, so the last directory is tried as well.
    if (dir == "/" || dir.empty() || dir == ".") return std::nullopt;
  }
}

namespace {

// Reads one list, from the editor's text or from beneath the root.
Result<std::vector<ListEntry>> entriesOf(const RootDir& rootDir,
                                         const std::string& root,
                                         std::string_view name,
                                         const std::string* editorText) {
  const std::string path = joinPath({root, name});
  // Any non-null pointer replaces the file on disk, even one to an empty text; only null leads to
  // a read beneath the root.
  if (editorText != nullptr) return listEntriesOf(path, *editorText);
  auto [entries, err] =
      readListEntries({path, &rootDir, name, Links::kBeneath});
  return {std::move(entries), readFault(err, path)};
}

// Reads both lists into `lists`; returns the first fault.
std::optional<ListFault> readBoth(const std::string& root,
                                  const std::string* wordsText,
                                  const std::string* linesText,
                                  CatalogueLists& lists) {
  using Role = DocumentRole;
  RootDir rootDir;
  if (const int errnum = rootDir.open(root)) {
    return ListFault{Role::kWordsList, 0,
                     osError("open", root, errnum).message()};
  }
  auto [words, wordsErr] = entriesOf(rootDir, root, "retired-words", wordsText);
  if (wordsErr) {
    // A line too long stands right after the entries read before it.
    return ListFault{Role::kWordsList, 0, wordsErr.message()};
  }
  if (words.empty()) {
    return ListFault{Role::kWordsList, 0, std::string(kNoWordMessage)};
  }
  // The first faulty entry ends the reading, so `lists` may then hold the entries before it; a
  // caller must look at the fault before using them.
  for (ListEntry& entry : words) {
    if (Error err = entryFault("retired-words", entry)) {
      return ListFault{Role::kWordsList, entry.line, err.message()};
    }
    lists.words.push_back(std::move(entry.text));
    // Pushed in step with the text, so that the same index gives a word and its line in the file.
    // loadLists relies on this to place a compile fault.
    lists.entryLines.words.push_back(entry.line);
  }
  auto [lines, linesErr] = entriesOf(rootDir, root, "retired-lines", linesText);
  if (linesErr) return ListFault{Role::kLinesList, 0, linesErr.message()};
  if (lines.empty()) {
    return ListFault{Role::kLinesList, 0, std::string(kNoLineMessage)};
  }
  for (const ListEntry& entry : lines) {
    auto [line, err] = lineEntryOf(entry);
    if (err) return ListFault{Role::kLinesList, entry.line, err.message()};
    lists.lines.push_back(std::move(line.record));
    lists.entryLines.lines.push_back(line.line);
  }
  return std::nullopt;
}

}  // namespace

// Reads both lists first and compiles them only if neither has a fault. On return either `fault`
// is set and `matcher` is null, or `matcher` is ready for use.
CatalogueLists loadLists(const std::string& root, const std::string* wordsText,
                         const std::string* linesText) {
  CatalogueLists lists;
  try {
    lists.fault = readBoth(root, wordsText, linesText, lists);
    if (lists.fault) return lists;
    lists.matcher = std::make_unique<Matcher>(lists.words, lists.lines);
    if (const EntryFault& f = lists.matcher->fault()) {
      const bool isWord = f.kind == FindingKind::kRetiredWord;
      const auto& entryLines =
          isWord ? lists.entryLines.words : lists.entryLines.lines;
      lists.fault = ListFault{
          isWord ? DocumentRole::kWordsList : DocumentRole::kLinesList,
          f.index < entryLines.size() ? entryLines[f.index] : 0,
          entryError(f, lists.entryLines, EntryStep::kCompile).message()};
      // `f` may refer into the matcher, so the matcher is dropped only after the fault has been
      // built from it.
      lists.matcher.reset();
    }
  } catch (const std::bad_alloc&) {
    // Memory may run out after the matcher was made, while its fault is being worded, so it is
    // dropped here too.
    lists.matcher.reset();
    lists.fault =
        ListFault{DocumentRole::kWordsList, 0, outOfMemoryError().message()};
  }
  return lists;
}

}  // namespace words
