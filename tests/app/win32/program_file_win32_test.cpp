// The program file as an operator starts it: in a folder of its own, with a
// recording stand-in named quenzartsrv.exe beside it, driven through its
// window from this process.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "panel/main_window_controls.h"
#include "tests/support/panel_window_win32.h"
#include "tests/support/reported_version_win32.h"
#include "tests/support/sample_settings.h"
#include "tests/support/test_support.h"
#include "ui/win32/window_builder_win32.h"

namespace quenzart::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string WindowTextUtf8(HWND window) {
  wchar_t text[256] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                      &length);
  return std::string(text, text + length);  // the address is plain ASCII
}

// Clicks a button of another process's window, not waiting on a message box.
void ClickButton(HWND window, MainControlId id) {
  HWND button = GetDlgItem(window, kFirstControlId + static_cast<int>(id));
  ASSERT_NE(button, nullptr);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, &result);
}

class ProgramFileTest : public ::testing::Test {
 protected:
  ~ProgramFileTest() override {
    // Whatever the test left running that it started, ended by its id.
    for (HANDLE process : {server_, panel_.hProcess}) {
      if (process == nullptr) continue;
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    if (panel_.hThread != nullptr) CloseHandle(panel_.hThread);
  }

  void StartPanel() {
    // The copy of this test to which Wine reports Windows XP starts a copy
    // of the program to which it reports XP too.
    const fs::path program =
        folder_ / (RunsAsWindowsXp() ? "quenzartsrv-gui-winxp.exe" : "quenzartsrv-gui.exe");
    fs::copy_file(QUENZART_PROGRAM_FILE, program);
    fs::copy_file(QUENZART_RECORDING_SERVER, folder_ / "quenzartsrv.exe");
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder_.path().c_str(), &startup, &panel_));
    HWND found = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          return (found = quenzart::testing::VisiblePanelWindowOf(panel_.dwProcessId)) != nullptr;
        },
        30s))
        << "the panel's window did not appear";
    window_ = found;
  }

  TemporaryDirectory folder_;
  PROCESS_INFORMATION panel_{};
  HANDLE server_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(ProgramFileTest, StartWritesBothFilesAndLaunchesTheServerHiddenExitStopsIt) {
  StartPanel();
  ASSERT_NE(window_, nullptr);
  const std::string localIp = WindowTextUtf8(
      GetDlgItem(window_, kFirstControlId + static_cast<int>(MainControlId::ServerIpBox)));
  EXPECT_FALSE(localIp.empty());

  ClickButton(window_, MainControlId::StartButton);
  const fs::path record = folder_ / "quenzartsrv.record";
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(record); }, 30s)) << "the server was not started";

  std::string config(kNewWindowConfigBytes);
  config.replace(config.find("IP=10.0.0.5"), 11, "IP=" + localIp);
  EXPECT_EQ(ReadFileBytes(folder_ / "quenzartsrv.conf"), config);
  EXPECT_EQ(ReadFileBytes(folder_ / "quenzartsrv.ini"), kNewWindowSavedSettingsBytes);

  const std::string started = ReadFileBytes(record);
  EXPECT_NE(started.find("flags=1\n"), std::string::npos) << started;
  EXPECT_NE(started.find("show=0\n"), std::string::npos) << started;
  const DWORD serverId = static_cast<DWORD>(std::stoul(started.substr(started.find("pid=") + 4)));
  server_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, serverId);
  ASSERT_NE(server_, nullptr);

  // Exit stops the running server, then the panel ends.
  ClickButton(window_, MainControlId::ExitButton);
  EXPECT_EQ(WaitForSingleObject(panel_.hProcess, 10000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(panel_.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(WaitForSingleObject(server_, 10000), WAIT_OBJECT_0) << "the server was not stopped";
}

}  // namespace
}  // namespace quenzart::testing
