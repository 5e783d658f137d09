/*
 * Tests the period activity statements. The caption and SQL are built from a DateRange, and the
 * sums per subject are checked on a fixture ledger with five entries placed around the ends of the
 * range. Detail and totals requests, the window texts, and PeriodActivityQuery are checked too.
 * PeriodActivityQuery picks an index path but must return exactly the rows of
 * PeriodActivitySelect, in the same order and down to the last bit of every sum, which the derived
 * fixture checks with amounts whose floating-point sum depends on the order of addition.
 */
#include "reports/period_queries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "storage/ledger_indexes.h"
#include "subjects/subject_codes.h"
#include "support/ledger_fixture.h"
#include "transactions/posting_engine.h"

namespace money {
namespace {

// This range ends on the 15th, so entry 4 falls on its last day.
const DateRange kMarch{"2005.03.01", "2005.03.15"};

TEST(PeriodQueryTextsTest, TheStatementCarriesTheRange) {
  EXPECT_EQ(PeriodCaption(kMarch), "期间发生数_ 2005.03.01-2005.03.15");
  // The range is inserted as text comparisons on ymd, both ends inclusive, which relies on the
  // fixed-width yyyy.mm.dd form.
  EXPECT_EQ(PeriodActivitySelect(kMarch),
            "select kmbh,lmc,a.parentid,sum(je) as ye from B_MX a,B_KM b where a.kmbh=b.id and ymd>='2005.03.01' and "
            "ymd<='2005.03.15' group by kmbh,lmc,a.parentid");
}

TEST(PeriodQueryTextsTest, DetailRequestOfAFocusedSubjectAndOfAnEmptyTree) {
  // The subject filter is a prefix match on kmbh, so lines of descendant codes are included.
  EXPECT_EQ(PeriodDetailRequest(kMarch, "3001", "节余\\中行"),
            (DetailRequest{"期间发生数明细_节余\\中行_2005.03.01-2005.03.15",
                           "select * from B_MX where mx=1 and ymd>='2005.03.01' and ymd<='2005.03.15' and kmbh like "
                           "'3001%'  order by lsh desc",
                           "select count(*) as ct,sum(je) as sumje from B_MX where mx=1 and ymd>='2005.03.01' and "
                           "ymd<='2005.03.15' and kmbh like '3001%'",
                           ""}));
  const DetailRequest empty = PeriodDetailRequest(kMarch, "", "");
  EXPECT_EQ(empty.caption, "期间发生数明细__2005.03.01-2005.03.15");
  EXPECT_EQ(
      empty.detail_query,
      "select * from B_MX where mx=1 and ymd>='2005.03.01' and ymd<='2005.03.15' and kmbh like '%'  order by lsh desc");
}

class PeriodActivityTest : public test::LedgerFixture {
 protected:
  struct Activity {
    std::string long_name;
    std::string parent;
    double sum;
    // Defaulted comparison lets whole maps of rows be compared in one EXPECT_EQ.
    bool operator==(const Activity&) const = default;
  };

