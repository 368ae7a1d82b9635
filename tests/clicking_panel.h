#pragma once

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
  // Ends it at once (SIGKILL; TerminateProcess on Windows) and waits for it.
  void Kill();
  // Waits for it to end; its exit status, or -1 when it was killed.
  int Wait();

 private:
  struct Process;
  Process* process_;
  std::string buffered_;
  // Reads what it has written next into the buffer; false at its end.
  bool ReadMore();
};

// The program, built beside the tests.
std::filesystem::path ClickingPanelPath();

// Puts a server program that ends at once into the folder, where a panel
// started there finds it first, so that Starts succeed and leave nothing
// running.
void PlaceQuickServer(const std::filesystem::path& folder);

// Lets that many microseconds pass.
void PauseMicroseconds(int microseconds);

}  // namespace quenzart::testing
