#include "storage/row_cache_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace money {
namespace {

// Rows of every kind of value: numbers at the ends of their ranges, short texts met again (kept once in
// the table of texts), long ones (kept in the row), empty texts and NULL.
std::vector<std::vector<FieldValue>> SampleRows() {
  const std::string long_text(300, 'x');
  std::vector<std::vector<FieldValue>> rows = {
      {0LL, 0.0, std::string(), FieldValue()},
      {std::numeric_limits<long long>::min(), -1.5, std::string("2005.03.01"), std::string("现金")},
      {std::numeric_limits<long long>::max(), 1e300, long_text, std::string("2005.03.01")},
      {-1LL, 12.34, std::string("现金"), long_text + "y"},
  };
  for (long long i = 0; i < 3000; ++i) {
    rows.push_back({i * 977, static_cast<double>(i) / 8, "备注" + std::to_string(i % 50), std::string(i % 2 ? "a" : "")});
  }
  return rows;
}

TEST(PackedRowsTest, KeepsEveryValueAndCopiesRowsBetweenListsOfOtherTexts) {
  const std::vector<std::vector<FieldValue>> values = SampleRows();
  PackedRows rows;
  PackedRows::RowWriter writer(rows);
  for (const auto& row : values) {
    for (const FieldValue& value : row) writer.Value(value);
    rows.Add(writer);
  }
  // Read back; then copied into a list of its own texts and into one sharing them, in reverse order.
  PackedRows copied;
  PackedRows shared = PackedRows::SharingTextsOf(rows);
  for (size_t row = rows.Size(); row > 0; --row) {
    copied.AddRowOf(rows, row - 1);
    shared.AddRowOf(rows, row - 1);
  }
  ASSERT_EQ(rows.Size(), values.size());
  ASSERT_EQ(copied.Size(), values.size());
  for (size_t row = 0; row < values.size(); ++row) {
    const size_t mirrored = values.size() - 1 - row;
    for (size_t field = 0; field < values[row].size(); ++field) {
      ASSERT_EQ(rows.Value(row, field), values[row][field]) << row << "/" << field;
      ASSERT_EQ(copied.Value(mirrored, field), values[row][field]) << row << "/" << field;
      ASSERT_EQ(shared.Value(mirrored, field), values[row][field]) << row << "/" << field;
    }
    EXPECT_TRUE(rows.IsNumber(row, 0));
    EXPECT_FALSE(rows.IsNumber(row, 2));
  }
}

}  // namespace
}  // namespace money
