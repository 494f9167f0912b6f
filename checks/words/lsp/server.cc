// The server's loop and the protocol's lifecycle: a frame is read, its
// message answered or acted on, and when no more input waits the documents
// changed meanwhile are checked, so that a burst of changes costs one check
// of the latest text. Requests before initialize, after shutdown, unknown
// or malformed get the protocol's error answers.
#include "lsp/server.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "lang/json/writer.h"
#include "lsp/framing.h"
#include "lsp/json_value.h"
#include "lsp/session.h"
#include "messages/editor.h"

namespace words {

namespace {

// The protocol's error codes.
constexpr std::int64_t kParseError = -32700;
constexpr std::int64_t kInvalidRequest = -32600;
constexpr std::int64_t kMethodNotFound = -32601;
constexpr std::int64_t kInvalidParams = -32602;
constexpr std::int64_t kServerNotInitialized = -32002;

// Writes an id as it came: a number or a string; null for none.
void writeId(JsonWriter& w, const JsonNode* id) {
  w.name("id");
  if (id == nullptr || id->kind == JsonNode::Kind::kNull) {
    w.null();
  } else if (auto n = id->integer()) {
    // Of the ids that `handle` lets through, those that are no integer are strings, so the last
    // branch needs no check of its own.
    w.number(*n);
  } else {
    w.string(id->text);
  }
}

// The session's two callbacks hold `this`, so a Server must stay where it was built; `serveLsp`
// keeps it on its stack for the whole run. Everything happens on the one thread that calls `run`,
// so no member needs a lock.
class Server {
 public:
  Server(int in, int out, std::string_view version)
      : reader_(in),
        out_(out),
        version_(version),
        session_({[this](std::string body) { send(body); },
                  [this](int type, std::string m) { log(type, m); }}) {}

  int run();

 private:
  // Moves forward only, from kWaiting over kRunning to kShutDown, and only `request` moves it.
  enum class State { kWaiting, kRunning, kShutDown };

  void send(std::string_view body);
  void log(int type, std::string_view message);
  void reply(const JsonNode* id, const std::string& result);
  void fail(const JsonNode* id, std::int64_t code, std::string_view message);
  void handle(std::string_view body);
  void request(const JsonNode* id, std::string_view method,
               const JsonNode* params);
  void notification(std::string_view method, JsonNode* params);
  std::string initialize(const JsonNode* params);
  void textDocument(std::string_view method, JsonNode& params);

