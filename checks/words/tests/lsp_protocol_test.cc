// The language server as a client meets it: `words lsp` runs as a process
// and each row speaks the protocol to it step by step, comparing every
// message that comes back, put in a line of its own: an answer, the
// diagnostics of a document with their ranges, codes and messages, or a
// log message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lang/json/writer.h"
#include "lsp/framing.h"
#include "lsp/json_value.h"
#include "testing/fixtures.h"

namespace words {
namespace {

// The server, started with pipes for its standard input and output.
class LspProcess {
 public:
  // Each direction gets its own pipe: the test writes to in[1] and reads from out[0]. When a pipe
  // cannot be made, pid_ stays -1 and no process is started.
  LspProcess() {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    // The child puts its pipe ends on descriptors 0 and 1 and closes the parent's ends. If it kept
    // in[1], it would itself hold the writing end of its input open and never see that input end.
    // When execl fails, _exit leaves with 127 at once, without running the test program's own exit
    // handlers in the child.
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(WORDS_COMMAND, WORDS_COMMAND, "lsp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent has just closed its copies of the child's ends. With out[1] held open here, the
    // output would not reach its end when the server exits, and a last receive would wait for its
    // full timeout.
    in_ = in[1];
    out_ = out[0];
    reader_.emplace(out_);
  }
  // Cleans up after a row that never reached status(). A process already waited for is not
  // signalled, because its number may belong to another process by then.
  ~LspProcess() {
    closeInput();
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // A pipe may take only part of a large message, so the rest is sent in further rounds. A failed
  // write just ends the sending; the test then notices it by the answers that do not come.
  void sendRaw(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // Setting in_ to -1 makes a second call harmless. runRow closes the input and the destructor
  // does so again, by which time the same number could stand for another open file.
  void closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }

  // The next message, or nothing when none comes within 10 s or the
  // output ends.
  std::optional<std::string> receive() {
    pollfd p = {out_, POLLIN, 0};
    // Bytes the reader already holds are asked about first. Two messages can arrive in one read,
    // and poll would then wait for new bytes although the next message is already in memory.
    if (!reader_->pending() && ::poll(&p, 1, 10000) <= 0) return std::nullopt;
    Frame f = reader_->next();
    // The end of the output and a broken frame give the same empty result, so callers cannot tell
    // them from silence.
    if (f.kind != Frame::Kind::kMessage) return std::nullopt;
    return f.body;
  }

  // The exit status, waiting for it.
  int status() {
    // The call blocks until the process ends, so the caller first has to send "exit" or close the
    // input.
    int s = 0;
    ::waitpid(pid_, &s, 0);
    waited_ = true;
    // A server ended by a signal reports 128 plus the signal's number, as shells do: signal 9
    // gives 137, which cannot be taken for the 0 or 1 that the rows expect.
    return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  bool waited_ = false;
  // Optional because the reader needs the descriptor of the output, which exists only after the
  // pipes are made in the constructor's body.
  std::optional<FrameReader> reader_;
};

// Gives "line:character", both counted from 0 as the protocol has them, so "2:11" is the third
// line. A missing position gives "?", so the comparison fails with something to read.
std::string positionText(const JsonNode* p) {
  if (p == nullptr) return "?";
  return p->get("line")->text + ":" + p->get("character")->text;
}

// A message as one line: "id=N result" (the position encoding for
// initialize), "id=N error CODE", "log TYPE MESSAGE", or "REL: RANGE CODE
// SEVERITY MESSAGE; …" for diagnostics, REL the URI without `prefix`.
std::string summary(const std::string& body, const std::string& prefix) {
  auto [m, err] = parseJsonNode(body);
  if (err) return "no JSON: " + body;
  // An id marks an answer, so it is looked for before the method. The answer to a message that
  // could not be parsed carries a null id and comes out as "id=null error -32700".
  const JsonNode* id = m.get("id");
  if (id != nullptr) {
    std::string s = "id=" + id->text;
    if (const JsonNode* e = m.get("error")) {
      return s + " error " + e->get("code")->text;
    }
    // The answer to initialize is told from others by its capabilities, not by its id, so the
    // chosen encoding shows as in "id=1 utf-16".
    const JsonNode* r = m.get("result");
    if (r != nullptr && r->get("capabilities") != nullptr) {
      return s + " " + r->get("capabilities")->get("positionEncoding")->text;
    }
    // A null result is kept apart from other results because shutdown has to answer with null.
    return s + (r != nullptr && r->kind == JsonNode::Kind::kNull ? " null"
                                                                 : " result");
  }
  const std::string method = m.get("method")->text;
  const JsonNode* params = m.get("params");
  if (method == "window/logMessage") {
    return "log " + params->get("type")->text + " " +
           params->get("message")->text;
  }
  // Whatever is neither an answer nor a log message is taken to be diagnostics. A document with
  // none gives just its name and a colon, as in "modules/a/a.go:", which is how the rows expect a
  // clearing.
  std::string uri = params->get("uri")->text;
  if (uri.starts_with(prefix)) uri = uri.substr(prefix.size());
  std::string s = uri + ":";
  for (const JsonNode& d : params->get("diagnostics")->elements) {
    const JsonNode* range = d.get("range");
    // One diagnostic reads like "2:11-2:17 retired-word 2 MESSAGE;". In the protocol severity 1 is
    // an error and 2 a warning.
    s += " " + positionText(range->get("start")) + "-" +
         positionText(range->get("end")) + " " + d.get("code")->text + " " +
         d.get("severity")->text + " " + d.get("message")->text + ";";
  }
  return s;
}

// The result brings its own quotation marks, so callers put it into a message without adding any.
std::string jsonText(std::string_view s) { return encodeJsonString(s); }

// The catalogue's URI, which "ROOT" in a message stands for.
std::string gRootUri;

// ROOT is replaced before framing, so that Content-Length counts the real URI. Each round searches
// from the start again, so the URI must not hold "ROOT" itself or the loop would not end. The word
// is replaced wherever it stands, also inside a document's text.
std::string message(std::string json) {
  for (std::size_t at; (at = json.find("ROOT")) != std::string::npos;) {
    json.replace(at, 4, gRootUri);
  }
  return frame(json);
}

// The params are pasted in as raw JSON, and the caller has to pass something well formed. The id
// comes back in the answer and ties the two together.
std::string request(int id, const std::string& method,
                    const std::string& params = "{}") {
  return message(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
                 R"(,"method":")" + method + R"(","params":)" + params + "}");
}

// Without an id the server owes no answer, so a step lists only the diagnostics or log lines that
// the notification causes.
std::string notification(const std::string& method, const std::string& params) {
  return message(R"({"jsonrpc":"2.0","method":")" + method + R"(","params":)" +
                 params + "}");
}

// The encodings are JSON strings with their quotation marks, separated by commas and in the
// client's order of preference. When empty, the client offers nothing at all rather than an empty
// list. The "initialized" that follows draws no message, so a step that sends this waits for the
// one answer with id 1.
std::string initialize(const std::string& encodings = "",
                       const std::string& options = "") {
  std::string caps =
      encodings.empty()
          ? "{}"
          : R"({"general":{"positionEncodings":[)" + encodings + "]}}";
  std::string params = R"({"capabilities":)" + caps;
  if (!options.empty()) params += R"(,"initializationOptions":)" + options;
  return request(1, "initialize", params + "}") +
         notification("initialized", "{}");
}

// A step: what the client sends (ROOT in it stands for the catalogue's
// URI), then the lines of the messages it waits for.
struct Step {
  std::string send;
  // As many messages are awaited as there are lines here, in this order. A message too many is not
  // seen at this step: it shifts the next one or shows up at the end of the row.
  std::vector<std::string> expect;
  // Done before sending: a file of the catalogue written anew.
  std::string writeRel = {};
  std::string writeContent = {};
};

struct Row {
  std::string name;
  std::vector<Step> steps;
  int status = 0;  // after the shutdown and exit that end every row
  // False for a row that has sent its own shutdown or that tests leaving without one. "exit" is
  // still sent after such a row.
  bool shutDown = true;
};

class LspProtocolTest : public TempDirTest {
 protected:
  // The base class makes the directory, so it goes first. Two lists and modules/ side by side are
  // what makes a directory a catalogue to the server. The URI is set here because it depends on
  // the test's directory, and the rows built later in the test body are expanded with it.
  void SetUp() override {
    TempDirTest::SetUp();
    write("retired-words", "flavor\ncontrol plane\n");
    write("retired-lines", "trel node\n");
    makeDir("modules/a");
    makeDir("elsewhere");
    gRootUri = rootUri();
  }

  std::string rootUri() const { return "file://" + dir(); }

  // Each row gets a server of its own, so open documents and the chosen encoding do not pass from
  // row to row. Files in the directory do.
  void runRow(const Row& row) {
    LspProcess server;
    const std::string prefix = rootUri() + "/";
    for (const Step& step : row.steps) {
      // The file has to change before the notification goes out, because the server may read it
      // again as soon as it is told.
      if (!step.writeRel.empty()) write(step.writeRel, step.writeContent);
      server.sendRaw(step.send);
      std::vector<std::string> got;
      for (std::size_t i = 0; i < step.expect.size(); ++i) {
        auto body = server.receive();
        // Stopping at the first missing message keeps a failing step to one timeout of 10 s
        // instead of one for each line that is still expected.
        if (!body) break;
        got.push_back(summary(*body, prefix));
      }
      // What was sent is cut to 300 bytes, since some steps send many megabytes.
      EXPECT_EQ(got, step.expect)
          << "after sending " << step.send.substr(0, 300);
    }
    if (row.shutDown) {
      server.sendRaw(request(99, "shutdown"));
      // Messages come in order, so one left over from the steps is read here in place of the
      // answer to shutdown and fails the row.
      EXPECT_EQ(summary(server.receive().value_or("{}"), prefix), "id=99 null");
    }
    server.sendRaw(notification("exit", "{}"));
    server.closeInput();
    // Nothing may follow "exit". When the server ends, its output ends too and this returns at
    // once without waiting for the timeout.
    const auto rest = server.receive();
    EXPECT_FALSE(rest) << *rest;
    EXPECT_EQ(server.status(), row.status);
  }
};

// "didOpen" of REL with TEXT (a JSON string's body).
std::string open(const std::string& rel, const std::string& text,
                 int version = 1) {
  // The language id is "go" whatever the file is, lists and notes.txt included, so the expected
  // results rest on the path and not on what the client calls the language.
  return notification("textDocument/didOpen",
                      R"({"textDocument":{"uri":"ROOT/)" + rel +
                          R"(","languageId":"go","version":)" +
                          std::to_string(version) + R"(,"text":)" +
                          jsonText(text) + "}}");
}

std::string change(const std::string& rel, int version,
                   const std::string& changes) {
  // The changes are a raw JSON array. An element with a range replaces that part of the text, and
  // one without a range replaces the whole.
  return notification("textDocument/didChange",
                      R"({"textDocument":{"uri":"ROOT/)" + rel +
                          R"(","version":)" + std::to_string(version) +
                          R"(},"contentChanges":)" + changes + "}");
}

const std::string kFlavor =
    "\"flavor\" is retired \u2014 say it in the glossary's word (kelda/hq "
    "ADR 0244)";
const std::string kControlPlane =
    "\"control plane\" is retired \u2014 say it in the glossary's word "
    "(kelda/hq ADR 0244)";
const std::string kTrelNode =
    "`trel node` is a daemon's line \u2014 the operator types `qir \u2026` "
    "(kelda/hq ADR 0272)";

// ü is two bytes and one unit in UTF-16, 😀 four bytes and two units.
const std::string kWideGo =
    "package a\n\nvar s = \"\u00fc\U0001F600 flavor\"\n";

// These rows cover what a well-behaved client sees: the choice of encoding, both kinds of sync,
// closing, and paths that are not checked. A document that is not checked still gets an empty list
// of diagnostics, so the client is not left with old ones.
TEST_F(LspProtocolTest, ClientsAreAnsweredAsTheProtocolSays) {
  // On the third line "flavor" runs from 11 to 17 and "flavors" from 23 to 30. The range covers
  // the word as written, while the message names the listed word in both cases.
  const std::string go = "package a\n\nvar s = \"a flavor, two flavors\"\n";
  // In kWideGo nine characters stand before the ü, and after the emoji comes a blank. "flavor"
  // therefore starts at 9 + 2 + 4 + 1 = 16 in UTF-8, at 9 + 1 + 2 + 1 = 13 in UTF-16 and at 9 + 1
  // + 1 + 1 = 12 in UTF-32. In the incremental row " flavor" goes in at 18, which puts the word at
  // 19; "flavor " at 9 then moves it by 7, to 26. The lexical error's range counts from 0 (2:8),
  // its message from 1 (3:9).
  const std::vector<Row> rows = {
      {"the lifecycle: UTF-16 when the client offers nothing",
       {{initialize(), {"id=1 utf-16"}}}},
      {"exit without shutdown ends with status 1",
       {{initialize(), {"id=1 utf-16"}}},
       1,
       false},
      {"UTF-8 when offered first",
       {{initialize(R"("utf-8","utf-16")"), {"id=1 utf-8"}},
        {open("modules/a/a.go", kWideGo),
         {"modules/a/a.go: 2:16-2:22 retired-word 2 " + kFlavor + ";"}}}},
      {"UTF-16 counts a character above U+FFFF twice",
       {{initialize(R"("utf-16")"), {"id=1 utf-16"}},
        {open("modules/a/a.go", kWideGo),
         {"modules/a/a.go: 2:13-2:19 retired-word 2 " + kFlavor + ";"}}}},
      {"UTF-32 counts characters",
       {{initialize(R"("utf-32")"), {"id=1 utf-32"}},
        {open("modules/a/a.go", kWideGo),
         {"modules/a/a.go: 2:12-2:18 retired-word 2 " + kFlavor + ";"}}}},
      {"an encoding the server does not know falls back to UTF-16",
       {{initialize(R"("utf-7")"), {"id=1 utf-16"}}}},
      {"every use, the daemon's line too, and the error severity",
       {{initialize("", R"({"severity":"error"})"), {"id=1 utf-16"}},
        {open("modules/a/a.go",
              "package a\n\nvar s = \"a flavor, two flavors\"\n"
              "var t = `run trel node\ncontrol  plane`\n"),
         {"modules/a/a.go: 2:11-2:17 retired-word 1 " + kFlavor +
          "; 2:23-2:30 retired-word 1 " + kFlavor +
          "; 3:13-3:22 daemons-line 1 " + kTrelNode +
          "; 4:0-4:14 retired-word 1 " + kControlPlane + ";"}}}},
      {"full sync replaces the text",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go),
         {"modules/a/a.go: 2:11-2:17 retired-word 2 " + kFlavor +
          "; 2:23-2:30 retired-word 2 " + kFlavor + ";"}},
        {change("modules/a/a.go", 2,
                R"([{"text":"package a\nvar s = \"no word\"\n"}])"),
         {"modules/a/a.go:"}},
        {change("modules/a/a.go", 3,
                R"([{"text":"package a\nvar s = \"flavor\"\n"}])"),
         {"modules/a/a.go: 1:9-1:15 retired-word 2 " + kFlavor + ";"}}}},
      {"incremental sync applies ranges in UTF-16",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", kWideGo),
         {"modules/a/a.go: 2:13-2:19 retired-word 2 " + kFlavor + ";"}},
        // "flavor" becomes "taste": nothing is left.
        {change("modules/a/a.go", 2,
                R"([{"range":{"start":{"line":2,"character":13},)"
                R"("end":{"line":2,"character":19}},"text":"taste"}])"),
         {"modules/a/a.go:"}},
        // Two changes in one message, the second on the text the first
        // left: a word after "taste", and one before the ü.
        {change("modules/a/a.go", 3,
                R"([{"range":{"start":{"line":2,"character":18},)"
                R"("end":{"line":2,"character":18}},"text":" flavor"},)"
                R"({"range":{"start":{"line":2,"character":9},)"
                R"("end":{"line":2,"character":9}},"text":"flavor "}])"),
         {"modules/a/a.go: 2:9-2:15 retired-word 2 " + kFlavor +
          "; 2:26-2:32 retired-word 2 " + kFlavor + ";"}}}},
      {"a closed document's diagnostics are cleared",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go),
         {"modules/a/a.go: 2:11-2:17 retired-word 2 " + kFlavor +
          "; 2:23-2:30 retired-word 2 " + kFlavor + ";"}},
        {notification("textDocument/didClose",
                      R"({"textDocument":{"uri":"ROOT/modules/a/a.go"}})"),
         {"modules/a/a.go:"}},
        {change("modules/a/a.go", 2, R"([{"text":""}])"),
         {"log 2 words: textDocument/didChange: " + gRootUri +
          "/modules/a/a.go is not open"}}}},
      {"test files and skipped directories get nothing",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a_test.go", go), {"modules/a/a_test.go:"}},
        {open("modules/a/vendor/b.go", go), {"modules/a/vendor/b.go:"}},
        {open("modules/a/notes.txt", go), {"modules/a/notes.txt:"}}}},
      {"a lexical error is one diagnostic at its place",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", "package a\n\nvar s = \"flavor\n"),
         {"modules/a/a.go: 2:8-2:9 unreadable 1 modules/a/a.go:3:9: string "
          "literal not terminated;"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    runRow(row);
  }
}

