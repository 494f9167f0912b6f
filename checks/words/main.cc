// run: the check's outcome, printed as the check's text.
#include "main.h"

#include "check/check.h"
#include "report/report.h"

namespace words {

int run(std::string_view root, std::ostream& out, std::ostream& err) {
  const Outcome outcome = evaluate(root);
  return writeText(outcome, out, err);
}

}  // namespace words
