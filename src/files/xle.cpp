#include "files/xle.h"

#include <dlfcn.h>
#include <libxml/xmlreader.h>

#include <map>
#include <memory>
#include <vector>

#include "files/fields.h"

namespace xle {

namespace {

// No network, no entities expanded, no DTD loaded: the file is data only.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// A record the program reads whole is held to the size READ takes.
constexpr std::size_t kMaxRecord = 96u << 20;

// libxml2 (and the ICU it brings) is loaded when the first XML file is
// read: linked in, loading it would cost every run a millisecond.
struct XmlReaderCalls {
  decltype(&::xmlReaderForMemory) forMemory = nullptr;
  decltype(&::xmlTextReaderRead) read = nullptr;
  decltype(&::xmlTextReaderNodeType) nodeType = nullptr;
  decltype(&::xmlTextReaderConstName) name = nullptr;
  decltype(&::xmlTextReaderIsEmptyElement) isEmpty = nullptr;
  decltype(&::xmlTextReaderConstValue) value = nullptr;
  decltype(&::xmlFreeTextReader) free = nullptr;
};

template <class Call>
bool bind(void* library, const char* symbol, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, symbol));
  return call != nullptr;
}

// The calls, or null when the library cannot be loaded.
const XmlReaderCalls* xmlReader() {
  static const XmlReaderCalls* calls = []() -> const XmlReaderCalls* {
    void* library = dlopen(VARNOK_LIBXML2_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static XmlReaderCalls c;
    if (bind(library, "xmlReaderForMemory", c.forMemory) && bind(library, "xmlTextReaderRead", c.read) &&
        bind(library, "xmlTextReaderNodeType", c.nodeType) &&
        bind(library, "xmlTextReaderConstName", c.name) &&
        bind(library, "xmlTextReaderIsEmptyElement", c.isEmpty) &&
        bind(library, "xmlTextReaderConstValue", c.value) && bind(library, "xmlFreeTextReader", c.free))
      return &c;
    return nullptr;
  }();
  return calls;
}

struct ReaderDeleter {
  void operator()(xmlTextReader* r) const { xmlReader()->free(r); }
};

// A field of a row: no delimiter or quote can come through from the file.
std::string cell(const std::string& s) {
  std::string out;
  for (char c : fields::trim(s))
    out += c == ',' || c == '"' || c == '\n' || c == '\r' ? ' ' : c;
  return out;
}

int channelOf(const std::string& name, const char* prefix, const char* suffix) {
  std::size_t p = std::string(prefix).size(), s = std::string(suffix).size();
  if (name.size() <= p + s || name.compare(0, p, prefix) != 0 || name.compare(name.size() - s, s, suffix) != 0)
    return 0;
  std::string digits = name.substr(p, name.size() - p - s);
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(digits);
}

}  // namespace

bool looksLikeXml(const std::string& head) {
  std::size_t at = head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  return head.compare(at, 5, "<?xml") == 0 || head.compare(at, 9, "<Body_xle") == 0;
}

bool toRecord(const std::string& xml, std::string& record, std::string& fault) {
  record.clear();
  fault.clear();
  if (xml.size() > std::size_t(INT32_MAX)) {
    fault = "THE FILE IS TOO LARGE";
    return false;
  }
  const XmlReaderCalls* x = xmlReader();
  if (!x) {
    fault = "LIBXML2 (" VARNOK_LIBXML2_SONAME ") CANNOT BE LOADED";
    return false;
  }
  std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
      x->forMemory(xml.data(), int(xml.size()), nullptr, nullptr, kParseOptions));
  if (!reader) {
    fault = "THE XML CANNOT BE READ";
    return false;
  }
  std::vector<std::string> path;  // element names from the root
  std::map<int, std::pair<std::string, std::string>> channels;  // identification, unit
  std::string serial, location, project;
  std::map<std::string, std::string> log;  // of the Log being read
  std::string rows;
  bool body = false, header = false;
  long logs = 0;
  std::string text;
  auto flush = [&]() {
    if (!header) {
      record += "Serial number: " + cell(serial) + "\n";
      record += "Location: " + cell(location) + "\n";
      if (!project.empty()) record += "Project ID: " + cell(project) + "\n";
      record += "Date,Time,ms";
      for (const auto& [n, ch] : channels)
        record += "," + cell(ch.first.empty() ? "CH" + std::to_string(n) : ch.first) +
                  (ch.second.empty() ? "" : " (" + cell(ch.second) + ")");
      record += "\n";
      header = true;
    }
  };
  int r;
  while ((r = x->read(reader.get())) == 1) {
    int type = x->nodeType(reader.get());
    const xmlChar* raw = x->name(reader.get());
    std::string name = raw ? reinterpret_cast<const char*>(raw) : "";
    if (type == XML_READER_TYPE_ELEMENT) {
      if (path.empty()) {
        if (name != "Body_xle") {
          fault = "XML BUT NO BODY_XLE: NOT A LEVEL LOGGER FILE";
          return false;
        }
        body = true;
      }
      bool empty = x->isEmpty(reader.get());
      if (!empty) path.push_back(name);
      text.clear();
      if (path.size() == 3 && path[1] == "Data" && name == "Log") log.clear();
      if (path.size() > 64) {
        fault = "THE XML IS NESTED TOO DEEP";
        return false;
      }
    } else if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) {
      const xmlChar* v = x->value(reader.get());
      if (v && text.size() < 4096) text += reinterpret_cast<const char*>(v);
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (path.empty()) break;
      std::string value = fields::trimmed(text);
      text.clear();
      if (path.size() == 3 && path[1] == "Data" && name == "Log") {
        flush();
        std::string row = cell(log["Date"]) + "," + cell(log["Time"]) + "," + cell(log["ms"]);
        for (const auto& [n, ch] : channels) row += "," + cell(log["ch" + std::to_string(n)]);
        record += row + "\n";
        if (record.size() > kMaxRecord) {
          fault = "THE FILE IS TOO LARGE";
          return false;
        }
        ++logs;
      } else if (path.size() == 3) {
        int ch = channelOf(path[1], "Ch", "_data_header");
        if (ch > 0) {
          if (name == "Identification") channels[ch].first = value;
          if (name == "Unit") channels[ch].second = value;
        } else if (path[1] == "Instrument_info" && name == "Serial_number") {
          serial = value;
        } else if (path[1] == "Instrument_info_data_header" && name == "Location") {
          location = value;
        } else if (path[1] == "Instrument_info_data_header" && name == "Project_ID") {
          project = value;
        }
      } else if (path.size() == 4 && path[1] == "Data" && path[2] == "Log") {
        log[name] = value;
      }
      path.pop_back();
    }
  }
  if (r < 0) {
    fault = body ? "THE XML IS BROKEN OR CUT SHORT" : "THE XML CANNOT BE READ";
    return false;
  }
  if (!body) {
    fault = "THE XML CANNOT BE READ";
    return false;
  }
  if (channels.empty()) {
    fault = "NO CHANNEL HEADERS (CH1_DATA_HEADER) FOUND";
    return false;
  }
  if (logs == 0) {
    fault = "NO LOG ELEMENTS IN DATA";
    return false;
  }
  return true;
}

}  // namespace xle
