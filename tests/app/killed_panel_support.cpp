#include "tests/app/killed_panel_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "platform/leftover_files.h"
#include "tests/app/clicking_panel.h"
#include "tests/app/new_settings_files.h"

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

std::optional<StartReport> StartReportOf(const std::string& line) {
  std::istringstream words(line);
  std::string said;
  StartReport report;
  if (!(words >> said >> report.writingMicroseconds >> report.othersWriting) || said != "started") {
    return std::nullopt;
  }
  return report;
}

PanelFolder::PanelFolder() {
  fs::create_directories(work);
  PlaceQuickServer(work);
}

PanelFolder::~PanelFolder() {
  WaitForQuickServers(directory.path());
}

void PanelFolder::StartOnceIn(const fs::path& folder, const std::string& name,
                              int pauseMicroseconds) {
  ClickingPanel panel(folder, name, "step", pauseMicroseconds);
  const std::string loaded = panel.ReadLine();
  ASSERT_TRUE(loaded.starts_with("loaded ")) << loaded;
  const auto before = std::chrono::steady_clock::now();
  panel.ClickStart();
  std::string started = panel.ReadLine();
  if (pauseMicroseconds > 0 && started == "writing") started = panel.ReadLine();
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - before);
  const std::optional<StartReport> report = StartReportOf(started);
  ASSERT_TRUE(report) << started;
  startMicroseconds_ = std::max(startMicroseconds_, static_cast<int>(took.count()));
  writingMicroseconds_ = std::max(writingMicroseconds_, report->writingMicroseconds);
  panel.CloseInput();
  ASSERT_EQ(panel.Wait(), 0);
}

PanelFolder::Bytes PanelFolder::BytesOf(const std::string& name) {
  const fs::path folder = directory / ("reference-" + std::to_string(references_++));
  fs::create_directories(folder);
  PlaceQuickServer(folder);
  StartOnceIn(folder, name, 0);
  return Bytes{name, ReadFileBytes(folder / "quenzartsrv.conf"),
               ReadFileBytes(folder / "quenzartsrv.ini")};
}

void PanelFolder::StartOnce(const std::string& name, int pauseMicroseconds) {
  StartOnceIn(work, name, pauseMicroseconds);
}

std::string PanelFolder::SavedBy(const Bytes& one, const Bytes& other) const {
  const std::string saved = ReadFileBytes(work / "quenzartsrv.ini");
  if (saved == one.saved) return one.name;
  if (saved == other.saved) return other.name;
  return "";
}

std::vector<std::string> PanelFolder::Leftovers() const {
  return NewSettingsFilesIn(work);
}

void PanelFolder::AgeLeftovers() const {
  const auto then = fs::file_time_type::clock::now() - kLeftoverAge - std::chrono::minutes(1);
  for (const std::string& name : Leftovers()) {
    std::error_code gone;  // a panel still running may have renamed it
    fs::last_write_time(work / name, then, gone);
  }
}

::testing::AssertionResult TellApart(const PanelFolder::Bytes& one,
                                     const PanelFolder::Bytes& other) {
  const struct {
    const char* file;
    const std::string& mine;
    const std::string& theirs;
  } files[] = {{"quenzartsrv.conf", one.config, other.config},
               {"quenzartsrv.ini", one.saved, other.saved}};
  for (const auto& file : files) {
    if (file.mine.empty() || file.theirs.empty()) {
      return ::testing::AssertionFailure()
             << file.file << " of " << one.name << " or " << other.name << " is empty";
    }
    if (file.mine == file.theirs) {
      return ::testing::AssertionFailure()
             << file.file << " is the same for " << one.name << " and " << other.name;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quenzart::testing
