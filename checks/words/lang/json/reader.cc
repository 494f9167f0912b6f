// The JSON reader for a listener behind the JsonListener interface, and the
// decoding of a string that it reported. The reader itself is a template in
// reader.h, so that a listener whose type is known where it is called has
// its reports inlined into the reading.
#include "lang/json/reader.h"

#include "lang/json/cursor.h"

namespace words {

Error readJson(std::string_view src, JsonListener& listener) {
  return readJsonWith(src, listener);
}

void appendJsonString(std::string_view src, std::size_t begin,
                      std::string& out) {
  JsonCursor in(src);
  in.skip(begin);
  (void)in.appendString(out);  // it was read without a fault before
}

}  // namespace words
