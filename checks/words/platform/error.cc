// Errors as values: construction, wrapping and the one place where the
// system's error numbers become messages.
#include "platform/error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace words {

Error::Error(std::string message)
    : state_(
          std::make_shared<const State>(State{std::move(message), {}, 0, {}})) {
}

const std::string& Error::message() const {
  static const std::string kEmpty;
  return state_ ? state_->message : kEmpty;
}

const Error::State* Error::systemState() const {
  const State* state = state_.get();
  while (state != nullptr && state->errnum == 0) state = state->cause.get();
  return state;
}

int Error::errnum() const {
  const State* state = systemState();
  return state ? state->errnum : 0;
}

const std::string& Error::path() const {
  static const std::string kEmpty;
  const State* state = systemState();
  return state ? state->path : kEmpty;
}

Error wrap(std::string_view context, Error cause) {
  std::string message(context);
  message += ": ";
  message += cause.message();
  return Error(std::make_shared<const Error::State>(
      Error::State{std::move(message), cause.state_, 0, {}}));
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
      Error::State{std::move(message), {}, errnum, std::string(path)}));
}

Error outOfMemoryError() {
  static const Error kOutOfMemory(std::make_shared<const Error::State>(
      Error::State{reasonOf(ENOMEM), {}, ENOMEM, {}}));
  return kOutOfMemory;
}

namespace {

// Makes the shared error while the program starts, while memory is there,
// rather than at the first failure.
[[maybe_unused]] const Error kMadeAtStart = outOfMemoryError();

}  // namespace

}  // namespace words