  FrameReader reader_;
  int out_;
  // Set at the first failed write and never cleared: `send` then does nothing, and `run` leaves
  // its loop and returns 1.
  bool outFailed_ = false;
  std::string version_;
  State state_ = State::kWaiting;
  bool exit_ = false;
  Session session_;
};

// Blocks until the whole frame is written. A write may take only part of it: of 100 bytes, 60 may
// go first, and the next round starts at byte 60. Stopping early would leave the client waiting
// for the rest of a body whose length it was told.
void Server::send(std::string_view body) {
  if (outFailed_) return;
  const std::string framed = frame(body);
  std::size_t done = 0;
  while (done < framed.size()) {
    const ssize_t n = ::write(out_, framed.data() + done, framed.size() - done);
    // A signal came before any byte was written, so `done` still holds and the same piece is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      outFailed_ = true;  // the client is gone
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// The message has no id, so the client does not answer it. `type` is the protocol's: 1 error, 2
// warning, 3 info.
void Server::log(int type, std::string_view message) {
  JsonWriter w;
  w.open('{');
  w.member("jsonrpc", "2.0");
  w.member("method", "window/logMessage");
  w.name("params");
  w.open('{');
  w.member("type", type);
  w.member("message", message);
  w.close('}');
  w.close('}');
  send(w.done());
}

void Server::reply(const JsonNode* id, const std::string& result) {
  // `result` is a whole JSON value, written by a JsonWriter.
  JsonWriter w;
  w.open('{');
  w.member("jsonrpc", "2.0");
  writeId(w, id);
  w.name("result");
  w.value(result);
  w.close('}');
  send(w.done());
}

// `id` is null when the message's own id could not be read; the answer then carries a null id, as
// JSON-RPC asks.
void Server::fail(const JsonNode* id, std::int64_t code,
                  std::string_view message) {
  JsonWriter w;
  w.open('{');
  w.member("jsonrpc", "2.0");
  writeId(w, id);
  w.name("error");
  w.open('{');
  w.member("code", code);
  w.member("message", message);
  w.close('}');
  w.close('}');
  send(w.done());
}

// Each step down into `params` passes a missing member on as null, so a client that sends no
// capabilities or options gets the defaults: UTF-16 and the session's own severity. Returns the
// result as JSON text, which `reply` puts into its answer.
std::string Server::initialize(const JsonNode* params) {
  PositionEncoding encoding = PositionEncoding::kUtf16;
  const JsonNode* caps = params ? params->get("capabilities") : nullptr;
  const JsonNode* general = caps ? caps->get("general") : nullptr;
  const JsonNode* offered =
      general ? general->get("positionEncodings") : nullptr;
  if (offered != nullptr) {
    // The client lists them in the order it prefers; the first known wins.
    for (const JsonNode& e : offered->elements) {
      if (auto name = e.str()) {
        if (auto known = encodingNamed(*name)) {
          encoding = *known;
          break;
        }
      }
    }
  }
  // No document can be open yet, since notifications are dropped until the state is kRunning.
  // Every range and every diagnostic of the session is therefore counted in this one encoding.
  session_.setEncoding(encoding);
  const JsonNode* options =
      params ? params->get("initializationOptions") : nullptr;
  const JsonNode* severity = options ? options->get("severity") : nullptr;
  // Only "error" has an effect; any other value, or none, leaves the severity at the session's 2,
  // a warning.
  if (severity && severity->str() == "error") session_.setSeverity(1);
  JsonWriter w;
  w.open('{');
  w.name("capabilities");
  w.open('{');
  w.member("positionEncoding", encodingName(encoding));
  w.name("textDocumentSync");
  w.open('{');
  w.name("openClose");
  w.boolean(true);
  // With incremental changes the client may send ranges instead of whole texts, so the session's
  // copy must follow each change in order.
  w.member("change", 2);  // incremental
  w.name("save");
  w.open('{');
  w.name("includeText");
  // The text is known from the changes already; a save only tells that a list on disk may be new.
  w.boolean(false);
  w.close('}');
  w.close('}');
  w.name("workspace");
  w.open('{');
  w.name("workspaceFolders");
  w.open('{');
  w.name("supported");
  w.boolean(true);
  w.name("changeNotifications");
  // Asks the client to send didChangeWorkspaceFolders, at which `notification` has every list read
  // again.
  w.boolean(true);
  w.close('}');
  w.close('}');
  w.close('}');
  w.name("serverInfo");
  w.open('{');
  w.member("name", "words");
  w.member("version", version_);
  w.close('}');
  w.close('}');
  std::string result = w.done();
  result.pop_back();  // the writer's line break
  return result;
}

// Each path sends exactly one answer. The state is tested before the method, so an initialize
// after shutdown is refused as shut down, not as a second initialize.
void Server::request(const JsonNode* id, std::string_view method,
                     const JsonNode* params) {
  if (state_ == State::kWaiting && method != "initialize") {
    fail(id, kServerNotInitialized, "the server is not initialized");
    return;
  }
  if (state_ == State::kShutDown) {
    fail(id, kInvalidRequest, "the server is shut down");
    return;
  }
  if (method == "initialize") {
    if (state_ != State::kWaiting) {
      fail(id, kInvalidRequest, "the server is initialized already");
      return;
    }
    state_ = State::kRunning;
    reply(id, initialize(params));
  } else if (method == "shutdown") {
    state_ = State::kShutDown;
    reply(id, "null");
  } else {
    fail(id, kMethodNotFound, "unknown method " + std::string(method));
  }
}

// `params` is not const because the texts, which may be large, are moved out of the parsed message
// instead of copied. The message is not used again afterwards.
void Server::textDocument(std::string_view method, JsonNode& params) {
  JsonNode* doc = params.get("textDocument");
  const JsonNode* uriValue = doc ? doc->get("uri") : nullptr;
  const auto uri = uriValue ? uriValue->str() : std::nullopt;
  if (!uri) {
    // A notification has no id to answer, so the fault can only be logged.
    log(2, notificationLog(method, "no textDocument.uri"));
    return;
  }
  const JsonNode* v = doc->get("version");
  const std::int64_t version = v ? v->integer().value_or(0) : 0;
  if (method == "textDocument/didOpen") {
    JsonNode* text = doc->get("text");
    session_.open(std::string(*uri), version,
                  text && text->str() ? std::move(text->text) : std::string());
  } else if (method == "textDocument/didChange") {
    std::vector<TextChange> changes;
    JsonNode* list = params.get("contentChanges");
    // Stands in when contentChanges is missing. The session is then still told of the change, with
    // an empty list: the version is taken over and the document checked again.
    std::vector<JsonNode> none;
    for (JsonNode& c : list ? list->elements : none) {
      TextChange change;
      // A change without a text keeps the empty string, so with a range it deletes that range.
      if (JsonNode* t = c.get("text")) change.text = std::move(t->text);
      // Without a range `start` stays empty, which `Session::apply` reads as a replacement of the
      // whole text. With one it is set even if the range names no start.
      if (const JsonNode* range = c.get("range")) {
        const auto positionOf = [](const JsonNode* p) {
          Position at;
          if (p == nullptr) return at;
          if (const JsonNode* l = p->get("line"))
            at.line = l->integer().value_or(0);
          if (const JsonNode* ch = p->get("character")) {
            at.character = ch->integer().value_or(0);
          }
          return at;
        };
        change.start = positionOf(range->get("start"));
        change.end = positionOf(range->get("end"));
      }
      changes.push_back(std::move(change));
    }
    session_.change(std::string(*uri), version, std::move(changes));
  } else if (method == "textDocument/didSave") {
    session_.fileChanged(std::string(*uri));
  } else if (method == "textDocument/didClose") {
    session_.close(std::string(*uri));
  }
}

// Nothing here is answered, not even an unknown method.
void Server::notification(std::string_view method, JsonNode* params) {
  if (method == "exit") {
    // Taken in any state; `run` stops before it reads another frame, and the state decides the
    // exit status.
    exit_ = true;
    return;
  }
  // Before initialize every notification but exit is dropped.
  if (state_ != State::kRunning) return;
  JsonNode none;
  JsonNode& p = params ? *params : none;
  if (method.starts_with("textDocument/")) {
    textDocument(method, p);
  } else if (method == "workspace/didChangeWatchedFiles") {
    const JsonNode* changes = p.get("changes");
    // The conditional yields a temporary vector, which lives until the loop ends, so the pointers
    // taken from `c` hold in the body.
    for (const JsonNode& c :
         changes ? changes->elements : std::vector<JsonNode>()) {
      if (const JsonNode* uri = c.get("uri"); uri && uri->str()) {
        session_.fileChanged(uri->text);
      }
    }
  } else if (method == "workspace/didChangeWorkspaceFolders") {
    // The catalogues are found from each document, not from the folders;
    // a folder that comes or goes may bring lists that changed meanwhile.
    session_.refreshAll();
  }
  // initialized, $/cancelRequest, $/setTrace and the rest need nothing.
}

// Owns the parsed message; `request` and `notification` get pointers into it that are good only
// until this returns.
void Server::handle(std::string_view body) {
  auto [message, err] = parseJsonNode(body);
  if (err) {
    fail(nullptr, kParseError, "the message is no JSON: " + err.message());
    return;
  }
  const JsonNode* method =
      message.kind == JsonNode::Kind::kObject ? message.get("method") : nullptr;
  const JsonNode* id = message.get("id");
  // An id may be missing, a string or an integer. One of another kind makes the message invalid,
  // and the error is sent with a null id.
  const bool idOk = id == nullptr || id->kind == JsonNode::Kind::kString ||
                    id->integer().has_value();
  if (method == nullptr || !method->str() || !idOk) {
    // A response of the client's carries a result or an error; the server
    // sends no requests, so it has nothing to do with one.
    if (message.get("result") || message.get("error")) return;
    fail(idOk ? id : nullptr, kInvalidRequest, "the message is no request");
    return;
  }
  JsonNode* params = message.get("params");
  if (params && params->kind != JsonNode::Kind::kObject &&
      params->kind != JsonNode::Kind::kArray) {
    // A notification with such params is dropped in silence, as there is no id to answer.
    if (id != nullptr) fail(id, kInvalidParams, "params is no object");
    return;
  }
  // The id alone tells a request from a notification. An exit sent with an id is thus handled as a
  // request: it gets an error and does not end the loop.
  if (id != nullptr) {
    request(id, method->text, params);
  } else {
    notification(method->text, params);
  }
}

// Each round either publishes what waits or reads one frame. A frame that is too large or has a
// bad header is logged and the next one read.
int Server::run() {
  while (!exit_ && !outFailed_) {
    // While the reader still has input the check is put off: five changes that arrived together
    // are all applied, then checked once. `publishPending` empties the waiting set, so the next
    // round goes on to read, unless a write failed, which ends the loop first.
    if (session_.pending() && !reader_.pending()) {
      session_.publishPending();
      continue;
    }
    Frame f = reader_.next();
    switch (f.kind) {
      case Frame::Kind::kEnd:
        // The input ended without an exit, which counts as a failure even after a shutdown.
        return 1;
      case Frame::Kind::kTooLarge:
        log(1, messageTooLargeLog(f.length, kMaxBodyBytes));
        break;
      case Frame::Kind::kBadHeader:
        log(1, badFrameLog(f.problem));
        break;
      case Frame::Kind::kMessage:
        if (f.dropped > 0) log(1, droppedBytesLog(f.dropped));
        handle(f.body);
        break;
    }
  }
  // Shutdown and then exit gives 0; an exit while still running gives 1, and so does a failed
  // write without an exit.
  return exit_ && state_ == State::kShutDown ? 0 : 1;
}

}  // namespace

int serveLsp(int in, int out, std::string_view version) {
  Server server(in, out, version);
  return server.run();
}

}  // namespace words
