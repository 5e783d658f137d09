#include "ui/grid_sheet_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/detail_list_query.h"
#include "support/ledger_fixture.h"
#include "ui/grid_columns.h"
#include "ui/grid_model.h"

namespace money {
namespace {

// Entries of two detail lines each (and their ancestors' lines): rows that share a key, which a chunk must
// not split.
class GridSheetRowsTest : public test::LedgerFixture {
 protected:
  GridSheetRowsTest() {
    db_.RelaxDurabilityForBulkLoad();
    AddSubject("1001", "工资");
    AddSubject("3001", "中行");
    for (int i = 1; i <= 13; ++i) {
      PostAs(EntryKind::Income, "2005.0" + std::to_string(1 + i % 3) + ".1" + std::to_string(i % 10), "1001", "3001",
             i * 1.25, "", "0001", "记账员");
    }
  }
  static std::vector<GridColumn> Columns() {
    return {PlainColumn("lsh", "流水号"), PlainColumn("je", "金额", 0, "0.00;-0.00"), PlainColumn("kmbh", "科目编号"),
            YearMonthColumn(), PlainColumn("mx", "")};
  }
  // The grid's model holding every row of the list: what the rows read again must equal.
  GridModel& Reference(const ListQuery& query) {
    reference_.SetColumns(Columns());
    reference_.Open(db_, query);
    reference_.LoadAllRows();
    return reference_;
  }
  void ExpectRow(GridSheetRows& rows, size_t row) {
    SCOPED_TRACE(row);
    for (int column = 0; column < static_cast<int>(Columns().size()); ++column) {
      EXPECT_EQ(rows.CellText(row, column), reference_.CellText(row, column));
    }
    EXPECT_EQ(rows.Value(row, "je"), reference_.Value(row, "je"));
    EXPECT_EQ(rows.Value(row, "ym"), reference_.Value(row, "ym"));
  }

  GridModel reference_;
};

// In order, then back and forth, by key, by position and by the detail ledgers' walk; past the end NULL.
TEST_F(GridSheetRowsTest, ChunksReadAgainGiveTheListsRowsInItsOrder) {
  const std::string detail = "select * from B_MX where mx=1 and kmbh like '%'  order by lsh desc";
  const struct {
    const char* name;
    ListQuery query;
  } lists[] = {
      {"by key", ListByKey("select * from B_MX order by lsh desc,kmbh", "lsh", true)},
      {"by position", ListByPosition("select * from B_MX order by kmbh,lsh")},
      {"walk", DetailWalkQuery(detail)},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    const GridModel& reference = Reference(list.query);
    const size_t count = reference.LoadedRowCount();
    ASSERT_GE(count, 26u);
    GridSheetRows rows({&db_, list.query, count}, reference, 5);
    EXPECT_EQ(rows.RowCount(), count);
    for (size_t row = 0; row < count; ++row) ExpectRow(rows, row);
    for (const size_t row : {count - 1, size_t{0}, size_t{12}, size_t{11}, count - 2, size_t{3}}) ExpectRow(rows, row);
    // From the first chunk to the last row: one read from the last chunk start passed, not one per chunk between.
    const size_t reads = rows.ChunksRead();
    ExpectRow(rows, count - 1);
    EXPECT_EQ(rows.ChunksRead(), reads + 1);
    EXPECT_EQ(rows.CellText(count, 0), "");
    EXPECT_EQ(rows.Value(count + 7, "je"), FieldValue{});
  }
}

}  // namespace
}  // namespace money
