// The frame reader: the header is looked for in what is buffered, the body
// read to its length, and a body over the cap read in pieces and dropped.
#include "lsp/framing.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace words {

namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::string_view kEndOfHeader = "\r\n\r\n";

// Returns `s` without blanks and tabs at either end.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// Header names are compared without regard to ASCII case.
bool sameName(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::size_t contentLengthOf(std::string_view header, std::string& problem) {
  bool found = false;
  std::size_t length = 0;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    const std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size()
                                                       : end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      problem = "a header line without a colon";
      return 0;
    }
    if (!sameName(trimBlanks(line.substr(0, colon)), "Content-Length")) {
      continue;
    }
    const std::string_view value = trimBlanks(line.substr(colon + 1));
    if (value.empty() || value.size() > 18) {
      problem = "a Content-Length that is no number of bytes";
      return 0;
    }
    length = 0;
    for (const char c : value) {
      if (c < '0' || c > '9') {
        problem = "a Content-Length that is no number of bytes";
        return 0;
      }
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    found = true;
  }
  if (!found) problem = "a header without Content-Length";
  return length;
}

std::string frame(std::string_view body) {
  std::string out = "Content-Length: " + std::to_string(body.size()) +
                    std::string(kEndOfHeader);
  out.append(body);
  return out;
}

bool FrameReader::fill() {
  if (at_ > 0 && at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
    // A large message's memory goes back once it is taken.
    if (buffer_.capacity() > 16 * kReadSize) buffer_.shrink_to_fit();
  } else if (at_ > kReadSize) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kReadSize);
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data() + old, kReadSize);
  } while (got < 0 && errno == EINTR);
  buffer_.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
  return got > 0;
}

bool FrameReader::pending() {
  if (at_ < buffer_.size()) return true;
  pollfd p = {fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

Frame FrameReader::next() {
  Frame f;
  // The header: up to its empty line, never more than the cap.
  std::size_t end = std::string::npos;
  // How far past at_ the header was looked for: fill() may move at_.
  std::size_t searched = 0;
  for (;;) {
    end = buffer_.find(kEndOfHeader, at_ + searched);
    if (end != std::string::npos) break;
    if (buffer_.size() - at_ > kMaxHeaderBytes) {
      at_ = buffer_.size();
      f.kind = Frame::Kind::kBadHeader;
      f.problem =
          "a header longer than " + std::to_string(kMaxHeaderBytes) + " bytes";
      return f;
    }
    const std::size_t have = buffer_.size() - at_;
    searched = have < 3 ? 0 : have - 3;
    if (!fill()) return f;  // kEnd
  }
  if (end - at_ > kMaxHeaderBytes) {
    at_ = end + kEndOfHeader.size();
    f.kind = Frame::Kind::kBadHeader;
    f.problem =
        "a header longer than " + std::to_string(kMaxHeaderBytes) + " bytes";
    return f;
  }
  std::string_view header = std::string_view(buffer_).substr(at_, end - at_);
  // What stands before "Content-Length" on its own line is no header.
  const std::size_t named = header.rfind("Content-Length");
  if (named != std::string_view::npos && named > 0) {
    const std::size_t lineStart = header.rfind('\n', named);
    const std::size_t from =
        lineStart == std::string_view::npos ? 0 : lineStart + 1;
    if (from < named) {
      f.dropped = named;
      header.remove_prefix(named);
    }
  }
  const std::size_t length = contentLengthOf(header, f.problem);
  at_ = end + kEndOfHeader.size();
  if (!f.problem.empty()) {
    f.kind = Frame::Kind::kBadHeader;
    return f;
  }
  if (length > kMaxBodyBytes) {
    // Read past the body a piece at a time; keep none of it.
    std::size_t left = length;
    for (;;) {
      const std::size_t have = std::min(left, buffer_.size() - at_);
      at_ += have;
      left -= have;
      if (left == 0) break;
      if (!fill()) return Frame{};  // kEnd
    }
    f.kind = Frame::Kind::kTooLarge;
    f.length = length;
    return f;
  }
  while (buffer_.size() - at_ < length) {
    if (!fill()) return Frame{};  // kEnd
  }
  f.kind = Frame::Kind::kMessage;
  f.body.assign(buffer_, at_, length);
  at_ += length;
  return f;
}

}  // namespace words
