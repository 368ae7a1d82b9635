// Two panels in one folder click Start at the same moment, over and over:
// each settings file is always one panel's whole file, and neither panel
// reports a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/app/clicking_panel.h"
#include "tests/app/killed_panel_support.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::ClickingPanel;
using ::quenzart::testing::PanelFolder;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::StartReport;
using ::quenzart::testing::StartReportOf;

// The line a panel wrote after a Start, past its "writing".
std::string StartedLine(ClickingPanel& panel) {
  std::string line = panel.ReadLine();
  if (line == "writing") line = panel.ReadLine();
  return line;
}

TEST(TwoPanelsTest, StartsAtTheSameMomentLeaveOnePanelsWholeFiles) {
  PanelFolder folder;
  const PanelFolder::Bytes first = folder.BytesOf("Jia");
  const PanelFolder::Bytes second = folder.BytesOf("Yi");
  ASSERT_TRUE(::quenzart::testing::TellApart(first, second));

  // Half of the rounds as the panels write; in the other half both draw their
  // writing out with pauses between its steps: the writing is a small share
  // of a Start (on a tmpfs, less than the time one panel may wait for a
  // processor on a busy machine), and the pauses make the two overlap.
  constexpr int kPauseMicroseconds = 1000;
  constexpr int kRounds = 40;
  int roundsOverlapping = 0;
  for (const int pause : {0, kPauseMicroseconds}) {
    ClickingPanel one(folder.work, first.name, "step", pause);
    ClickingPanel other(folder.work, second.name, "step", pause);
    ASSERT_TRUE(one.ReadLine().starts_with("loaded "));
    ASSERT_TRUE(other.ReadLine().starts_with("loaded "));
    for (int round = 0; round < kRounds / 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round) + (pause > 0 ? ", drawn out" : ""));
      // Both wait on their input: one write each releases them together.
      one.ClickStart();
      other.ClickStart();
      const std::optional<StartReport> oneStarted = StartReportOf(StartedLine(one));
      const std::optional<StartReport> otherStarted = StartReportOf(StartedLine(other));
      ASSERT_TRUE(oneStarted && otherStarted);
      // The writings overlapped when either panel began its own while the
      // other's new files were there.
      if (oneStarted->othersWriting > 0 || otherStarted->othersWriting > 0) ++roundsOverlapping;
      const std::string config = ReadFileBytes(folder.work / "quenzartsrv.conf");
      EXPECT_TRUE(config == first.config || config == second.config)
          << "quenzartsrv.conf is neither panel's whole file:\n"
          << config;
      EXPECT_FALSE(folder.SavedBy(first, second).empty())
          << "quenzartsrv.ini is neither panel's whole file";
      EXPECT_EQ(folder.Leftovers(), std::vector<std::string>{});
    }
    one.CloseInput();
    other.CloseInput();
    EXPECT_EQ(one.Wait(), 0);
    EXPECT_EQ(other.Wait(), 0);
  }
  // Unless the two writings overlapped, the rounds above showed only one
  // panel after the other.
  std::printf("the two panels' writings overlapped in %d of %d rounds\n", roundsOverlapping,
              kRounds);
  EXPECT_GT(roundsOverlapping, 0) << "the two panels never wrote at the same time";
}

}  // namespace
}  // namespace quenzart
