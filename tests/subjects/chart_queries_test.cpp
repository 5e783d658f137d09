/*
 * Checks that the chart query lists every subject in code order, class roots included, and that
 * each class list query yields only the subjects of its class; Codes runs a query through the
 * ledger and collects the id column of each row in the order read.
 */
#include "subjects/chart_queries.h"

#include <gtest/gtest.h>

#include "support/ledger_fixture.h"

namespace money {
namespace {

class ChartQueriesTest : public test::LedgerFixture {
 protected:
  std::vector<std::string> Codes(const std::string& select) {
    std::vector<std::string> codes;
    for (QueryDataset rows = db_.OpenQuery(select); !rows.Eof(); rows.Next()) codes.push_back(rows.Text("id"));
    return codes;
  }
};

TEST_F(ChartQueriesTest, ChartAndClassListsReadTheirSubjectsInCodeOrder) {
  for (const char* code : {"3002", "1001", "3001", "2001", "3001001", "1001001"}) AddSubject(code, "x");
  EXPECT_EQ(Codes(kChartQuery),
            (std::vector<std::string>{"1", "1001", "1001001", "2", "2001", "3", "3001", "3001001", "3002"}));
  // The class root itself is left out: income lists 1001 and 1001001 but not 1.
  EXPECT_EQ(Codes(ClassListQuery(SubjectClass::kIncome)), (std::vector<std::string>{"1001", "1001001"}));
  EXPECT_EQ(Codes(ClassListQuery(SubjectClass::kExpense)), (std::vector<std::string>{"2001"}));
  EXPECT_EQ(Codes(ClassListQuery(SubjectClass::kSavings)), (std::vector<std::string>{"3001", "3001001", "3002"}));
}

}  // namespace
}  // namespace money
