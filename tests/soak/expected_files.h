#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/sample_settings.h"

namespace quenzart::soak {

// Writes into a folder the two files that Start must write for a new window
// whose address field shows localIp: the known bytes of a new window's files,
// not what the program's own writer makes of its fields.
inline bool WriteExpectedFiles(const std::string& folder, std::string_view localIp) {
  std::string config(testing::kNewWindowConfigBytes);
  const std::string sampleIp = "IP=10.0.0.5";
  config.replace(config.find(sampleIp), sampleIp.size(), "IP=" + std::string(localIp));
  const std::string savedSettings(testing::kNewWindowSavedSettingsBytes);
  std::ofstream configFile(folder + "/quenzartsrv.conf", std::ios::binary);
  configFile << config;
  std::ofstream settingsFile(folder + "/quenzartsrv.ini", std::ios::binary);
  settingsFile << savedSettings;
  configFile.close();
  settingsFile.close();
  return configFile.good() && settingsFile.good();
}

}  // namespace quenzart::soak
