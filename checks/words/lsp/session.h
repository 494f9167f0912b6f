// The open documents of one client and the catalogues they stand in: the
// latest text of each document, the lists of each catalogue read once and
// again after they change, and which documents wait to be checked. What it
// sends (diagnostics and log messages) goes through the sink it is given;
// the protocol's messages and its lifecycle are the server's.
#ifndef WORDS_LSP_SESSION_H_
#define WORDS_LSP_SESSION_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "extract/text.h"
#include "lsp/catalogue.h"
#include "lsp/diagnostics.h"
#include "lsp/json_value.h"
#include "lsp/position.h"

namespace words {

// The largest document that the server checks; a larger one gets no
// diagnostics and a log message that says so.
inline constexpr std::size_t kMaxDocumentBytes = 16 * 1024 * 1024;

// A change of a document's text: the whole text, or a range replaced.
struct TextChange {
  std::optional<Position> start;  // none: the whole text
  Position end;
  std::string text;
};

class Session {
 public:
  // What the session sends: a whole message body, and a log message (type
  // 1 error … 4 log).
  struct Sink {
    std::function<void(std::string body)> send;
    std::function<void(int type, std::string message)> log;
  };

  explicit Session(Sink sink) : sink_(std::move(sink)) {}

  void setEncoding(PositionEncoding e) { encoding_ = e; }
  // 1 error, 2 warning.
  void setSeverity(int severity) { severity_ = severity; }

  void open(std::string uri, std::int64_t version, std::string text);
  void change(const std::string& uri, std::int64_t version,
              std::vector<TextChange> changes);
  void close(const std::string& uri);
  // A list (or any file) changed on disk or was saved.
  void fileChanged(const std::string& uri);
  // Every catalogue's lists are read again.
  void refreshAll();

  // True iff documents wait to be checked.
  bool pending() const { return !dirty_.empty(); }
  // Checks every waiting document and publishes what it found.
  void publishPending();

 private:
  struct Document {
    std::int64_t version = 0;
    std::string text;
    bool tooLarge = false;
    std::optional<DocumentPlace> place;  // none: not in a catalogue
  };
  struct Catalogue {
    std::optional<CatalogueLists> lists;  // none: to be read
    std::unique_ptr<MatchWorker> worker;
    std::string faultUri;  // where a fault of the lists was published
  };

  // Marks every document of the catalogue at `root` to be checked, and
  // its lists to be read again.
  void listsChanged(const std::string& root);
  Catalogue& catalogueOf(const std::string& root);
  // Publishes the fault of the lists, or clears the one published before.
  void publishListFault(const std::string& root, Catalogue& c);
  void publish(const std::string& uri, std::optional<std::int64_t> version,
               std::string_view text, const std::vector<ByteDiagnostic>& found);
  // Applies `changes` to `doc`; false when a range could not be applied.
  bool apply(Document& doc, std::vector<TextChange>& changes);

  Sink sink_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  int severity_ = 2;
  std::map<std::string, Document> documents_;
  std::map<std::string, Catalogue> catalogues_;
  std::set<std::string> dirty_;  // the URIs to check
  FileTexts texts_;              // reused from document to document
};

}  // namespace words

#endif  // WORDS_LSP_SESSION_H_
