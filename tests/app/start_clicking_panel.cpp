// A panel without a window for the tests of panels killed during a Start and
// of two panels in one folder: the real platform and MainWindow in the current
// directory, driven through its standard input and output.
//
//   start_clicking_panel NAME loop   Start over and over until ended.
//   start_clicking_panel NAME step   one Start for each byte read; ends at the
//                                    end of its input.
//
// After start-up it writes "loaded " and the server name that it restored,
// then sets the server name to NAME and the welcome message to one made from
// it, so that the files of two such panels tell them apart. After each Start
// it writes "started", or "failed " and what it would have shown the operator,
// and ends with status 1. Started with other arguments (as the tests' server
// program, which the panel starts with none) it ends at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "panel/main_window.h"
#include "platform/native_platform.h"
#include "platform/utf.h"
#include "tests/support/fakes.h"

namespace {

// Flushed at once, so that nothing written is lost when the process is killed.
void Say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quenzart;
  using C = MainControlId;
  if (argc != 3 || (std::strcmp(argv[2], "loop") != 0 && std::strcmp(argv[2], "step") != 0)) {
    Say("usage: start_clicking_panel NAME loop|step");
    return 2;
  }
  // ASCII, the same in every code page.
  const std::u16string name = FromUtf8(argv[1]);
  const bool loop = std::strcmp(argv[2], "loop") == 0;

  testing::Journal journal;
  testing::FakeProgram program{journal};
  testing::FakeView view{journal};
  NativePlatform native;
  MainWindow form(view, program, native.platform());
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
    Say("started");
  }
  return 0;
}
