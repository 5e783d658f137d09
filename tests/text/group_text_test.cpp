/*
 * Checks the texts of grouped rows. SummaryText formats each total with the format at the same
 * index and joins the results with ", ". GroupRowText joins caption, value and summary.
 * YearMonthOfDate and YearOfDate take the leading characters of a date string.
 */
#include "text/group_text.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "text/date_parts.h"

namespace money {
namespace {

TEST(GroupTextTest, AmountTotalHasAtMostTwoDecimalsAfterTheWords) {
  const std::string format(kGroupTotalFormat);
  const struct {
    double total;
    const char* text;
  } cases[] = {
      {1234.5, "合计 = 1234.5"}, {100, "合计 = 100"},      {0.456, "合计 = 0.46"}, {2.999, "合计 = 3"},
      {-20, "合计 = -20"},       {-0.125, "合计 = -0.13"}, {-0.1, "合计 = -0.1"}, {0, "合计 = 0"},
      {1e-9, "合计 = 0"},        {-1e-9, "合计 = 0"},
  };
  // Each total is wrapped as a one-element list with its one format. ±1e-9 rounds to nothing and
  // must read "0", not "-0".
  for (const auto& c : cases) EXPECT_EQ(SummaryText({c.total}, {format}), c.text) << c.total;
}

TEST(GroupTextTest, SeveralSummariesAreJoinedByCommas) {
  EXPECT_EQ(SummaryText({12.5, 3}, {std::string(kGroupTotalFormat), "个数=0"}), "合计 = 12.5, 个数=3");
  EXPECT_EQ(SummaryText({}, {}), "");
  // No totals give an empty text, but a total without a format is refused with invalid_argument.
  EXPECT_THROW(SummaryText({1}, {}), std::invalid_argument);
}

TEST(GroupTextTest, GroupRowShowsCaptionValueAndSummaries) {
  EXPECT_EQ(GroupRowText("年月", "2005.03", "合计 = 8"), "年月 : 2005.03  合计 = 8");
  // With an empty summary, the two spaces that would separate it are dropped as well.
  EXPECT_EQ(GroupRowText("年", "2005", ""), "年 : 2005");
}

TEST(DatePartsTest, YearMonthAndYearAreTheLeadingCharactersOfTheDate) {
  const struct {
    const char* date;
    const char* year_month;
    const char* year;
  } cases[] = {
      {"2005.03.07", "2005.03", "2005"},
      {"2005.3", "2005.3", "2005"},
      {"", "", ""},
      {"二〇〇五年三月七日", "二〇〇五年三月", "二〇〇五"},
  };
  // Counts are in characters, not bytes: the first seven give "2005.03" and also "二〇〇五年三月" from
  // UTF-8 text. Shorter input such as "2005.3" or "" comes back whole.
  for (const auto& c : cases) {
    EXPECT_EQ(YearMonthOfDate(c.date), c.year_month) << c.date;
    EXPECT_EQ(YearOfDate(c.date), c.year) << c.date;
  }
}

}  // namespace
}  // namespace money
