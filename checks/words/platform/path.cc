// Lexical path handling by plain string rules. std::filesystem's lexical
// helpers keep empty parts and trailing slashes where the check's paths must
// not, so the rules are written out here.
#include "platform/path.h"

#include <vector>

namespace words {

// Keeps the surviving elements as views into `path`, used as a stack, and copies them only when
// the result is built, so `path` must stay alive for the call alone.
std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> kept;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view element = path.substr(i, end - i);
    i = end + 1;
    if (element.empty() || element == ".") continue;
    if (element == "..") {
      // A ".." already kept cannot be cancelled by another: "a/../../b" drops "a", then keeps the
      // second ".." and gives "../b". Under a root with nothing left to drop, the ".." vanishes,
      // so "/../a" gives "/a".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!rooted) {
        kept.push_back(element);
      }
      continue;
    }
    kept.push_back(element);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) out += '/';
    out += kept[k];
  }
  // Only a relative path can end up empty here, as "a/.." does; a rooted one has at least its "/".
  return out.empty() ? "." : out;
}

std::string joinPath(std::initializer_list<std::string_view> parts) {
  std::string joined;
  bool any = false;
  for (std::string_view part : parts) {
    // Joining a leading empty part would put a "/" in front and make the result absolute. Later
    // empty parts only double a slash, which cleanPath() folds.
    if (!any && part.empty()) continue;
    if (any) joined += '/';
    joined += part;
    any = true;
  }
  return any ? cleanPath(joined) : std::string();
}

namespace {

// Expects the output of cleanPath(), which is never empty and has no doubled or trailing slash.
// The views point into `cleaned`, so the caller's string must outlive them.
std::vector<std::string_view> elementsOf(std::string_view cleaned) {
  std::vector<std::string_view> elements;
  if (cleaned == "." || cleaned == "/") return elements;
  std::size_t i = cleaned[0] == '/' ? 1 : 0;
  while (i <= cleaned.size()) {
    std::size_t end = cleaned.find('/', i);
    if (end == std::string_view::npos) end = cleaned.size();
    elements.push_back(cleaned.substr(i, end - i));
    i = end + 1;
  }
  return elements;
}

}  // namespace

Result<std::string> relPath(std::string_view base, std::string_view target) {
  const std::string cleanBase = cleanPath(base);
  const std::string cleanTarget = cleanPath(target);
  if (cleanBase == cleanTarget) return {".", {}};
  if (isAbsolute(cleanBase) != isAbsolute(cleanTarget)) {
    return {{},
            Error("cannot make " + cleanTarget + " relative to " + cleanBase)};
  }
  const auto from = elementsOf(cleanBase);
  const auto to = elementsOf(cleanTarget);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() &&
         from[common] == to[common]) {
    ++common;
  }
  std::string out;
  for (std::size_t k = common; k < from.size(); ++k) {
    // Going up out of a ".." would need the name of the directory it left, which the strings do
    // not hold: base ".." with target "a" fails.
    if (from[k] == "..") {
      return {
          {},
          Error("cannot make " + cleanTarget + " relative to " + cleanBase)};
    }
    if (!out.empty()) out += '/';
    // One step up for each base element past the shared ones: from "a/b/c" to "a/d" shares "a",
    // giving "../../d".
    out += "..";
  }
  for (std::size_t k = common; k < to.size(); ++k) {
    if (!out.empty()) out += '/';
    out += to[k];
  }
  return {out.empty() ? "." : out, {}};
}

std::string baseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path
                                                     : path.substr(slash + 1));
}

std::string dirName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // The slash stays in the part cleaned, so "/c" yields "/" and not ".".
  return cleanPath(path.substr(0, slash + 1));
}

}  // namespace words
