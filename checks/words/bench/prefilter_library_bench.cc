// The prefilter beside a library's multi-pattern scanner, over the strings
// of a real catalogue: does a string hold any key, and from where. The keys
// are those the matcher gives the prefilter for a list of retired words;
// the library gets, for each key, an expression that finds a superset of
// its places: each character as every one that folds to it (so "s" also as
// the long s and "k" as the Kelvin sign), each blank as a run of white
// space. Its expressions are compiled for bytes, not UTF-8, since strings
// may hold bytes that are not valid UTF-8, and a scan stops at the first
// match. Before timing, both are run over every string and the strings on
// which they disagree are counted: one that the prefilter flags and the
// library does not is a fault of the expressions.
//
//   WORDS_VS_ROOT    the catalogue (default /tmp/e-real): modules/ walked
//                    in order, its lists retired-words.10, .500 and .none
//   WORDS_VS_MB      how many megabytes of files to extract (default 0:
//                    all)
//   WORDS_VS_BUNDLE  a large bundle whose strings are joined, one line feed
//                    apart, into one string (default monaco-editor's
//                    TypeScript worker below the root)
#include <benchmark/benchmark.h>
#include <hs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "check/lists.h"
#include "check/select.h"
#include "extract/text.h"
#include "match/prefilter.h"
#include "platform/fs.h"
#include "platform/unicode.h"
#include "testing/prefilter_holds.h"
#include "testing/walk_in_turn.h"

namespace words {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v == nullptr || *v == '\0' ? fallback : std::string(v);
}

// The prefilter's keys of `words`, as the matcher makes them: each word's
// fields, each character folded by Prefilter::foldRune, one gap between
// fields; words that are not valid UTF-8 or give no key are left out, and
// each key is kept once.
std::vector<std::string> keysOf(const std::vector<std::string>& words) {
  std::set<std::string> seen;
  std::vector<std::string> keys;
  for (const std::string& word : words) {
    if (!isValidUtf8(word)) continue;
    std::string key;
    bool ok = true;
    for (std::string_view field : splitFields(word)) {
      if (!key.empty()) key += Prefilter::kGapByte;
      for (std::size_t i = 0; i < field.size() && ok;) {
        if (Prefilter::isGapByte(static_cast<unsigned char>(field[i]))) {
          ok = false;
          break;
        }
        const Decoded d = decodeRune(field, i);
        appendRune(key, Prefilter::foldRune(d.rune));
        i += static_cast<std::size_t>(d.size);
      }
    }
    if (ok && !key.empty() && seen.insert(key).second) keys.push_back(key);
  }
  return keys;
}

// Every character that Prefilter::foldRune takes to each folded one, for
// those outside ASCII and the ASCII letters.
const std::map<char32_t, std::vector<char32_t>>& unfoldings() {
  static const auto* table = [] {
    auto* t = new std::map<char32_t, std::vector<char32_t>>;
    for (char32_t r = 0; r <= 0x10FFFF; ++r) {
      if (r >= 0xD800 && r <= 0xDFFF) continue;
      (*t)[Prefilter::foldRune(r)].push_back(r);
    }
    return t;
  }();
  return *table;
}

