// Panels killed at random points of their Starts, over and over, in one
// folder: the settings files stay whole, the next panel restores them and
// starts, and the new files the killed ones left do not pile up.
#include <gtest/gtest.h>
#include <filesystem>
#include <random>
#include <string>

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

TEST(KilledPanelTest, FilesStayWholeTheNextPanelRestoresAndLeftoversDoNotPileUp) {
  PanelFolder folder;
  const PanelFolder::Bytes first = folder.BytesOf("Jia");
  const PanelFolder::Bytes second = folder.BytesOf("Yi");
  folder.StartOnce("Jia");

  std::mt19937 random(std::random_device{}());
  // Up to about two Starts' time: the kill falls before, within and after the
  // writing of either file, and between one Start and the next.
  std::uniform_int_distribution<int> delayMicroseconds(0, 2 * folder.StartMicroseconds());
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = round % 2 == 0 ? "Yi" : "Jia";
    const std::string restored = folder.SavedBy(first, second);
    ASSERT_FALSE(restored.empty()) << "quenzartsrv.ini is neither panel's whole file";
    int starts = 0;
    {
      ClickingPanel panel(folder.work, name, "loop");
      ASSERT_EQ(panel.ReadLine(), "loaded " + restored);
      PauseMicroseconds(delayMicroseconds(random));
      panel.Kill();
      for (std::string line; !(line = panel.ReadLine()).empty(); ++starts) {
        ASSERT_EQ(line, "started");
      }
    }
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

  // The next panel restores, starts, and leaves nothing behind.
  const std::string restored = folder.SavedBy(first, second);
  ASSERT_FALSE(restored.empty());
  ClickingPanel next(folder.work, "Jia", "step");
  ASSERT_EQ(next.ReadLine(), "loaded " + restored);
  next.ClickStart();
  ASSERT_EQ(next.ReadLine(), "started");
  next.CloseInput();
  EXPECT_EQ(next.Wait(), 0);
  EXPECT_EQ(folder.Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(ReadFileBytes(folder.work / "quenzartsrv.conf"), first.config);
  EXPECT_EQ(ReadFileBytes(folder.work / "quenzartsrv.ini"), first.saved);
}

}  // namespace
}  // namespace quenzart
