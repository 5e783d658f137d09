#include "storage/ledger_indexes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ledger_fixture.h"

namespace money {
namespace {

class LedgerIndexesTest : public test::LedgerFixture {
 protected:
  long long IndexCount() {
    return Count(std::string("select count(*) from sqlite_master where type='index' and name='") +
                 kSubjectPeriodIndex + "'");
  }
  // The ledger as an earlier build made it: without the index.
  void DropIndex() {
    db_.ExecuteOwn(std::string("drop index ") + kSubjectPeriodIndex, {});
    ASSERT_EQ(IndexCount(), 0);
  }
  void Reopen() { db_.Open(std::filesystem::path(db_.File())); }
};

TEST_F(LedgerIndexesTest, ANewLedgerHasTheIndexAndAnOlderOneGetsItWhenOpened) {
  EXPECT_EQ(IndexCount(), 1);
  DropIndex();
  Reopen();
  EXPECT_EQ(IndexCount(), 1);
}

// Another process writing just then: the ledger opens as it is at once, and gets the index at a later opening.
TEST_F(LedgerIndexesTest, ALedgerThatRefusesTheWriteOpensWithoutIt) {
  DropIndex();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(db_.File().c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
  Reopen();
  EXPECT_TRUE(db_.Connected());
  sqlite3_exec(writer, "rollback", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_EQ(IndexCount(), 0);
  Reopen();
  EXPECT_EQ(IndexCount(), 1);
}

// Made on a connection of its own before the ledger's connection opens the file: only a ledger that lacks
// the index is told as lacking it, and it has it afterwards; files that are no ledger are left alone.
TEST_F(LedgerIndexesTest, AFileLackingTheIndexGetsItOnAConnectionOfItsOwn) {
  const std::filesystem::path ledger = db_.File();
  EXPECT_FALSE(LacksIndexes(ledger));
  DropIndex();
  db_.Close();
  EXPECT_TRUE(LacksIndexes(ledger));
  AddMissingIndexes(ledger);
  EXPECT_FALSE(LacksIndexes(ledger));
  db_.Open(ledger);
  EXPECT_EQ(IndexCount(), 1);

  const std::filesystem::path text = folder_ / "not-a-ledger.mdb";
  std::ofstream(text) << "no database";
  for (const std::filesystem::path& file : {folder_ / "missing.mdb", text}) {
    SCOPED_TRACE(file.string());
    EXPECT_FALSE(LacksIndexes(file));
    AddMissingIndexes(file);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "missing.mdb"));
}

}  // namespace
}  // namespace money
