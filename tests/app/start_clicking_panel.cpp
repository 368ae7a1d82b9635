// A panel without a window for the tests of panels killed during a Start and
// of two panels in one folder: the real platform and MainWindow in the current
// directory, driven through its standard input and output.
//
//   start_clicking_panel NAME loop [PAUSE]  Start over and over until ended.
//   start_clicking_panel NAME step [PAUSE]  one Start for each byte read; ends
//                                           at the end of its input.
//
// After start-up it writes "loaded " and the server name that it restored,
// then sets the server name to NAME and the welcome message to one made from
// it, so that the files of two such panels tell them apart. After each Start
// it writes "started WRITING OTHERS": the microseconds from the making of
// its first new file to the close (the rename) of its last, and how many new
// files of other writers were in the folder just after it made its first
// (another panel writing at the same time shows as those). A failed Start
// writes "failed " and what it would have shown the operator, and ends with
// status 1. Started with other arguments (as the tests' server program,
// which the panel starts with none) it ends at once.
//
// With PAUSE, its writing is drawn out so that a test can reach into it: it
// pauses PAUSE microseconds after each step of the writing but the last
// (making, writing or closing a file), and writes "writing" once it has made
// its first new file. The steps themselves are the system's, as without.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "platform/utf.h"
#include "tests/app/new_settings_files.h"
#include "tests/support/fakes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Flushed at once, so that nothing written is lost when the process is killed.
void Say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The system's file system, watched: when a Start's writing begins and ends,
// and what else is being written beside it; paced when asked to.
class WatchedFileSystem : public quenzart::FileSystem {
 public:
  WatchedFileSystem(quenzart::FileSystem& files, std::chrono::microseconds pause)
      : files_(files), pause_(pause) {}

  quenzart::Result<std::unique_ptr<quenzart::TextFile>> CreateTextFile(
      std::u16string_view name) override {
    auto created = files_.CreateTextFile(name);
    if (!created.ok()) return created;
    if (open_++ == 0) {
      began_ = Clock::now();
      // Its own new file is one of them.
      others_ = static_cast<int>(quenzart::testing::NewSettingsFilesIn(".").size()) - 1;
      if (Paced()) Say("writing");
    }
    Pause();
    return std::unique_ptr<quenzart::TextFile>(
        std::make_unique<WatchedFile>(*this, std::move(created.value())));
  }
  bool FileExists(std::u16string_view name) override { return files_.FileExists(name); }

  // What the last Start's writing showed: "WRITING OTHERS" (see above).
  std::string Report() const {
    const auto writing = std::chrono::duration_cast<std::chrono::microseconds>(ended_ - began_);
    return std::to_string(writing.count()) + " " + std::to_string(others_);
  }

 private:
  class WatchedFile : public quenzart::TextFile {
   public:
    WatchedFile(WatchedFileSystem& owner, std::unique_ptr<quenzart::TextFile> file)
        : owner_(owner), file_(std::move(file)) {}
    quenzart::Outcome Write(std::u16string_view text) override {
      quenzart::Outcome written = file_->Write(text);
      owner_.Pause();
      return written;
    }
    quenzart::Outcome Close() override {
      quenzart::Outcome closed = file_->Close();
      if (--owner_.open_ == 0) {
        owner_.ended_ = Clock::now();
      } else {
        owner_.Pause();
      }
      return closed;
    }

   private:
    WatchedFileSystem& owner_;
    std::unique_ptr<quenzart::TextFile> file_;
  };

  bool Paced() const { return pause_.count() > 0; }
  void Pause() const {
    if (Paced()) std::this_thread::sleep_for(pause_);
  }

  quenzart::FileSystem& files_;
  const std::chrono::microseconds pause_;
  int open_ = 0;
  int others_ = 0;
  Clock::time_point began_{};
  Clock::time_point ended_{};
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quenzart;
  using C = MainControlId;
  const bool known = (argc == 3 || argc == 4) &&
                     (std::strcmp(argv[2], "loop") == 0 || std::strcmp(argv[2], "step") == 0);
  if (!known) {
    Say("usage: start_clicking_panel NAME loop|step [PAUSE]");
    return 2;
  }
  // ASCII, the same in every code page.
  const std::u16string name = FromUtf8(argv[1]);
  const bool loop = std::strcmp(argv[2], "loop") == 0;
  const std::chrono::microseconds pause(argc == 4 ? std::atoi(argv[3]) : 0);

  testing::Journal journal;
  testing::FakeProgram program{journal};
  testing::FakeView view{journal};
  NativePlatform native;
  Platform& system = native.platform();
  WatchedFileSystem files(system.files, pause);
  Platform watched{system.launcher, files, system.profile, system.codec, system.environment};
  MainWindow form(view, program, watched);
  form.Load();
  Say("loaded " + ToUtf8(view.Text(C::ServerNameBox)));

  view.SetText(C::ServerNameBox, name);
  std::u16string welcome;
  for (int line = 0; line < 20; ++line) welcome += name + u"，欢迎\r\n";
  view.SetText(C::WelcomeMessageBox, welcome + name);

  while (loop || std::getchar() != EOF) {
    form.Click(MainControlId::StartButton);
    if (!program.reports.empty()) {
      Say("failed " + ToUtf8(program.reports.back()));
      return 1;
    }
    Say("started " + files.Report());
  }
  return 0;
}
