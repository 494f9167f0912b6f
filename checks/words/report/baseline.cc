// The baseline reader: one pass of the JSON reader over the report, with a
// listener that follows the path of names down to each value and keeps
// only the roots and the fingerprints. Nothing of the report is built as a
// tree, so a baseline costs its file and eight bytes a finding.
#include "report/baseline.h"

#include <optional>
#include <utility>

#include "lang/json/reader.h"
#include "messages/messages.h"
#include "platform/fs.h"
#include "report/report.h"

namespace words {

namespace {

// Where a value stands: the names of the members down to it, "[]" for an
// element of an array. Only paths this deep are of interest.
constexpr std::size_t kDeepestPath = 6;
using Path = std::initializer_list<std::string_view>;

constexpr std::string_view kSarifFingerprint = "wordsFinding/v1";

class BaselineListener : public JsonListener {
 public:
  explicit BaselineListener(std::string_view src) : src_(src) {}

  void beginObject() override {
    if (isAt({"reports", "[]"}) || isAt({"runs", "[]"})) {
      parts_.push_back({});
      partRoot_ = false;
      partTool_.reset();
    } else if (isAt({"reports", "[]", "findings", "[]"}) ||
               isAt({"runs", "[]", "results", "[]"})) {
      finding_ = std::nullopt;
      inFinding_ = true;
    }
    push(true);
  }

  void endObject() override {
    stack_.pop_back();
    if (isAt({"reports", "[]", "findings", "[]"}) ||
        isAt({"runs", "[]", "results", "[]"})) {
      inFinding_ = false;
      if (!finding_) {
        fail(isAt({"runs", "[]", "results", "[]"})
                 ? "a result has no wordsFinding/v1 among its "
                   "partialFingerprints"
                 : "a finding has no fingerprint");
      } else if (!parts_.empty()) {
        parts_.back().fingerprints.push_back(*finding_);
      }
    } else if (isAt({"reports", "[]"}) || isAt({"runs", "[]"})) {
      if (!partRoot_) fail("a report of a root does not name its root");
      if (isAt({"runs", "[]"}) && partTool_ != "words") {
        fail("a run is not of the tool words");
      }
    }
  }

  void beginArray() override {
    if (isAt({"reports"})) hasReports_ = true;
    if (isAt({"runs"})) hasRuns_ = true;
    push(false);
  }
  void endArray() override { stack_.pop_back(); }

  void name(const JsonString& s) override {
    if (stack_.size() > kDeepestPath) return;
    stack_.back().name.clear();
    appendJsonString(src_, s.begin, stack_.back().name);
  }

  void string(const JsonString& s) override {
    if (stack_.size() > kDeepestPath) return;
    if (isAt({"version"})) {
      version_ = decoded(s);
    } else if (isAt({"reports", "[]", "root"}) ||
               isAt({"runs", "[]", "properties", "root"})) {
      if (parts_.empty()) return;
      parts_.back().root = decoded(s);
      partRoot_ = true;
    } else if (isAt({"runs", "[]", "tool", "driver", "name"})) {
      partTool_ = decoded(s);
    } else if (isAt({"reports", "[]", "findings", "[]", "fingerprint"}) ||
               isAt({"runs", "[]", "results", "[]", "partialFingerprints",
                     kSarifFingerprint})) {
      fingerprint(s);
    }
  }

  void scalar(std::size_t begin, std::size_t end) override {
    if (isAt({"version"}))
      version_ = std::string(src_.substr(begin, end - begin));
  }

  // What the report holds, or why it is no report of words.
  Result<std::vector<BaselineReport>> result() {
    if (problem_.empty()) {
      if (hasReports_ && hasRuns_) {
        problem_ = "it holds both reports and runs";
      } else if (hasReports_ &&
                 version_ != std::to_string(kJsonReportVersion)) {
        problem_ = "its version is " + version_ + ", not " +
                   std::to_string(kJsonReportVersion);
      } else if (hasRuns_ && version_ != "2.1.0") {
        problem_ = "its SARIF version is " + version_ + ", not 2.1.0";
      } else if (!hasReports_ && !hasRuns_) {
        problem_ = "it is neither a JSON report nor a SARIF log";
      }
    }
    if (!problem_.empty()) return {{}, Error(problem_)};
    return {std::move(parts_), {}};
  }

 private:
  struct Frame {
    bool object = false;
    std::string name;  // an object's member whose value comes next
  };

  void push(bool object) { stack_.push_back({object, {}}); }

  // Returns true iff the value that comes next stands at `path`.
  bool isAt(Path path) const {
    if (stack_.size() != path.size() || stack_.empty() ||
        !stack_.front().object) {
      return false;
    }
    std::size_t i = 0;
    for (std::string_view step : path) {
      const Frame& frame = stack_[i++];
      if (frame.object ? frame.name != step : step != "[]") return false;
    }
    return true;
  }

  std::string decoded(const JsonString& s) const {
    std::string out;
    appendJsonString(src_, s.begin, out);
    return out;
  }

  void fingerprint(const JsonString& s) {
    const std::string_view hex = src_.substr(s.begin + 1, s.end - s.begin - 2);
    std::uint64_t value = 0;
    bool ok = s.plain && hex.size() == 16;
    for (char c : hex) {
      if (!ok) break;
      const bool digit = c >= '0' && c <= '9';
      ok = digit || (c >= 'a' && c <= 'f');
      value = value << 4 |
              static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    if (!ok) {
      fail("a fingerprint is not 16 lower-case hexadecimal digits");
      return;
    }
    if (inFinding_) finding_ = value;
  }

  void fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
  }

  std::string_view src_;
  std::vector<Frame> stack_;
  std::vector<BaselineReport> parts_;
  bool partRoot_ = false;
  std::optional<std::string> partTool_;
  std::optional<std::uint64_t> finding_;
  bool inFinding_ = false;
  bool hasReports_ = false;
  bool hasRuns_ = false;
  std::string version_;
  std::string problem_;  // the first reason it is no report of words
};

}  // namespace

Result<std::vector<BaselineReport>> parseBaseline(std::string_view path,
                                                  std::string_view src) {
  BaselineListener listener(src);
  if (Error err = readJson(src, listener)) {
    return {{}, Error(std::string(path) + ": " + err.message())};
  }
  auto [parts, problem] = listener.result();
  if (problem) return {{}, Error(notReportMessage(path, problem.message()))};
  return {std::move(parts), {}};
}

Result<std::vector<BaselineReport>> readBaseline(const std::string& path) {
  FileBuffer file;
  if (Error err = readFileInto({path}, file, nullptr, kMaxBaselineBytes)) {
    if (err.errnum() == kNotRegularFile) {
      return {{}, Error(notRegularFileMessage(path))};
    }
    return {{}, err};
  }
  return parseBaseline(path, file.view());
}

}  // namespace words
