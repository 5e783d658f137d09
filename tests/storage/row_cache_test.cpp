#include "storage/row_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/ledger_database.h"
#include "storage/row_view.h"
#include "support/ledger_fixture.h"
#include "transactions/entry_kind.h"

namespace money {
namespace {

// 250 numbered rows; stepping onto row `failing` fails, so a cache that reads ahead is caught.
std::string Numbers(int failing = 0) {
  return "with recursive n(i) as (select 1 union all select i+1 from n where i<250) "
         "select i as Num, case when i = " + std::to_string(failing) +
         " then abs(i - i - 9223372036854775807 - 1) else i * 0.5 end as Half, "
         "'第' || i as Label, null as Blank from n";
}

class RowCacheTest : public test::LedgerFixture {};

TEST_F(RowCacheTest, ReadsOneBatchPerRequestAndNothingBeforeIt) {
  for (const ListQuery& query : {ListByPosition(Numbers()), ListByKey(Numbers(), "Num", false)}) {
    SCOPED_TRACE(query.continuation);
    RowCache rows(db_, query, 100);
    EXPECT_EQ(rows.LoadedCount(), 0u);
    EXPECT_FALSE(rows.AllLoaded());
    EXPECT_EQ(rows.FetchMore(), 100u);
    EXPECT_EQ(rows.LoadedCount(), 100u);
    EXPECT_EQ(rows.FetchMore(), 100u);
    EXPECT_FALSE(rows.AllLoaded());
    EXPECT_EQ(rows.FetchMore(), 50u);
    EXPECT_TRUE(rows.AllLoaded());
    EXPECT_EQ(rows.FetchMore(), 0u);
    ASSERT_EQ(rows.LoadedCount(), 250u);
    for (size_t row = 0; row < 250; ++row) ASSERT_EQ(rows.Number(row, rows.FieldIndex("num")), row + 1.0);
  }
}

// A failing batch leaves nothing of itself behind, and the next request reads it again.
TEST_F(RowCacheTest, StepsNoFurtherThanTheRowAfterTheBatch) {
  RowCache rows(db_, ListByKey(Numbers(102), "Num", false), 100);
  EXPECT_EQ(rows.FetchMore(), 100u);
  EXPECT_THROW(rows.FetchMore(), DatabaseError);
  EXPECT_EQ(rows.LoadedCount(), 100u);
  EXPECT_FALSE(rows.AllLoaded());
  EXPECT_THROW(rows.FetchMore(), DatabaseError);
}

// Rows of one key are read in one batch, so that the next batch can start past the key.
TEST_F(RowCacheTest, ABatchByKeyEndsOnlyWhereTheKeyChanges) {
  const std::string pairs =
      "with recursive n(i) as (select 1 union all select i+1 from n where i<30) "
      "select i / 4 as Four, i from n order by Four desc, i";
  RowCache rows(db_, ListByKey(pairs, "Four", true), 5);
  EXPECT_EQ(rows.FetchMore(), 7u);  // three rows of key 7, all four of key 6
  EXPECT_EQ(rows.FetchMore(), 8u);
  EXPECT_EQ(rows.LoadAll(), 15u);
  std::vector<double> order;
  for (size_t row = 0; row < rows.LoadedCount(); ++row) order.push_back(rows.Number(row, 1));
  EXPECT_EQ(order, (std::vector<double>{28, 29, 30, 24, 25, 26, 27, 20, 21, 22, 23, 16, 17, 18, 19, 12, 13, 14, 15,
                                        8,  9,  10, 11, 4,  5,  6,  7,  1,  2,  3}));
}

TEST_F(RowCacheTest, KeepsEveryKindOfFieldValue) {
  RowCache rows(db_, Numbers(), 7);
  EXPECT_EQ(rows.LoadAll(), 250u);
  EXPECT_TRUE(rows.AllLoaded());
  ASSERT_EQ(rows.FieldNames(), (std::vector<std::string>{"Num", "Half", "Label", "Blank"}));
  EXPECT_EQ(rows.FieldIndex("LABEL"), 2);
  EXPECT_EQ(rows.FieldIndex("missing"), -1);

  EXPECT_EQ(rows.Value(8, 0), FieldValue(9LL));
  EXPECT_EQ(rows.Value(8, 1), FieldValue(4.5));
  EXPECT_EQ(rows.Value(8, 2), FieldValue(std::string("第9")));
  EXPECT_EQ(rows.Value(8, 3), FieldValue());
  EXPECT_EQ(rows.Text(199, 2), "第200");
  EXPECT_EQ(rows.Text(8, 3), "");
  EXPECT_EQ(rows.Text(8, 1), "4.5");
  EXPECT_TRUE(rows.IsNumber(8, 0));
  EXPECT_TRUE(rows.IsNumber(8, 1));
  EXPECT_FALSE(rows.IsNumber(8, 2));
  EXPECT_FALSE(rows.IsNumber(8, 3));
  EXPECT_THROW(rows.Value(250, 0), std::out_of_range);
  EXPECT_THROW(rows.Value(0, 4), std::out_of_range);

  const RowView row(rows, 8);
  EXPECT_EQ(row.Text("label"), "第9");
  EXPECT_EQ(row.Number("half"), 4.5);
  EXPECT_EQ(row.Text("no such field"), "");
}

TEST_F(RowCacheTest, AWholeListIsReadByItsFirstRequest) {
  RowCache rows(db_, ListQuery{Numbers(), "", "", true, ""}, 10);
  EXPECT_EQ(rows.FetchMore(), 250u);
  EXPECT_TRUE(rows.AllLoaded());
}

TEST_F(RowCacheTest, RefreshDropsTheRowsAndSeesTheBooksAnew) {
  RowCache rows(db_, "select * from B_KM order by id", 2);
  EXPECT_EQ(rows.LoadAll(), 3u);
  AddSubject("3001", "银行");
  rows.Refresh();
  EXPECT_EQ(rows.LoadedCount(), 0u);
  EXPECT_FALSE(rows.AllLoaded());
  EXPECT_EQ(rows.LoadAll(), 4u);
  EXPECT_EQ(rows.Text(3, rows.FieldIndex("lmc")), "节余\\银行");
}

// With the rollback journal a reader's snapshot would keep every writer from committing: a list open with
// only its first batch read holds none, so saves of this connection and of another one go through, and
// the next batch goes on below the last serial number read.
TEST_F(RowCacheTest, SavesGoThroughWhileAListIsHalfReadWithTheRollbackJournal) {
  AddSubject("2001", "餐饮");
  AddSubject("3001", "现金");
  for (int i = 1; i <= 5; ++i) {
    PostAs(EntryKind::Expense, "2005.03.0" + std::to_string(i), "3001", "2001", i, "", "9999", "");
  }
  RowCache rows(db_, ListByKey("select * from B_SZ where lb=2 order by lsh desc", "lsh", true), 2);
  EXPECT_EQ(rows.FetchMore(), 2u);

  LedgerDatabase other;
  other.Open(db_.File());
  other.BeginTrans();
  other.Execute("delete from B_MX where lsh=2");
  other.Execute("delete from B_SZ where lsh=2");
  EXPECT_NO_THROW(other.CommitTrans());
  EXPECT_NO_THROW(PostAs(EntryKind::Expense, "2005.03.09", "3001", "2001", 9, "", "9999", ""));

  rows.LoadAll();
  std::vector<double> serials;
  for (size_t row = 0; row < rows.LoadedCount(); ++row) serials.push_back(rows.Number(row, rows.FieldIndex("lsh")));
  EXPECT_EQ(serials, (std::vector<double>{5, 4, 3, 1}));
}

// A cache kept half read holds its snapshot on a connection of its own: after another process has
// written, this connection can still write, and a refresh shows both writes.
TEST_F(RowCacheTest, AHalfReadCacheNeverKeepsThisConnectionFromWriting) {
  for (const char* code : {"3001", "3002", "3003"}) AddSubject(code, std::string("账户") + code);
  RowCache rows(db_, "select * from B_KM order by id", 2);
  rows.FetchMore();
  LedgerDatabase other;
  other.Open(db_.File());
  other.Execute("update B_KM set bz='其他程序' where id='3001'");
  EXPECT_NO_THROW(db_.Execute("update B_KM set bz='本程序' where id='3002'"));
  rows.Refresh();
  rows.LoadAll();
  EXPECT_EQ(rows.Text(3, rows.FieldIndex("bz")), "其他程序");
  EXPECT_EQ(rows.Text(4, rows.FieldIndex("bz")), "本程序");
}

// A table of keyed rows, as a journal lists its entries: newest (highest key) first, by an index.
class KeyedRowsTest : public RowCacheTest {
 protected:
  static constexpr const char* kList = "select * from T where k>0 order by k desc";

