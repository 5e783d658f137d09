/*
 * Tests the month helpers, ReadMonthSeries and ReadBalanceSeries. Month texts are YYYY.MM and are
 * checked across year ends, leap Februaries and malformed input. On a 3000-entry sample ledger, a
 * series is compared month by month with the period activity query. A small ledger checks how
 * children stack with a subject's own postings, and whether balance points fall on days or on
 * months.
 */
#include "insight/month_series.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "insight/insight_texts.h"
#include "reports/period_queries.h"
#include "storage/ledger_database.h"
#include "support/ledger_fixture.h"
#include "support/temp_folder.h"
#include "text/display_format.h"
#include "transactions/sample_ledger.h"

namespace money {
namespace {

// Compares amounts as two-decimal text, so sums that differ only by floating-point noise still
// match to the cent.
std::string Cents(double value) { return FormatNumber(value, "0.00;-0.00"); }

TEST(MonthTexts, MonthsAcrossYearsAndTheirDays) {
  EXPECT_EQ(MonthsBetween("2004.11", "2005.02"), (std::vector<MonthText>{"2004.11", "2004.12", "2005.01", "2005.02"}));
  EXPECT_TRUE(MonthsBetween("2005.03", "2005.02").empty());
  EXPECT_EQ(MonthsEndingWith("2005.02", 3), (std::vector<MonthText>{"2004.12", "2005.01", "2005.02"}));
  // 2004 is a leap year, so its February ends on the 29th.
  EXPECT_EQ(RangeOfMonth("2004.02"), (DateRange{"2004.02.01", "2004.02.29"}));
  EXPECT_EQ(RangeOfMonth("2005.12"), (DateRange{"2005.12.01", "2005.12.31"}));
  // A month above 12, a dash separator, a two-digit year and an empty text each throw.
  for (const char* bad : {"2005.13", "2005-01", "05.01", ""}) EXPECT_THROW(MonthsBetween(bad, "2005.01"), std::invalid_argument) << bad;
  EXPECT_EQ(ShortNameOf("支出\\餐饮\\早餐"), "早餐");
  EXPECT_EQ(ShortNameOf("支出"), "支出");
}

// The month chart and the period activity window must agree to the cent: on a sample ledger, every
// month's bar parts equal the period query's rows for that month's range.
TEST(MonthSeriesOnSample, EachMonthAgreesWithThePeriodActivityQuery) {
  test::TempFolder folder;
  SampleOptions options;
  options.entries = 3000;
  MakeSampleLedger(folder / "money.mdb", options);
  LedgerDatabase db;
  db.Open(folder / "money.mdb");
  QueryDataset span = db.OpenQuery("select min(ymd) as first,max(ymd) as last from B_SZ");
  // The first seven characters of a date are its month, so the months run from the first to the
  // last month that has entries.
  const std::vector<MonthText> months = MonthsBetween(span.Text("first").substr(0, 7), span.Text("last").substr(0, 7));
  ASSERT_GE(months.size(), 12u);

  // The three class roots, plus every subject with js=2 in B_KM, are checked.
  std::vector<std::string> subjects = {"1", "2", "3"};
  for (QueryDataset rows = db.OpenQuery("select id from B_KM where js=2 order by id"); !rows.Eof(); rows.Next()) {
    subjects.push_back(rows.Text("id"));
  }
  std::vector<MonthSeries> all;
  for (const std::string& code : subjects) all.push_back(ReadMonthSeries(db, code, months));
  size_t compared = 0;
  for (size_t m = 0; m < months.size(); ++m) {
    std::map<std::string, double> period;  // kmbh -> ye
    std::map<std::string, std::string> parent;
    for (QueryDataset rows = db.OpenQuery(PeriodActivitySelect(RangeOfMonth(months[m]))); !rows.Eof(); rows.Next()) {
      period[rows.Text("kmbh")] = rows.Double("ye");
      parent[rows.Text("kmbh")] = rows.Text("parentid");
    }
    for (const MonthSeries& series : all) {
      const std::string& code = series.code;
      // A subject with no row in the period query had no lines that month, so its expected value
      // is zero.
      EXPECT_EQ(Cents(series.totals[m]), Cents(period.count(code) ? period[code] : 0)) << code << " " << months[m];
      double parts = 0;
      for (const MonthPart& part : series.parts) {
        parts += part.values[m];
        // The subject's own part is skipped here, because the period row for that code holds its
        // whole total (compared above), not the part posted on it directly.
        if (part.code == code) continue;
        EXPECT_EQ(Cents(part.values[m]), Cents(period.count(part.code) ? period[part.code] : 0))
            << part.code << " " << months[m];
        ++compared;
      }
      // Every child with lines in the month has its part.
      for (const auto& [kmbh, parent_code] : parent) {
        if (parent_code != code) continue;
        bool listed = false;
        for (const MonthPart& part : series.parts) listed = listed || part.code == kmbh;
        EXPECT_TRUE(listed) << kmbh << " " << months[m];
      }
      // However the month is split, its parts must sum to its total.
      EXPECT_EQ(Cents(parts), Cents(series.totals[m])) << code << " " << months[m];
    }
  }
  // More than 100 child parts must have been compared, so the loops cannot pass without checking
  // anything.
  EXPECT_GT(compared, 100u);
}

class MonthSeriesTest : public test::LedgerFixture {
 protected:
  MonthSeriesTest() {
    AddSubject("2001", "餐饮");
    AddSubject("2001001", "早餐");
    AddSubject("2002", "交通");
    AddSubject("3001", "中行");
    PostAs(EntryKind::Expense, "2005.01.31", "3001", "2001001", 10, "", "9999", "");
    PostAs(EntryKind::Expense, "2005.02.01", "3001", "2001", 7.25, "", "9999", "");  // on the parent itself
    PostAs(EntryKind::Expense, "2005.02.28", "3001", "2002", 3, "", "9999", "");
    PostAs(EntryKind::Expense, "2005.03.01", "3001", "2002", -1, "", "9999", "");
  }
};

TEST_F(MonthSeriesTest, ChildrenStackUpToTheTotalWithTheSubjectsOwnPart) {
  // Root 2's parts are its children 2001, which takes in 2001001 (10, 7.25, 0), and 2002 (0, 3,
  // -1); the totals add these month by month to 10, 10.25 and -1.
  const MonthSeries root = ReadMonthSeries(db_, "2", {"2005.01", "2005.02", "2005.03"});
  EXPECT_EQ(root.long_name, "支出");
  ASSERT_EQ(root.parts.size(), 2u);
  EXPECT_EQ(root.parts[0].code, "2001");
  EXPECT_EQ(root.parts[0].values, (std::vector<double>{10, 7.25, 0}));
  EXPECT_EQ(root.parts[1].code, "2002");
  EXPECT_EQ(root.parts[1].values, (std::vector<double>{0, 3, -1}));
  EXPECT_EQ(root.totals, (std::vector<double>{10, 10.25, -1}));

  // 2001 has lines of its own, so besides its child 早餐 it gets a last part named with the own-part
  // suffix, holding only the 7.25 posted on 2001 itself.
  const MonthSeries food = ReadMonthSeries(db_, "2001", {"2005.01", "2005.02"});
  ASSERT_EQ(food.parts.size(), 2u);
  EXPECT_EQ(food.parts[0].name, "早餐");
  EXPECT_EQ(food.parts[1].code, "2001");
  EXPECT_EQ(food.parts[1].name, std::string("餐饮") + kOwnPartSuffix);
  EXPECT_EQ(food.parts[1].values, (std::vector<double>{0, 7.25}));

  // A code with no subject throws.
  EXPECT_THROW(ReadMonthSeries(db_, "2999", {"2005.01"}), std::invalid_argument);
}

TEST_F(MonthSeriesTest, BalanceAtTheEndOfEachDayOrMonth) {
  // Each point's balance is the sum of the subject's lines up to its last day.
  const auto lines_up_to = [this](const std::string& day) {
    QueryDataset sum = db_.OpenQuery("select total(je) as s from B_MX where kmbh='3001' and ymd<=?", {day});
    return sum.Double("s");
  };
  // A four-day range gives one point per day; 3001 is the source of the 10 spent on the 31st, so
  // its balance there is -10.
  const BalanceSeries daily = ReadBalanceSeries(db_, "3001", {"2005.01.30", "2005.02.02"});
  EXPECT_EQ(daily.points, (std::vector<std::string>{"2005.01.30", "2005.01.31", "2005.02.01", "2005.02.02"}));
  ASSERT_EQ(daily.balances.size(), 4u);
  for (size_t i = 0; i < daily.points.size(); ++i) EXPECT_EQ(Cents(daily.balances[i]), Cents(lines_up_to(daily.points[i])));
  EXPECT_EQ(Cents(daily.balances[1]), "-10.00");

  // A range over parts of three months gives one point per month, each cut at the month's last day
  // or at the range's end, whichever comes first.
  const BalanceSeries monthly = ReadBalanceSeries(db_, "3001", {"2004.12.15", "2005.02.27"});
  EXPECT_EQ(monthly.points, (std::vector<std::string>{"2004.12", "2005.01", "2005.02"}));
  const std::vector<std::string> cutoffs = {"2004.12.31", "2005.01.31", "2005.02.27"};
  for (size_t i = 0; i < cutoffs.size(); ++i) EXPECT_EQ(Cents(monthly.balances[i]), Cents(lines_up_to(cutoffs[i])));
  EXPECT_EQ(Cents(monthly.balances[2]), "-17.25");  // the line of the 28th is after the range

  EXPECT_TRUE(ReadBalanceSeries(db_, "3001", {"2005.02.02", "2005.02.01"}).points.empty());
}

}  // namespace
}  // namespace money
