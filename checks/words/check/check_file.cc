// The check of one file: read into the worker's buffer, its strings
// extracted into the worker's arena, both lists matched in them, and each
// finding placed in the source. What a worker keeps from file to file is
// trimmed after each, so that memory stays flat however large the files.
#include "check/check_file.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "check/finding.h"
#include "check/fingerprint.h"
#include "extract/source_map.h"

namespace words {

namespace {

// A worker's arena gives its memory back after a file larger than this:
// what all workers keep of it stays under a megabyte each, however large the
// files they met. Read buffers are kept while the memory budget has room.
constexpr std::size_t kKeptBytes = std::size_t{256} << 10;

// Sets the place of each finding of `placed` in `src` from the bytes of
// its found part, in one pass over the source.
struct Placed {
  Finding* finding;
  SourcePoint start;
  SourcePoint end;
};
void placeFindings(std::string_view src, std::vector<Placed>& placed) {
  std::vector<SourcePoint*> points;
  points.reserve(2 * placed.size());
  for (Placed& p : placed) {
    points.push_back(&p.start);
    points.push_back(&p.end);
  }
  placePoints(src, points);
  for (Placed& p : placed) {
    p.finding->startLine = p.start.line;
    p.finding->startColumn = p.start.column;
    p.finding->endLine = p.end.line;
    p.finding->endColumn = p.end.column;
  }
}

// A finding as it is gathered, before the bytes it views are kept.
struct Made {
  bool word;            // in the file's words, else in its lines
  std::size_t at;       // its index there
  std::size_t text;     // the string it was found in
  Span found;           // the found part in the string
  std::size_t excerpt;  // where its excerpt begins in the excerpts
};

// Keeps the name of `file` and the excerpts of its findings in one block of
// `got`, which its findings then view, and makes their fingerprints.
void keepBytes(std::string_view file, const std::string& excerpts,
               const FileTexts& texts, const std::vector<Made>& made,
               FileOutcome& got) {
  got.bytes =
      std::make_unique_for_overwrite<char[]>(file.size() + excerpts.size());
  char* const kept = got.bytes.get();
  std::memcpy(kept, file.data(), file.size());
  std::memcpy(kept + file.size(), excerpts.data(), excerpts.size());
  const std::string_view name(kept, file.size());
  const std::string_view all(kept + file.size(), excerpts.size());
  for (std::size_t k = 0; k < made.size(); ++k) {
    const Made& m = made[k];
    const std::size_t end =
        k + 1 < made.size() ? made[k + 1].excerpt : excerpts.size();
    Finding& f = (m.word ? got.words : got.lines)[m.at];
    f.file = name;
    f.excerpt = all.substr(m.excerpt, end - m.excerpt);
    f.fingerprint = fingerprintOf(
        f, texts.s(m.text).substr(
               static_cast<std::size_t>(m.found.begin),
               static_cast<std::size_t>(m.found.end - m.found.begin)));
  }
}

// Gathers into `got` the findings in the strings of `file`, whose source is
// `src`, up to the first search that could not be done, which it returns.
// Only a string with findings is followed back to the source.
EntryFault findIn(WorkerState& state, std::string_view file,
                  std::string_view src, const FileTexts& texts,
                  FileOutcome& got) {
  std::vector<Match> found;
  std::vector<Made> made;
  std::vector<SourceSpan> spans;
  std::vector<ValueRange> ranges;
  std::string& excerpts = state.excerpts;
  excerpts.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const EntryFault fault = state.worker.find(texts.s(i), found);
    if (fault) return fault;
    if (found.empty()) continue;
    // All the string's findings are followed back at once, so that a long
    // literal is walked once however many entries it holds.
    const std::vector<SourceSpan> ofText =
        spansOfMatches(src, texts, i, found, ranges);
    spans.insert(spans.end(), ofText.begin(), ofText.end());
    const std::vector<std::int64_t> matchLines =
        linesOfMatches(texts.line(i), texts.s(i), found);
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Match& m = found[k];
      const bool word = m.kind == FindingKind::kRetiredWord;
      std::vector<Finding>& into = word ? got.words : got.lines;
      made.push_back({word, into.size(), i, m.found, excerpts.size()});
      appendExcerpt(excerpts, texts.s(i), m.found.begin, m.found.end);
      into.push_back(findingOf(m, state.entries, {}, matchLines[k], {}));
    }
  }
  if (made.empty()) return {};
  // A result waits for the taker beside those of the other workers: it
  // holds no room beyond its findings.
  got.words.shrink_to_fit();
  got.lines.shrink_to_fit();
  keepBytes(file, excerpts, texts, made, got);
  std::vector<Placed> placed;
  for (std::size_t k = 0; k < made.size(); ++k) {
    if (spans[k].begin == spans[k].end) continue;  // not known
    Finding& f = (made[k].word ? got.words : got.lines)[made[k].at];
    placed.push_back({&f, {spans[k].begin}, {spans[k].end}});
  }
  placeFindings(src, placed);
  return {};
}

