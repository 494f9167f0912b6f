// The session: documents come and change, catalogues are read when a
// document of theirs is first checked and again after a list changes, and
// diagnostics are published for what waits, once per burst of changes.
#include "lsp/session.h"

#include <algorithm>
#include <utility>

#include "lang/json/writer.h"
#include "messages/editor.h"
#include "platform/path.h"

namespace words {

namespace {

// A diagnostic with its range as positions.
struct Placed {
  Position start;
  Position end;
  DiagnosticKind kind;
  int severity;
  // Only a view: the message must be built while the finding or fault it came from still stands.
  std::string_view message;
};

// True also means that `place` holds a value, so callers read `place->root` after it without
// another test.
bool isList(const std::optional<DocumentPlace>& place) {
  return place && (place->role == DocumentRole::kWordsList ||
                   place->role == DocumentRole::kLinesList);
}

void writePosition(JsonWriter& w, std::string_view name, Position p) {
  w.name(name);
  w.open('{');
  w.member("line", p.line);
  w.member("character", p.character);
  w.close('}');
}

// An empty `placed` still gives a message, with an empty list, which makes the client remove what
// it showed for `uri`. The version is left out for files published without reference to an open
// text.
std::string diagnosticsMessage(const std::string& uri,
                               std::optional<std::int64_t> version,
                               const std::vector<Placed>& placed) {
  JsonWriter w;
  w.open('{');
  w.member("jsonrpc", "2.0");
  w.member("method", "textDocument/publishDiagnostics");
  w.name("params");
  w.open('{');
  w.member("uri", uri);
  if (version) w.member("version", *version);
  w.name("diagnostics");
  w.open('[');
  for (const Placed& d : placed) {
    w.open('{');
    w.name("range");
    w.open('{');
    writePosition(w, "start", d.start);
    writePosition(w, "end", d.end);
    w.close('}');
    w.member("severity", d.severity);
    w.member("source", "words");
    w.member("code", codeOf(d.kind));
    w.member("message", d.message);
    w.close('}');
  }
  w.close(']');
  w.close('}');
  w.close('}');
  return w.done();
}

}  // namespace

// A document without a place, or one too large, is stored all the same, so that later changes and
// the close find it; `publishPending` then sends it an empty list.
void Session::open(std::string uri, std::int64_t version, std::string text) {
  Document doc;
  doc.version = version;
  auto [path, err] = pathOfUri(uri);
  if (err) {
    sink_.log(2, notCheckedLog(uri, err.message()));
  } else {
    doc.place = placeOfDocument(path);
    if (!doc.place) {
      sink_.log(3, notCheckedLog(uri,
                                 "no directory above it holds retired-words, "
                                 "retired-lines and modules/"));
    }
  }
  if (text.size() > kMaxDocumentBytes) {
    sink_.log(2, documentTooLargeLog(uri, text.size(), kMaxDocumentBytes));
    doc.tooLarge = true;
  } else {
    doc.text = std::move(text);
  }
  // The catalogue is only marked here. Its lists are read in `publishPending`, by which time this
  // document is stored and its text counts instead of the file's.
  if (isList(doc.place)) listsChanged(doc.place->root);
  documents_[uri] = std::move(doc);
  dirty_.insert(std::move(uri));
}

// Each range refers to the text as the change before it left it, so the changes go in order and
// the line index is built anew for each range.
bool Session::apply(Document& doc, std::vector<TextChange>& changes) {
  for (TextChange& c : changes) {
    if (!c.start) {
      // A whole text can also bring a document back: if it fits, `tooLarge` is cleared and the
      // document is checked again.
      doc.tooLarge = c.text.size() > kMaxDocumentBytes;
      doc.text = doc.tooLarge ? std::string() : std::move(c.text);
      continue;
    }
    // A range of a text not kept cannot be applied.
    if (doc.tooLarge) return false;
    const LineIndex index(doc.text);
    std::size_t from = index.offsetOf(*c.start, encoding_);
    std::size_t to = index.offsetOf(c.end, encoding_);
    if (to < from) std::swap(from, to);
    // The size is worked out before the text grows: replacing bytes 2 to 5 of a 10-byte text with
    // 4 bytes gives 10 - 3 + 4 = 11.
    if (doc.text.size() - (to - from) + c.text.size() > kMaxDocumentBytes) {
      doc.tooLarge = true;
      // The swap gives the memory back, which clear() need not do.
      std::string().swap(doc.text);
      return false;
    }
    doc.text.replace(from, to - from, c.text);
  }
  return true;
}

void Session::change(const std::string& uri, std::int64_t version,
                     std::vector<TextChange> changes) {
  const auto it = documents_.find(uri);
  if (it == documents_.end()) {
    sink_.log(2,
              notificationLog("textDocument/didChange", uri + " is not open"));
    return;
  }
  Document& doc = it->second;
  doc.version = version;
  const bool wasLarge = doc.tooLarge;
  apply(doc, changes);
  // Logged only when the limit is crossed, not at each later change of a document already too
  // large. The real size is not kept, so the log names the smallest one over the limit, 16777217
  // bytes.
  if (doc.tooLarge && !wasLarge) {
    sink_.log(
        2, documentTooLargeLog(uri, kMaxDocumentBytes + 1, kMaxDocumentBytes));
  }
  if (isList(doc.place)) listsChanged(doc.place->root);
  dirty_.insert(uri);
}

void Session::close(const std::string& uri) {
  const auto it = documents_.find(uri);
  if (it == documents_.end()) return;
  // Taken out before the erase, because the root is needed below.
  const std::optional<DocumentPlace> place = std::move(it->second.place);
  // Must come before `listsChanged`, which would otherwise mark this document again; without it a
  // closed list is read from disk once more.
  documents_.erase(it);
  dirty_.erase(uri);
  publish(uri, std::nullopt, {}, {});
  if (!place) return;
  if (isList(place)) listsChanged(place->root);
  // A catalogue without open documents is forgotten, its fault cleared.
  const bool inUse =
      std::any_of(documents_.begin(), documents_.end(), [&](const auto& d) {
        return d.second.place && d.second.place->root == place->root;
      });
  const auto c = catalogues_.find(place->root);
  if (!inUse && c != catalogues_.end()) {
    // The fault may stand at a list that was never opened, so no close of its own would clear it.
    if (!c->second.faultUri.empty()) {
      publish(c->second.faultUri, std::nullopt, {}, {});
    }
    catalogues_.erase(c);
  }
}

void Session::fileChanged(const std::string& uri) {
  auto [path, err] = pathOfUri(uri);
  if (err) return;
  const std::string name = baseName(path);
  if (name != "retired-words" && name != "retired-lines") return;
  const std::string root = dirName(path);
  // A catalogue not read yet needs nothing: its first check reads the lists as they are then.
  if (catalogues_.count(root) != 0) listsChanged(root);
}

void Session::refreshAll() {
  // `listsChanged` neither adds nor removes catalogues, so the loop over them stays valid.
  for (auto& [root, c] : catalogues_) listsChanged(root);
}

// Reads nothing itself: several changes in a row cost one reading, at the next check. `faultUri`
// is kept, so that `publishListFault` can clear the old fault if the new lists have none.
void Session::listsChanged(const std::string& root) {
  const auto c = catalogues_.find(root);
  if (c != catalogues_.end()) {
    // The worker was built on the matcher of these lists, so the two go together.
    c->second.lists.reset();
    c->second.worker.reset();
  }
  for (const auto& [uri, doc] : documents_) {
    if (doc.place && doc.place->root == root) dirty_.insert(uri);
  }
}

// Returns the entry at once if its lists are read; otherwise it reads them, builds the worker and
// publishes or clears the fault. Only `publishPending` calls it, so lists are read only when a
// document needs them.
Session::Catalogue& Session::catalogueOf(const std::string& root) {
  Catalogue& c = catalogues_[root];
  if (c.lists) return c;
  // A list open in the editor counts as its text there.
  const std::string* texts[2] = {nullptr, nullptr};
  for (const auto& [uri, doc] : documents_) {
    if (!isList(doc.place) || doc.place->root != root || doc.tooLarge) {
      continue;
    }
    // Slot 0 is the list of words, slot 1 the list of lines; a slot left null means that no usable
    // text is open for that list.
    texts[doc.place->role == DocumentRole::kWordsList ? 0 : 1] = &doc.text;
  }
  c.lists = loadLists(root, texts[0], texts[1]);
  // Without a matcher there is no worker; `publishPending` turns away at a fault before it uses
  // either.
  if (c.lists->matcher) {
    c.worker = std::make_unique<MatchWorker>(*c.lists->matcher);
  }
  publishListFault(root, c);
  return c;
}

void Session::publishListFault(const std::string& root, Catalogue& c) {
  std::string uri;
  const std::optional<ListFault>& fault = c.lists->fault;
  if (fault) {
    const std::string_view name = fault->list == DocumentRole::kWordsList
                                      ? "retired-words"
                                      : "retired-lines";
    uri = fileUriOf(joinPath({root, name}));
    for (const auto& [u, doc] : documents_) {
      if (isList(doc.place) && doc.place->root == root &&
          doc.place->role == fault->list) {
        // The client's own spelling of the URI wins over the one made from the path, since the
        // client matches diagnostics to documents by URI.
        uri = u;
      }
    }
  }
  // With no fault now, `uri` is empty and the old one is cleared. If the fault stays at the same
  // URI, the new message replaces it and nothing need be cleared first.
  if (!c.faultUri.empty() && c.faultUri != uri) {
    publish(c.faultUri, std::nullopt, {}, {});
  }
  c.faultUri = uri;
  if (!fault) return;
  const std::int64_t line = fault->line > 0 ? fault->line - 1 : 0;
  const std::vector<Placed> placed = {
      {{line, 0}, {line + 1, 0}, DiagnosticKind::kList, 1, fault->message}};
  sink_.send(diagnosticsMessage(uri, std::nullopt, placed));
  dirty_.erase(uri);
}

void Session::publish(const std::string& uri,
                      std::optional<std::int64_t> version,
                      std::string_view text,
                      const std::vector<ByteDiagnostic>& found) {
  if (found.empty()) {
    sink_.send(diagnosticsMessage(uri, version, {}));
    return;
  }
  // Finding i has its begin at 2i and its end at 2i + 1; `positions` below keeps this layout.
  std::vector<std::size_t> offsets;
  offsets.reserve(found.size() * 2);
  for (const ByteDiagnostic& d : found) {
    offsets.push_back(d.begin);
    offsets.push_back(d.end);
  }
  // Counted in ascending order, each line is read once.
  std::vector<std::size_t> order(offsets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes, not offsets, so that the way back is known. Findings 10–15 and 2–6 give offsets
  // 10, 15, 2, 6 and the order 2, 3, 0, 1; the first position counted, for offset 2, then goes
  // back to slot 2.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return offsets[a] < offsets[b];
  });
  std::vector<std::size_t> sorted;
  sorted.reserve(order.size());
  for (const std::size_t i : order) sorted.push_back(offsets[i]);
  const std::vector<Position> at =
      LineIndex(text).positionsOf(sorted, encoding_);
  std::vector<Position> positions(offsets.size());
  for (std::size_t k = 0; k < order.size(); ++k) positions[order[k]] = at[k];
  std::vector<Placed> placed;
  placed.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    // A kUnreadable finding is an error whatever severity the client chose.
    placed.push_back(
        {positions[2 * i], positions[2 * i + 1], found[i].kind,
         found[i].kind == DiagnosticKind::kUnreadable ? 1 : severity_,
         found[i].message});
  }
  sink_.send(diagnosticsMessage(uri, version, placed));
}