void appendByte(std::string& out, unsigned char b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// The library's expression of `key`: a superset of the places where the
// prefilter finds it.
std::string expressionOf(const std::string& key) {
  std::string out;
  for (std::size_t i = 0; i < key.size();) {
    if (key[i] == Prefilter::kGapByte) {
      out += "[\\t\\n\\f\\r ]+";
      ++i;
      continue;
    }
    const Decoded d = decodeRune(key, i);
    i += static_cast<std::size_t>(d.size);
    std::vector<std::string> forms;
    const auto& table = unfoldings();
    const auto it = table.find(d.rune);
    if (it != table.end()) {
      for (const char32_t r : it->second) {
        std::string f;
        appendRune(f, r);
        forms.push_back(f);
      }
    } else {
      std::string f;
      appendRune(f, d.rune);
      forms.push_back(f);
    }
    // A string's bytes that are not valid UTF-8 are each read as U+FFFD.
    if (d.rune == 0xFFFD) forms.push_back("\x80");
    out += "(?:";
    for (std::size_t f = 0; f < forms.size(); ++f) {
      if (f > 0) out += '|';
      if (forms[f] == "\x80") {
        out += "[\\x80-\\xff]";
        continue;
      }
      for (const char c : forms[f])
        appendByte(out, static_cast<unsigned char>(c));
    }
    out += ')';
  }
  return out;
}

struct Library {
  hs_database_t* db = nullptr;
  hs_scratch_t* scratch = nullptr;
  double compileSeconds = 0;
  std::size_t bytes = 0;
  std::size_t scratchBytes = 0;  // each searching thread needs its own
};

// How the library reports: the first match of each expression only, each
// match with its start, or every match's end.
enum class Reports { kFirst, kStarts, kEvery };

// Compiles the expressions of `keys` to report as `reports` asks.
Library compileLibrary(const std::vector<std::string>& keys, Reports reports) {
  const bool som = reports == Reports::kStarts;
  std::vector<std::string> texts;
  for (const std::string& k : keys) texts.push_back(expressionOf(k));
  std::vector<const char*> expressions;
  std::vector<unsigned> flags;
  std::vector<unsigned> ids;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    expressions.push_back(texts[i].c_str());
    flags.push_back(reports == Reports::kFirst    ? HS_FLAG_SINGLEMATCH
                    : reports == Reports::kStarts ? HS_FLAG_SOM_LEFTMOST
                                                  : 0u);
    ids.push_back(static_cast<unsigned>(i));
  }
  Library lib;
  hs_compile_error_t* err = nullptr;
  const auto start = std::chrono::steady_clock::now();
  const unsigned mode = HS_MODE_BLOCK;
  (void)som;
  if (hs_compile_multi(expressions.data(), flags.data(), ids.data(),
                       static_cast<unsigned>(expressions.size()), mode, nullptr,
                       &lib.db, &err) != HS_SUCCESS) {
    std::fprintf(stderr, "library: cannot compile expression %d: %s\n",
                 err->expression, err->message);
    hs_free_compile_error(err);
    std::exit(2);
  }
  lib.compileSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  hs_database_size(lib.db, &lib.bytes);
  if (hs_alloc_scratch(lib.db, &lib.scratch) != HS_SUCCESS) std::exit(2);
  hs_scratch_size(lib.scratch, &lib.scratchBytes);
  return lib;
}

// The first match's end (start, with som), or the string's size when none.
int stopAtFirst(unsigned, unsigned long long from, unsigned long long to,
                unsigned, void* context) {
  auto* at = static_cast<unsigned long long*>(context);
  at[0] = from;
  at[1] = to;
  return 1;
}

int countEvery(unsigned, unsigned long long, unsigned long long, unsigned,
               void* context) {
  ++*static_cast<std::size_t*>(context);
  return 0;
}

bool libraryHolds(const Library& lib, std::string_view s,
                  unsigned long long* at) {
  at[0] = at[1] = s.size();
  const hs_error_t e =
      hs_scan(lib.db, s.data(), static_cast<unsigned>(s.size()), 0, lib.scratch,
              stopAtFirst, at);
  return e == HS_SCAN_TERMINATED;
}

struct Corpus {
  std::vector<std::string> strings;
  std::int64_t bytes = 0;
  std::size_t files = 0;
  std::size_t fileBytes = 0;
};

void addTexts(const FileTexts& texts, Corpus& corpus) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    corpus.strings.emplace_back(texts.s(i));
    corpus.bytes += static_cast<std::int64_t>(texts.s(i).size());
  }
}

