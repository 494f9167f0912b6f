// Errors as values: construction, wrapping and the one place where the
// system's error numbers become messages.
#include "platform/error.h"

#include <cctype>
#include <cstring>

namespace words {

Error::Error(std::string message)
    : state_(std::make_shared<const State>(State{std::move(message), {}, 0})) {}

const std::string& Error::message() const {
  static const std::string kEmpty;
  return state_ ? state_->message : kEmpty;
}

Error Error::cause() const {
  if (!state_ || !state_->cause) return Error();
  return Error(state_->cause);
}

int Error::errnum() const { return state_ ? state_->errnum : 0; }

Error wrap(std::string_view context, Error cause) {
  std::string message(context);
  message += ": ";
  message += cause.message();
  return Error(std::make_shared<const Error::State>(
      Error::State{std::move(message), cause.state_, 0}));
}

std::string reasonOf(int errnum) {
  // strerror's text for glibc begins with a capital ("No such file or
  // directory"); the check's messages are in lower case throughout.
  char buffer[256];
  std::string reason = strerror_r(errnum, buffer, sizeof buffer);
  if (!reason.empty()) {
    reason[0] =
        static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  }
  return reason;
}

Error osError(std::string_view op, std::string_view path, int errnum) {
  std::string message(op);
  message += ' ';
  message += path;
  message += ": ";
  message += reasonOf(errnum);
  return Error(std::make_shared<const Error::State>(
      Error::State{std::move(message), {}, errnum}));
}

}  // namespace words
