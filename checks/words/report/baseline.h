// Reading back an earlier report of the words command as a baseline: the
// fingerprints of its findings, root by root. Both forms that carry
// fingerprints are read, the JSON report and the SARIF log; what a check
// does with them is the check's (check/baseline.h).
#ifndef WORDS_REPORT_BASELINE_H_
#define WORDS_REPORT_BASELINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace words {

// The largest baseline that is read: a report of some hundred thousand
// findings takes well under this.
inline constexpr std::size_t kMaxBaselineBytes = std::size_t{256} << 20;

// One root's part of a baseline: the root as the report names it ("." for
// the working directory) and the fingerprints of its findings, in the
// report's order, each as often as the report holds it.
struct BaselineReport {
  std::string root;
  std::vector<std::uint64_t> fingerprints;
};

// Returns the roots' parts of the report `src`, which the file `path`
// holds: a JSON report of version kJsonReportVersion ({"version",
// "reports": [{"root", "findings": [{"fingerprint"}...]}...]}) or a SARIF
// 2.1.0 log whose runs are all the tool "words" ("properties": {"root"},
// "results": [{"partialFingerprints": {"wordsFinding/v1"}}...]). A root's
// report that faulted holds no findings, and is a part without
// fingerprints. Errors, each naming `path`: the JSON reader's fault
// ("PATH: invalid character …"), and "PATH is not a report of words: WHY"
// for any other document: another shape or version, another tool's run, a
// root's part without its root, a finding without its fingerprint or with
// one that is not 16 lower-case hexadecimal digits.
Result<std::vector<BaselineReport>> parseBaseline(std::string_view path,
                                                  std::string_view src);

// Reads the file at `path` (as the user named it: links are followed) and
// parses it with parseBaseline. A file of more than kMaxBaselineBytes is
// refused ("read PATH: file too large"), as is one that cannot be read
// ("open PATH: …", "read PATH: …"), rather than taken for an empty
// baseline.
Result<std::vector<BaselineReport>> readBaseline(const std::string& path);

}  // namespace words

#endif  // WORDS_REPORT_BASELINE_H_