void Session::publishPending() {
  std::set<std::string> waiting;
  // Takes the whole set at once, so `pending` is false afterwards and the server's loop goes back
  // to reading.
  waiting.swap(dirty_);
  for (const std::string& uri : waiting) {
    const auto it = documents_.find(uri);
    if (it == documents_.end()) continue;
    const Document& doc = it->second;
    if (!doc.place || doc.tooLarge) {
      // Clears findings shown earlier, for instance from before the text grew too large.
      publish(uri, doc.version, {}, {});
      continue;
    }
    Catalogue& c = catalogueOf(doc.place->root);
    // `catalogueOf` may have published the fault just now; an empty list for the same URI would
    // wipe it out.
    if (uri == c.faultUri) continue;  // the fault stands there
    // With a fault in the lists no module file can be checked, and the lists themselves are not
    // searched for words; what was shown for them is cleared.
    if (c.lists->fault || doc.place->role != DocumentRole::kModuleFile) {
      publish(uri, doc.version, {}, {});
      continue;
    }
    const std::vector<ByteDiagnostic> found =
        diagnose(doc.text, doc.place->rel, doc.place->extract,
                 *c.lists->matcher, *c.worker, texts_);
    publish(uri, doc.version, doc.text, found);
  }
  // A file's strings may be large; the memory goes back after the burst.
  texts_.trim(1 << 20);
}

}  // namespace words
