#pragma once

#include <filesystem>
#include <string>

namespace quenzart::testing {

// A start_clicking_panel process of the test's own, with pipes to its input
// and from its output. Destroying it kills the process if it still runs and
// reaps it.
class ClickingPanel {
 public:
  // mode is "loop" or "step" (see start_clicking_panel.cpp); name is ASCII.
  // With a pause, its writing is drawn out by that many microseconds between
  // steps, and it says "writing" when it begins.
  ClickingPanel(const std::filesystem::path& directory, const std::string& name,
                const std::string& mode, int pauseMicroseconds = 0);
  ~ClickingPanel();
  ClickingPanel(const ClickingPanel&) = delete;
  ClickingPanel& operator=(const ClickingPanel&) = delete;

  // The next line of its output without its line end, or "" at its end.
  std::string ReadLine();
  // Asks a panel in step mode for one Start.
  void ClickStart();
  // Closes its input: a panel in step mode ends.
  void CloseInput();
  // Ends it at once (SIGKILL; TerminateProcess on Windows) and waits for
  // it. ReadLine then gives what it wrote before, and "" at its end, without
  // waiting for a server it started, which may share its output.
  void Kill();
  // Waits for it to end; its exit status. On Windows, then ends the servers
  // it started that are still there (Wine may leave one hanging).
  int Wait();

 private:
  struct Process;
  Process* process_;
  std::string buffered_;
  bool killed_ = false;
  // Reads what it has written next into the buffer; false at its end.
  bool ReadMore();
};

// The program, built beside the tests.
std::filesystem::path ClickingPanelPath();

// Puts a server program that ends at once into the folder, where a panel
// started there finds it first, so that Starts succeed and leave nothing
// running.
void PlaceQuickServer(const std::filesystem::path& folder);

// Waits until no quick server placed under the folder runs any more, so that
// none outlives the test (on Windows it ends those the panels started).
void WaitForQuickServers(const std::filesystem::path& folder);

// Lets that many microseconds pass.
void PauseMicroseconds(int microseconds);

}  // namespace quenzart::testing
