// The Windows server program on Linux: the panel starts it through Wine and
// stops it there. These tests run the Windows build of the stand-in server
// under Wine in a private prefix of the build folder, with code page 936 and
// no display, and end that prefix's wineserver when they are done.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "panel/main_window.h"
#include "platform/failure_texts.h"
#include "platform/native_platform.h"
#include "platform/posix/named_processes_posix.h"
#include "platform/posix/process_launcher_posix.h"
#include "platform/posix/program_search_posix.h"
#include "platform/posix/windows_program_posix.h"
#include "platform/utf.h"
#include "tests/support/fakes.h"
#include "tests/support/test_processes_posix.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::quenzart::testing::FakeProgram;
using ::quenzart::testing::FakeView;
using ::quenzart::testing::Journal;
using ::quenzart::testing::ProcessGone;
using ::quenzart::testing::TemporaryDirectory;
using ::quenzart::testing::WaitUntil;
using ::quenzart::testing::WriteFileBytes;
using C = MainControlId;

// Wine starts slowly the first time a prefix is used, and a Windows program
// takes longer to come up than a native one.
constexpr auto kWineStartLimit = 30s;
constexpr auto kPrefixCreationLimit = 180s;

std::optional<fs::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

fs::path WindowsStandInPath() {
  if (const char* chosen = std::getenv("QUENZART_WINDOWS_STANDIN")) return chosen;
  return QUENZART_WINDOWS_STANDIN_PATH;
}

// Runs a program from PATH with nothing inherited and waits for it; Wine's
// helpers that it leaves running must not hold the test's output.
bool RunQuietly(const std::vector<std::string>& words, std::chrono::milliseconds limit) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    for (int stream = 0; stream < 3; ++stream) dup2(devNull, stream);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return false;
  int status = -1;
  const bool ended = WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, limit);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The session of a process, from /proc; 0 when it is gone.
pid_t SessionOf(pid_t process) {
  const std::string stat =
      quenzart::testing::ReadFileBytes("/proc/" + std::to_string(process) + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  // After the name: state, parent, process group, session.
  int parent = 0, group = 0, session = 0;
  char state = 0;
  if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %d %d %d", &state, &parent, &group, &session) !=
      4) {
    return 0;
  }
  return session;
}

// Processes of a session that have not ended: Wine's start.exe and the
// program it runs share the session that the panel's launch made.
std::vector<pid_t> LiveProcessesOfSession(pid_t session) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t process = std::stoi(name);
    if (SessionOf(process) == session && !ProcessGone(process)) found.push_back(process);
  }
  return found;
}

std::string ExecutableOf(pid_t process) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(process) + "/exe", error).filename().string();
}

