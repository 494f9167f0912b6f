// Opening paths below a directory held open, so that what is opened is what
// the walk listed. A path below a root is resolved from the root's
// descriptor, never by its name from the working directory, and a link on
// the way is followed only while it leads to a place below the root; a link
// that leaves it, an absolute one and a link of /proc (/proc/self/fd/N)
// among them, is refused. Where the kernel can, one call does it (openat2
// with RESOLVE_BENEATH); elsewhere the path is walked one name at a time
// from the root, each name opened without following a link and each link
// read and resolved here. Used only inside the file-system code.
#ifndef WORDS_PLATFORM_BENEATH_H_
#define WORDS_PLATFORM_BENEATH_H_

#include <string_view>

namespace words {

// How a path below a root may meet symbolic links.
enum class Links {
  kNone,     // none at all: a link anywhere on the path fails with ELOOP
  kBeneath,  // followed while they lead below the root; else EXDEV
};

// A root: the directory's descriptor, and its absolute path with every link
// resolved (empty when unknown), under which an absolute link may lead
// below the root.
struct Beneath {
  int fd;
  std::string_view realPath;
};

// Opens `rel`, a relative path, below `root` with the flags of open(2)
// (O_CLOEXEC is added). Returns the descriptor, or -1 with errno set: the
// system's error, ELOOP for a link under Links::kNone (or more than 40
// links in a row), EXDEV for a path that leaves the root (a link above the
// root, ".." above it, or a link to an absolute path that does not begin
// with the root's real path, a link of /proc among them). A path of any
// length is opened. REQUIRES: rel is not absolute.
int openBeneath(const Beneath& root, std::string_view rel, int flags,
                Links links);

// Opens `rel` below `rootFd` as openBeneath does, by a walk one name at a
// time: what openBeneath does where the kernel lacks openat2, and for a
// path longer than the kernel takes in one call.
int openBeneathByNames(const Beneath& root, std::string_view rel, int flags,
                       Links links);

}  // namespace words

#endif  // WORDS_PLATFORM_BENEATH_H_
