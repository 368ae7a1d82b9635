#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace quenzart::testing {

// A start_clicking_panel process of the test's own, with pipes to its input
// and from its output. Destroying it kills the process if it still runs and
// reaps it.
class ClickingPanel {
 public:
  // mode is "loop" or "step" (see start_clicking_panel.cpp).
  ClickingPanel(const std::filesystem::path& directory, const std::string& name,
                const std::string& mode);
  ~ClickingPanel();
  ClickingPanel(const ClickingPanel&) = delete;
  ClickingPanel& operator=(const ClickingPanel&) = delete;

  // The next line of its output without its line end, or "" at its end.
  std::string ReadLine();
  // Asks a panel in step mode for one Start.
  void ClickStart();
  // Closes its input: a panel in step mode ends.
  void CloseInput();
  // SIGKILL, then reaped.
  void Kill();
  // Waits for it to end; its exit status, or -1 when a signal ended it.
  int Wait();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
};

// The program, built beside the tests.
std::filesystem::path ClickingPanelPath();

}  // namespace quenzart::testing
