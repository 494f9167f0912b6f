// The shared search. With one pass per string, sets of the expressions
// tell which match a string; a string the set gives up on, or a set the
// engine refuses, is searched with each expression alone, so no hit is
// lost. The strings are cut into contiguous shares, one per worker thread,
// all searching the same sets, and the hits are put back in order.
#include "match/search.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "platform/ordered_work.h"

namespace words {

namespace {

// Strings below this many per worker are not worth a thread.
constexpr std::size_t kMinTextsPerWorker = 2048;

// Expressions searched together: one set of the expressions
// [first, first + count). The sets are kept to a few hundred expressions:
// the automaton of one set of a thousand outgrows its memory budget and
// thrashes, and a few passes of smaller sets cost less (measured over a
// catalogue of 1.25 million strings).
struct Group {
  std::size_t first;
  std::size_t count;
  RegexSet set;
};
constexpr std::size_t kGroupSize = 256;

std::vector<Group> groupsOf(const std::vector<Regex>& expressions) {
  std::vector<Group> groups;
  for (std::size_t first = 0; first < expressions.size(); first += kGroupSize) {
    const std::size_t count = std::min(kGroupSize, expressions.size() - first);
    std::vector<std::string> patterns;
    patterns.reserve(count);
    for (std::size_t e = first; e < first + count; ++e) {
      patterns.push_back(expressions[e].pattern());
    }
    groups.push_back({first, count, RegexSet(patterns)});
  }
  return groups;
}

void searchOne(const std::vector<Regex>& expressions, std::size_t e,
               const text& t, std::size_t textIndex, std::vector<Hit>& hits) {
  if (!expressions[e].ok()) return;
  const std::vector<Span> spans = expressions[e].search(t.s);
  if (!spans.empty()) hits.push_back({e, textIndex, spans[1]});
}

// Searches texts[from, to) and returns their hits in text order. Without
// groups (the one pass not wanted), every expression runs alone.
std::vector<Hit> searchShare(const std::vector<Regex>& expressions,
                             const std::vector<Group>& groups,
                             const TextRefs& texts, std::size_t from,
                             std::size_t to) {
  std::vector<Hit> hits;
  std::vector<std::size_t> matched;
  for (std::size_t i = from; i < to; ++i) {
    if (groups.empty()) {
      for (std::size_t e = 0; e < expressions.size(); ++e) {
        searchOne(expressions, e, *texts[i], i, hits);
      }
      continue;
    }
    for (const Group& g : groups) {
      if (!g.set.ok() || !g.set.matching(texts[i]->s, matched)) {
        // The engine gave up: each expression of the group alone.
        for (std::size_t e = g.first; e < g.first + g.count; ++e) {
          searchOne(expressions, e, *texts[i], i, hits);
        }
        continue;
      }
      for (std::size_t m : matched) {
        searchOne(expressions, g.first + m, *texts[i], i, hits);
      }
    }
  }
  return hits;
}

}  // namespace

std::vector<Hit> findHits(const std::vector<Regex>& expressions,
                          const TextRefs& texts, MatchStrategy strategy) {
  if (expressions.empty() || texts.empty()) return {};
  const std::size_t cores = hardwareThreads();
  const std::size_t workers =
      std::clamp<std::size_t>(texts.size() / kMinTextsPerWorker, 1, cores);
  // The sets serve all workers: searching them is safe from several
  // threads, and their automata, built as they go, serve them all.
  const std::vector<Group> groups = strategy == MatchStrategy::kOnePass
                                        ? groupsOf(expressions)
                                        : std::vector<Group>();
  std::vector<std::vector<Hit>> shares(workers);
  const auto bound = [&](std::size_t w) { return texts.size() * w / workers; };
  if (workers == 1) {
    shares[0] = searchShare(expressions, groups, texts, 0, texts.size());
  } else {
    const auto work = [&](std::size_t w) {
      shares[w] =
          searchShare(expressions, groups, texts, bound(w), bound(w + 1));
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
