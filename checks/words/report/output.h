// The programs' standard streams as stream buffers that remember why a
// write failed, and the status a program ends with once its output is
// written: a full disk or a closed output is a fault of its own, a reader
// that stopped reading is not. What is written is left to the reports and
// the runner.
#ifndef WORDS_REPORT_OUTPUT_H_
#define WORDS_REPORT_OUTPUT_H_

#include <ostream>
#include <streambuf>
#include <string>

#include "platform/error.h"

namespace words {

// A stream buffer that writes straight through to the file descriptor
// `fd`, holding nothing back, so that what a program writes whole reaches
// the descriptor at once. A write interrupted by a signal is resumed and a
// short one goes on. The first write that fails ends the writing: it is
// kept as err() and every later write fails at once. Does not own `fd`.
class FdOutputBuffer : public std::streambuf {
 public:
  // `name` names the stream in the error ("standard output").
  FdOutputBuffer(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  // The first failure, "write NAME: REASON" with its errnum (EPIPE for a
  // pipe whose reader is gone), or no error.
  const Error& err() const { return err_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int_type overflow(int_type c) override;

 private:
  int fd_;
  std::string name_;
  Error err_;
};

// Writes `text` whole and flushes; a failure stays in the stream's state
// (and, for the programs' streams, in their buffers).
void writeWhole(std::ostream& stream, const std::string& text);

// Returns the status that a program ends with, given `status`, what its
// work came to, and `writeErr`, the first failure to write its standard
// output (or no error). With no failure, or with EPIPE (a reader that stops
// early, as `| head -1` does, wants no complaint), that is `status`;
// otherwise it is 2, after the fault line of the failure and a line break
// on `err` ("words: write standard output: no space left on device").
int statusAfterOutput(int status, const Error& writeErr, std::ostream& err);

}  // namespace words

#endif  // WORDS_REPORT_OUTPUT_H_
