#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quenzart::testing {

// The new files that a Start writes beside the settings files and then
// renames over them: ".NAME.new-PID-N" on POSIX, "~qz" and hexadecimal
// digits on Windows.
inline bool IsNewSettingsFile(std::string_view name) {
  const bool posixNew = name.starts_with(".") && name.find(".new-") != std::string_view::npos;
  return posixNew || name.starts_with("~qz");
}

// Those in the folder, sorted.
inline std::vector<std::string> NewSettingsFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (IsNewSettingsFile(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quenzart::testing
