// Lexical path handling: joining with cleaning, relative paths and the last
// element. Nothing here looks at the file system; the results depend on the
// strings alone, so the paths the check prints are predictable.
#ifndef WORDS_PLATFORM_PATH_H_
#define WORDS_PLATFORM_PATH_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace words {

// Returns `path` cleaned: runs of slashes become one, "." elements go, an
// element ".." takes the element before it away (unless that is ".." too),
// ".." right after the leading "/" of an absolute path goes, a trailing
// slash goes, and an empty result becomes ".".
// Example: cleanPath("a//b/./../c/") == "a/c"
std::string cleanPath(std::string_view path);

// Returns the parts joined with "/" and cleaned; leading empty parts are
// dropped, and no parts at all (or only empty ones) give "".
// Example: joinPath({"", "modules"}) == "modules"
std::string joinPath(std::initializer_list<std::string_view> parts);

// Returns the path of `target` relative to `base`, both cleaned first, so
// that joinPath({base, result}) names `target` lexically. Fails when one is
// absolute and the other is not, or when `base` climbs above what `target`
// can name (it would need the names of the working directory).
// Example: relPath("../..", "../../modules/a.go") == "modules/a.go"
Result<std::string> relPath(std::string_view base, std::string_view target);

// Returns the last element of `path` after trailing slashes are dropped:
// "c" for "a/b/c", "/" for "/", "." for "".
std::string baseName(std::string_view path);

// Returns the directory of `path`: everything but its last element,
// cleaned ("a/b" for "a/b/c", "." for "c", "/" for "/c").
std::string dirName(std::string_view path);

// Returns true iff `path` begins with "/".
inline bool isAbsolute(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

}  // namespace words

#endif  // WORDS_PLATFORM_PATH_H_
