#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ascii.h"
#include "platform/failure_texts.h"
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

// An environment variable of the test's own process, and so of what the
// launcher looks up and starts, for the span of a scope; null: unset.
class EnvironmentScope {
 public:
  EnvironmentScope(std::wstring name, const wchar_t* value) : name_(std::move(name)) {
    wchar_t previous[32768];
    const DWORD length = GetEnvironmentVariableW(name_.c_str(), previous, 32768);
    if (length > 0 && length < 32768) previous_ = std::wstring(previous, length);
    SetEnvironmentVariableW(name_.c_str(), value);
  }
  ~EnvironmentScope() {
    SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> previous_;
};

// PATH for the test's own process, and so for what the launcher looks up.
class PathScope : public EnvironmentScope {
 public:
  explicit PathScope(const std::wstring& path) : EnvironmentScope(L"PATH", path.c_str()) {}
};

// What Windows answers about one process of the test's where Wine answers
// otherwise; the replayed calls below read it, every other process is
// answered by the system.
//
// - ProcessIdToSessionId: "Callers must hold the PROCESS_QUERY_INFORMATION
//   access right for the specified process" (its reference page). A copy run
//   by a service or another user, or one run with administrator rights by a
//   panel without them (mandatory integrity control keeps a medium-integrity
//   process from opening a high-integrity one for anything but a limited
//   query), fails with ERROR_ACCESS_DENIED; a process that has ended fails
//   with ERROR_INVALID_PARAMETER, as OpenProcess does for an id that names no
//   process. Wine answers the caller's own session for every id.
// - WTSEnumerateProcessesW reports every process with its session without
//   opening it; a process in another session (a service's, another user's)
//   is reported there. It fails on Windows XP while the Terminal Services
//   service is stopped; Wine always answers.
// - OpenProcess for PROCESS_TERMINATE of a copy run with administrator rights,
//   by a panel without them: ERROR_ACCESS_DENIED (the integrity level's
//   no-write-up rule covers the right to terminate). Wine grants it.
struct ReplayedProcess {
  DWORD id = 0;
  DWORD sessionError = 0;  // 0: ProcessIdToSessionId answers as the system does
  enum class Told { AsTheSystemSays, InAnotherSession, NotAtAll } told = Told::AsTheSystemSays;
  bool terminateRefused = false;
};
ReplayedProcess replayed;
bool remoteDesktopServicesStopped = false;

BOOL WINAPI ReplayedProcessIdToSessionId(DWORD id, DWORD* session) {
  if (id == replayed.id && replayed.sessionError != 0) {
    SetLastError(replayed.sessionError);
    return FALSE;
  }
  return ProcessIdToSessionId(id, session);
}

ProcessSessions ReplayedSessionsOfAllProcesses() {
  if (remoteDesktopServicesStopped) return std::nullopt;
  ProcessSessions sessions = SessionsOfAllProcesses();
  if (!sessions || replayed.id == 0) return sessions;
  if (replayed.told == ReplayedProcess::Told::InAnotherSession) (*sessions)[replayed.id] += 1;
  if (replayed.told == ReplayedProcess::Told::NotAtAll) sessions->erase(replayed.id);
  return sessions;
}

HANDLE WINAPI ReplayedOpenProcess(DWORD access, BOOL inherit, DWORD id) {
  if (id == replayed.id && replayed.terminateRefused && (access & PROCESS_TERMINATE) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return OpenProcess(access, inherit, id);
}

// The replay of one process for the span of a test case.
class ReplayScope {
 public:
  explicit ReplayScope(ReplayedProcess process, bool servicesStopped = false) {
    replayed = process;
    remoteDesktopServicesStopped = servicesStopped;
  }
  ~ReplayScope() {
    replayed = {};
    remoteDesktopServicesStopped = false;
  }
  ReplayScope(const ReplayScope&) = delete;
  ReplayScope& operator=(const ReplayScope&) = delete;
};

// The launcher with every replayed call, and a short wait for a server that
// the debugger leaves running.
LauncherSystemQueries Replaying() {
  return {.sessionsOfAllProcesses = &ReplayedSessionsOfAllProcesses,
          .processIdToSessionId = &ReplayedProcessIdToSessionId,
          .openProcess = &ReplayedOpenProcess,
          .processEndWaitMilliseconds = 500};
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

  // A folder holding a recording program named ntsd.exe, which stands in
  // for the debugger when it is on PATH.
  fs::path RecordingDebuggerFolder() {
    const fs::path tools = directory / "debugging tools";
    fs::create_directories(tools);
    CopyRecordingProgram(tools, L"ntsd.exe");
    return tools;
  }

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

// Windows' CreateProcessW leaves the current folder out of its search for a
// program named without a path while the environment variable
// NoDefaultCurrentDirectoryInExePath is set (the reference pages of
// CreateProcessW and NeedCurrentDirectoryForExePathW; Windows Server 2003
// and Vista on). The server, which the operator keeps in the server folder
// where the panel starts, is still found there; the panel's own folder comes
// first, as in Windows' own order.
TEST_F(Win32LauncherTest, TheCurrentFolderIsSearchedWhateverTheEnvironmentSays) {
  EnvironmentScope noCurrentFolder(L"NoDefaultCurrentDirectoryInExePath", L"1");
  const std::wstring name = UniqueName(L"QzInServerFolder");
  CopyRecordingProgram(directory.path(), name + L".exe");
  ASSERT_EQ(launcher.Launch(U16(name + L".exe"), ShowMode::Hide), std::nullopt);
  auto record = WaitForRecord(directory.path(), name);
  ASSERT_FALSE(record.empty());
  EXPECT_TRUE(fs::equivalent(fs::u8path(record["path"]), directory.path() / (name + L".exe")));
  EXPECT_EQ(fs::u8path(record["cmd"]).wstring(), name + L".exe");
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

// How the stop without a debugger treats a second copy of the server's name
// beside the operator's own, as Windows answers about it: a copy in another
// session, or one that this user may not open where nobody tells its session
// (XP with the Terminal Services service stopped), is not the operator's and
// is neither ended nor counted; one that ended between the snapshot and the
// question about its session does not count either. One whose session
// cannot be told for another reason may be the operator's: the stop says so
// and ends nothing.
TEST_F(Win32LauncherTest, WithoutADebuggerOnlyTheCopiesOfThePanelsSessionCount) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  using Told = ReplayedProcess::Told;
  const struct {
    const char* what;
    ReplayedProcess second;
    bool servicesStopped;
    bool ownEnded;
    Outcome expected;
  } cases[] = {
      {"a copy in another session",
       {.sessionError = ERROR_ACCESS_DENIED, .told = Told::InAnotherSession},
       false,
       true,
       std::nullopt},
      {"a copy this user may not open, its session untold",
       {.sessionError = ERROR_ACCESS_DENIED},
       true,
       true,
       std::nullopt},
      {"a copy that has just ended",
       {.sessionError = ERROR_INVALID_PARAMETER, .told = Told::NotAtAll},
       false,
       true,
       std::nullopt},
      {"a copy whose session cannot be told",
       {.sessionError = ERROR_INVALID_HANDLE},
       true,
       false,
       Failure{u"结束服务器程序", u"", u"无法确定同名的进程是否属于本会话"}},
  };
  Win32ProcessLauncher replaying{Replaying()};
  for (const auto& c : cases) {
    const std::wstring name = UniqueName(L"QzShared") + L".exe";
    auto own = StartWaiting(directory / "own", name);
    auto second = StartWaiting(directory / "second", name);
    ReplayedProcess answers = c.second;
    answers.id = second->id();
    Outcome outcome;
    {
      ReplayScope replay(answers, c.servicesStopped);
      outcome = StopNamed(replaying, U16(name));
    }
    if (outcome) outcome->object.clear();
    EXPECT_EQ(outcome, c.expected) << c.what;
    EXPECT_EQ(own->EndsWithin(c.ownEnded ? 0ms : 300ms), c.ownEnded) << c.what;
    EXPECT_FALSE(second->EndsWithin(0ms)) << c.what;
  }
}

// A copy in the operator's own session that the panel may not end: started
// with administrator rights (by a panel run as administrator, or from an
// elevated console) while this panel has none, or run by another account in
// the operator's session. Windows tells its session without opening it, and
// refuses the panel the right to end it. The stop says so, whether it ends
// the server itself or the debugger cannot attach, and leaves it running.
TEST_F(Win32LauncherTest, ACopyThatThePanelMayNotEndIsAFailureThatSaysWhy) {
  const fs::path tools = RecordingDebuggerFolder();
  const Failure expected{u"结束服务器程序", u"", std::u16string(failure_text::kNoRightToEnd)};
  Win32ProcessLauncher replaying{Replaying()};
  for (const bool withDebugger : {false, true}) {
    if (!withDebugger && DebuggerIsInstalled()) continue;
    PathScope path(withDebugger ? tools.wstring() : L"C:\\no-such-folder");
    const std::wstring name = UniqueName(L"QzElevated") + L".exe";
    auto elevated = StartWaiting(directory / "elevated", name);
    Outcome outcome;
    {
      ReplayScope replay(
          {.id = elevated->id(), .sessionError = ERROR_ACCESS_DENIED, .terminateRefused = true});
      outcome = StopNamed(replaying, U16(name));
    }
    ASSERT_TRUE(outcome.has_value()) << withDebugger;
    outcome->object.clear();
    EXPECT_EQ(*outcome, expected) << withDebugger;
    EXPECT_FALSE(elevated->EndsWithin(0ms)) << withDebugger;
  }
}

// Several copies in the operator's session: the panel cannot tell which one
// the operator means, ends none, and says how many run.
TEST_F(Win32LauncherTest, SeveralCopiesInThePanelsSessionAreSaidAndNoneIsEnded) {
  const fs::path tools = RecordingDebuggerFolder();
  for (const bool withDebugger : {false, true}) {
    if (!withDebugger && DebuggerIsInstalled()) continue;
    PathScope path(withDebugger ? tools.wstring() : L"C:\\no-such-folder");
    const std::wstring name = UniqueName(L"QzTwin") + L".exe";
    auto first = StartWaiting(directory / "first", name);
    auto second = StartWaiting(directory / "second", name);
    EXPECT_EQ(ProcessesInThisSessionNamed(U16(name)).size(), 2u);

    const Outcome outcome = StopNamed(launcher, U16(name));
    ASSERT_TRUE(outcome.has_value()) << withDebugger;
    EXPECT_EQ(*outcome, (Failure{u"结束服务器程序", U16(name), failure_text::SeveralRunning(2)}))
        << withDebugger;
    EXPECT_FALSE(first->EndsWithin(0ms)) << withDebugger;
    EXPECT_FALSE(second->EndsWithin(0ms)) << withDebugger;
  }
  // None of that name: nothing to end, and no failure either.
  EXPECT_EQ(StopNamed(launcher, U16(UniqueName(L"QzNobody")) + u".exe"), std::nullopt);
}

// Windows' own programs are never taken from the current folder, the
// server's, where anyone who may write there could leave one: a debugger
// there is not run, and the stop ends the server itself. The current folder
// is known by its identity, not its name: reached through its 8.3 name while
// PATH names it in full, it is still left out.
TEST_F(Win32LauncherTest, ADebuggerLeftInTheCurrentFolderIsNotRun) {
  if (DebuggerIsInstalled()) GTEST_SKIP() << "ntsd is installed here; the stop uses it";
  const fs::path planted = directory / "a server folder with a long name";
  fs::create_directories(planted);
  CopyRecordingProgram(planted, L"ntsd.exe");
  wchar_t shortName[MAX_PATH];
  const DWORD shortLength = GetShortPathNameW(planted.c_str(), shortName, MAX_PATH);
  ASSERT_GT(shortLength, 0u);
  ASSERT_NE(std::wstring(shortName, shortLength), planted.wstring());
  const struct {
    const char* what;
    std::wstring currentFolder;
    std::wstring path;
  } cases[] = {
      {"the same name", planted.wstring(), L"C:\\no-such-folder"},
      {"its 8.3 name, PATH naming it in full", std::wstring(shortName, shortLength),
       planted.wstring()},
  };
  for (const auto& c : cases) {
    CurrentDirectoryScope inPlanted{fs::path(c.currentFolder)};
    PathScope path(c.path);
    const std::wstring name = UniqueName(L"QzPlanted") + L".exe";
    auto target = StartWaiting(directory / "target", name);

    ASSERT_EQ(StopNamed(launcher, U16(name)), std::nullopt) << c.what;
    EXPECT_TRUE(target->EndsWithin(0ms)) << c.what;
    EXPECT_FALSE(fs::exists(planted / "ntsd.record")) << c.what;
  }
}

// A debugger that is there is started with the stop's command line as it
// stands; the stop then waits until no copy of the server is left in the
// panel's session. One that the debugger left running is a failure.
TEST_F(Win32LauncherTest, APresentDebuggerIsStartedAndTheServerMustHaveGone) {
  // A recording debugger in a folder on PATH, named in full there as Windows
  // reads PATH.
  const fs::path tools = RecordingDebuggerFolder();
  PathScope path(L"\"" + tools.wstring() + L"\";C:\\no-such-folder");
  Win32ProcessLauncher replaying{Replaying()};
  for (const bool debuggerEndsIt : {true, false}) {
    EnvironmentScope ends(L"QUENZART_DEBUGGER_ENDS_IT", debuggerEndsIt ? L"1" : nullptr);
    const std::wstring name = UniqueName(L"QzDebugged") + L".exe";
    auto target = StartWaiting(directory / "target", name);

    const std::wstring commandLine = L"ntsd -noshell -c q -pn " + name;
    // The server's end is waited for as long as the panel waits; only the
    // one left running is given up on sooner, to keep the test short.
    Win32ProcessLauncher& stopping = debuggerEndsIt ? launcher : replaying;
    const Outcome outcome = stopping.Stop({U16(commandLine), U16(name)});
    // Written where the panel starts its programs: its current folder.
    auto record = WaitForRecord(directory.path(), L"ntsd");
    ASSERT_FALSE(record.empty());
    fs::remove(directory / "ntsd.record");
    EXPECT_TRUE(fs::equivalent(fs::u8path(record["path"]), tools / "ntsd.exe"));
    EXPECT_EQ(fs::u8path(record["cmd"]).wstring(), commandLine);
    EXPECT_EQ(record["show"], "0");
    if (debuggerEndsIt) {
      EXPECT_EQ(outcome, std::nullopt);
      EXPECT_TRUE(target->EndsWithin(0ms));
    } else {
      EXPECT_EQ(outcome, (Failure{u"结束服务器程序", U16(name),
                                  std::u16string(failure_text::kStillRunning)}));
      EXPECT_FALSE(target->EndsWithin(0ms));
    }
  }
}

// Which process the stop ends, from a snapshot: only the panel's session
// counts, where a service, another user or a remote desktop connection may
// run a copy of the server too. A copy that this user may not open, and whose
// session nobody told, is not the operator's, nor one that has ended; one
// whose session cannot be told for another reason stops the stop, since it
// may be the operator's. Several of the panel's session are said, not ended.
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
       SeveralToEnd{2}},
      {"two here, one of them ended meanwhile",
       {entry(20, u"quenzartsrv.exe", ProcessGone{}), entry(21, u"quenzartsrv.exe", kOwn)},
       ProcessToEnd{21}},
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
    if (const auto* several = std::get_if<SeveralToEnd>(&choice)) {
      EXPECT_EQ(several->count, std::get<SeveralToEnd>(c.expected).count) << c.what;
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
