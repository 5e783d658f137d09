#include "storage/rows_by_key.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/ledger_fixture.h"

namespace money {
namespace {

// The memo and operator name of an entry, as the detail ledgers look them up.
RowsByKey Entries(const LedgerDatabase& database, size_t kept_keys) {
  return RowsByKey(database, "B_SZ", "lsh", {"zy", "UNAME"}, kept_keys);
}

// Entries 1 to 3 in the journal: memos "工资1" to "工资3", the operator name only on the first.
class RowsByKeyTest : public test::LedgerFixture {
 protected:
  RowsByKeyTest() {
    for (int serial = 1; serial <= 3; ++serial) {
      const std::string name = serial == 1 ? "'记账员'" : "null";
      db_.Execute("insert into B_SZ values (" + std::to_string(serial) + ", '2005.03.01', '1', '3', 12.5, '工资" +
                  std::to_string(serial) + "', '0001', " + name + ", 1)");
    }
  }

  void SetMemo(int serial, const std::string& memo) {
    db_.Execute("update B_SZ set zy='" + memo + "' where lsh=" + std::to_string(serial));
  }
};

TEST_F(RowsByKeyTest, FindsTheFieldsOfARowByKeyAndWhatIsMissingAsEmpty) {
  RowsByKey entries = Entries(db_, 100);
  EXPECT_EQ(entries.Text(1, "zy"), "工资1");
  EXPECT_EQ(entries.Text(1, "uname"), "记账员");
  EXPECT_EQ(entries.Text(2, "ZY"), "工资2");
  EXPECT_EQ(entries.Text(2, "UNAME"), "");  // NULL
  EXPECT_EQ(entries.Text(4, "zy"), "");
  EXPECT_EQ(entries.Text(-1, "zy"), "");
  EXPECT_EQ(entries.Text(1, "ymd"), "");  // not selected
}

// The keys of a batch are read together, in one read: changes after it are not seen, also for the keys
// without a row then; a row read is kept until more than the kept number of keys have been read since.
TEST_F(RowsByKeyTest, ReadsTheKeysOfABatchInOneReadAndKeepsOnlyTheLastFewKeys) {
  RowsByKey entries = Entries(db_, 4);
  entries.Read({3, 1, 4, 1});
  for (const long long key : {1, 3, 4}) EXPECT_TRUE(entries.Holds(key)) << key;
  EXPECT_FALSE(entries.Holds(2));
  SetMemo(1, "改1");
  SetMemo(3, "改3");
  db_.Execute("insert into B_SZ values (4, '2005.03.02', '1', '3', 1, '工资4', '0001', '', 1)");
  EXPECT_EQ(entries.Text(1, "zy"), "工资1");
  EXPECT_EQ(entries.Text(3, "zy"), "工资3");
  EXPECT_EQ(entries.Text(4, "zy"), "");
  EXPECT_EQ(entries.Text(2, "zy"), "工资2");  // a fourth key, read alone
  entries.Read({5, 6});                       // past the kept number: the keeping starts over
  EXPECT_FALSE(entries.Holds(1));
  EXPECT_EQ(entries.Text(1, "zy"), "改1");
  EXPECT_EQ(entries.Text(4, "zy"), "工资4");
}

// More keys than one read takes are read in several.
TEST_F(RowsByKeyTest, ManyKeysAreReadInReadsOfAFewHundred) {
  for (int serial = 4; serial <= 300; ++serial) {
    db_.Execute("insert into B_SZ values (" + std::to_string(serial) + ", '2005.03.01', '1', '3', 1, 'm" +
                std::to_string(serial) + "', '0001', '', 1)");
  }
  RowsByKey entries = Entries(db_, 1000);
  std::vector<long long> keys;
  for (long long key = 300; key >= 1; --key) keys.push_back(key);
  entries.Read(keys);
  db_.Execute("delete from B_SZ");
  EXPECT_EQ(entries.Text(300, "zy"), "m300");
  EXPECT_EQ(entries.Text(129, "zy"), "m129");
  EXPECT_EQ(entries.Text(2, "zy"), "工资2");
}

// A reader that kept the file held between reads would keep every other connection from saving: one that
// may not wait at all saves between two reads.
TEST_F(RowsByKeyTest, HoldsNoSnapshotBetweenReads) {
  RowsByKey entries = Entries(db_, 100);
  EXPECT_EQ(entries.Text(9, "zy"), "");
  EXPECT_EQ(entries.Text(1, "zy"), "工资1");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.File().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "update B_SZ set zy='改3' where lsh=3", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  EXPECT_EQ(entries.Text(3, "zy"), "改3");
}

TEST_F(RowsByKeyTest, AFailedReadIsTheDatabasesErrorAndTheNextReadWorks) {
  db_.Execute("create view Failing as select lsh, case when lsh=2 then abs(-9223372036854775807 - 1) else zy end "
              "as zy from B_SZ");
  RowsByKey values(db_, "Failing", "lsh", {"zy"}, 100);
  EXPECT_THROW(values.Read({1, 2}), DatabaseError);
  EXPECT_FALSE(values.Holds(1));
  EXPECT_EQ(values.Text(3, "zy"), "工资3");
  EXPECT_THROW(values.Text(2, "zy"), DatabaseError);
}

TEST_F(RowsByKeyTest, RefusesATableOrFieldTheLedgerHasNot) {
  EXPECT_THROW(RowsByKey(db_, "B_SZZ", "lsh", {"zy"}, 100), DatabaseError);
  EXPECT_THROW(RowsByKey(db_, "B_SZ", "lsh", {"zyy"}, 100), DatabaseError);
  EXPECT_EQ(Count("select count(*) from B_SZ"), 3);
}

TEST_F(RowsByKeyTest, NeedsAnOpenLedger) {
  const LedgerDatabase closed;
  EXPECT_THROW(Entries(closed, 100), DatabaseError);
}

}  // namespace
}  // namespace money
