#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ascii.h"
#include "platform/image_name.h"
#include "platform/win32/process_launcher_win32.h"
#include "platform/win32/wide_text_win32.h"
#include "tests/support/test_support.h"
#include "tests/support/test_support_win32.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::CopyRecordingProgram;
using ::quenzart::testing::CurrentDirectoryScope;
using ::quenzart::testing::OwnProcess;
using ::quenzart::testing::ProcessesInThisSessionNamed;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WaitForRecord;

std::u16string U16(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

// Names that no other test and no other program uses, so that a stop can
// only ever find the processes that the test itself started.
std::wstring UniqueName(const std::wstring& stem) {
  static int counter = 0;
  return stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

// PATH for the test's own process, and so for what the launcher looks up.
class PathScope {
 public:
  explicit PathScope(const std::wstring& path) {
    wchar_t previous[32768];
    const DWORD length = GetEnvironmentVariableW(L"PATH", previous, 32768);
    previous_ = std::wstring(previous, length);
    SetEnvironmentVariableW(L"PATH", path.c_str());
  }
  ~PathScope() { SetEnvironmentVariableW(L"PATH", previous_.c_str()); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  std::wstring previous_;
};

// ProcessIdToSessionId as Windows answers for a copy run by a service or by
// another user: "Callers must hold the PROCESS_QUERY_INFORMATION access right
// for the specified process" (the function's reference page); without it
// the call fails with ERROR_ACCESS_DENIED. Wine answers for every process.
// Every other process is answered by the system.
DWORD foreignProcessId = 0;
DWORD foreignProcessError = ERROR_ACCESS_DENIED;
BOOL WINAPI ReplayedProcessIdToSessionId(DWORD id, DWORD* session) {
  if (id == foreignProcessId) {
    SetLastError(foreignProcessError);
    return FALSE;
  }
  return ProcessIdToSessionId(id, session);
}

// The stop of the processes of that image name, through the debugger's
// command line that names it.
Outcome StopNamed(Win32ProcessLauncher& launcher, const std::u16string& imageName) {
  return launcher.Stop({u"ntsd -noshell -c q -pn " + imageName, imageName});
}

bool DebuggerIsInstalled() {
  wchar_t found[MAX_PATH];
  return SearchPathW(nullptr, L"ntsd.exe", nullptr, MAX_PATH, found, nullptr) != 0;
}

class Win32LauncherTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  CurrentDirectoryScope inDirectory{directory.path()};
  Win32ProcessLauncher launcher;

  // A recording program started by the test itself, waiting to be ended.
  std::unique_ptr<OwnProcess> StartWaiting(const fs::path& folder, const std::wstring& fileName) {
    fs::create_directories(folder);
    const fs::path program = CopyRecordingProgram(folder, fileName);
    auto process = std::make_unique<OwnProcess>(program, L"--wait", folder);
    // Running for sure once it has written its record.
    EXPECT_FALSE(WaitForRecord(folder, program.stem().wstring()).empty());
    return process;
  }
};

TEST_F(Win32LauncherTest, StartsTheProgramHiddenOrMinimizedInTheCurrentFolder) {
  // (What is started hidden is also started with CREATE_NO_WINDOW, so that
  // no console host can give it a window. Wine shows nothing of consoles
  // here: GetConsoleWindow is null and GetConsoleProcessList answers 0 with
  // the flag and without it.)
  const struct {
    ShowMode mode;
    const char* show;
  } cases[] = {{ShowMode::Hide, "0"}, {ShowMode::ShowMinimized, "2"}};
  for (const auto& c : cases) {
    const std::wstring name = UniqueName(L"launched");
    CopyRecordingProgram(directory.path(), name + L".exe");
    // Found by the system's search in the current folder, arguments as given.
    const std::wstring commandLine = name + L".exe first \"two words\"  x";
    ASSERT_EQ(launcher.Launch(U16(commandLine), c.mode), std::nullopt);

    auto record = WaitForRecord(directory.path(), name);
    ASSERT_FALSE(record.empty()) << c.show;
    EXPECT_EQ(std::stoul(record["flags"]) & STARTF_USESHOWWINDOW, 1u);
    EXPECT_EQ(record["show"], c.show);
    EXPECT_TRUE(fs::equivalent(fs::u8path(record["cwd"]), directory.path())) << record["cwd"];
    EXPECT_EQ(fs::u8path(record["cmd"]).wstring(), commandLine);
  }
}

TEST_F(Win32LauncherTest, AProgramThatCannotBeStartedIsAFailureNamingItAndWhy) {
  testing::WriteFileBytes(directory / "not-a-program.exe", "just text");
  const struct {
    std::u16string commandLine;
    Failure expected;
  } cases[] = {
      {u"quenzart-no-such-program.exe --flag",
       {u"启动程序", u"quenzart-no-such-program.exe", u"找不到该程序"}},
      {u"not-a-program.exe", {u"启动程序", u"not-a-program.exe", u"不是可以执行的程序"}},
      {u"   ", {u"启动程序", u"   ", u"命令行中没有程序名"}},
  };
  for (const auto& c : cases) {
    const Outcome outcome = launcher.Launch(c.commandLine, ShowMode::Hide);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, c.expected);
  }
}

TEST_F(Win32LauncherTest, WithoutADebuggerTheStopEndsTheOneProcessOfThatName) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  const std::wstring name = UniqueName(L"QzStopTarget");
  const std::wstring bystanderName = UniqueName(L"QzBystander");
  auto target = StartWaiting(directory / "target", name + L".EXE");
  auto bystander = StartWaiting(directory / "bystander", bystanderName + L".exe");

  // The name in the command line differs in the case of its letters.
  std::wstring lowerName = name + L".exe";
  for (wchar_t& c : lowerName) c = ToLowerAscii(c);
  ASSERT_EQ(StopNamed(launcher, U16(lowerName)), std::nullopt);
  // Gone already when the stop returns, so that a Start right after it
  // never meets the old server holding its port or its files.
  ASSERT_TRUE(target->EndsWithin(0ms));
  EXPECT_EQ(target->ExitCode(), static_cast<DWORD>(DBG_TERMINATE_PROCESS));
  EXPECT_FALSE(bystander->EndsWithin(200ms));
}