  PeriodActivityTest() {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本");
    AddSubject("1002", "奖金");
    AddSubject("2001", "餐饮");
    AddSubject("3001", "中行");
    AddSubject("3002", "现金");
    Post(EntryKind::Income, "2005.02.28", "1002", "3001", 1000);    // 1: the day before the range
    Post(EntryKind::Income, "2005.03.01", "1001001", "3001", 500);  // 2: its first day
    Post(EntryKind::Expense, "2005.03.10", "3001", "2001", -20);    // 3: a negative amount
    Post(EntryKind::Expense, "2005.03.15", "3002", "2001", 80);     // 4: its last day
    Post(EntryKind::Income, "2005.03.16", "1002", "3002", 7);       // 5: the day after
  }
  void Post(EntryKind kind, const std::string& date, const std::string& source, const std::string& destination,
            double amount) {
    // The levels come from the codes, and the memo and operator fields are left empty.
    const NewEntry entry{
        kind, date, {source, LevelOfCode(source)}, {destination, LevelOfCode(destination)}, amount, "", "9999", ""};
    ASSERT_TRUE(PostEntry(db_, entry).ok);
  }
  std::map<std::string, Activity> Rows(const DateRange& range) {
    std::map<std::string, Activity> rows;
    for (QueryDataset query = db_.OpenQuery(PeriodActivitySelect(range)); !query.Eof(); query.Next()) {
      EXPECT_EQ(query.FieldNames(), (std::vector<std::string>{"kmbh", "lmc", "parentid", "ye"}));
      // Keyed by kmbh, so a duplicated subject row would overwrite and not show up as an extra
      // row.
      rows[query.Text("kmbh")] = {query.Text("lmc"), query.Text("parentid"), query.Double("ye")};
    }
    return rows;
  }
  std::vector<long long> Serials(const std::string& select) {
    std::vector<long long> serials;
    for (QueryDataset rows = db_.OpenQuery(select); !rows.Eof(); rows.Next()) serials.push_back(rows.Integer("lsh"));
    return serials;
  }
};

// Both ends count; each subject's sum is its net change with its descendants', signs as stored.
TEST_F(PeriodActivityTest, SumsEveryLineOfTheRangePerSubject) {
  // Only entries 2 to 4 fall in the range. 3001 gets +500, plus +20 as the source of the -20
  // expense, giving 520. 2001 gets -20 + 80 = 60, 3002 gets -80, and 3 gets 520 - 80 = 440.
  const std::map<std::string, Activity> expected = {
      {"1", {"收入", "", 500}},
      {"1001", {"收入\\工资", "1", 500}},
      {"1001001", {"收入\\工资\\基本", "1001", 500}},
      {"2", {"支出", "", 60}},
      {"2001", {"支出\\餐饮", "2", 60}},
      {"3", {"节余", "", 440}},
      {"3001", {"节余\\中行", "3", 520}},
      {"3002", {"节余\\现金", "3", -80}},
  };
  EXPECT_EQ(Rows(kMarch), expected);
  // Only entry 4 falls on that single day.
  EXPECT_EQ(Rows({"2005.03.15", "2005.03.15"}).at("3002").sum, -80);
}

TEST_F(PeriodActivityTest, RangesWithoutLinesOrBackwardsGiveNoRows) {
  EXPECT_TRUE(Rows({"2005.03.02", "2005.03.09"}).empty());
  // A backwards range is not swapped; it simply matches no line.
  EXPECT_TRUE(Rows({"2005.03.15", "2005.03.01"}).empty());
}

// The lines are joined to the chart: a code without a B_KM row drops out, its lines uncounted.
TEST_F(PeriodActivityTest, LinesOfASubjectMissingFromTheChartAreLeftOut) {
  // Turning foreign keys off lets a line whose code is missing from B_KM be inserted. Since "3"
  // stays at 440, the line is not counted even under its parent.
  db_.ExecuteOwn("pragma foreign_keys=off", {});
  db_.ExecuteOwn("insert into B_MX values(9,'2005.03.05','3999','3',1000,'9999',1,1)", {});
  const std::map<std::string, Activity> rows = Rows(kMarch);
  EXPECT_EQ(rows.count("3999"), 0u);
  EXPECT_EQ(rows.at("3").sum, 440);
}

TEST_F(PeriodActivityTest, DetailQueriesListAndTotalTheSubjectsDetailLinesInTheRange) {
  const DetailRequest savings = PeriodDetailRequest(kMarch, "3", "节余");
  // Subject 3's lines of entries 4, 3 and 2, newest serial first; their count and sum give 3 and
  // 440.
  EXPECT_EQ(Serials(savings.detail_query), (std::vector<long long>{4, 3, 2}));
  QueryDataset totals = db_.OpenQuery(savings.totals_query);
  EXPECT_EQ(totals.Integer("ct"), 3);
  EXPECT_DOUBLE_EQ(totals.Double("sumje"), 440);
  EXPECT_EQ(Serials(PeriodDetailRequest(kMarch, "3001", "节余\\中行").detail_query), (std::vector<long long>{3, 2}));
  // Each entry appears twice because both of its lines fall under the '%' filter.
  EXPECT_EQ(Serials(PeriodDetailRequest(kMarch, "", "").detail_query), (std::vector<long long>{4, 4, 3, 3, 2, 2}));
}

// The window's texts: caption and export name from the range, its query and detail requests of the range.
TEST_F(PeriodActivityTest, WindowTextsKeepTheirOwnRange) {
  const TreeQueryTexts march = PeriodQueryTexts(db_, kMarch);
  const TreeQueryTexts april = PeriodQueryTexts(db_, {"2005.04.01", "2005.04.30"});
  EXPECT_EQ(march.caption, "期间发生数_ 2005.03.01-2005.03.15");
  EXPECT_EQ(march.export_name, march.caption);
  EXPECT_EQ(march.select_text, PeriodActivityQuery(db_, kMarch));
  EXPECT_EQ(march.detail_request("1", "收入"), PeriodDetailRequest(kMarch, "1", "收入"));
  // The detail request closes over its own window's range, not over the last range built.
  EXPECT_EQ(april.detail_request("1", "收入").caption, "期间发生数明细_收入_2005.04.01-2005.04.30");
}

// The cheaper query gives the statement's rows in its order, every total equal to the last bit, by either
// path and without the subject index. The April lines of 2002 add up differently in another order than the
// statement's (by date): 0.3 + 0.2 + 0.1 + 0.7 is not 0.1 + 0.2 + 0.3 + 0.7 in floating point.
class PeriodActivityQueryTest : public PeriodActivityTest {
 protected:
  using Row = std::tuple<std::string, std::string, std::string, double>;

