#include "import/starter_chart.h"

#include <gtest/gtest.h>

#include "import/import_rules.h"
#include "support/ledger_fixture.h"
#include "transactions/ledger_check.h"

namespace money {
namespace {

class StarterChartTest : public test::LedgerFixture {};

TEST_F(StarterChartTest, LaysAFamilyChartUnderTheClassRoots) {
  EXPECT_TRUE(HasOnlyClassRoots(db_));
  LayStarterChart(db_);
  EXPECT_FALSE(HasOnlyClassRoots(db_));
  const std::map<std::string, Subject> chart = Chart();
  EXPECT_EQ(chart.at("1001").long_name, "收入\\工资");
  EXPECT_EQ(chart.at("2003002").long_name, "支出\\居住\\水电燃气");
  EXPECT_EQ(chart.at("2003002").level, 3);
  EXPECT_EQ(chart.at("3004").name, "微信钱包");
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

// Laid twice (or over a chart that has one of its codes), nothing of the second attempt stays.
TEST_F(StarterChartTest, AllOrNothing) {
  AddSubject("2005", "孩子");
  const long long subjects = Count("select count(*) from B_KM");
  EXPECT_THROW(LayStarterChart(db_), DatabaseError);
  EXPECT_EQ(Count("select count(*) from B_KM"), subjects);
  EXPECT_FALSE(db_.InTransaction());
}

// The rules written with the chart read without a problem and name only subjects of the chart.
TEST_F(StarterChartTest, StarterRulesFitTheChart) {
  LayStarterChart(db_);
  EXPECT_TRUE(WriteStarterRules(folder_ / kRulesFileName));
  EXPECT_FALSE(WriteStarterRules(folder_ / kRulesFileName));
  const ImportRules rules = ReadRulesFile(folder_ / kRulesFileName);
  EXPECT_TRUE(rules.problems.empty());
  EXPECT_GT(rules.rules.size(), 10u);
  const std::map<std::string, Subject> chart = Chart();
  for (const ImportRule& rule : rules.rules) EXPECT_TRUE(chart.contains(rule.code)) << rule.code;
}

}  // namespace
}  // namespace money
