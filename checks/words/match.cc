// The shared search. With one pass per string, a set of all expressions
// tells which match a string; a string the set gives up on, or a set the
// engine refuses, is searched with each expression alone, so no hit is
// lost. The strings are cut into contiguous shares, one per worker thread,
// each with a set of its own, and the hits are put back in order.
#include "match.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace words {

namespace {

// Strings below this many per worker are not worth a thread.
constexpr std::size_t kMinTextsPerWorker = 2048;

void searchEach(const std::vector<Regex>& expressions, const text& t,
                std::size_t textIndex, std::vector<Hit>& hits) {
  for (std::size_t e = 0; e < expressions.size(); ++e) {
    if (!expressions[e].ok()) continue;
    const std::vector<Span> spans = expressions[e].search(t.s);
    if (!spans.empty()) hits.push_back({e, textIndex, spans[1]});
  }
}

// Searches texts[from, to) and returns their hits in text order.
std::vector<Hit> searchShare(const std::vector<Regex>& expressions,
                             const std::vector<text>& texts, std::size_t from,
                             std::size_t to, MatchStrategy strategy) {
  std::vector<Hit> hits;
  if (strategy == MatchStrategy::kEachExpression) {
    for (std::size_t i = from; i < to; ++i) {
      searchEach(expressions, texts[i], i, hits);
    }
    return hits;
  }
  std::vector<std::string> patterns;
  patterns.reserve(expressions.size());
  for (const Regex& re : expressions) patterns.push_back(re.pattern());
  const RegexSet set(patterns);
  std::vector<std::size_t> matched;
  for (std::size_t i = from; i < to; ++i) {
    const std::string& s = texts[i].s;
    if (!set.ok() || !set.matching(s, matched)) {
      searchEach(expressions, texts[i], i, hits);
      continue;
    }
    for (std::size_t e : matched) {
      if (!expressions[e].ok()) continue;
      const std::vector<Span> spans = expressions[e].search(s);
      if (!spans.empty()) hits.push_back({e, i, spans[1]});
    }
  }
  return hits;
}

}  // namespace

std::vector<Hit> findHits(const std::vector<Regex>& expressions,
                          const std::vector<text>& texts,
                          MatchStrategy strategy) {
  if (expressions.empty() || texts.empty()) return {};
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers =
      std::clamp<std::size_t>(texts.size() / kMinTextsPerWorker, 1, cores);
  std::vector<std::vector<Hit>> shares(workers);
  const auto bound = [&](std::size_t w) { return texts.size() * w / workers; };
  if (workers == 1) {
    shares[0] = searchShare(expressions, texts, 0, texts.size(), strategy);
  } else {
    const auto work = [&](std::size_t w) {
      shares[w] =
          searchShare(expressions, texts, bound(w), bound(w + 1), strategy);
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) {
      try {
        threads.emplace_back(work, w);
      } catch (const std::system_error&) {
        work(w);  // no thread to be had: this share is searched here
      }
    }
    for (std::thread& thread : threads) thread.join();
  }
  std::vector<Hit> hits;
  for (std::vector<Hit>& share : shares) {
    hits.insert(hits.end(), share.begin(), share.end());
  }
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.expression < b.expression;
  });
  return hits;
}

}  // namespace words
