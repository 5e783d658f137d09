/*
 * Tests two functions. BackUpLedger copies the ledger into its backup folder, checks the copy, and
 * trims older backups only when the check passes. BackupDue tells whether a backup is needed at a
 * given time. The fixture adds two subjects and builds local-noon timestamps so that the backup
 * names and due times fall on whole days.
 */
#include "transactions/verified_backup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "storage/ledger_backup.h"
#include "storage/ledger_file.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

class VerifiedBackupTest : public test::LedgerFixture {
 protected:
  VerifiedBackupTest() {
    AddSubject("1001", "工资");
    AddSubject("3001", "现金");
  }
  std::filesystem::path Ledger() const { return LedgerPath(folder_.Path()); }
  // Noon keeps the calendar day fixed even if mktime shifts the hour, and tm_isdst=-1 lets mktime
  // decide for itself whether daylight saving applies.
  static std::tm Noon(int year, int month, int day) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = 12;
    time.tm_isdst = -1;
    return time;
  }
  static std::time_t At(int year, int month, int day) {
    std::tm time = Noon(year, month, day);
    return std::mktime(&time);
  }
};

// The copy holds every saved entry and passes the check; only then are old backups removed.
TEST_F(VerifiedBackupTest, CopiesChecksAndThenRemovesWhatIsNoLongerKept) {
  PostAs(EntryKind::Income, "2005.03.07", "1001", "3001", 100, "", "9999", "系统管理员");
  const std::filesystem::path folder = BackupFolder(Ledger());
  std::filesystem::create_directories(folder);
  // Twelve backups named for 1 to 12 November. With the new copy added there are 13, and ten
  // remain afterwards, so ten is the number kept, the new copy included.
  for (int day = 1; day <= 12; ++day) {
    std::ofstream(folder / BackupName(Noon(2026, 11, day))) << "old";
  }
  // With the newest backup from noon on the 12th, a backup is due at noon on the 13th but not at
  // noon on the 12th.
  EXPECT_TRUE(BackupDue(Ledger(), At(2026, 11, 13)));
  EXPECT_FALSE(BackupDue(Ledger(), At(2026, 11, 12)));

  const std::filesystem::path copy = BackUpLedger(Ledger(), At(2026, 11, 14));
  EXPECT_EQ(copy.parent_path(), folder);
  LedgerDatabase copied;
  copied.Open(copy);
  EXPECT_EQ(copied.OpenQuery("select count(*) as n from B_SZ", {}).Integer("n"), 1);
  EXPECT_EQ(BackupsIn(folder).size(), 10u);
  EXPECT_EQ(BackupsIn(folder).back(), copy.filename().string());
  // The new copy counts as the latest backup, so one hour later no backup is due.
  EXPECT_FALSE(BackupDue(Ledger(), At(2026, 11, 14) + 3600));
}

// A ledger whose copy does not pass the check: the copy stays for whoever looks, every older backup too.
TEST_F(VerifiedBackupTest, ACopyThatIsNotSoundRemovesNothing) {
  PostAs(EntryKind::Income, "2005.03.07", "1001", "3001", 100, "", "9999", "系统管理员");
  // Changing ye directly puts B_KM out of step with the posted entries, so the copy fails the
  // check.
  db_.Execute("update B_KM set ye=ye+1 where id='3001'");
  const std::filesystem::path folder = BackupFolder(Ledger());
  std::filesystem::create_directories(folder);
  for (int day = 1; day <= 12; ++day) {
    std::ofstream(folder / BackupName(Noon(2026, 11, day))) << "old";
  }
  EXPECT_THROW(BackUpLedger(Ledger(), At(2026, 11, 14)), std::runtime_error);
  // The twelve old backups plus the failed copy make 13: nothing was removed.
  EXPECT_EQ(BackupsIn(folder).size(), 13u);
}

}  // namespace
}  // namespace money
