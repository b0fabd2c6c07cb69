// Every #include of src/ points at the file's own folder or one beneath it
// in src/layers.txt, and every folder of src/ is listed there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readLayers(const fs::path& file) {
  std::vector<std::string> layers;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    layers.push_back(line);
  }
  return layers;
}

// One message per include that reaches upwards or per folder missing from
// the list; empty when the tree stands in its layers.
std::vector<std::string> layerViolations(const fs::path& src) {
  std::vector<std::string> layers = readLayers(src / "layers.txt");
  auto rank = [&](const std::string& folder) -> int {
    auto it = std::find(layers.begin(), layers.end(), folder);
    return it == layers.end() ? -1 : int(it - layers.begin());
  };
  std::vector<std::string> found;
  if (layers.empty()) return {"no layers in " + (src / "layers.txt").string()};
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory() && rank(entry.path().filename().string()) < 0)
      found.push_back("folder " + entry.path().filename().string() + " is not in layers.txt");
  }
  // "folder/x.h", <folder/x.h> and "../folder/x.h" all reach that folder.
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]*)[">])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    fs::path rel = fs::relative(entry.path(), src);
    if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end()) continue;  // main.cpp
    std::string own = rel.begin()->string();
    int ownRank = rank(own);
    if (ownRank < 0) continue;  // reported above
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      fs::path named = m[2].str();
      if (m[1] == "\"" && !named.empty() && named.begin()->string().starts_with("."))
        named = fs::relative((entry.path().parent_path() / named).lexically_normal(), src);
      if (named.begin() == named.end() || std::next(named.begin()) == named.end()) continue;
      const std::string folder = named.begin()->string();
      int target = rank(folder);
      if (target > ownRank)
        found.push_back(rel.string() + ":" + std::to_string(n) + " includes " + folder +
                        "/, a folder above " + own + "/");
    }
  }
  return found;
}

struct ScratchTree {
  fs::path root = fs::temp_directory_path() / ("varnok-layers-" + std::to_string(::getpid()));
  ScratchTree() {
    fs::remove_all(root);
    fs::create_directories(root / "platform");
    fs::create_directories(root / "console");
    write("layers.txt", "# bottom first\nplatform\nconsole\n");
    write("platform/video.h", "#pragma once\n");
    write("console/screen.cpp", "#include \"console/screen.h\"\n#include \"platform/video.h\"\n");
  }
  ~ScratchTree() { fs::remove_all(root); }
  void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

}  // namespace

TEST(Layers, SourceTreeIncludesOnlyDownwards) {
  std::vector<std::string> found = layerViolations(fs::path(VARNOK_SOURCE_DIR) / "src");
  std::string all;
  for (const auto& f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << all;
}

TEST(Layers, CheckCatchesAWrongIncludeAndAnUnlistedFolder) {
  ScratchTree t;
  EXPECT_TRUE(layerViolations(t.root).empty());

  // The lower folder reaching up, also with spaces after the hash, in
  // angle brackets or by a relative path.
  std::vector<std::string> found;
  for (const char* wrong : {"  #  include \"console/screen.h\"", "#include <console/screen.h>",
                            "#include \"../console/screen.h\"", "#include \"./../console/screen.h\""}) {
    SCOPED_TRACE(wrong);
    t.write("platform/dos.cpp", std::string("#include <cstdio>\n#include <sys/stat.h>\n") + wrong + "\n");
    found = layerViolations(t.root);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("platform/dos.cpp:3 includes console/"), std::string::npos) << found[0];
  }
  // Its own folder by a relative path is fine.
  t.write("platform/dos.cpp", "#include \"video.h\"\n#include \"../platform/video.h\"\n");
  EXPECT_TRUE(layerViolations(t.root).empty());

  fs::remove(t.root / "platform/dos.cpp");
  fs::create_directories(t.root / "extras");
  found = layerViolations(t.root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("extras"), std::string::npos);
}

// The names the extern declarations of a header make global.
std::vector<std::string> globalsDeclaredIn(const fs::path& header) {
  static const std::regex declared(R"(^\s*extern\s+[^;(]*?\b(\w+)\s*(\[[^\]]*\])?\s*;)");
  std::vector<std::string> names;
  std::ifstream in(header);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, declared)) names.push_back(m[1].str());
  }
  return names;
}

// The fit and the responses take their inputs as arguments: every file of
// models/ and inversion/ includes nothing of the console, the plots, the
// reports, the callers over the records (analysis/) or the header that
// declares the records' globals, and names none of those globals (an
// extern declaration of its own would reach them past the includes).
TEST(Layers, TheFitAndTheModelsReadNoRecords) {
  const fs::path src = fs::path(VARNOK_SOURCE_DIR) / "src";
  const std::vector<std::string> forbidden = {"console/", "plot/", "reports/", "analysis/", "dataset/dataset.h"};
  std::vector<std::string> globals = globalsDeclaredIn(src / "dataset/dataset.h");
  for (const auto& entry : fs::directory_iterator(src / "analysis"))
    if (entry.path().extension() == ".h")
      for (const std::string& g : globalsDeclaredIn(entry.path())) globals.push_back(g);
  // The records, the units and the fitting error at least.
  for (const char* g : {"wellInfo", "modelParams", "activeObs", "unitSettings", "fitError"})
    EXPECT_NE(std::find(globals.begin(), globals.end(), g), globals.end()) << g;
  std::string alternatives;
  for (const std::string& g : globals) alternatives += (alternatives.empty() ? "" : "|") + g;
  const std::regex global("\\b(" + alternatives + ")\\b");
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]*)[">])");
  std::string found;
  int checked = 0;
  for (const char* folder : {"models", "inversion"}) {
    for (const auto& entry : fs::directory_iterator(src / folder)) {
      const std::string rel = std::string(folder) + "/" + entry.path().filename().string();
      ++checked;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = rel + ":" + std::to_string(n);
        std::smatch m;
        if (std::regex_search(line, m, include)) {
          std::string named = m[1].str();
          // "../analysis/x.h" reaches analysis/ as well.
          if (named.starts_with("."))
            named = fs::relative((entry.path().parent_path() / named).lexically_normal(), src).generic_string();
          for (const std::string& f : forbidden)
            if (named.rfind(f, 0) == 0) found += where + " includes " + m[1].str() + "\n";
          continue;
        }
        const std::string code = line.substr(0, line.find("//"));
        if (std::regex_search(code, m, global)) found += where + " names " + m[1].str() + "\n";
      }
    }
  }
  EXPECT_GE(checked, 8);  // the fit, the responses, the solver and search at least
  EXPECT_TRUE(found.empty()) << found;
}