// A copy of the server run by a service or by another user, which this user
// may not open, is not the operator's: it is neither ended nor counted, and
// the operator's own copy is ended. A copy that the system will not place in
// a session for another reason may be the operator's: the stop says so and
// ends nothing.
TEST_F(Win32LauncherTest, WithoutADebuggerACopyThatThisUserMayNotOpenIsLeftAlone) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  Win32ProcessLauncher replaying{{&ReplayedProcessIdToSessionId}};
  const struct {
    DWORD refusal;
    bool ownEnded;
    Outcome expected;
  } cases[] = {
      {ERROR_ACCESS_DENIED, true, std::nullopt},
      {ERROR_INVALID_HANDLE, false,
       Failure{u"结束服务器程序", u"", u"无法确定同名的进程是否属于本会话"}},
  };
  for (const auto& c : cases) {
    const std::wstring name = UniqueName(L"QzShared") + L".exe";
    auto own = StartWaiting(directory / "own", name);
    auto foreign = StartWaiting(directory / "foreign", name);
    foreignProcessId = foreign->id();
    foreignProcessError = c.refusal;
    Outcome outcome = StopNamed(replaying, U16(name));
    foreignProcessId = 0;
    if (outcome) outcome->object.clear();
    EXPECT_EQ(outcome, c.expected) << c.refusal;
    EXPECT_EQ(own->EndsWithin(c.ownEnded ? 0ms : 300ms), c.ownEnded) << c.refusal;
    EXPECT_FALSE(foreign->EndsWithin(0ms)) << c.refusal;
  }
}

// Windows' own programs are never taken from the current folder, the
// server's, where anyone who may write there could leave one: a debugger
// there is not run, and the stop ends the server itself.
TEST_F(Win32LauncherTest, ADebuggerLeftInTheCurrentFolderIsNotRun) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  CopyRecordingProgram(directory.path(), L"ntsd.exe");
  const std::wstring name = UniqueName(L"QzPlanted") + L".exe";
  auto target = StartWaiting(directory / "target", name);

  ASSERT_EQ(StopNamed(launcher, U16(name)), std::nullopt);
  EXPECT_TRUE(target->EndsWithin(0ms));
  EXPECT_FALSE(fs::exists(directory / "ntsd.record"));
}