// The strings of the files the check reads below root/modules, in the walk's
// order, until `limit` bytes of files have been read.
Corpus catalogueStrings(const std::string& root, std::size_t limit) {
  Corpus corpus;
  const Error err = walkTree(
      root + "/modules",
      [&](const std::string& path, const DirEntry* entry,
          const Error& failure) -> Result<Visit> {
        if (failure) return {Visit::kDescend, failure};
        if (limit != 0 && corpus.fileBytes >= limit) return {Visit::kSkip, {}};
        if (entry->isDir) {
          return {isSkippedDir(entry->name) ? Visit::kSkip : Visit::kDescend,
                  {}};
        }
        const Extractor extract = extractorFor(entry->name);
        if (!entry->isRegular || extract == nullptr) return {};
        auto [src, readErr] = readFile(path);
        if (readErr) return {Visit::kDescend, readErr};
        FileTexts texts;
        if (extract(src, path, texts)) return {};  // a fault: not read on
        addTexts(texts, corpus);
        ++corpus.files;
        corpus.fileBytes += src.size();
        return {};
      });
  if (err) {
    std::fprintf(stderr, "catalogue: %s\n", err.message().c_str());
    std::exit(2);
  }
  return corpus;
}

// The bundle's strings, one by one.
Corpus bundleStrings(const std::string& path) {
  auto [src, err] = readFile(path);
  FileTexts texts;
  if (err || scriptStrings(src, path, texts)) std::exit(2);
  Corpus corpus;
  addTexts(texts, corpus);
  corpus.files = 1;
  corpus.fileBytes = src.size();
  return corpus;
}

// The bundle's strings, one line feed apart, as one string.
Corpus bundleString(const std::string& path) {
  auto [src, err] = readFile(path);
  if (err) {
    std::fprintf(stderr, "bundle: %s\n", err.message().c_str());
    std::exit(2);
  }
  FileTexts texts;
  if (Error e = scriptStrings(src, path, texts)) {
    std::fprintf(stderr, "bundle: %s\n", e.message().c_str());
    std::exit(2);
  }
  Corpus one;
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += texts.s(i);
  }
  one.bytes = static_cast<std::int64_t>(joined.size());
  one.strings.push_back(std::move(joined));
  one.files = 1;
  one.fileBytes = src.size();
  return one;
}

struct List {
  std::string name;
  std::vector<std::string> keys;
  const Prefilter* prefilter;
  Library single;
  Library som;
  Library every;
};

// Counts the strings on which the two disagree, and says so.
void compare(const List& list, const Corpus& corpus, const char* what) {
  std::size_t ours = 0, theirs = 0, missed = 0, extra = 0;
  unsigned long long at[2];
  for (const std::string& s : corpus.strings) {
    const bool a = holdsAny(*list.prefilter, s);
    const bool b = libraryHolds(list.single, s, at);
    ours += a;
    theirs += b;
    if (a && !b) {
      if (missed < 5) {
        std::fprintf(stderr, "  MISSED by the library (%s): %.120s\n",
                     list.name.c_str(), s.c_str());
      }
      ++missed;
    }
    extra += b && !a;
  }
  std::fprintf(stderr,
               "%s, %s (%zu keys): %zu strings; prefilter flags %zu, library "
               "%zu; library misses %zu, flags %zu more\n",
               what, list.name.c_str(), list.keys.size(), corpus.strings.size(),
               ours, theirs, missed, extra);
}

