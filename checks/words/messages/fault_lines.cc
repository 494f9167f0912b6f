// The fault lines of an outcome, through the lines of messages.h.
#include "messages/fault_lines.h"

#include "messages/messages.h"

namespace words {

std::string faultMessage(const Fault& fault) {
  switch (fault.source) {
    case FaultSource::kFile:
      return fault.file + ": " + fault.err.message();
    case FaultSource::kCheck:
      return "the check: " + fault.err.message();
    case FaultSource::kRetiredWords:
    case FaultSource::kRetiredLines:
    case FaultSource::kModules:
      break;
  }
  return fault.err.message();
}

std::string faultLine(std::string_view root, const Fault& fault) {
  const std::string message = faultMessage(fault);
  return fault.noCatalogue ? notCatalogueLine(root, message)
                           : faultLine(message);
}

}  // namespace words