TEST_F(Win32LauncherTest, WithoutADebuggerTheStopEndsNothingWhenTheNameIsNotUnique) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  const std::wstring name = UniqueName(L"QzTwin") + L".exe";
  auto first = StartWaiting(directory / "first", name);
  auto second = StartWaiting(directory / "second", name);
  EXPECT_EQ(ProcessesInThisSessionNamed(U16(name)).size(), 2u);

  ASSERT_EQ(StopNamed(launcher, U16(name)), std::nullopt);
  EXPECT_FALSE(first->EndsWithin(500ms));
  EXPECT_FALSE(second->EndsWithin(0ms));

  // None of that name: nothing to end, and no failure either.
  EXPECT_EQ(StopNamed(launcher, U16(UniqueName(L"QzNobody")) + u".exe"), std::nullopt);
}

TEST_F(Win32LauncherTest, APresentDebuggerIsStartedWithTheStopCommandLineAsItStands) {
  // A recording debugger in a folder on PATH, named in full there as Windows
  // reads PATH.
  const fs::path tools = directory / "debugging tools";
  fs::create_directories(tools);
  CopyRecordingProgram(tools, L"ntsd.exe");
  PathScope path(L"\"" + tools.wstring() + L"\";C:\\no-such-folder");
  const std::wstring name = UniqueName(L"QzDebugged") + L".exe";
  auto target = StartWaiting(directory / "target", name);

  const std::wstring commandLine = L"ntsd -noshell -c q -pn " + name;
  ASSERT_EQ(launcher.Stop({U16(commandLine), U16(name)}), std::nullopt);
  auto record = WaitForRecord(directory.path(), L"ntsd");
  ASSERT_FALSE(record.empty());
  EXPECT_TRUE(fs::equivalent(fs::u8path(record["path"]), tools / "ntsd.exe"));
  EXPECT_EQ(fs::u8path(record["cmd"]).wstring(), commandLine);
  EXPECT_EQ(record["show"], "0");
  // Ending the server is the debugger's business then, not the launcher's.
  EXPECT_FALSE(target->EndsWithin(500ms));
}

// Which process the stop ends, from a snapshot: only the panel's session
// counts, where a service, another user or a remote desktop connection may
// run a copy of the server too. A copy that this user may not open is not
// the operator's; one whose session cannot be told for another reason stops
// the stop, since it may be the operator's.
TEST(StopChoiceTest, OnlyTheOneOfThePanelsSessionIsEnded) {
  constexpr std::uint32_t kPanel = 10;
  constexpr std::uint32_t kOwn = 1;
  constexpr std::uint32_t kService = 0;
  const auto entry = [](std::uint32_t id, std::u16string name, SessionAnswer session) {
    return ProcessEntry{id, std::move(name), session};
  };
  const ProcessEntry panel = entry(kPanel, u"quenzartsrv-gui.exe", kOwn);
  const struct {
    const char* what;
    std::vector<ProcessEntry> processes;
    StopChoice expected;
  } cases[] = {
      {"none", {panel, entry(20, u"other.exe", kOwn)}, NoProcessToEnd{}},
      {"one", {panel, entry(20, u"QuenzartSrv.EXE", kOwn)}, ProcessToEnd{20}},
      {"two here",
       {entry(20, u"quenzartsrv.exe", kOwn), entry(21, u"quenzartsrv.exe", kOwn)},
       NoProcessToEnd{}},
      {"one here, one a service's",
       {entry(20, u"quenzartsrv.exe", kService), entry(21, u"quenzartsrv.exe", kOwn)},
       ProcessToEnd{21}},
      {"only another session's", {entry(20, u"quenzartsrv.exe", 2u)}, NoProcessToEnd{}},
      {"one whose session is unknown",
       {entry(20, u"quenzartsrv.exe", SessionUntold{}), entry(21, u"quenzartsrv.exe", kOwn)},
       SessionUnknown{20}},
      {"an unknown session of another name",
       {entry(20, u"system", SessionUntold{}), entry(21, u"quenzartsrv.exe", kOwn)},
       ProcessToEnd{21}},
      {"one here, one that this user may not open",
       {entry(20, u"quenzartsrv.exe", SessionRefused{}), entry(21, u"quenzartsrv.exe", kOwn)},
       ProcessToEnd{21}},
      {"only ones that this user may not open",
       {entry(20, u"quenzartsrv.exe", SessionRefused{}),
        entry(21, u"quenzartsrv.exe", SessionRefused{})},
       NoProcessToEnd{}},
      {"the panel itself", {entry(kPanel, u"quenzartsrv.exe", kOwn)}, NoProcessToEnd{}},
  };
  for (const auto& c : cases) {
    const StopChoice choice = ChooseProcessToEnd(c.processes, u"quenzartsrv.exe", kOwn, kPanel);
    ASSERT_EQ(choice.index(), c.expected.index()) << c.what;
    if (const auto* end = std::get_if<ProcessToEnd>(&choice)) {
      EXPECT_EQ(end->id, std::get<ProcessToEnd>(c.expected).id) << c.what;
    }
    if (const auto* unknown = std::get_if<SessionUnknown>(&choice)) {
      EXPECT_EQ(unknown->id, std::get<SessionUnknown>(c.expected).id) << c.what;
    }
  }
}

