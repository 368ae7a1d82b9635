#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quenzart {

// Whether the file is a Windows program: "MZ", then a "PE" header where the
// DOS header says.
bool IsWindowsProgramFile(const std::string& path);

// The base name of the Windows program that Wine runs in process pid, whose
// executable file is named executable: Wine shows such a process with its
// loader as the executable and the program's Windows path
// ("Z:\dir\quenzartsrv.exe") as the first word of its command line. Nothing
// when the process is not one of Wine's.
std::optional<std::string> WineImageName(int pid, const std::string& executable);

// The locale whose name gives a Windows program under Wine the ANSI code
// page 936 in which the panel writes the server's files: Wine takes the code
// page from the name of the locale of character types (LC_CTYPE, or LC_ALL
// when that is set), and every other name outside China gives 1252.
inline constexpr std::string_view kChineseLocale = "zh_CN.UTF-8";

// Where the panel keeps, for a system that has not generated kChineseLocale,
// a locale of that name made of the system's C.UTF-8 character types: below
// the program's directory, "../lib/quenzartsrv-gui/locale".
std::string ChineseLocaleFolderBeside(const std::string& programDirectory);

// Whether the C library can load kChineseLocale, through LOCPATH where that
// is set.
bool ChineseLocaleAvailable();

// The environment in which Wine starts a Windows program for the panel: the
// panel's own environment ("NAME=VALUE" entries), but for the locale of
// character types, which is kChineseLocale. The operator's LC_ALL, which
// would override it, is spread over the other categories, so that they keep
// the locale they had. Where the C library cannot load kChineseLocale,
// LOCPATH first names localeFolder, which holds one: Wine must also find a
// UTF-8 locale of character types, or it cannot name the operator's
// non-ASCII folders and files. Without either (localeFolder empty), the
// environment is the panel's, unchanged.
std::vector<std::string> WindowsProgramEnvironment(const std::vector<std::string>& environment,
                                                   bool chineseLocaleAvailable,
                                                   const std::string& localeFolder);

}  // namespace quenzart
