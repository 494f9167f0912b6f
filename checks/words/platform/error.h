// Errors as values. An Error is empty (no error) or carries one message and,
// when it was made by wrapping, the error it wraps (its cause), so that the
// system's error behind any context stays known. Every
// fallible operation of the check returns an Error or a Result<T>; nothing
// throws across a module boundary.
#ifndef WORDS_PLATFORM_ERROR_H_
#define WORDS_PLATFORM_ERROR_H_

#include <memory>
#include <string>
#include <string_view>

namespace words {

class [[nodiscard]] Error {
 public:
  // An empty error: no error.
  Error() = default;

  // Returns an error whose message is `message`, without a cause.
  explicit Error(std::string message);

  // Returns true iff this holds an error.
  explicit operator bool() const { return state_ != nullptr; }

  // The message; empty for no error.
  const std::string& message() const;

  // The system's error number of the failed call behind this error: of
  // this error when osError made it, else of the error it wraps, and so on
  // down its causes; 0 when none of them was made by osError.
  int errnum() const;

  // The path of that same failed call; empty when there is none.
  const std::string& path() const;

 private:
  struct State {
    std::string message;
    std::shared_ptr<const State> cause;
    int errnum = 0;
    std::string path;
  };
  explicit Error(std::shared_ptr<const State> state)
      : state_(std::move(state)) {}

  // The first state down the causes that osError made, or null.
  const State* systemState() const;

  friend Error wrap(std::string_view context, Error cause);
  friend Error osError(std::string_view op, std::string_view path, int errnum);
  friend Error outOfMemoryError();

  std::shared_ptr<const State> state_;
};

// Returns an error whose message is "context: " followed by the cause's
// message, with the system's error behind `cause` kept (errnum, path).
// REQUIRES: cause holds an error.
Error wrap(std::string_view context, Error cause);

// Returns the error of a failed system call: "OP PATH: reason", the reason
// being the system's description of `errnum` with its first letter lowered
// ("open modules/a.go: permission denied").
Error osError(std::string_view op, std::string_view path, int errnum);

// Returns the error "cannot allocate memory" with errnum ENOMEM. It is made
// once, as the program starts, and shared: making it allocates nothing, so
// that a failed allocation can always be reported.
Error outOfMemoryError();

// Returns the system's description of `errnum` with its first letter
// lowered ("no such file or directory").
std::string reasonOf(int errnum);

// A value together with an error. Where the operation says so, a value may
// come back together with an error (the part read before a fault).
template <class T>
struct [[nodiscard]] Result {
  T value{};
  Error err;
};

}  // namespace words

#endif  // WORDS_PLATFORM_ERROR_H_
