// The line of a fault that stopped a check, made from the fault as the
// outcome carries it: where it struck and its error. The lines themselves
// are made by messages.h; this header alone of the messages sees the
// outcome, so that the check, which makes its faults and findings, may use
// the messages without the messages seeing the check.
#ifndef WORDS_MESSAGES_FAULT_LINES_H_
#define WORDS_MESSAGES_FAULT_LINES_H_

#include <string>
#include <string_view>

#include "check/outcome.h"

namespace words {

// Returns the message of `fault`, struck in the check of `root`: for a
// fault of a file, the file as the user names it (the root joined with the
// file's path relative to it, cleaned: "cat/modules/a.go" for the root
// "cat", "modules/a.go" for "" or "."), ": " and the error's message; for
// one of the check as a whole, "the check: " and the error's message;
// otherwise the error's message alone (it names its list or directory
// itself).
std::string faultMessage(std::string_view root, const Fault& fault);

// Returns the line of `fault`, struck in the check of `root`, without a
// line break: faultLine(faultMessage(root, fault)), or notCatalogueLine for
// a fault whose noCatalogue is set.
std::string faultLine(std::string_view root, const Fault& fault);

}  // namespace words

#endif  // WORDS_MESSAGES_FAULT_LINES_H_
