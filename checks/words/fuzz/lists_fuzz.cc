// Fuzzes the list readers over arbitrary file content. The content is
// written to an in-memory file and read through its path, so the real line
// reader runs with its buffer refills. readList must give what a plain split
// of the content at line feeds gives (entries trimmed, blank and "#" lines
// skipped, a line over 65535 bytes ending the reading with its entries so
// far), and readLines must give either records of two fields without white
// space, one per entry, or an error and no records. So that long lines are
// within reach, the byte 0x01 followed by two bytes N (high first) and a
// byte C stands for N copies of C.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/lists.h"
#include "fuzz/fuzz_check.h"
#include "platform/bytes.h"
#include "platform/fs.h"
#include "platform/unicode.h"

namespace words {
namespace {

std::string expand(std::string_view data) {
  // Enough for a few lines of the longest length; more only slows the runs.
  constexpr std::size_t kMaxContent = 1 << 18;
  std::string out;
  for (std::size_t i = 0; i < data.size() && out.size() < kMaxContent; ++i) {
    if (data[i] == '\x01' && i + 3 < data.size()) {
      const std::size_t n = static_cast<unsigned char>(data[i + 1]) * 256u +
                            static_cast<unsigned char>(data[i + 2]);
      out.append(n, data[i + 3]);
      i += 3;
    } else {
      out += data[i];
    }
  }
  return out;
}

// The entries of `content` by the list format, and whether a line was too
// long.
struct Model {
  std::vector<std::string> entries;
  bool tooLong = false;
};

Model model(std::string_view content) {
  Model m;
  std::size_t from = 0;
  while (from < content.size()) {
    std::size_t end = content.find('\n', from);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(from, end - from);
    if (line.size() > LineReader::kMaxLine) {
      m.tooLong = true;
      break;
    }
    std::string_view entry = line;
    // A byte order mark at the very start of the file is no part of it.
    if (from == 0 && entry.starts_with(kByteOrderMark)) {
      entry.remove_prefix(kByteOrderMark.size());
    }
    entry = trimSpace(entry);
    if (!entry.empty() && entry[0] != '#') m.entries.emplace_back(entry);
    from = end + 1;
  }
  return m;
}

// An in-memory file that lives as long as the process, named by a path.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("list", 0)) {
    FUZZ_CHECK(fd_ >= 0, "an in-memory file");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const std::string& path() const { return path_; }
  void fill(std::string_view content) {
    FUZZ_CHECK(::ftruncate(fd_, 0) == 0, "truncated");
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n =
          ::pwrite(fd_, content.data() + done, content.size() - done,
                   static_cast<off_t>(done));
      FUZZ_CHECK(n > 0, "written");
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
  std::string path_;
};

// Whether `message` is readLines' complaint about one entry: a malformed or
// invalid one ("retired-lines: %q is …"), or one that holds a format
// character ("retired-lines:LINE: the entry holds U+…").
bool isEntryFault(std::string_view message) {
  constexpr std::string_view kList = "retired-lines:";
  if (!message.starts_with(kList)) return false;
  message.remove_prefix(kList.size());
  if (message.starts_with(' ')) return true;
  std::size_t digits = 0;
  while (digits < message.size() && message[digits] >= '0' &&
         message[digits] <= '9') {
    ++digits;
  }
  return digits > 0 &&
         message.substr(digits).starts_with(": the entry holds U+");
}

void checkLists(std::string_view data) {
  static MemoryFile file;
  const std::string content = expand(data);
  file.fill(content);

  const Model want = model(content);
  auto [entries, err] = readList(file.path());
  FUZZ_CHECK(entries == want.entries, "the entries of a plain split");
  FUZZ_CHECK(static_cast<bool>(err) == want.tooLong, "a fault iff too long");
  if (err) {
    FUZZ_CHECK(err.message() == "read " + file.path() +
                                    ": a line is longer than 65535 bytes",
               "the over-long line's message");
  }

  auto [lines, linesErr] = readLines(file.path());
  if (linesErr) {
    FUZZ_CHECK(lines.empty(), "no records with an error");
    FUZZ_CHECK(err ? linesErr.message() == err.message()
                   : isEntryFault(linesErr.message()),
               "the reader's fault, or a bad entry");
    return;
  }
  FUZZ_CHECK(lines.size() == entries.size(), "one record per entry");
  for (const retiredLine& l : lines) {
    FUZZ_CHECK(splitFields(l.daemon) == std::vector<std::string_view>{l.daemon},
               "the daemon is one field");
    FUZZ_CHECK(
        splitFields(l.command) == std::vector<std::string_view>{l.command},
        "the command is one field");
  }
}

}  // namespace
}  // namespace words

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  words::checkLists(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
