// Writing through to a descriptor, and the status after a failed write.
#include "report/output.h"

#include <unistd.h>

#include <cerrno>

#include "messages/messages.h"

namespace words {

std::streamsize FdOutputBuffer::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (!err_ && done < n) {
    const ssize_t wrote =
        ::write(fd_, s + done, static_cast<std::size_t>(n - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of nothing to a descriptor that was asked for bytes
      // cannot go on; it is a failure like any other.
      err_ = osError("write", name_, wrote < 0 ? errno : EIO);
      break;
    }
    done += wrote;
  }
  return done;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return traits_type::not_eof(c);
  }
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

void writeWhole(std::ostream& stream, const std::string& text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  stream.flush();
}

int statusAfterOutput(int status, const Error& writeErr, std::ostream& err) {
  if (!writeErr || writeErr.errnum() == EPIPE) return status;
  writeWhole(err, faultLine(writeErr.message()) + "\n");
  return 2;
}

}  // namespace words
