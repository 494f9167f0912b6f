// The baseline's counts: one per fingerprint, so that taking one costs a
// lookup whatever the baseline's size.
#include "check/baseline.h"

#include <algorithm>

namespace words {

Baseline::Baseline(const std::vector<std::uint64_t>& fingerprints) {
  counts_.reserve(fingerprints.size());
  for (std::uint64_t fingerprint : fingerprints) ++counts_[fingerprint];
  left_ = static_cast<std::int64_t>(fingerprints.size());
}

bool Baseline::take(std::uint64_t fingerprint) {
  const auto held = counts_.find(fingerprint);
  if (held == counts_.end() || held->second == 0) return false;
  --held->second;
  --left_;
  return true;
}

std::int64_t letPass(std::vector<Finding>& findings, Baseline& baseline) {
  const auto kept = std::remove_if(
      findings.begin(), findings.end(),
      [&](const Finding& f) { return baseline.take(f.fingerprint); });
  const auto passed = static_cast<std::int64_t>(findings.end() - kept);
  findings.erase(kept, findings.end());
  return passed;
}

}  // namespace words
