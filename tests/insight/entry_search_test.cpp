/*
 * Tests the bound queries that search entries: each filter alone and all of them together, newest
 * first, a paged read of the list in one-row batches, and that typed values reach the database
 * only as parameters. Every search is run as both its list query and its count query, and the two
 * must agree.
 */
#include "insight/entry_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/row_cache_reader.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

// Entries of every kind, with memos that hold Chinese words, Latin letters in both cases and the
// characters a pattern would misread ("%", "_", a quote).
class EntrySearchTest : public test::LedgerFixture {
 protected:
  EntrySearchTest() {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本工资");
    AddSubject("2001", "餐饮");
    AddSubject("2001001", "早餐");
    AddSubject("2002", "交通");
    AddSubject("3001", "中行");
    AddSubject("3001001", "活期");
    AddSubject("3002", "现金");
    // The entries get serials 1 to 5 in posting order, which the trailing comments give and the
    // expected lists use.
    PostAs(EntryKind::Income, "2005.03.01", "1001001", "3001001", 5000, "三月基本工资", "0001", "甲");   // 1
    PostAs(EntryKind::Expense, "2005.03.02", "3002", "2001001", 12.5, "早餐 KFC", "0002", "乙");         // 2
    PostAs(EntryKind::Expense, "2005.03.31", "3001001", "2002", -3, "地铁退款", "0001", "甲");           // 3
    PostAs(EntryKind::Transfer, "2005.04.01", "3001001", "3002", 200, "取现 100%_'x'", "0002", "乙");     // 4
    PostAs(EntryKind::Expense, "2005.04.02", "3002", "2001", 12.49, "午餐kfc套餐", "0001", "甲");         // 5
  }

  // Collects the serials in the list query's own order, then checks that the count query's ct
  // equals the number of rows the list gave.
  std::vector<long long> Found(const EntrySearch& search) {
    const BoundQuery list = EntrySearchList(search);
    std::vector<long long> serials;
    for (QueryDataset rows = db_.OpenQuery(list.text, list.parameters); !rows.Eof(); rows.Next()) {
      serials.push_back(rows.Integer("lsh"));
    }
    const BoundQuery count = EntrySearchCount(search);
    EXPECT_EQ(db_.OpenQuery(count.text, count.parameters).Integer("ct"), static_cast<long long>(serials.size()));
    return serials;
  }
};

TEST_F(EntrySearchTest, EachFilterAloneAndTogetherNewestFirst) {
  struct Case {
    const char* what;
    EntrySearch search;
    std::vector<long long> serials;
  };
  // Amount bounds include their ends and compare the stored sign: entry 3 holds -3, so an upper
  // bound of 0 finds it alone, while 12.49 to 200 takes 12.49, 12.5 and 200. Subject 3001 finds
  // entry 1 through its child 3001001 on the destination side, and entries 3 and 4 on the source
  // side.
  const Case cases[] = {
      {"nothing: every entry", {}, {5, 4, 3, 2, 1}},
      {"a Chinese piece inside a word", {.memo = "工资"}, {1}},
      {"one Chinese character", {.memo = "餐"}, {5, 2}},
      {"Latin letters in either case", {.memo = "Kfc"}, {5, 2}},
      {"'%' and '_' are themselves", {.memo = "%_"}, {4}},
      {"a quote is itself", {.memo = "'x'"}, {4}},
      {"no such memo", {.memo = "房租"}, {}},
      {"range ends included", {.dates = DateRange{"2005.03.02", "2005.04.01"}}, {4, 3, 2}},
      {"a range the wrong way round", {.dates = DateRange{"2005.04.01", "2005.03.01"}}, {}},
      {"kind", {.kind = EntryKind::Expense}, {5, 3, 2}},
      {"subject with its descendants, either side", {.subject = "3001"}, {4, 3, 1}},
      {"a leaf subject", {.subject = "2001001"}, {2}},
      {"a class root", {.subject = "2"}, {5, 3, 2}},
      {"an amount to the cent", {.amount_from = 12.5, .amount_to = 12.5}, {2}},
      {"an amount range", {.amount_from = 12.49, .amount_to = 200}, {5, 4, 2}},
      {"negative amounts as stored", {.amount_to = 0}, {3}},
      {"from an amount on", {.amount_from = 201}, {1}},
      {"operator", {.operator_code = "0002"}, {4, 2}},
      {"together", {.memo = "餐", .dates = DateRange{"2005.04.01", "2005.04.30"}, .kind = EntryKind::Expense,
                    .subject = "2001", .amount_from = 10, .amount_to = 20, .operator_code = "0001"},
       {5}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.search), c.serials) << c.what;
}

// The window's grid reads the list a batch at a time, each batch past the last serial number: the
// search's values come before that number's in every read.
TEST_F(EntrySearchTest, ListReadOneRowPerBatchFindsTheSameEntries) {
  const EntrySearch search{.memo = "餐", .kind = EntryKind::Expense};
  BoundQuery list = EntrySearchList(search);
  // The search's parameters are copied onto the paged query, so its placeholders are bound in
  // every batch read.
  ListQuery query = ListByKey(list.text, "lsh", true);
  query.parameters = list.parameters;
  ListReader reader(db_, query);
  std::vector<long long> serials;
  ReadPosition position;
  for (bool ended = false; !ended;) {
    const RowBatch batch = reader.Read(position, 1);
    ASSERT_LE(batch.rows, 1u);
    // A batch's after position holds the serial of the row it read, so one row per batch yields
    // the serials in list order.
    if (batch.rows == 1) serials.push_back(std::get<long long>(batch.after.last_key));
    position = batch.after;
    ended = batch.ended;
  }
  EXPECT_EQ(serials, Found(search));
  EXPECT_EQ(serials, (std::vector<long long>{5, 2}));
}

TEST_F(EntrySearchTest, TypedTextNeverBecomesStatementText) {
  // Each value holds a quote or a comment marker; if any of them reached the statement text, the
  // checks on quotes and on -- would catch it, and as plain values they match no entry.
  const EntrySearch search{.memo = "' or 1=1 --", .subject = "1' or '1'='1", .operator_code = "0001' --"};
  for (const BoundQuery& query : {EntrySearchList(search), EntrySearchCount(search)}) {
    EXPECT_EQ(query.text.find('\''), std::string::npos) << query.text;
    EXPECT_EQ(query.text.find("--"), std::string::npos) << query.text;
  }
  EXPECT_TRUE(Found(search).empty());
}

}  // namespace
}  // namespace money
