// READ's parser on arbitrary text: the key = value form, plain columns and
// logger CSV all come through the one entry point. Whatever it accepts must
// be a data set the program can hold, and must write back and read again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/ascii.h"
#include "files/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DataSetImage base = currentDataSet();
  std::string text(reinterpret_cast<const char*>(data), size);
  DataSetImage out;
  AsciiRead r = parseDataSet(text, base, out);
  if (!r.ok) return 0;
  if (r.kept < 0 || r.kept > 60 || r.kept > r.found || out.obs.obsCount != r.kept) std::abort();
  if (!checkDataSet(out).empty()) std::abort();
  DataSetImage again;
  if (!parseDataSet(formatDataSet(out), base, again).ok) std::abort();
  if (again.obs.obsCount != out.obs.obsCount) std::abort();
  return 0;
}
