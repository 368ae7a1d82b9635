#include <gtest/gtest.h>

#include "ui/qt/text_box_text_qt.h"

namespace quenzart {
namespace {

// The document's raw text separates paragraphs by U+2029 and breaks lines by
// U+2028; the panel sees CR LF for both.
TEST(TextBoxTextTest, DocumentTextBecomesCrLfLinesAndNothingElseChanges) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"a\u2029b", u"a\r\nb"},
      {u"a\u2028b\nc", u"a\r\nb\r\nc"},
      {u"\u2029\u2029", u"\r\n\r\n"},
      {u"no\u00A0break\tand tab", u"no\u00A0break\tand tab"},
      {u"欢迎光临！\u2029", u"欢迎光临！\r\n"},
  };
  for (const auto& [raw, panel] : cases) EXPECT_EQ(PanelTextFromDocument(raw), panel);
}

TEST(TextBoxTextTest, EveryKindOfBreakBecomesOneForTheToolkit) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"a\r\nb", u"a\nb"},   {u"a\rb", u"a\nb"}, {u"a\nb", u"a\nb"},
      {u"\r\n\r\n", u"\n\n"}, {u"\n\r", u"\n\n"}, {u"a\u00A0b\r", u"a\u00A0b\n"},
  };
  for (const auto& [panel, document] : cases) EXPECT_EQ(DocumentTextFromPanel(panel), document);
}

// A line break is two positions in the panel and one in the toolkit; a
// position between CR and LF counts as after the break.
TEST(TextBoxTextTest, PositionsCountABreakOnceInTheDocument) {
  const std::u16string text = u"ab\r\ncd\r\n";
  const std::pair<std::size_t, std::size_t> cases[] = {
      {0, 0}, {2, 2}, {3, 3}, {4, 3}, {6, 5}, {8, 6}, {50, 6},
  };
  for (const auto& [panel, document] : cases) {
    EXPECT_EQ(DocumentPositionFromPanel(text, panel), document) << panel;
  }
}

}  // namespace
}  // namespace quenzart