  KeyedRowsTest() {
    db_.Execute("create table T (k integer primary key, v text)");
    for (int k = 1; k <= 250; ++k) Insert(k, "v" + std::to_string(k));
  }
  void Insert(int key, const std::string& value) {
    db_.Execute("insert into T values (" + std::to_string(key) + ", '" + value + "')");
  }

  // Every row, read or not, as "key:value" ("-" for a row not read).
  static std::vector<std::string> Rows(const RowCache& rows) {
    std::vector<std::string> texts;
    for (size_t row = 0; row < rows.LoadedCount(); ++row) {
      texts.push_back(rows.IsRead(row) ? rows.Text(row, 0) + ":" + rows.Text(row, 1) : "-");
    }
    return texts;
  }
  std::vector<std::string> FreshRows() {
    RowCache fresh(db_, ListByKey(kList, "k", true), 1000);
    fresh.LoadAll();
    return Rows(fresh);
  }
};

// The last rows are read from the other end of the index: the rows between are not read, and the list
// is complete once the reading from the front reaches them, also when rows went meanwhile.
TEST_F(KeyedRowsTest, TheLastRowsAreReadBeforeThoseBetween) {
  // Last: rows went meanwhile.
  for (const bool rows_went : {false, true}) {
    SCOPED_TRACE(rows_went);
    RowCache rows(db_, ListByKey(kList, "k", true), 20);
    ASSERT_TRUE(rows.CanReadEnd());
    EXPECT_EQ(rows.FetchMore(), 20u);
    EXPECT_TRUE(rows.ReadEnd(20));
    EXPECT_FALSE(rows.CanReadEnd());
    ASSERT_EQ(rows.LoadedCount(), 250u);
    EXPECT_FALSE(rows.AllLoaded());
    const std::vector<std::string> seen = Rows(rows);
    EXPECT_EQ(seen[19], "231:v231");
    EXPECT_EQ(seen[20], "-");
    EXPECT_EQ(seen[229], "-");
    EXPECT_EQ(seen[230], "20:v20");
    EXPECT_EQ(seen[249], "1:v1");
    EXPECT_EQ(rows.Value(100, 0), FieldValue());

    // Between the two reads, rows between go, and a row comes before the front.
    if (rows_went) db_.Execute("delete from T where k between 100 and 109");
    Insert(300, "new");
    rows.FetchMore();
    rows.LoadAll();
    EXPECT_TRUE(rows.AllLoaded());
    EXPECT_FALSE(rows.HasEnd());
    std::vector<std::string> expected = FreshRows();
    expected.erase(expected.begin());  // 300, newer than the front read
    EXPECT_EQ(Rows(rows), expected);
    db_.Execute("delete from T where k=300");
  }
}

TEST_F(KeyedRowsTest, OnlyAListOfOneOrderByKeyIsReadFromItsOtherEnd) {
  const std::vector<ListQuery> others = {
      ListByPosition(kList),
      ListByKey("select * from T where k>0 order by v desc", "k", true),
      ListByKey("select * from T where k>0 order by k desc limit 100", "k", true),
      ListByKey("select * from (select * from T) order by k desc", "k", true),
  };
  for (const ListQuery& query : others) {
    RowCache rows(db_, query, 20);
    rows.FetchMore();
    EXPECT_FALSE(rows.CanReadEnd()) << query.select_text;
    EXPECT_FALSE(rows.ReadEnd(20)) << query.select_text;
  }
  // Few rows left: they are read at once.
  RowCache rows(db_, ListByKey(kList, "k", true), 100);
  rows.FetchMore();
  EXPECT_FALSE(rows.ReadEnd(100));
  EXPECT_TRUE(rows.AllLoaded());
  EXPECT_EQ(Rows(rows), FreshRows());
}

// After a save, the rows of the saved key and those newer than the first row are taken in: the list is
// what a full re-read gives, and each row kept tells where it was.
TEST_F(KeyedRowsTest, AnUpdateTakesInTheSavedKeyAndTheNewerRows) {
  struct Save {
    const char* what;
    std::string statement;
    long long key;
  };
  const std::vector<Save> saves = {
      {"changed", "update T set v='changed' where k=120", 120},
      {"deleted", "delete from T where k=7", 7},
      {"added", "insert into T values (251, 'added')", 251},
      {"deleted first", "delete from T where k=251", 251},
      {"last changed", "update T set v='oldest' where k=1", 1},
  };
  RowCache rows(db_, ListByKey(kList, "k", true), 100);
  rows.LoadAll();
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    const std::vector<std::string> before = Rows(rows);
    db_.Execute(save.statement);
    const std::optional<std::vector<size_t>> from = rows.Update(save.key);
    ASSERT_TRUE(from.has_value());
    EXPECT_EQ(Rows(rows), FreshRows());
    ASSERT_EQ(from->size(), rows.LoadedCount());
    for (size_t row = 0; row < from->size(); ++row) {
      const std::string now = Rows(rows)[row];
      if ((*from)[row] == RowCache::kNewRow) {
        EXPECT_EQ(now.substr(0, now.find(':')), std::to_string(save.key));
      } else {
        EXPECT_EQ(before[(*from)[row]], now);
      }
    }
  }
  RowCache unread(db_, ListByKey(kList, "k", true), 100);
  unread.FetchMore();
  EXPECT_FALSE(unread.Update(5).has_value());
}

TEST_F(RowCacheTest, EmptyResultHasItsFieldsAndNoRows) {
  RowCache rows(db_, "select * from B_SZ where lb=1 order by lsh desc", 100);
  EXPECT_EQ(rows.FetchMore(), 0u);
  EXPECT_TRUE(rows.AllLoaded());
  EXPECT_EQ(rows.FieldIndex("kmbhs"), 2);
}

TEST_F(RowCacheTest, BadQueryIsTheDatabasesError) {
  EXPECT_THROW(RowCache(db_, "select * from B_NOTHING", 10), DatabaseError);
  EXPECT_THROW(RowCache(db_, ListByKey("select * from B_KM", "nothing", false), 10), DatabaseError);
}

// An interrupt that comes before the read has started (between two reads of the worker) still stops it.
TEST_F(RowCacheTest, AReaderInterruptedBeforeItsReadFailsIt) {
  ListReader reader(db_, ListByPosition(Numbers()));
  EXPECT_EQ(reader.Read({}, 10).rows, 10u);
  reader.Interrupt();
  for (int attempt = 0; attempt < 2; ++attempt) EXPECT_THROW(reader.Read({}, 10), DatabaseError);
}

}  // namespace
}  // namespace money
