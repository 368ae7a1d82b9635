// Two panels in one folder click Start at the same moment, over and over:
// each settings file is always one panel's whole file, and neither panel
// reports a failure.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/clicking_panel.h"
#include "tests/app/killed_panel_support.h"
#include "tests/support/test_support.h"

namespace quenzart {
namespace {

using ::quenzart::testing::ClickingPanel;
using ::quenzart::testing::PanelFolder;
using ::quenzart::testing::ReadFileBytes;

TEST(TwoPanelsTest, StartsAtTheSameMomentLeaveOnePanelsWholeFiles) {
  PanelFolder folder;
  const PanelFolder::Bytes first = folder.BytesOf("Jia");
  const PanelFolder::Bytes second = folder.BytesOf("Yi");

  ClickingPanel one(folder.work, first.name, "step");
  ClickingPanel other(folder.work, second.name, "step");
  ASSERT_TRUE(one.ReadLine().starts_with("loaded "));
  ASSERT_TRUE(other.ReadLine().starts_with("loaded "));
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Both wait on their input: one write each releases them together.
    one.ClickStart();
    other.ClickStart();
    ASSERT_EQ(one.ReadLine(), "started");
    ASSERT_EQ(other.ReadLine(), "started");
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

}  // namespace
}  // namespace quenzart
