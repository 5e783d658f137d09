#include "reports/detail_list_query.h"

#include <gtest/gtest.h>

#include <vector>

#include "reports/balance_queries.h"
#include "reports/period_queries.h"
#include "storage/ledger_database.h"
#include "storage/row_cache.h"
#include "support/temp_folder.h"
#include "transactions/sample_ledger.h"

namespace money {
namespace {

using Rows = std::vector<std::vector<FieldValue>>;

// Every field of every row.
Rows Statement(LedgerDatabase& database, const std::string& text) {
  Rows rows;
  for (QueryDataset query = database.OpenQuery(text); !query.Eof(); query.Next()) rows.push_back(query.Row());
  return rows;
}

Rows Cached(RowCache& cache) {
  Rows rows;
  for (size_t row = 0; row < cache.LoadedCount(); ++row) {
    std::vector<FieldValue> fields;
    for (size_t field = 0; field < cache.FieldNames().size(); ++field) {
      fields.push_back(cache.Value(row, static_cast<int>(field)));
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

class DetailListQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    MakeSampleLedger(folder_->Path() / "sample.mdb", {.entries = 1500, .seed = 7, .observer = {}});
  }
  static void TearDownTestSuite() { delete folder_; }
  void SetUp() override { db_.Open(folder_->Path() / "sample.mdb"); }

  static test::TempFolder* folder_;
  LedgerDatabase db_;
};

test::TempFolder* DetailListQueryTest::folder_ = nullptr;

// The walk down the serial-number index gives the rows of the statement in its order: batch by batch,
// and when the rest is read at once by the statement's own plan. Transfers between two accounts of one
// class, and within one account, give lines of one entry that only their amounts order.
TEST_F(DetailListQueryTest, TheWalkListsTheStatementsRowsInItsOrder) {
  const DateRange all{"1900.01.01", "2999.12.31"};
  QueryDataset middle = db_.OpenQuery("select ymd from B_MX order by ymd limit 1 offset (select count(*)/2 from B_MX)");
  const DateRange year{middle.Text("ymd"), "2999.12.31"};
  for (const std::string& statement :
       {SubjectDetailRequest("3", "").detail_query, SubjectDetailRequest("", "").detail_query,
        SubjectDetailRequest("2", "").detail_query, PeriodDetailRequest(all, "3", "").detail_query,
        PeriodDetailRequest(year, "", "").detail_query, PeriodDetailRequest(year, "30", "").detail_query}) {
    SCOPED_TRACE(statement);
    const std::string& text = statement;
    const Rows expected = Statement(db_, text);
    ASSERT_GT(expected.size(), 100u);

    RowCache batches(db_, DetailWalkQuery(text), 17);
    while (!batches.AllLoaded()) batches.FetchMore();
    EXPECT_EQ(Cached(batches), expected);

    RowCache rest(db_, DetailWalkQuery(text), 17);
    rest.FetchMore();
    rest.LoadAll();
    EXPECT_EQ(Cached(rest), expected);
  }
}

TEST_F(DetailListQueryTest, FewLinesAreReadByTheStatementAndManyByTheWalk) {
  const std::string statement = SubjectDetailRequest("3", "").detail_query;
  const ListQuery few = DetailListQuery(db_, statement, 4000, 100);
  EXPECT_EQ(few.select_text, statement);
  EXPECT_EQ(few.key_field, "lsh");
  EXPECT_FALSE(few.whole);
  const ListQuery many = DetailListQuery(db_, statement, 1000000, 100);
  EXPECT_EQ(many.select_text, DetailWalkQuery(statement).select_text);
  EXPECT_EQ(many.key_field, "lsh");
  EXPECT_FALSE(many.whole);
}

}  // namespace
}  // namespace money
