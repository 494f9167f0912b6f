// Fuzzes both matchers with random word lists, daemon's lines and texts.
// Besides running without a fault, every result must keep what the findings
// promise: the prefiltered search finds exactly what each expression alone
// finds; a finding's line is at least its text's line (and stays 0 when the
// text's line is 0), within the line feeds of the text; an excerpt holds at
// most 100 bytes besides the match and no white space at either end; and
// the result is sorted by bytes.
// So that matches are common, a text may have a listed word or line planted
// in it; so that texts run to many thousand bytes from short inputs, a text
// may repeat a piece of the input several times.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check/finding.h"
#include "check/text_checks.h"
#include "fuzz/fuzz_check.h"
#include "platform/unicode.h"

namespace words {
namespace {

struct Input {
  std::vector<std::string> words;
  std::vector<retiredLine> lines;
  std::vector<text> texts;
};

Input consume(FuzzedDataProvider& in) {
  Input input;
  // More entries than the prefilter's smallest tables hold.
  const int words = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < words; ++i) {
    input.words.push_back(in.ConsumeRandomLengthString(40));
  }
  const int lines = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < lines; ++i) {
    retiredLine l;
    l.daemon = in.ConsumeRandomLengthString(20);
    l.command = in.ConsumeRandomLengthString(20);
    l.withArgument = in.ConsumeBool();
    input.lines.push_back(std::move(l));
  }
  const int texts = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < texts; ++i) {
    text t{"m/" + std::to_string(i), in.ConsumeIntegralInRange(0, 1000), ""};
    // A text is a piece given up to 8 times over, so that short inputs
    // make texts longer than 4,096 bytes (and than the 1,024 bytes between
    // a repaired string's checkpoints), with the planted entry past them.
    const std::string piece = in.ConsumeRandomLengthString(2000);
    const int copies = in.ConsumeIntegralInRange(1, 8);
    for (int c = 0; c < copies; ++c) t.s += piece;
    const int plant = in.ConsumeIntegralInRange(0, 2);
    const std::string tail = in.ConsumeRandomLengthString(200);
    if (plant == 1 && !input.words.empty()) {
      t.s += input.words[static_cast<std::size_t>(i) % input.words.size()];
    } else if (plant == 2 && !input.lines.empty()) {
      const retiredLine& l =
          input.lines[static_cast<std::size_t>(i) % input.lines.size()];
      t.s += l.daemon + " " + l.command + " x";
    }
    t.s += tail;
    input.texts.push_back(std::move(t));
  }
  return input;
}

// Checks the findings of one matcher.
void checkFindings(const Input& input, const Findings& findings) {
  const std::vector<std::string> lines = findingLines(findings.list);
  FUZZ_CHECK(std::is_sorted(lines.begin(), lines.end()), "sorted by bytes");
  for (const Finding& f : findings) {
    const text& t = input.texts[std::stoul(std::string(f.file.substr(2)))];
    if (t.line > 0) {
      const auto feeds = std::count(t.s.begin(), t.s.end(), '\n');
      FUZZ_CHECK(f.line >= t.line && f.line <= t.line + feeds,
                 "a line of the text");
    } else {
      FUZZ_CHECK(f.line == t.line, "an unknown line stays unknown");
    }
    FUZZ_CHECK(trimSpace(f.excerpt) == f.excerpt, "no white space at the ends");
  }
}

// Checks both matchers: the prefiltered search against every expression
// run over every text, and each finding's excerpt.
void checkAgainstEachExpression(const Input& input) {
  const Findings words =
      findRetiredWords(input.words, input.texts, MatchStrategy::kPrefiltered);
  FUZZ_CHECK(words == findRetiredWords(input.words, input.texts,
                                       MatchStrategy::kStraightforward),
             "the prefilter finds the words each expression alone finds");
  const Findings lines =
      findDaemonsLines(input.lines, input.texts, MatchStrategy::kPrefiltered);
  FUZZ_CHECK(lines == findDaemonsLines(input.lines, input.texts,
                                       MatchStrategy::kStraightforward),
             "the prefilter finds the lines each expression alone finds");
  // The found part of each match lies in its text, and the excerpt round
  // it holds at most 50 bytes on either side.
  std::vector<Regex> expressions;
  for (const std::string& word : input.words) {
    expressions.push_back(pattern(word));
  }
  for (const retiredLine& l : input.lines) {
    expressions.push_back(linePattern(l));
  }
  for (const Regex& re : expressions) {
    for (const text& t : input.texts) {
      const std::vector<Span> spans = re.search(t.s);
      if (spans.empty()) continue;
      const Span found = spans[1];
      FUZZ_CHECK(found.begin >= 0 && found.begin <= found.end &&
                     found.end <= static_cast<std::int64_t>(t.s.size()),
                 "the found part lies in the text");
      const std::string e = excerpt(t.s, found.begin, found.end);
      FUZZ_CHECK(
          static_cast<std::int64_t>(e.size()) <= 100 + found.end - found.begin,
          "an excerpt holds at most 100 bytes besides the match");
    }
  }
}

void checkMatchers(const Input& input) {
  checkAgainstEachExpression(input);
  checkFindings(input, findRetiredWords(input.words, input.texts));
  checkFindings(input, findDaemonsLines(input.lines, input.texts));
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider in(data, size);
  words::checkMatchers(words::consume(in));
  return 0;
}