void ours(benchmark::State& state, const List* list, const Corpus* corpus) {
  std::size_t held = 0;
  for (auto _ : state) {
    held = 0;
    for (const std::string& s : corpus->strings) {
      held += holdsAny(*list->prefilter, s);
    }
    benchmark::DoNotOptimize(held);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
  state.counters["held"] = static_cast<double>(held);
}

// Where the first key begins, per string: firstKeyFrom, with one pace kept
// across strings as a worker keeps it.
void oursFirst(benchmark::State& state, const List* list,
               const Corpus* corpus) {
  Prefilter::Pace pace;
  std::size_t sum = 0;
  for (auto _ : state) {
    for (const std::string& s : corpus->strings) {
      sum += list->prefilter->firstKeyFrom(s, pace);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
}

void library(benchmark::State& state, const Library* lib,
             const Corpus* corpus) {
  std::size_t held = 0;
  unsigned long long at[2];
  for (auto _ : state) {
    held = 0;
    for (const std::string& s : corpus->strings) {
      held += libraryHolds(*lib, s, at);
    }
    benchmark::DoNotOptimize(held);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
  state.counters["held"] = static_cast<double>(held);
}

// The first match's start, per string (leftmost start of the match that
// ends first).
void libraryFirst(benchmark::State& state, const Library* lib,
                  const Corpus* corpus) {
  std::size_t sum = 0;
  unsigned long long at[2];
  for (auto _ : state) {
    for (const std::string& s : corpus->strings) {
      libraryHolds(*lib, s, at);
      sum += at[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
}

// Every place where a key ends, the whole of each string read: the
// matcher's look and loop over a string without its decisions (from where
// the first key may begin, skips to where a key may begin, then the
// automaton while a key is begun).
void oursEvery(benchmark::State& state, const List* list,
               const Corpus* corpus) {
  const Prefilter& p = *list->prefilter;
  Prefilter::Pace pace;
  std::size_t ends = 0;
  for (auto _ : state) {
    ends = 0;
    for (const std::string& str : corpus->strings) {
      const std::string_view s = str;
      std::uint32_t at = Prefilter::kStart;
      bool gap = false;
      // As the matcher: the first look, then the scan from there.
      std::size_t i = p.firstKeyFrom(s, pace);
      if (i == s.size()) continue;
      std::size_t nextLook = Prefilter::firstLook(s.size(), pace);
      if (i > 0) {
        gap = Prefilter::isGapByte(static_cast<unsigned char>(s[i - 1]));
      }
      while (i < s.size()) {
        if (i >= nextLook) {
          const std::size_t to = p.resumeAt(s, i, nextLook, pace);
          if (to == s.size()) break;
          if (to != i) {
            i = to;
            gap = Prefilter::isGapByte(static_cast<unsigned char>(s[i - 1]));
          }
        }
        const std::size_t to = std::min(nextLook, s.size());
        while (i < to || (i < s.size() && at != Prefilter::kStart)) {
          const std::uint32_t t = p.stepAt(at, s, i, gap);
          if (t == Prefilter::kNoState) continue;
          at = t & ~Prefilter::kReports;
          ends += (t & Prefilter::kReports) != 0;
        }
      }
    }
    benchmark::DoNotOptimize(ends);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
  state.counters["ends"] = static_cast<double>(ends);
}

void libraryEvery(benchmark::State& state, const Library* lib,
                  const Corpus* corpus) {
  std::size_t matches = 0;
  for (auto _ : state) {
    matches = 0;
    for (const std::string& s : corpus->strings) {
      hs_scan(lib->db, s.data(), static_cast<unsigned>(s.size()), 0,
              lib->scratch, countEvery, &matches);
    }
    benchmark::DoNotOptimize(matches);
  }
  state.SetBytesProcessed(state.iterations() * corpus->bytes);
  state.counters["ends"] = static_cast<double>(matches);
}

}  // namespace
}  // namespace words

int main(int argc, char** argv) {
  using namespace words;
  benchmark::Initialize(&argc, argv);
  const std::string root = envOr("WORDS_VS_ROOT", "/tmp/e-real");
  const std::size_t limit = std::stoull(envOr("WORDS_VS_MB", "0")) << 20;
  const std::string bundlePath = envOr(
      "WORDS_VS_BUNDLE",
      root + "/modules/monaco-editor/esm/vs/language/typescript/ts.worker.js");

  static const Corpus corpus = catalogueStrings(root, limit);
  static const Corpus bundleLine = bundleString(bundlePath);
  static const Corpus bundle = bundleStrings(bundlePath);
  std::fprintf(stderr,
               "catalogue: %zu strings, %.1f MB, of %zu files (%.1f MB)\n"
               "bundle: %zu strings, or one of %.1f MB, of %.1f MB\n",
               corpus.strings.size(), static_cast<double>(corpus.bytes) / 1e6,
               corpus.files, static_cast<double>(corpus.fileBytes) / 1e6,
               bundle.strings.size(),
               static_cast<double>(bundleLine.bytes) / 1e6,
               static_cast<double>(bundle.fileBytes) / 1e6);

  static std::vector<Prefilter> prefilters;
  static std::vector<List> lists;
  const char* names[] = {"10", "500", "none"};
  prefilters.reserve(3);
  lists.reserve(3);
  for (const char* name : names) {
    auto [words, err] = readList(root + "/retired-words." + name);
    if (err) {
      std::fprintf(stderr, "list: %s\n", err.message().c_str());
      return 2;
    }
    List list;
    list.name = name;
    list.keys = keysOf(words);
    const auto start = std::chrono::steady_clock::now();
    prefilters.emplace_back(list.keys);
    const double built =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    list.prefilter = &prefilters.back();
    list.single = compileLibrary(list.keys, Reports::kFirst);
    list.som = compileLibrary(list.keys, Reports::kStarts);
    list.every = compileLibrary(list.keys, Reports::kEvery);
    std::fprintf(stderr,
                 "list %s: %zu keys; prefilter built in %.4f s, %zu bytes; "
                 "library compiled in %.4f s, %zu bytes and %zu of scratch "
                 "per thread (with starts: %.4f s, %zu bytes)\n",
                 name, list.keys.size(), built, list.prefilter->memoryBytes(),
                 list.single.compileSeconds, list.single.bytes,
                 list.single.scratchBytes, list.som.compileSeconds,
                 list.som.bytes);
    lists.push_back(std::move(list));
  }
  for (const List& list : lists) {
    compare(list, corpus, "catalogue");
    compare(list, bundle, "bundle's strings");
  }

  // Interleaved: for each input and list, the prefilter and then the
  // library, so that a change in the machine's load falls on both.
  for (const auto& [what, c] :
       {std::pair<const char*, const Corpus*>{"catalogue", &corpus},
        {"bundle", &bundle},
        {"bundle-line", &bundleLine}}) {
    for (const List& list : lists) {
      const std::string tail = std::string("/") + what + "/" + list.name;
      // One string stops at its first key at once: only the whole read of
      // it tells.
      const bool oneString = c->strings.size() == 1;
      if (!oneString) {
        benchmark::RegisterBenchmark(("holds/prefilter" + tail).c_str(), ours,
                                     &list, c);
        benchmark::RegisterBenchmark(("holds/library" + tail).c_str(), library,
                                     &list.single, c);
        benchmark::RegisterBenchmark(("first/prefilter" + tail).c_str(),
                                     oursFirst, &list, c);
        benchmark::RegisterBenchmark(("first/library" + tail).c_str(),
                                     libraryFirst, &list.som, c);
      }
      benchmark::RegisterBenchmark(("every/prefilter" + tail).c_str(),
                                   oursEvery, &list, c);
      benchmark::RegisterBenchmark(("every/library" + tail).c_str(),
                                   libraryEvery, &list.every, c);
    }
  }
  for (const List& list : lists) {
    benchmark::RegisterBenchmark(
        ("build/prefilter/" + list.name).c_str(),
        [](benchmark::State& state, const List* l) {
          for (auto _ : state) benchmark::DoNotOptimize(Prefilter(l->keys));
        },
        &list)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("build/library/" + list.name).c_str(),
                                 [](benchmark::State& state, const List* l) {
                                   for (auto _ : state) {
                                     Library lib = compileLibrary(
                                         l->keys, Reports::kFirst);
                                     hs_free_scratch(lib.scratch);
                                     hs_free_database(lib.db);
                                   }
                                 },
                                 &list)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
