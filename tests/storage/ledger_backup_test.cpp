/*
 * Covers how ledger backups are named after a local time, read back from a file name, and thinned
 * out. A name carries the date and time to the second. A name that does not match that exact shape
 * gives no time. BackupsToRemove takes every name in a folder plus the current time, and returns
 * only the backup names that fall outside the kept set.
 */
#include "storage/ledger_backup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace money {
namespace {

using ::testing::ElementsAre;

// Builds a local time at the whole hour, noon unless given. The zeroed std::tm leaves minutes and
// seconds at 0, which is why 9 o'clock prints as 090000.
std::tm Time(int year, int month, int day, int hour = 12) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  return time;
}

TEST(LedgerBackupTest, NamesStandForTheirLocalTime) {
  EXPECT_EQ(BackupName(Time(2026, 3, 7, 9)), "money-20260307-090000.mdb");
  const std::optional<std::tm> time = BackupTime("money-20260307-091502.mdb");
  ASSERT_TRUE(time);
  EXPECT_EQ(BackupName(*time), "money-20260307-091502.mdb");
  // The rejected names are one without a time stamp, one with a short time, one with a non-digit
  // in the date, one with text after ".mdb", and one with another prefix.
  for (const char* other : {"money.mdb", "money-20260307-0915.mdb", "money-2026x307-091502.mdb",
                            "money-20260307-091502.mdb-journal", "copy-20260307-091502.mdb"}) {
    EXPECT_FALSE(BackupTime(other)) << other;
  }
}

// The newest ten stay, and the newest of each of the last twelve calendar months; nothing else is removed,
// and files that are no backups are never touched.
TEST(LedgerBackupTest, KeepsTheNewestTenAndOnePerMonthForAYear) {
  // Two non-backup files sit among the backups, so the result also proves that only backup names
  // are ever returned.
  std::vector<std::string> names = {"money.mdb", "notes.txt"};
  for (int day = 1; day <= 15; ++day) names.push_back(BackupName(Time(2026, 12, day)));
  for (int month = 1; month <= 11; ++month) {
    names.push_back(BackupName(Time(2026, month, 3)));
    names.push_back(BackupName(Time(2026, month, 20)));
  }
  names.push_back(BackupName(Time(2025, 12, 31)));
  names.push_back(BackupName(Time(2025, 1, 5)));
  // With now at 2026-12-16, December 6 to 15 are the newest ten, so December 1 to 5 go. In each
  // month from January to November the 20th stays and the 3rd goes. Both 2025 backups fall outside
  // the twelve months from January 2026 to December 2026.
  std::vector<std::string> expected;
  expected.push_back(BackupName(Time(2025, 1, 5)));
  expected.push_back(BackupName(Time(2025, 12, 31)));
  for (int month = 1; month <= 11; ++month) expected.push_back(BackupName(Time(2026, month, 3)));
  for (int day = 1; day <= 5; ++day) expected.push_back(BackupName(Time(2026, 12, day)));
  std::sort(expected.begin(), expected.end());

  std::vector<std::string> removed = BackupsToRemove(names, Time(2026, 12, 16));
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, expected);
  // A single backup, however old, is within the newest ten, so nothing is removed.
  EXPECT_THAT(BackupsToRemove({BackupName(Time(2020, 1, 1))}, Time(2026, 12, 16)), ElementsAre());
}

}  // namespace
}  // namespace money