// Sets environment variables for one test and puts them back.
class EnvironmentScope {
 public:
  void Set(const std::string& name, const char* value) {
    if (!saved_.contains(name)) {
      const char* previous = std::getenv(name.c_str());
      saved_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
    }
    if (value != nullptr) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  ~EnvironmentScope() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A private Wine prefix, set up for one test and its server ended after it.
class WineTest : public ::testing::Test {
 protected:
  TemporaryDirectory directory;
  // The server folder, named in Chinese as an operator may name it.
  fs::path work = directory / "服务器目录";
  fs::path windowsProgram;
  EnvironmentScope environment;
  std::optional<quenzart::testing::CurrentDirectoryScope> inWork;
  std::vector<pid_t> started;   // Wine processes of programs this test started
  std::vector<pid_t> children;  // native programs this test started
  bool prefixInUse = false;

  void SetUp() override {
    windowsProgram = WindowsStandInPath();
    if (!fs::exists(windowsProgram)) {
      GTEST_SKIP() << "no Windows build of the stand-in server at " << windowsProgram
                   << " (build it with: source scripts/setup.sh; quenzart_build_windows win64)";
    }
    if (!FindOnPath("wine")) GTEST_SKIP() << "wine is not on PATH";
    environment.Set("WINEPREFIX", QUENZART_TEST_WINEPREFIX);
    environment.Set("WINEDEBUG", "-all");
    environment.Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
    // An operator's desktop in a locale outside China, which would give a
    // Windows program code page 1252, and its LC_ALL, which overrides any
    // other locale variable; no locale of the C library's own but C.UTF-8.
    environment.Set("LANG", "C.UTF-8");
    environment.Set("LC_ALL", "C.UTF-8");
    for (const char* name : {"LC_CTYPE", "LOCPATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment.Set(name, nullptr);
    }
    fs::create_directories(QUENZART_TEST_WINEPREFIX);
    prefixInUse = true;
    ASSERT_TRUE(RunQuietly({"wineserver", "-p"}, 30s));
    ASSERT_TRUE(RunQuietly({"wine", "cmd", "/c", "exit"}, kPrefixCreationLimit))
        << "Wine cannot run a program in " << QUENZART_TEST_WINEPREFIX;
    fs::create_directories(work);
    inWork.emplace(work);
  }

  void TearDown() override {
    for (const pid_t child : children) quenzart::testing::EndChild(child);
    for (const pid_t process : started) quenzart::testing::EndDetached(process);
    inWork.reset();
    // Ends the prefix's wineserver and its system processes, and only those.
    if (prefixInUse) RunQuietly({"wineserver", "-k"}, 30s);
  }

  void InstallWindowsProgram(const fs::path& target) {
    fs::create_directories(target.parent_path());
    fs::copy_file(windowsProgram, target, fs::copy_options::overwrite_existing);
  }

  // The one Wine process that runs the image, once it is there.
  pid_t WaitForWineImage(const std::u16string& imageName) {
    std::vector<int> found;
    WaitUntil([&] { return !(found = FindProcessesByImageName(imageName)).empty(); },
              kWineStartLimit);
    if (found.size() != 1) return 0;
    started.push_back(found[0]);
    return found[0];
  }
};

// How the panel ends a server it started.
struct EndingCase {
  const char* name;
  void (*end)(MainWindow&);
  bool stillRunning;  // ServerRunning after it
};

void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

class WineServerEndingTest : public WineTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(WineServerEndingTest, StartServesTheStatusPageAndEndingLeavesNoWineProcessOfIt) {
  if (!FindProcessesByImageName(u"quenzartsrv.exe").empty()) {
    GTEST_SKIP() << "a quenzartsrv.exe that this test did not start is running; "
                    "end it to run this test";
  }
  // The operator's way: the Windows server program beside the settings.
  InstallWindowsProgram(work / "quenzartsrv.exe");
  Journal journal;
  FakeProgram program(journal);
  FakeView view(journal);
  NativePlatform native;
  MainWindow form(view, program, native.platform());
  form.Load();
  const std::string port = std::to_string(quenzart::testing::FreeLoopbackPort());
  view.SetText(C::PortBox, std::u16string(port.begin(), port.end()));
  view.SetText(C::ServerNameBox, u"酒里服务器");

  form.Click(MainControlId::StartButton);
  ASSERT_TRUE(program.reports.empty()) << ToUtf8(program.reports[0]);
  ASSERT_TRUE(form.ServerRunning());
  const pid_t server = WaitForWineImage(u"quenzartsrv.exe");
  ASSERT_GT(server, 0);
  EXPECT_TRUE(ExecutableOf(server).starts_with("wine")) << ExecutableOf(server);
  std::error_code error;
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(server) + "/cwd", error),
            fs::canonical(work));

  std::string page;
  ASSERT_TRUE(WaitUntil(
      [&] { return !(page = quenzart::testing::HttpGetLoopback(std::stoi(port))).empty(); },
      kWineStartLimit));
  EXPECT_NE(page.find("200 OK"), std::string::npos);
  // The name as the Windows server read it from the configuration, in its
  // ANSI code page: 936 whatever the operator's locale.
  EXPECT_NE(page.find("酒里服务器"), std::string::npos) << page;

  const pid_t session = SessionOf(server);
  ASSERT_GT(session, 0);
  GetParam().end(form);
  EXPECT_TRUE(program.reports.empty());
  EXPECT_EQ(form.ServerRunning(), GetParam().stillRunning);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(server); }, 10s));
  EXPECT_TRUE(WaitUntil([&] { return LiveProcessesOfSession(session).empty(); }, 10s))
      << "left of the server's launch: " << LiveProcessesOfSession(session).size()
      << " process(es)";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WineServerEndingTest,
    ::testing::Values(
        EndingCase{"Stop", [](MainWindow& form) { form.Click(MainControlId::StopButton); }, false},
        EndingCase{"Exit", [](MainWindow& form) { form.Click(MainControlId::ExitButton); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineTest, NativeAndWineServersOfOneNameAreBothLeftAloneThenTheLastOneIsEnded) {
  // A name no other test or user gives a process.
  const std::string name = "qzboth" + std::to_string(getpid());
  const std::u16string imageName(name.begin(), name.end());
  const std::u16string exeName = imageName + u".exe";
  const std::u16string stopCommand = u"ntsd -noshell -c q -pn " + exeName;
  const fs::path nativeHome = directory / "native";
  fs::create_directories(nativeHome);
  fs::copy_file(quenzart::testing::StandInPath(), nativeHome / name);
  for (const fs::path& home : {nativeHome, work}) {
    WriteFileBytes(home / "quenzartsrv.conf", "ServerName=both\r\nPort=1\r\nAllowWebAccess=0");
  }
  const pid_t native = quenzart::testing::StartChild(nativeHome / name, {}, nativeHome);
  children.push_back(native);
  InstallWindowsProgram(work / (name + ".exe"));
  PosixProcessLauncher launcher{PosixProcessLauncher::Options{
      directory.path().string(), 300ms, ChineseLocaleFolderBeside(RunningProgramDirectory())}};

  ASSERT_FALSE(launcher.Launch(exeName, ShowMode::Hide));
  std::vector<int> running;
  const bool bothRunning = WaitUntil(
      [&] { return (running = FindProcessesByImageName(exeName)).size() == 2; }, kWineStartLimit);
  for (const int process : running) {
    if (process != native) started.push_back(process);
  }
  ASSERT_TRUE(bothRunning) << running.size() << " process(es) named " << name << " found";

  const Outcome several = launcher.Stop(ProgramStop{stopCommand, exeName});
  ASSERT_TRUE(several.has_value());
  EXPECT_EQ(several->reason, failure_text::SeveralRunning(2));
  std::this_thread::sleep_for(1s);  // past the grace: a SIGKILL would have come by now
  for (const int process : running) EXPECT_FALSE(ProcessGone(process)) << process;

  quenzart::testing::EndChild(native);
  children.clear();
  ASSERT_EQ(FindProcessesByImageName(exeName).size(), 1u);
  ASSERT_FALSE(launcher.Stop(ProgramStop{stopCommand, exeName}));
  EXPECT_TRUE(WaitUntil([&] { return FindProcessesByImageName(exeName).empty(); }, 10s));
}

// A minimal file that has what marks a Windows program: "MZ", and at the
// offset that the DOS header gives, "PE\0\0".
std::string WindowsProgramHeader() {
  std::string bytes(0x48, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  return bytes;
}

struct ProgramFileCase {
  const char* name;
  std::string bytes;
  bool windows;
};

// The environment Wine starts the server in: the panel's, but for the locale
// of character types, which gives a Windows program code page 936. The
// operator's LC_ALL would override it: it is spread over the other
// categories instead, which keep their locale. Where the C library has no
// zh_CN.UTF-8, the panel's own is found first through LOCPATH.
// (Measured with Wine 8.0: LC_CTYPE, or LC_ALL over it, names the locale whose
// code page a Windows program gets, and a UTF-8 locale of that category is
// what lets Wine name non-ASCII Unix files.)
TEST(WindowsProgramEnvironmentTest, OnlyTheCharacterTypesAreChinese) {
  using Env = std::vector<std::string>;
  const std::string folder = "/opt/panel/lib/quenzartsrv-gui/locale";
  const auto otherCategories = [](const std::string& locale) {
    Env entries;
    for (const char* category :
         {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_ADDRESS",
          "LC_NAME", "LC_PAPER", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
      entries.push_back(std::string(category) + "=" + locale);
    }
    return entries;
  };
  const auto with = [](Env base, const Env& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  const struct {
    const char* what;
    Env panel;
    bool available;
    Env expected;
  } cases[] = {
      {"a German desktop",
       {"HOME=/home/op", "LANG=de_DE.UTF-8"},
       true,
       {"HOME=/home/op", "LANG=de_DE.UTF-8", "LC_CTYPE=zh_CN.UTF-8"}},
      {"LC_CTYPE of its own",
       {"LANG=en_US.UTF-8", "LC_CTYPE=en_US.UTF-8", "LC_TIME=C"},
       true,
       {"LANG=en_US.UTF-8", "LC_TIME=C", "LC_CTYPE=zh_CN.UTF-8"}},
      {"LC_ALL over everything",
       {"LANG=C.UTF-8", "LC_TIME=C", "LC_ALL=fr_FR.UTF-8"},
       true,
       with({"LANG=C.UTF-8"}, with(otherCategories("fr_FR.UTF-8"), {"LC_CTYPE=zh_CN.UTF-8"}))},
      {"an empty LC_ALL, which counts for nothing",
       {"LC_ALL=", "LANG=C.UTF-8"},
       true,
       {"LC_ALL=", "LANG=C.UTF-8", "LC_CTYPE=zh_CN.UTF-8"}},
      {"no zh_CN.UTF-8 on the system",
       {"LANG=C.UTF-8"},
       false,
       {"LANG=C.UTF-8", "LC_CTYPE=zh_CN.UTF-8", "LOCPATH=" + folder}},
      {"no zh_CN.UTF-8, a LOCPATH of the operator's",
       {"LOCPATH=/srv/locales"},
       false,
       {"LC_CTYPE=zh_CN.UTF-8", "LOCPATH=" + folder + ":/srv/locales"}},
  };
  for (const auto& c : cases) {
    Env result = WindowsProgramEnvironment(c.panel, c.available, folder);
    Env expected = c.expected;
    std::sort(result.begin(), result.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(result, expected) << c.what;
  }
  // Without zh_CN.UTF-8 and without a folder that holds one, Wine would get
  // neither: nothing changes.
  const Env unchanged = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  EXPECT_EQ(WindowsProgramEnvironment(unchanged, false, ""), unchanged);
}

TEST(WindowsProgramFileTest, OnlyAnMzFileWithAPeHeaderIsAWindowsProgram) {
  const std::string windows = WindowsProgramHeader();
  std::string peOutsideFile = windows;
  peOutsideFile[0x3C] = 0x7F;
  std::string noPeSignature = windows;
  noPeSignature[0x40] = 'N';
  const ProgramFileCase cases[] = {
      {"windows", windows, true},
      {"mz only", "MZ", false},
      {"pe offset past the end", peOutsideFile, false},
      {"no pe signature", noPeSignature, false},
      {"elf",
       "\x7F"
       "ELF\2\1\1",
       false},
      {"script", "#!/bin/sh\nexit 0\n", false},
      {"empty", "", false},
  };
  TemporaryDirectory directory;
  for (const ProgramFileCase& c : cases) {
    const fs::path file = directory / "program";
    WriteFileBytes(file, c.bytes);
    EXPECT_EQ(IsWindowsProgramFile(file.string()), c.windows) << c.name;
  }
  // Neither a folder nor a FIFO that nobody writes holds the check up.
  EXPECT_FALSE(IsWindowsProgramFile(directory.path().string()));
  const fs::path fifo = directory / "fifo.exe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(IsWindowsProgramFile(fifo.string()));
}

TEST(WindowsProgramWithoutWineTest, StartFailsSayingWhyAndThePanelStaysStopped) {
  TemporaryDirectory directory;
  const fs::path work = directory / "work";
  const fs::path emptyPath = directory / "bin";
  fs::create_directories(work);
  fs::create_directories(emptyPath);
  WriteFileBytes(work / "quenzartsrv.exe", WindowsProgramHeader());
  quenzart::testing::CurrentDirectoryScope inWork(work);
  EnvironmentScope environment;
  environment.Set("PATH", emptyPath.c_str());

  Journal journal;
  FakeProgram program(journal);
  FakeView view(journal);
  NativePlatform native;
  MainWindow form(view, program, native.platform());
  form.Click(MainControlId::StartButton);
  ASSERT_EQ(program.reports.size(), 1u);
  EXPECT_EQ(program.reports[0],
            u"无法启动程序“quenzartsrv.exe”：这是 Windows 程序，需要安装 Wine。");
  EXPECT_FALSE(form.ServerRunning());
}

}  // namespace
}  // namespace quenzart
