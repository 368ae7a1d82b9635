#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace quenzart::testing {

// What a panel said of one Start (start_clicking_panel.cpp): how long its
// writing took, from its first new file to its last rename, and how many new
// files of others were in the folder when its writing began.
struct StartReport {
  int writingMicroseconds = 0;
  int othersWriting = 0;
};

// The report of a "started ..." line; none for any other line.
std::optional<StartReport> StartReportOf(const std::string& line);

// A folder for panels of the test's own, with a server program that ends at
// once, so that Starts succeed and leave nothing running.
class PanelFolder {
 public:
  // What a panel that sets the server name to `name` writes in a Start.
  struct Bytes {
    std::string name;
    std::string config;
    std::string saved;
  };

  PanelFolder();
  ~PanelFolder();
  PanelFolder(const PanelFolder&) = delete;
  PanelFolder& operator=(const PanelFolder&) = delete;

  // The bytes of one Start of such a panel in a fresh folder of their own.
  Bytes BytesOf(const std::string& name);
  // One Start of such a panel in the folder, its writing drawn out by that
  // many microseconds between steps when given (see ClickingPanel).
  void StartOnce(const std::string& name, int pauseMicroseconds = 0);
  // The longest of the Starts above, in microseconds.
  int StartMicroseconds() const { return startMicroseconds_; }
  // The longest writing of the Starts above, from the first new file to the
  // last rename, in microseconds.
  int WritingMicroseconds() const { return writingMicroseconds_; }
  // The name of the panel whose saved settings quenzartsrv.ini holds, or ""
  // when it is neither one's whole bytes.
  std::string SavedBy(const Bytes& one, const Bytes& other) const;
  // The new files that replace settings files (".NAME.new-..." on POSIX,
  // "~qz..." on Windows), sorted.
  std::vector<std::string> Leftovers() const;
  // Dates those new files back by more than the age at which the next Start
  // removes the ones whose writer has ended, as if that long had passed.
  void AgeLeftovers() const;

  TemporaryDirectory directory;
  std::filesystem::path work = directory / "work";

 private:
  void StartOnceIn(const std::filesystem::path& folder, const std::string& name,
                   int pauseMicroseconds);

  int startMicroseconds_ = 1000;
  int writingMicroseconds_ = 0;
  int references_ = 0;
};

// Whether the reference bytes of two panels can show whose file is where:
// each file non-empty, and different from the other panel's.
::testing::AssertionResult TellApart(const PanelFolder::Bytes& one,
                                     const PanelFolder::Bytes& other);

}  // namespace quenzart::testing
