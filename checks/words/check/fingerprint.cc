// The fields of a finding, hashed with a 0x00 byte after each, so that no
// two different lists of fields give the same bytes.
#include "check/fingerprint.h"

#include "platform/fnv.h"

namespace words {

namespace {

std::uint64_t field(std::uint64_t hash, std::string_view bytes) {
  return fnv1a(std::string_view("\0", 1), fnv1a(bytes, hash));
}

}  // namespace

std::uint64_t fingerprintOf(const Finding& finding, std::string_view found) {
  const bool word = finding.kind == FindingKind::kRetiredWord;
  std::uint64_t hash =
      field(kFnvOffsetBasis, word ? "retired-word" : "daemons-line");
  hash = field(hash, finding.file);
  if (word) {
    hash = field(hash, finding.word);
  } else {
    hash = field(hash, finding.daemon);
    hash = field(hash, finding.command);
  }
  hash = field(hash, found);
  return field(hash, finding.excerpt);
}

}  // namespace words
