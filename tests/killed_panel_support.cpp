#include "tests/killed_panel_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>

#include "tests/clicking_panel.h"

namespace quenzart::testing {

namespace fs = std::filesystem;

PanelFolder::PanelFolder() {
  const char* path = std::getenv("PATH");
  previousPath_ = path ? path : "";
  fs::create_directories(work);
  const fs::path bin = directory / "bin";
  fs::create_directories(bin);
  fs::copy_file("/bin/true", bin / "quenzartsrv");
  setenv("PATH", (bin.string() + ":" + previousPath_).c_str(), 1);
}

PanelFolder::~PanelFolder() {
  setenv("PATH", previousPath_.c_str(), 1);
}

void PanelFolder::StartOnceIn(const fs::path& folder, const std::string& name) {
  ClickingPanel panel(folder, name, "step");
  const std::string loaded = panel.ReadLine();
  ASSERT_TRUE(loaded.starts_with("loaded ")) << loaded;
  const auto before = std::chrono::steady_clock::now();
  panel.ClickStart();
  ASSERT_EQ(panel.ReadLine(), "started");
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - before);
  startMicroseconds_ = std::max(startMicroseconds_, static_cast<int>(took.count()));
  panel.CloseInput();
  ASSERT_EQ(panel.Wait(), 0);
}

PanelFolder::Bytes PanelFolder::BytesOf(const std::string& name) {
  const fs::path folder = directory / ("reference-" + std::to_string(references_++));
  fs::create_directories(folder);
  StartOnceIn(folder, name);
  return Bytes{name, ReadFileBytes(folder / "quenzartsrv.conf"),
               ReadFileBytes(folder / "quenzartsrv.ini")};
}

void PanelFolder::StartOnce(const std::string& name) {
  StartOnceIn(work, name);
}

std::string PanelFolder::SavedBy(const Bytes& one, const Bytes& other) const {
  const std::string saved = ReadFileBytes(work / "quenzartsrv.ini");
  if (saved == one.saved) return one.name;
  if (saved == other.saved) return other.name;
  return "";
}

std::vector<std::string> PanelFolder::Leftovers() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.find(".new-") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quenzart::testing
