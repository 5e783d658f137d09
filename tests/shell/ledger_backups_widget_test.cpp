#include "shell/ledger_backups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/shell_messages.h"
#include "storage/ledger_backup.h"
#include "storage/ledger_database.h"
#include "storage/ledger_file.h"
#include "transactions/ledger_check.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"

namespace money {
namespace {

class LedgerBackupsTest : public ::testing::Test {
 protected:
  LedgerBackupsTest() {
    CreateLedger(ledger_);
    LedgerDatabase database;
    database.Open(ledger_);
    database.Execute("insert into B_KM values('3001','3','现金',2,0,'节余\\现金','')");
  }

  test::TempFolder folder_;
  std::filesystem::path ledger_ = LedgerPath(folder_.Path());
  test::MessageRecorder messages_;
};

// At program end a copy of the books is made in the backup folder beside the ledger, and it is sound.
TEST_F(LedgerBackupsTest, AtProgramEndTheBooksAreCopiedIntoTheBackupFolder) {
  {
    LedgerBackups backups(ledger_, messages_);
    backups.BackUpNow();
  }
  EXPECT_TRUE(messages_.errors.isEmpty()) << messages_.errors.join("|").toStdString();
  const std::vector<std::string> made = BackupsIn(BackupFolder(ledger_));
  ASSERT_EQ(made.size(), 1u);
  LedgerDatabase copy;
  copy.Open(BackupFolder(ledger_) / made.front());
  EXPECT_EQ(copy.OpenQuery("select lmc from B_KM where id='3001'").Text("lmc"), "节余\\现金");
  EXPECT_TRUE(CheckLedger(copy).empty());
}

// A backup that cannot be made (here a file stands where the folder should be) is said once per run, with
// its reason, and the program goes on; no ledger, no backup.
TEST_F(LedgerBackupsTest, AFailureIsSaidOnceAndStopsNothing) {
  std::ofstream(BackupFolder(ledger_)) << "a file, not a folder";
  {
    LedgerBackups backups(ledger_, messages_);
    backups.BackUpNow();
    backups.BackUpNow();
  }
  ASSERT_EQ(messages_.errors.size(), 1);
  EXPECT_TRUE(messages_.errors.front().startsWith(QString::fromUtf8(kBackupFailedMessage) + "\n"));
  EXPECT_GT(messages_.errors.front().size(), QString::fromUtf8(kBackupFailedMessage).size() + 1);

  messages_.errors.clear();
  LedgerBackups none({}, messages_);
  none.BackUpNow();
  EXPECT_TRUE(messages_.errors.isEmpty());
}

}  // namespace
}  // namespace money