// The snapshot that the stop works from holds the processes of the name
// asked for, this one among them, in its session, and none of another name.
TEST(StopChoiceTest, TheSnapshotShowsTheProcessesOfTheNameInTheirSessions) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  std::u16string ownName(LastPathPart(FromWide(std::wstring_view(path, length))));
  for (char16_t& c : ownName) c = static_cast<char16_t>(towupper(c));
  const auto snapshot = SnapshotProcessesNamed(ownName);
  ASSERT_TRUE(std::holds_alternative<std::vector<ProcessEntry>>(snapshot));
  DWORD session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
  bool found = false;
  for (const ProcessEntry& process : std::get<std::vector<ProcessEntry>>(snapshot)) {
    EXPECT_TRUE(HasImageName(process.imageName, ownName));
    if (process.id != GetCurrentProcessId()) continue;
    found = true;
    EXPECT_EQ(process.session, SessionAnswer(static_cast<std::uint32_t>(session)));
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(
      std::get<std::vector<ProcessEntry>>(SnapshotProcessesNamed(u"quenzart-nobody.exe")).empty());
}

// Where Windows' own programs are looked for: Windows' order without the
// current folder, even where the panel's own folder is the current one (the
// panel copied into the server's folder) or PATH names it, in full or as a
// relative folder.
TEST(WindowsProgramSearchTest, NeverLooksInTheCurrentFolder) {
  const fs::path own = ::quenzart::testing::TestProgramFolder();
  CurrentDirectoryScope inOwnFolder(own);
  PathScope path(L".;;bin;" + own.wstring() + L";\"" + own.wstring() + L"\\\";C:\\windows\\");
  const std::vector<std::wstring> folders = FoldersWithoutTheCurrentOne();
  for (const std::wstring& folder : folders) {
    std::error_code missing;
    EXPECT_FALSE(fs::equivalent(fs::path(folder), own, missing)) << fs::path(folder).string();
    EXPECT_TRUE(fs::path(folder).is_absolute()) << fs::path(folder).string();
  }
  wchar_t system[MAX_PATH];
  const std::wstring systemFolder(system, GetSystemDirectoryW(system, MAX_PATH));
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), systemFolder);
  // PATH's folder, named in full, comes after Windows' own.
  EXPECT_EQ(folders.back(), L"C:\\windows\\");

  // ".exe" is appended to a name without an extension, as CreateProcessW does.
  const auto found = FindProgramIn(L"explorer", folders);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(fs::path(*found).filename(), "explorer.exe");
  EXPECT_FALSE(FindProgramIn(L"quenzart-no-such-program", folders).has_value());
}

}  // namespace
}  // namespace quenzart
