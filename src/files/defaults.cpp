#include "files/defaults.h"

#include <fstream>
#include <string>
#include <system_error>

#include "platform/dos.h"

namespace fs = std::filesystem;

DefaultsRecord defaultsRecord;

namespace {

constexpr const char* kDefaultsFile = "MERIDANE.DFL";

// The defaults live in the user's configuration directory, which we call
// the main hard disk in what we show.
constexpr char kDefaultsDriveLetter = 'C';

uint8_t flagByte(bool f) { return f ? 0xFF : 0x00; }

void putInt(std::array<uint8_t, kDefaultsRecordLength>& r, int at, int16_t v) {
  auto u = static_cast<uint16_t>(v);
  r[std::size_t(at)] = uint8_t(u & 0xFF);
  r[std::size_t(at + 1)] = uint8_t(u >> 8);
}

int16_t getInt(const uint8_t* r, int at) {
  return static_cast<int16_t>(uint16_t(r[at]) | uint16_t(r[at + 1]) << 8);
}

}  // namespace

std::array<uint8_t, kDefaultsRecordLength> encodeDefaults(const DefaultsRecord& d) {
  std::array<uint8_t, kDefaultsRecordLength> r{};
  putInt(r, 0, d.defaultScreenCard);
  putInt(r, 2, d.defaultPlotter);
  for (int i = 0; i < 10; ++i) r[std::size_t(4 + i)] = d.screenSettings[std::size_t(i)];
  for (int i = 0; i < 10; ++i) r[std::size_t(14 + i)] = static_cast<uint8_t>(d.outputName[std::size_t(i)]);
  r[24] = flagByte(d.colourScreen);
  return r;
}

void decodeDefaults(const uint8_t* r, DefaultsRecord& d) {
  d.defaultScreenCard = getInt(r, 0);
  d.defaultPlotter = getInt(r, 2);
  for (int i = 0; i < 10; ++i) d.screenSettings[std::size_t(i)] = r[4 + i];
  for (int i = 0; i < 10; ++i) d.outputName[std::size_t(i)] = static_cast<char>(r[14 + i]);
  d.colourScreen = r[24] != 0;
}

fs::path defaultsFilePath() {
  auto set = [](const char* name) -> std::string {
    auto v = vpc::dos::getEnv(name);
    return v ? *v : std::string();
  };
  std::string home = set("VARNOK_HOME");
  if (!home.empty()) return fs::path(home) / kDefaultsFile;
  std::string xdg = set("XDG_CONFIG_HOME");
  if (!xdg.empty()) return fs::path(xdg) / "varnok" / kDefaultsFile;
  std::string user = set("HOME");
  if (!user.empty()) return fs::path(user) / ".config" / "varnok" / kDefaultsFile;
  return {};
}

void GTIXDF() {
  DefaultsRecord& d = defaultsRecord;
  d.plotNameTyped = false;
  fs::path file = defaultsFilePath();
  if (file.empty()) return;
  d.defaultsDrive = kDefaultsDriveLetter;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::array<uint8_t, kDefaultsRecordLength> r{};
  in.read(reinterpret_cast<char*>(r.data()), kDefaultsRecordLength);
  // A short record is no record.
  if (in.gcount() != kDefaultsRecordLength) return;
  decodeDefaults(r.data(), d);
  d.defaultsLoaded = true;
}

bool GTIXDFWrite() {
  DefaultsRecord& d = defaultsRecord;
  fs::path file = defaultsFilePath();
  if (file.empty()) return false;
  d.defaultsDrive = kDefaultsDriveLetter;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return false;
  // Written beside and moved over the old file, so an interrupted write
  // never leaves a damaged one behind.
  fs::path temp = file;
  temp += ".new";
  auto r = encodeDefaults(d);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(r.data()), kDefaultsRecordLength);
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