// Gives back the memory of a worker's excerpts after a file with many.
void trimExcerpts(WorkerState& state) {
  if (state.excerpts.capacity() > kKeptBytes) {
    std::string().swap(state.excerpts);
  }
}

}  // namespace

void WorkerState::keepTexts() {
  texts.clear();
  const std::size_t bytes = texts.capacityBytes();
  if (bytes <= kKeptBytes) {
    // Small: kept without counting.
    budget.unkeep(keptTextBytes);
    keptTextBytes = 0;
  } else if (!keepCounted(keptTextBytes, bytes)) {
    texts.trim(kKeptBytes);
  }
}

Error readFault(Error err, std::string_view path) {
  if (err.errnum() == kOutsideRoot) {
    return Error(outsideCatalogueMessage(path));
  }
  if (err.errnum() == kNotRegularFile) {
    return Error(notRegularFileMessage(path));
  }
  return err;
}

Error entryError(const EntryFault& fault, const EntryLines& entryLines,
                 EntryStep step) {
  const bool word = fault.kind == FindingKind::kRetiredWord;
  const std::int64_t line =
      (word ? entryLines.words : entryLines.lines)[fault.index];
  return wrap(unsearchableEntryMessage(word ? "retired-words" : "retired-lines",
                                       line, step),
              fault.err);
}

std::vector<SourceSpan> spansOfMatches(std::string_view src,
                                       const FileTexts& texts, std::size_t i,
                                       std::span<const Match> found,
                                       std::vector<ValueRange>& ranges) {
  ranges.clear();
  for (const Match& m : found) {
    ranges.push_back({static_cast<std::size_t>(m.found.begin),
                      static_cast<std::size_t>(m.found.end)});
  }
  return sourceSpansOf(src, texts, i, ranges);
}

FileOutcome checkFile(SelectedFile& file, WorkerState& state) {
  FileOutcome got;
  try {
    Error err = readFault(
        readFileInto(placeOf(file), state.buffer, &state.budget), file.path);
    state.texts.clear();
    if (!err) err = file.extract(state.buffer.view(), file.rel, state.texts);
    if (!err) {
      got.strings = static_cast<std::int64_t>(state.texts.size());
      const EntryFault fault =
          findIn(state, file.rel, state.buffer.view(), state.texts, got);
      if (fault) err = entryError(fault, state.entryLines, EntryStep::kSearch);
    }
    state.buffer.giveBack();
    state.keepBuffer();
    state.keepTexts();
    trimExcerpts(state);
    got.err = std::move(err);
  } catch (const std::bad_alloc&) {
    state.buffer.giveBack();
    state.buffer.trim(0);
    state.keepBuffer();
    state.texts.trim(0);
    state.keepTexts();
    std::string().swap(state.excerpts);
    got.bytes.reset();
    std::vector<Finding>().swap(got.words);
    std::vector<Finding>().swap(got.lines);
    got.err = outOfMemoryError();
  }
  if (got.err) got.rel = std::move(file.rel);
  return got;
}

}  // namespace words
