// The walk in turn, over the file system's listing and examining; the
// directories on the way down are a list rather than frames of the call
// stack, so that the depth of a tree costs no stack.
#include "testing/walk_in_turn.h"

#include <utility>
#include <vector>

namespace words {

Error walkTree(const std::string& start, const VisitFn& visit) {
  auto [entry, err] = examine({start});
  if (err) return visit(start, nullptr, err).err;
  if (!entry.isDir) return visit(start, &entry, Error()).err;
  // The directories on the way down, each with the entries left to visit:
  // a list here rather than frames of the call stack, so that the depth of
  // a tree costs no stack.
  struct Frame {
    std::string path;
    std::vector<DirEntry> entries;
    std::size_t next = 0;
  };
  std::vector<Frame> frames;
  const auto enter = [&](std::string path, const DirEntry& dir) -> Error {
    auto [action, visitErr] = visit(path, &dir, Error());
    if (visitErr || action == Visit::kSkip) return visitErr;
    auto [entries, listErr] = listDirectory({path});
    if (listErr) return visit(path, &dir, listErr).err;
    frames.push_back({std::move(path), std::move(entries)});
    return {};
  };
  if (Error e = enter(start, entry)) return e;
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (top.next == top.entries.size()) {
      frames.pop_back();
      continue;
    }
    const DirEntry child = std::move(top.entries[top.next++]);
    std::string childPath =
        top.path == "/" ? "/" + child.name : top.path + "/" + child.name;
    if (child.isDir) {
      if (Error e = enter(std::move(childPath), child)) return e;
    } else if (Error e = visit(childPath, &child, Error()).err) {
      return e;
    }
  }
  return {};
}

}  // namespace words
