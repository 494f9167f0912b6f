// Fuzzes what the language server reads from a client: the input is split
// at its first NUL byte into a header and a message. The header gives a
// Content-Length or a problem, never both; the message either reads as a
// tree or is refused; a file: URI made of it becomes an absolute path
// without "." or ".." names, or is refused; and in the message as a text,
// every position turns back into its offset in each encoding, at every
// character's start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "lsp/catalogue.h"
#include "lsp/framing.h"
#include "lsp/json_value.h"
#include "lsp/position.h"
#include "platform/unicode.h"

namespace words {
namespace {

void checkPositions(std::string_view text) {
  const LineIndex index(text);
  for (const PositionEncoding e :
       {PositionEncoding::kUtf8, PositionEncoding::kUtf16,
        PositionEncoding::kUtf32}) {
    for (std::size_t at = 0; at <= text.size();) {
      // The byte between "\r" and "\n" is no place a position names.
      const bool inBreak = at > 0 && at < text.size() && text[at - 1] == '\r' &&
                           text[at] == '\n';
      if (!inBreak) {
        const Position p = index.positionOf(at, e);
        FUZZ_CHECK(index.offsetOf(p, e) == at, "a position names its offset");
      }
      if (at == text.size()) break;
      at += static_cast<std::size_t>(decodeRune(text, at).size);
    }
  }
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace words;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = in.find('\0');
  const std::string_view header = in.substr(0, nul);
  const std::string_view body =
      nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);

  std::string problem;
  const std::size_t length = contentLengthOf(header, problem);
  FUZZ_CHECK(problem.empty() || length == 0, "a length or a problem");

  auto [tree, err] = parseJsonNode(body);
  FUZZ_CHECK(!err || tree.kind == JsonNode::Kind::kNull,
             "a refused message gives no tree");

  auto [path, uriErr] = pathOfUri("file://" + std::string(header));
  if (!uriErr) {
    FUZZ_CHECK(path.starts_with("/"), "an absolute path");
    FUZZ_CHECK(path.find("/../") == std::string::npos &&
                   !path.ends_with("/..") &&
                   path.find("/./") == std::string::npos &&
                   path.find("//") == std::string::npos,
               "no name that could lead elsewhere");
    FUZZ_CHECK(path.find('\0') == std::string::npos, "no NUL byte");
  }
  checkPositions(body.substr(0, 4096));
  return 0;
}
