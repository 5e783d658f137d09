/*
 * Checks ReadTypedDate, which turns what a user typed into year, month and day, or nullopt when it
 * is not a calendar day.
 */
#include "text/typed_date.h"

#include <gtest/gtest.h>

namespace money {
namespace {

// The separator may be '/', '-' or '.', or left out entirely with eight digits. Month and day may
// have one digit, spaces around the text are dropped, and 29 February is accepted in the leap year
// 2024.
TEST(TypedDateTest, ReadsTheFormsAChineseUserTypes) {
  const struct {
    const char* typed;
    int year, month, day;
  } cases[] = {
      {"2023/07/15", 2023, 7, 15}, {"2023-7-15", 2023, 7, 15}, {"2023.07.15", 2023, 7, 15},
      {"20230715", 2023, 7, 15},   {" 2023/7/5 ", 2023, 7, 5}, {"2024.02.29", 2024, 2, 29},
  };
  for (const auto& c : cases) {
    const std::optional<TypedDate> date = ReadTypedDate(c.typed);
    ASSERT_TRUE(date.has_value()) << c.typed;
    EXPECT_EQ(date->year, c.year) << c.typed;
    EXPECT_EQ(date->month, c.month) << c.typed;
    EXPECT_EQ(date->day, c.day) << c.typed;
  }
}

// Refusals cover impossible days (2023 is not a leap year), too few or too many parts, a two-digit
// year, month-first order, trailing text, an empty part and year 0.
TEST(TypedDateTest, RefusesWhatIsNoDayOfTheCalendar) {
  for (const char* typed : {"", "abc", "2023/13/01", "2023.02.29", "2023-07-32", "2023/07", "23/07/15",
                            "2023/07/15/1", "2023071", "202307155", "2023//15", "07/15/2023", "2023/7/15x",
                            "0000.01.01"}) {
    EXPECT_FALSE(ReadTypedDate(typed).has_value()) << typed;
  }
}

}  // namespace
}  // namespace money
