// A baseline as the check applies it: the fingerprints of the findings of
// an earlier report of a catalogue, each as often as the report held it,
// which let as many findings of the same fingerprint pass. Reading a
// report into fingerprints is the report's (report/baseline.h).
#ifndef WORDS_CHECK_BASELINE_H_
#define WORDS_CHECK_BASELINE_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "check/outcome.h"

namespace words {

class Baseline {
 public:
  Baseline() = default;
  // Holds each of `fingerprints` as often as it occurs there.
  explicit Baseline(const std::vector<std::uint64_t>& fingerprints);

  // Takes one of the findings `fingerprint` names. Returns true iff the
  // baseline held one still untaken.
  bool take(std::uint64_t fingerprint);
  // How many of its findings are still untaken.
  std::int64_t left() const { return left_; }

 private:
  std::unordered_map<std::uint64_t, std::int64_t> counts_;
  std::int64_t left_ = 0;
};

// Removes from `findings`, in order, each that `baseline` holds, taking
// it, so that a fingerprint held n times lets the first n findings with it
// pass. Returns how many were removed; the others keep their order.
std::int64_t letPass(std::vector<Finding>& findings, Baseline& baseline);

}  // namespace words

#endif  // WORDS_CHECK_BASELINE_H_
