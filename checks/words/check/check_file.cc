// The check of one file: read into the worker's buffer, its strings
// extracted into the worker's arena, both lists matched in them, and each
// finding placed in the source. What a worker keeps from file to file is
// trimmed after each, so that memory stays flat however large the files.
#include "check/check_file.h"

#include <new>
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

// Appends to `words` and `lines` the findings in the strings of `file`, whose
// source is `src`, up to the first search that could not be done, which it
// returns. Only a string with findings is followed back to the source.
EntryFault findIn(MatchWorker& worker, const Matcher& matcher,
                  std::string_view file, std::string_view src,
                  const FileTexts& texts, std::vector<Finding>& words,
                  std::vector<Finding>& lines) {
  std::vector<Match> found;
  std::vector<std::pair<bool, std::size_t>> made;  // in words?, at
  std::vector<SourceSpan> spans;
  std::vector<ValueRange> ranges;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const EntryFault fault = worker.find(texts.s(i), found);
    if (fault) return fault;
    if (found.empty()) continue;
    // All the string's findings are followed back at once, so that a long
    // literal is walked once however many entries it holds.
    ranges.clear();
    for (const Match& m : found) {
      ranges.push_back({static_cast<std::size_t>(m.found.begin),
                        static_cast<std::size_t>(m.found.end)});
    }
    const std::vector<SourceSpan> ofText = sourceSpansOf(src, texts, i, ranges);
    spans.insert(spans.end(), ofText.begin(), ofText.end());
    const std::vector<std::int64_t> matchLines =
        linesOfMatches(texts.line(i), texts.s(i), found);
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Match& m = found[k];
      const bool word = m.kind == FindingKind::kRetiredWord;
      std::vector<Finding>& into = word ? words : lines;
      into.push_back(findingOf(m, matcher.words(), matcher.lines(), file,
                               matchLines[k], texts.s(i)));
      into.back().fingerprint = fingerprintOf(
          into.back(),
          texts.s(i).substr(
              static_cast<std::size_t>(m.found.begin),
              static_cast<std::size_t>(m.found.end - m.found.begin)));
      made.emplace_back(word, into.size() - 1);
    }
  }
  if (made.empty()) return {};
  std::vector<Placed> placed;
  for (std::size_t k = 0; k < made.size(); ++k) {
    if (spans[k].begin == spans[k].end) continue;  // not known
    Finding& f = (made[k].first ? words : lines)[made[k].second];
    placed.push_back({&f, {spans[k].begin}, {spans[k].end}});
  }
  placeFindings(src, placed);
  return {};
}

}  // namespace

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
          findIn(state.worker, state.matcher, file.rel, state.buffer.view(),
                 state.texts, got.words, got.lines);
      if (fault) err = entryError(fault, state.entryLines, EntryStep::kSearch);
    }
    state.buffer.giveBack();
    state.keepBuffer();
    state.texts.trim(kKeptBytes);
    got.err = std::move(err);
  } catch (const std::bad_alloc&) {
    state.buffer.giveBack();
    state.buffer.trim(0);
    state.keepBuffer();
    state.texts.trim(0);
    std::vector<Finding>().swap(got.words);
    std::vector<Finding>().swap(got.lines);
    got.err = outOfMemoryError();
  }
  if (got.err) got.rel = std::move(file.rel);
  return got;
}

}  // namespace words