  // The April serials run against date order, so serial order and date order give different
  // floating-point sums.
  PeriodActivityQueryTest() {
    AddSubject("2002", "交通");
    Post(EntryKind::Expense, "2005.04.04", "3002", "2002", 0.1);
    Post(EntryKind::Expense, "2005.04.03", "3002", "2002", 0.2);
    Post(EntryKind::Expense, "2005.04.02", "3002", "2002", 0.3);
    Post(EntryKind::Expense, "2005.04.05", "3002", "2002", 0.7);
  }
  std::vector<Row> Read(const std::string& select) {
    std::vector<Row> rows;
    for (QueryDataset query = db_.OpenQuery(select); !query.Eof(); query.Next()) {
      EXPECT_EQ(query.FieldNames(), (std::vector<std::string>{"kmbh", "lmc", "parentid", "ye"}));
      rows.emplace_back(query.Text("kmbh"), query.Text("lmc"), query.Text("parentid"), query.Double("ye"));
    }
    return rows;
  }
  // Reads the detail column of SQLite's query plan, one step per line.
  std::string Plan(const std::string& select) {
    std::string plan;
    for (QueryDataset query = db_.OpenQuery("explain query plan " + select); !query.Eof(); query.Next()) {
      plan += query.Text("detail") + "\n";
    }
    return plan;
  }
};

TEST_F(PeriodActivityQueryTest, GivesTheStatementsRowsAndTotalsForEveryRange) {
  const struct {
    DateRange range;
    const char* index;  // the index the sums are read by
    size_t rows;
  } cases[] = {
      {{"1900.01.01", "2999.12.31"}, "B_MX_subject_period", 10},  // all years
      {{"2005.01.01", "2005.12.31"}, "B_MX_subject_period", 10},  // one year
      {{"2005.04.01", "2005.04.30"}, "B_MX_subject_period", 4},  // one month, 5 of the ledger's 37 days
      {{"2005.04.03", "2005.04.03"}, "B_MX_period", 4},          // one day
      {{"2005.03.02", "2005.03.09"}, "B_MX_subject_period", 0},  // no lines
      {{"2005.04.30", "2005.04.01"}, "B_MX_period", 0},          // backwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range.start + "-" + c.range.end);
    const std::string query = PeriodActivityQuery(db_, c.range);
    const std::vector<Row> expected = Read(PeriodActivitySelect(c.range));
    EXPECT_EQ(expected.size(), c.rows);
    EXPECT_EQ(Read(query), expected);
    // The plan must name the index that this size of range is expected to use.
    EXPECT_NE(Plan(query).find(c.index), std::string::npos) << Plan(query);
  }
  const std::vector<Row> april = Read(PeriodActivityQuery(db_, {"2005.04.01", "2005.04.30"}));
  // Row 1 is 2002. Its sum must equal the date-ordered sum 0.3 + 0.2 + 0.1 + 0.7, to the bit.
  EXPECT_EQ(std::get<3>(april.at(1)), ((0.3 + 0.2) + 0.1) + 0.7);
  EXPECT_EQ(std::get<0>(april.at(1)), "2002");
}

TEST_F(PeriodActivityQueryTest, ALedgerWithoutTheSubjectIndexReadsByDate) {
  // Without the subject index, the query must still give the same rows, read by date.
  db_.ExecuteOwn(std::string("drop index ") + kSubjectPeriodIndex, {});
  const DateRange all{"1900.01.01", "2999.12.31"};
  const std::string query = PeriodActivityQuery(db_, all);
  EXPECT_EQ(Read(query), Read(PeriodActivitySelect(all)));
  EXPECT_NE(Plan(query).find("B_MX_period"), std::string::npos) << Plan(query);
}

// Choosing the path runs on the window thread: the statements it runs seek the indexes, none reads every line.
TEST_F(PeriodActivityQueryTest, ChoosingThePathScansNoLines) {
  // The recorder collects the statements that PeriodActivityQuery runs. Clearing the observer
  // afterwards keeps the Plan calls below out of the record.
  Record();
  PeriodActivityQuery(db_, {"1900.01.01", "2999.12.31"});
  db_.SetStatementObserver(nullptr);
  ASSERT_FALSE(recorded_.empty());
  for (const std::string& statement : recorded_) {
    const std::string plan = Plan(statement);
    // No step of any plan may read B_MX in full.
    EXPECT_EQ(plan.find("SCAN B_MX"), std::string::npos) << statement << "\n" << plan;
  }
}

}  // namespace
}  // namespace money
