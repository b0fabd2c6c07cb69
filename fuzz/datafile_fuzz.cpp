// OPEN, GET and SAVE on a data-set file made of arbitrary bytes: nothing
// may crash, whatever reads back must be a data set the program can hold,
// and a file with anything we did not put there is refused.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "files/ascii.h"
#include "files/image.h"
#include "files/store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("varnok-fuzz-dat-" + std::to_string(getpid()));
    fs::create_directories(d);
    dataFileBusyMs = 0;
    return d;
  }();
  static const DataSetImage base = currentDataSet();
  fs::path file = dir / "FUZZ.DAT";
  std::error_code ec;
  fs::remove(file.string() + "-journal", ec);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  if (checkDataFile(file) != StoreStatus::Ok) return 0;
  FileContents fc;
  if (readContents(file, fc) != StoreStatus::Ok) return 0;
  std::vector<std::pair<std::string, std::string>> before;  // name, its text form
  for (const std::string& name : fc.names) {
    DataSetImage im;
    if (readDataSet(file, name, im) != StoreStatus::Ok) continue;
    if (!checkDataSet(im).empty()) std::abort();
    if (name != "FUZZED") before.emplace_back(name, formatDataSet(im));
  }
  // A SAVE changes its own data set only, whatever the file carries.
  DataSetImage im = base;
  im.dataSetName = Text<8>("FUZZED");
  writeDataSet(file, im, StoreMode::Either);
  for (const auto& [name, text] : before) {
    DataSetImage again;
    if (readDataSet(file, name, again) != StoreStatus::Ok || formatDataSet(again) != text) std::abort();
  }
  return 0;
}
