// Panels killed at random points of their Starts, over and over, in one
// folder: the settings files stay whole, the next panel restores them and
// starts, and the new files the killed ones left do not pile up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/app/clicking_panel.h"
#include "tests/app/killed_panel_support.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

namespace fs = std::filesystem;
using ::quenzart::testing::ClickingPanel;
using ::quenzart::testing::PanelFolder;
using ::quenzart::testing::PauseMicroseconds;
using ::quenzart::testing::ReadFileBytes;
using ::quenzart::testing::StartReportOf;

// Whether a new file is in the folder's list now that was not before: the
// kill fell between the panel's first new file and its last rename.
bool LeftANewFile(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  return std::any_of(after.begin(), after.end(), [&](const std::string& name) {
    return std::find(before.begin(), before.end(), name) == before.end();
  });
}

TEST(KilledPanelTest, FilesStayWholeTheNextPanelRestoresAndLeftoversDoNotPileUp) {
  PanelFolder folder;
  const PanelFolder::Bytes first = folder.BytesOf("Jia");
  const PanelFolder::Bytes second = folder.BytesOf("Yi");
  ASSERT_TRUE(::quenzart::testing::TellApart(first, second));
  // Up to about two Starts' time: the kill falls before, within and after the
  // writing of either file, and between one Start and the next.
  std::uniform_int_distribution<int> delayMicroseconds(0, 2 * folder.StartMicroseconds());
  // The writing is a small share of a Start (on a tmpfs, a few per cent, less
  // than the jitter of a kill on a busy machine), so half of the rounds aim at
  // it: their panel draws its writing out with pauses between the steps and
  // says when it has begun, and the kill falls at a random moment of such a
  // writing's time after that.
  constexpr int kPauseMicroseconds = 1000;
  folder.StartOnce("Jia", kPauseMicroseconds);
  std::uniform_int_distribution<int> intoTheWriting(0, folder.WritingMicroseconds());

  std::mt19937 random(std::random_device{}());
  constexpr int kRounds = 40;
  int killedWhileWriting = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = round % 2 == 0 ? "Yi" : "Jia";
    const bool aimed = round / 2 % 2 == 1;
    const std::string restored = folder.SavedBy(first, second);
    ASSERT_FALSE(restored.empty()) << "quenzartsrv.ini is neither panel's whole file";
    const std::vector<std::string> before = folder.Leftovers();
    int starts = 0;
    {
      ClickingPanel panel(folder.work, name, "loop", aimed ? kPauseMicroseconds : 0);
      ASSERT_EQ(panel.ReadLine(), "loaded " + restored);
      if (aimed) {
        ASSERT_EQ(panel.ReadLine(), "writing");
        PauseMicroseconds(intoTheWriting(random));
      } else {
        PauseMicroseconds(delayMicroseconds(random));
      }
      panel.Kill();
      for (std::string line; !(line = panel.ReadLine()).empty();) {
        if (line == "writing") continue;
        ASSERT_TRUE(StartReportOf(line)) << line;
        ++starts;
      }
    }
    if (LeftANewFile(before, folder.Leftovers())) ++killedWhileWriting;
    const std::string config = ReadFileBytes(folder.work / "quenzartsrv.conf");
    EXPECT_TRUE(config == first.config || config == second.config)
        << "quenzartsrv.conf is neither panel's whole file:\n"
        << config;
    // A panel that got through a Start had removed what the panels before it
    // left: what remains can only be the two new files of its last Start.
    if (starts > 0) {
      EXPECT_LE(folder.Leftovers().size(), 2u);
    }
    // The next Start removes only leftovers that are old enough: as if that
    // long passed before it.
    folder.AgeLeftovers();
  }
  // Unless some kills fell in the middle of a writing, the rounds above
  // showed nothing about half-written files.
  std::printf("%d of %d kills fell between a panel's first new file and its last rename\n",
              killedWhileWriting, kRounds);
  EXPECT_GT(killedWhileWriting, 0) << "no kill fell within the writing of the files";

  // The next panel restores, starts, and leaves nothing behind.
  const std::string restored = folder.SavedBy(first, second);
  ASSERT_FALSE(restored.empty());
  ClickingPanel next(folder.work, "Jia", "step");
  ASSERT_EQ(next.ReadLine(), "loaded " + restored);
  next.ClickStart();
  EXPECT_TRUE(StartReportOf(next.ReadLine()));
  next.CloseInput();
  EXPECT_EQ(next.Wait(), 0);
  EXPECT_EQ(folder.Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadFileBytes(folder.work / "quenzartsrv.conf"), first.config);
  EXPECT_EQ(ReadFileBytes(folder.work / "quenzartsrv.ini"), first.saved);
}

}  // namespace
}  // namespace quenzart
