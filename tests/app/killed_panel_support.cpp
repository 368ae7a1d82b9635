#include "tests/app/killed_panel_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/leftover_files.h"
#include "tests/app/clicking_panel.h"

namespace quenzart::testing {

namespace fs = std::filesystem;

std::string ClickingPanel::ReadLine() {
  for (;;) {
    const auto end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      // Windows' C runtime writes its line ends as CR LF.
      if (line.ends_with('\r')) line.pop_back();
      return line;
    }
    if (!ReadMore()) {
      std::string rest = std::move(buffered_);
      buffered_.clear();
      return rest;
    }
  }
}

PanelFolder::PanelFolder() {
  fs::create_directories(work);
  PlaceQuickServer(work);
}

PanelFolder::~PanelFolder() {
  WaitForQuickServers(directory.path());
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
  PlaceQuickServer(folder);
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
    const bool posixNew = name.starts_with(".") && name.find(".new-") != std::string::npos;
    if (posixNew || name.starts_with("~qz")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void PanelFolder::AgeLeftovers() const {
  const auto then = fs::file_time_type::clock::now() - kLeftoverAge - std::chrono::minutes(1);
  for (const std::string& name : Leftovers()) {
    std::error_code gone;  // a panel still running may have renamed it
    fs::last_write_time(work / name, then, gone);
  }
}

}  // namespace quenzart::testing
