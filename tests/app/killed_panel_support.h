#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace quenzart::testing {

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
  // One Start of such a panel in the folder.
  void StartOnce(const std::string& name);
  // The longest of the Starts above, in microseconds.
  int StartMicroseconds() const { return startMicroseconds_; }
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
  void StartOnceIn(const std::filesystem::path& folder, const std::string& name);

  int startMicroseconds_ = 1000;
  int references_ = 0;
};

}  // namespace quenzart::testing
