// The fault lines of an outcome, through the lines of messages.h.
#include "messages/fault_lines.h"

#include "messages/messages.h"
#include "platform/path.h"

namespace words {

// The message is returned unescaped; faultLine escapes it when it builds the line, so a caller
// printing it directly must do so itself.
std::string faultMessage(std::string_view root, const Fault& fault) {
  switch (fault.source) {
    case FaultSource::kFile:
      return joinPath({root, fault.file}) + ": " + fault.err.message();
    case FaultSource::kCheck:
      return "the check: " + fault.err.message();
    case FaultSource::kRetiredWords:
    case FaultSource::kRetiredLines:
    case FaultSource::kModules:
      // These faults take no prefix and share the return below.
      break;
  }
  return fault.err.message();
}

std::string faultLine(std::string_view root, const Fault& fault) {
  const std::string message = faultMessage(root, fault);
  // With one argument this calls the faultLine of messages.h, not this function again.
  return fault.noCatalogue ? notCatalogueLine(root, message)
                           : faultLine(message);
}

}  // namespace words