// The Go document is opened once and not sent again. New diagnostics for it can therefore come
// only from the server reading the lists anew and checking the open text against them.
TEST_F(LspProtocolTest, ListsThatChangeAreReadAgain) {
  const std::string go = "package a\n\nvar s = \"a flavor and a taste\"\n";
  const std::string flavor =
      "modules/a/a.go: 2:11-2:17 retired-word 2 " + kFlavor + ";";
  const std::string taste =
      "modules/a/a.go: 2:24-2:29 retired-word 2 \"taste\" is retired \u2014 "
      "say it in the glossary's word (kelda/hq ADR 0244);";
  // In the first three rows the list changes on disk and the notification differs. In the last,
  // the text open in the editor counts and not the file, which still lacks "taste". While a list
  // has a fault the other open documents are published empty, since there is nothing to check them
  // against. Once it is mended, the list appears twice: first where its fault is cleared, then as
  // an open document.
  const std::vector<Row> rows = {
      {"on disk, told by didChangeWatchedFiles",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go), {flavor}},
        {notification("workspace/didChangeWatchedFiles",
                      R"({"changes":[{"uri":"ROOT/retired-words","type":2}]})"),
         {taste},
         "retired-words",
         "taste\n"}}},
      {"a workspace folder that changes",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go), {flavor}},
        {notification("workspace/didChangeWorkspaceFolders",
                      R"({"event":{"added":[],"removed":[]}})"),
         {taste},
         "retired-words",
         "taste\n"}}},
      {"on disk, told by didSave",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go), {flavor}},
        {notification("textDocument/didSave",
                      R"({"textDocument":{"uri":"ROOT/retired-words"}})"),
         {taste},
         "retired-words",
         "taste\n"}}},
      {"open in the editor, and its fault on it alone",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", go), {flavor}},
        {open("retired-words", "flavor\ntaste\n"),
         {"modules/a/a.go: 2:11-2:17 retired-word 2 " + kFlavor +
              "; 2:24-2:29 retired-word 2 \"taste\" is retired \u2014 say "
              "it in the glossary's word (kelda/hq ADR 0244);",
          "retired-words:"}},
        {open("retired-lines", "trel node\n# a comment\nonly-one-field\n"),
         {"retired-lines: 2:0-3:0 list 1 retired-lines: \"only-one-field\" "
          "is not `<daemon> <command>`;",
          "modules/a/a.go:", "retired-words:"}},
        // Mended: the fault is cleared where it stood, and the list is
        // published as every open document of the catalogue is.
        {change("retired-lines", 2, R"([{"text":"trel node\n"}])"),
         {"retired-lines:",
          "modules/a/a.go: 2:11-2:17 retired-word 2 " + kFlavor +
              "; 2:24-2:29 retired-word 2 \"taste\" is retired \u2014 say "
              "it in the glossary's word (kelda/hq ADR 0244);",
          "retired-lines:", "retired-words:"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // An earlier row leaves "taste" in the file, and the next one expects "flavor" to be found
    // first, so the list is put back.
    write("retired-words", "flavor\ncontrol plane\n");
    runRow(row);
  }
}

// After bad input the server has to go on serving. Several rows therefore send a plain request
// behind the bad bytes and expect its usual answer, error -32601 for a method that does not exist.
TEST_F(LspProtocolTest, HostileClientsAndDocumentsGetErrorsOrLogLines) {
  const std::string go = "package a\nvar s = \"flavor\"\n";
  // 17 MiB are 17825792 bytes: more than the 16777216 a document may hold, yet well under the
  // 67108864 for a message. The message is thus read, and the document's own cap is what applies.
  const std::string big(17 * 1024 * 1024, 'x');
  // 100 MiB are over the cap for a message, so the body is skipped before it is ever looked at as
  // a document. The request sent behind it shows that the skipping ends at the right byte.
  const std::string huge = notification(
      "textDocument/didOpen",
      R"({"textDocument":{"uri":"ROOT/modules/a/b.go","version":1,"text":")" +
          std::string(100 * 1024 * 1024, 'x') + "\"}}");
  // The size in the log line is that of the body alone: the total less the header and the four
  // bytes of the blank line after it. It is computed because the URI inside, and so the length,
  // changes with the test's directory.
  const std::string hugeBytes =
      std::to_string(huge.size() - huge.find("\r\n\r\n") - 4);
  // The body has 44 bytes. With a Content-Length of 10 the server reads only {"jsonrpc" and
  // reports a parse error, then drops the other 34 up to the next header. The shutdown inside is
  // never carried out, so no answer with id 5 is expected.
  const std::string shutdownBody =
      R"({"jsonrpc":"2.0","id":5,"method":"shutdown"})";
  // The codes are those of JSON-RPC and the protocol: -32700 for text that is no JSON, -32600 for
  // a request that is not valid or not allowed at this point, -32601 for an unknown method and
  // -32002 for a request before initialize. A didOpen before initialize is dropped without any
  // message, since a notification has no answer that could carry an error.
  const std::vector<Row> rows = {
      {"malformed JSON",
       {{initialize(), {"id=1 utf-16"}},
        {message("{\"jsonrpc\": "), {"id=null error -32700"}},
        {message("[1, 2]"), {"id=null error -32600"}}}},
      {"a Content-Length too short, and the stream goes on",
       {{initialize(), {"id=1 utf-16"}},
        {"Content-Length: 10\r\n\r\n" + shutdownBody + request(7, "nothing"),
         {"id=null error -32700",
          "log 1 words: " + std::to_string(shutdownBody.size() - 10) +
              " bytes that were no message were dropped",
          "id=7 error -32601"}}}},
      {"a header without Content-Length",
       {{initialize(), {"id=1 utf-16"}},
        {"Content-Type: x\r\n\r\n" + request(7, "nothing"),
         {"log 1 words: a message was dropped: a header without "
          "Content-Length",
          "id=7 error -32601"}}}},
      {"an unknown method",
       {{initialize(), {"id=1 utf-16"}},
        {request(2, "textDocument/hover"), {"id=2 error -32601"}}}},
      {"a request before initialize, and notifications dropped",
       {{open("modules/a/a.go", go) + request(2, "shutdown"),
         {"id=2 error -32002"}},
        {initialize(), {"id=1 utf-16"}}}},
      {"initialize twice, and a request after shutdown",
       {{initialize(), {"id=1 utf-16"}},
        {request(2, "initialize"), {"id=2 error -32600"}},
        {request(3, "shutdown") + request(4, "textDocument/hover"),
         {"id=3 null", "id=4 error -32600"}}},
       0,
       false},
      {"a document over the cap",
       {{initialize(), {"id=1 utf-16"}},
        {open("modules/a/a.go", big),
         {"log 2 words: " + rootUri() +
              "/modules/a/a.go is not checked: its 17825792 bytes are more "
              "than the 16777216 that a document may hold",
          "modules/a/a.go:"}}}},
      {"a message over the cap",
       {{initialize(), {"id=1 utf-16"}},
        {huge + request(2, "nothing"),
         {"log 1 words: a message of " + hugeBytes +
              " bytes is more than the 67108864 that a message may hold: "
              "skipped",
          "id=2 error -32601"}}}},
      {"a document outside any catalogue",
       {{initialize(), {"id=1 utf-16"}},
        {open("elsewhere/../../x.go", go),
         {"log 2 words: " + rootUri() +
              "/elsewhere/../../x.go is not checked: the path holds \"..\"",
          "elsewhere/../../x.go:"}},
        {notification(
             "textDocument/didOpen",
             R"({"textDocument":{"uri":"file:///x.go","version":1,"text":""}})"),
         {"log 3 words: file:///x.go is not checked: no directory above "
          "it holds retired-words, retired-lines and modules/",
          "file:///x.go:"}},
        {notification(
             "textDocument/didOpen",
             R"({"textDocument":{"uri":"untitled:1","version":1,"text":""}})"),
         {"log 2 words: untitled:1 is not checked: not a file: URI",
          "untitled:1:"}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    runRow(row);
  }
}

// A list whose link leads out of the catalogue is a fault of the list, and
// what lies there is never read.
TEST_F(LspProtocolTest, AListLinkedOutOfTheCatalogueIsNotRead) {
  // The target lies outside cat/ but is a good list holding "flavor". If the server followed the
  // link, the Go document below would get a finding, so its empty diagnostics show that the list
  // was not used.
  write("elsewhere/words", "flavor\n");
  makeDir("cat/modules/a");
  write("cat/retired-lines", "trel node\n");
  // cat/ becomes a catalogue of its own inside the fixture's, and the document in it is judged by
  // these lists rather than by those that SetUp wrote further up.
  link(at("elsewhere/words"), "cat/retired-words");
  // The fault is placed on the list's first line, 0:0 to 1:0, because no entry was read that it
  // could point to. Names keep "cat/" in front, as the prefix taken off is still the URI of the
  // fixture's directory.
  const Row row = {
      "a link out",
      {{initialize(), {"id=1 utf-16"}},
       {open("cat/modules/a/a.go", "package a\nvar s = \"flavor\"\n"),
        {"cat/retired-words: 0:0-1:0 list 1 read " + dir() +
             "/cat/retired-words: links outside the catalogue;",
         "cat/modules/a/a.go:"}}}};
  runRow(row);
}

}  // namespace
}  // namespace words
