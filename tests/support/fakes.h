#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panel/main_window_layout.h"
#include "panel/main_window_view.h"
#include "panel/program_control.h"
#include "platform/platform.h"

// Recording stand-ins for the platform and the window. Every call that has an
// effect is appended to one shared journal, so a test can check the order of
// a handler's steps across files, launches and controls.
namespace quenzart::testing {

using Journal = std::vector<std::string>;

std::string Narrow(std::u16string_view text);

// A control as the journals name it: Text1(2), Label4.
std::string Named(MainControlId id);

class FakeFileSystem final : public FileSystem {
 public:
  explicit FakeFileSystem(Journal& journal) : journal_(journal) {}

  Result<std::unique_ptr<TextFile>> CreateTextFile(std::u16string_view name) override;
  bool FileExists(std::u16string_view name) override {
    return existing.count(std::u16string(name)) > 0;
  }

  // The text of each file that was closed, by name.
  std::map<std::u16string, std::u16string> closed;
  std::set<std::u16string> existing;
  // Operations to fail, as "create NAME", "write NAME" or "close NAME".
  std::set<std::string> failing;

  Journal& journal_;
};

class FakeLauncher final : public ProcessLauncher {
 public:
  explicit FakeLauncher(Journal& journal) : journal_(journal) {}
  Outcome Launch(std::u16string_view commandLine, ShowMode mode) override;
  // Journalled as the launch of the debugger's command line, hidden, which
  // fails as that line's launch fails.
  Outcome Stop(const ProgramStop& stop) override;
  // Journalled as the launch of the page's Windows command line, minimized.
  Outcome OpenPage(const WebPage& page) override;

  std::set<std::u16string> failing;  // command lines whose launch fails
  bool throwing = false;             // set, a launch throws what no handler expects
  Journal& journal_;
};

class FakeEnvironment final : public Environment {
 public:
  std::u16string LocalIP() override { return localIp; }
  std::u16string_view PathSeparator() const override { return separator; }

  std::u16string localIp = u"10.0.0.5";
  std::u16string separator = u"/";
};

// Code page 936 is not needed for the logic: this codec keeps UTF-16 code
// units below 256 as bytes and turns the others into "?".
class FakeCodec final : public AnsiCodec {
 public:
  Result<std::string> Encode(std::u16string_view text) const override;
  Result<std::u16string> Decode(std::string_view bytes) const override;

  // Set, every conversion fails as a code page that the system refuses.
  bool refusing = false;
};

// Answers lookups from a table of (section, key) -> value for one file.
// Section and key names match without regard to ASCII case, as the system's
// lookup matches them; the path must be the expected one.
class FakeProfile final : public ProfileReader {
 public:
  explicit FakeProfile(Journal& journal) : journal_(journal) {}
  std::uint32_t GetPrivateProfileStringA(const char* appName, const char* keyName,
                                         const char* defaultValue, char* returnedString,
                                         std::uint32_t size, const char* fileName) override;

  std::map<std::string, std::string> values;  // "section/key" -> value
  std::string expectedPath = "./quenzartsrv.ini";
  Journal& journal_;
};

class FakeProgram final : public ProgramControl {
 public:
  explicit FakeProgram(Journal& journal) : journal_(journal) {}
  void ReportFailure(std::u16string_view message) override;
  void EndProgram() override { journal_.push_back("end program"); }

  std::vector<std::u16string> reports;
  Journal& journal_;
};

// The window's controls as plain values, initialised from the layout table.
class FakeView final : public MainWindowView {
 public:
  explicit FakeView(Journal& journal);

  std::u16string Text(MainControlId textBox) const override { return texts.at(textBox); }
  void SetText(MainControlId textBox, std::u16string_view text) override;
  bool IsSelected(MainControlId option) const override { return selected.count(option) > 0; }
  void Select(MainControlId option) override;
  void SetEnabled(MainControlId button, bool enabled) override;
  void SetCaption(MainControlId label, std::u16string_view caption) override;
  void SetSelection(MainControlId textBox, std::size_t start, std::size_t length) override;
  void ShowAboutWindow() override { journal_.push_back("show about"); }

  std::map<MainControlId, std::u16string> texts;
  std::set<MainControlId> selected;
  std::set<MainControlId> disabled;
  std::pair<std::size_t, std::size_t> selection{0, 0};
  Journal& journal_;
};

// Everything a MainWindow needs, recording into one journal.
struct FakePlatform {
  Journal journal;
  FakeFileSystem files{journal};
  FakeLauncher launcher{journal};
  FakeProfile profile{journal};
  FakeCodec codec;
  FakeEnvironment environment;
  FakeProgram program{journal};
  Platform platform{launcher, files, profile, codec, environment};
};

}  // namespace quenzart::testing
