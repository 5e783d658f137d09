/*
 * Checks WriteXls, which builds a workbook from an XlsTable: column captions, widths and number
 * formats, a row count, and a function returning each cell. Tests read the file back with
 * test::ReadXls. They cover a header row and typed cells, a shared string table that spills into
 * CONTINUE records, rows split across sheets of 65536 rows, refused tables and paths, and a
 * progress callback that can stop the write. Each test writes into its own temporary folder.
 */
#include "workbook/xls_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/xls_reader.h"
#include "support/temp_folder.h"

namespace money {
namespace {

using Row = std::vector<XlsCell>;

// Width 0 and an empty format are the defaults. A number in a column without a format is read back
// with the General format, an empty string.
XlsColumn Column(std::string caption, int width = 0, std::string number_format = {}) {
  return {std::move(caption), width, std::move(number_format)};
}

// The lambda holds its own copy of the rows, so the table stays valid after the caller's vector is
// gone. at() throws on a row or column the rows lack.
XlsTable TableOf(std::vector<XlsColumn> columns, const std::vector<Row>& rows) {
  return {std::move(columns), rows.size(), [rows](size_t row, size_t column) { return rows.at(row).at(column); }};
}

// Drops the formats read back, keeping only cell values, so sheets compare against XlsCell rows.
std::vector<Row> Values(const test::ReadSheet& sheet) {
  std::vector<Row> values;
  for (const auto& row : sheet.rows) {
    Row cells;
    for (const test::ReadCell& cell : row) cells.push_back(cell.value);
    values.push_back(cells);
  }
  return values;
}

class XlsWriterTest : public ::testing::Test {
 protected:
  // The name mixes Chinese characters with a backslash, inside the test's temporary folder.
  std::filesystem::path File() const { return folder_ / "科目明细_节余\\现金.xls"; }
  test::TempFolder folder_;
};

TEST_F(XlsWriterTest, HeaderRowThenTextsNumbersAndEmptyCellsAsWritten) {
  const std::vector<XlsColumn> columns = {Column("类别", 32), Column("流水号", 67), Column("摘要", 140),
                                          Column("金额", 107, "0.00;-0.00"), Column("用户名称")};
  const std::vector<Row> rows = {
      {std::string("收入"), 12.0, std::string("工资 café \xF0\x9F\x92\xB0"), 1200.5, std::string("系统管理员")},
      {std::string(), 3.0, XlsCell(), -0.125, std::string("系统管理员")},
      {XlsCell(), XlsCell(), XlsCell(), XlsCell(), XlsCell()},
      {std::string("转帐"), 1.0, std::string("收入"), std::string("n/a"), std::string("x")},
  };
  { std::ofstream(File()) << std::string(100000, 'x'); }  // an existing file is replaced
  WriteXls(File(), TableOf(columns, rows));

  const test::ReadBook book = test::ReadXls(File());
  ASSERT_EQ(book.sheets.size(), 1u);
  const test::ReadSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Sheet1");
  const std::vector<Row> expected = {
      {std::string("类别"), std::string("流水号"), std::string("摘要"), std::string("金额"), std::string("用户名称")},
      {std::string("收入"), 12.0, std::string("工资 café \xF0\x9F\x92\xB0"), 1200.5, std::string("系统管理员")},
      {XlsCell(), 3.0, XlsCell(), -0.125, std::string("系统管理员")},
      {XlsCell(), XlsCell(), XlsCell(), XlsCell(), XlsCell()},
      {std::string("转帐"), 1.0, std::string("收入"), std::string("n/a"), std::string("x")},
  };
  EXPECT_EQ(Values(sheet), expected);
  // Each distinct text once; the numbers of the amount column take its format, the others General.
  EXPECT_THAT(book.strings, ::testing::ElementsAre("类别", "流水号", "摘要", "金额", "用户名称", "收入",
                                                   "工资 café \xF0\x9F\x92\xB0", "系统管理员", "转帐", "n/a", "x"));
  EXPECT_EQ(sheet.rows[1][3].format, "0.00;-0.00");
  EXPECT_EQ(sheet.rows[2][3].format, "0.00;-0.00");
  EXPECT_EQ(sheet.rows[1][1].format, "");
  // The text "n/a" takes no format, even though its column has one.
  EXPECT_EQ(sheet.rows[4][3].format, "");
}

TEST_F(XlsWriterTest, ATableOfNoRowsIsTheHeaderRowAlone) {
  // With no rows, the cell function is never needed.
  WriteXls(File(), TableOf({Column("流水号"), Column("金额")}, {}));
  const test::ReadBook book = test::ReadXls(File());
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(Values(book.sheets[0]), (std::vector<Row>{{std::string("流水号"), std::string("金额")}}));
}

// Long texts, Chinese and Latin, outgrow the first record of the string table: it goes on in CONTINUE
// records, strings split between records on both kinds of characters, and its index still finds them.
TEST_F(XlsWriterTest, ALargeStringTableGoesOnInContinueRecords) {
  const char* const kCharacters[] = {"餐", "饮", "早", "工"};
  std::vector<Row> rows;
  for (int i = 0; i < 3000; ++i) {
    // Even rows add 37 to 86 repeats of one Latin letter, and odd rows add nothing. The strings
    // vary enough in length to cross record boundaries at many offsets.
    const std::string repeated = i % 2 == 0 ? std::string(37 + i % 50, 'a' + i % 26) : std::string();
    std::string chinese;
    // 20 to 80 Chinese characters, which are written as two-byte units, where the Latin ones are
    // single bytes.
    for (int k = 0; k < 20 + i % 61; ++k) chinese += kCharacters[(i + k) % 4];
    rows.push_back({std::to_string(i) + repeated, chinese + std::to_string(i), static_cast<double>(i)});
  }
  WriteXls(File(), TableOf({Column("摘要"), Column("科目名称"), Column("流水号")}, rows));

  const test::ReadBook book = test::ReadXls(File());
  EXPECT_GT(book.continue_records, 10u);
  EXPECT_GT(book.split_strings, 5u);
  ASSERT_EQ(book.sheets.size(), 1u);
  std::vector<Row> expected = {{std::string("摘要"), std::string("科目名称"), std::string("流水号")}};
  expected.insert(expected.end(), rows.begin(), rows.end());
  EXPECT_EQ(Values(book.sheets[0]), expected);
}

// A sheet holds 65536 rows: the header and 65535 data rows. The rows beyond go on to the next sheet,
// which starts with the header again.
TEST_F(XlsWriterTest, RowsBeyondASheetGoOnOnTheNextSheetUnderTheHeader) {
  // 65535 data rows plus the header fill one sheet exactly. One row more spills a single row onto
  // Sheet2.
  for (const size_t count : {size_t{65535}, size_t{65536}}) {
    WriteXls(File(), {{Column("流水号")}, count, [](size_t row, size_t) { return XlsCell(static_cast<double>(row)); }});
    const test::ReadBook book = test::ReadXls(File());
    ASSERT_EQ(book.sheets.size(), count == 65535 ? 1u : 2u) << count;
    EXPECT_EQ(book.sheets[0].rows.size(), 65536u);
    // The sheet's last row, index 65535, holds data row 65534.
    EXPECT_EQ(book.sheets[0].Value(65535, 0), XlsCell(65534.0));
    if (count == 65536) {
      EXPECT_EQ(book.sheets[1].name, "Sheet2");
      EXPECT_EQ(Values(book.sheets[1]), (std::vector<Row>{{std::string("流水号")}, {65535.0}}));
    }
  }
}

TEST_F(XlsWriterTest, SeventyThousandRowsOfElevenColumnsFillTwoSheets) {
  constexpr size_t kRows = 70000;
  std::vector<XlsColumn> columns;
  for (int c = 0; c < 11; ++c)
    columns.push_back(Column("列" + std::to_string(c), 60, c % 4 == 0 ? "0.00;-0.00" : "#.##"));
  const auto cell_of = [](size_t row, size_t column) -> XlsCell {
    // Even columns are numbers such as (row·11 + column)/4, and odd columns are texts. Cells are
    // recomputed to check the read-back.
    if (column % 2 == 0) return static_cast<double>(row * 11 + column) / 4;
    return "行" + std::to_string(row) + "_" + std::to_string(column % 3);
  };
  WriteXls(File(), {columns, kRows, cell_of});

  const test::ReadBook book = test::ReadXls(File());
  // A file of this size needs more than 109 FAT sectors, so DIFAT sectors list the rest.
  EXPECT_GT(book.difat_sectors, 0u);
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].rows.size(), 65536u);
  // Sheet 2 holds the header and the 70000 − 65535 = 4465 remaining rows.
  EXPECT_EQ(book.sheets[1].rows.size(), 1 + kRows - 65535);
  size_t row = 0;
  for (const test::ReadSheet& sheet : book.sheets) {
    for (size_t c = 0; c < 11; ++c) EXPECT_EQ(sheet.Value(0, c), XlsCell("列" + std::to_string(c)));
    // row counts data rows across both sheets, skipping each sheet's header.
    for (size_t r = 1; r < sheet.rows.size(); ++r, ++row) {
      for (size_t c = 0; c < 11; ++c) {
        // FAIL() stops at the first mismatch instead of reporting up to 770000 of them.
        if (sheet.Value(r, c) != cell_of(row, c)) FAIL() << "row " << row << " column " << c;
      }
    }
  }
  EXPECT_EQ(row, kRows);
  EXPECT_EQ(book.sheets[1].rows[1][8].format, "0.00;-0.00");
  EXPECT_EQ(book.sheets[1].rows[1][6].format, "#.##");
  // Column 1 is odd, so its cells are texts and take no format, even though the column has "#.##".
  EXPECT_EQ(book.sheets[1].rows[1][1].format, "");  // a text
}

TEST_F(XlsWriterTest, TablesItCannotHoldAndFilesItCannotWriteAreRefused) {
  std::vector<XlsColumn> many(257, Column("x"));
  // 257 columns are refused even with no rows and no cell function.
  EXPECT_THROW(WriteXls(File(), {many, 0, {}}), std::invalid_argument);
  const std::string too_long(32768, 'a');
  EXPECT_THROW(WriteXls(File(), TableOf({Column("摘要")}, {{too_long}})), std::length_error);
  // A refused text leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(File()));
  // One character shorter, 32767, is written and read back whole.
  WriteXls(File(), TableOf({Column("摘要")}, {{too_long.substr(1)}}));
  EXPECT_EQ(test::ReadXls(File()).sheets[0].Value(1, 0), XlsCell(too_long.substr(1)));

  const std::filesystem::path nowhere = folder_ / "no such folder" / "a.xls";
  try {
    WriteXls(nowhere, TableOf({Column("摘要")}, {}));
    FAIL() << "no error for " << nowhere;
  } catch (const std::runtime_error& error) {
    // The message starts with the quoted path, and something may follow it.
    EXPECT_THAT(error.what(), ::testing::StartsWith("Cannot create file \"" + nowhere.string() + "\". "));
  }
}

// The rows are read once each, in order, as they are written; a stop asked for part way leaves the
// earlier file as it was and nothing else in the folder.
TEST_F(XlsWriterTest, RowsAreReadOnceInOrderAndAStoppedWriteLeavesTheFolderAsItWas) {
  constexpr size_t kRows = 70000;
  size_t next = 0;
  bool in_order = true;
  // Column 0 checks that rows arrive in order and each row once. Column 1 yields only seven
  // distinct texts.
  const XlsTable table{{Column("流水号"), Column("摘要")}, kRows, [&](size_t row, size_t column) -> XlsCell {
                         if (column == 0) {
                           in_order = in_order && row == next;
                           next = row + 1;
                           return static_cast<double>(row);
                         }
                         return "第" + std::to_string(row % 7) + "笔";
                       }};
  std::vector<size_t> reported;
  // The callback gets the number of rows done so far, and returning true lets the write go on.
  EXPECT_TRUE(WriteXls(File(), table, [&](size_t done) {
    reported.push_back(done);
    return true;
  }));
  EXPECT_TRUE(in_order);
  EXPECT_EQ(next, kRows);
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  // At least one report per 1024 rows, so 70000 rows give at least 68 reports.
  EXPECT_GE(reported.size(), kRows / 1024);
  const test::ReadBook book = test::ReadXls(File());
  // Two captions plus the seven texts of column 1.
  EXPECT_EQ(book.strings.size(), 2 + 7u) << "each distinct text once";
  // Row 4465 of the second sheet is data row 69999, the last one.
  EXPECT_EQ(book.sheets.at(1).Value(kRows - 65535, 0), XlsCell(static_cast<double>(kRows - 1)));

  const auto folder_files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) names.push_back(entry.path().filename());
    return names;
  };
  const std::vector<std::string> before = folder_files();
  std::ifstream earlier(File(), std::ios::binary);
  const std::string earlier_bytes((std::istreambuf_iterator<char>(earlier)), std::istreambuf_iterator<char>());
  // next is reset, so the order check inside the cell function starts again for the second write.
  next = 0;
  // The callback refuses after 40000 rows, so WriteXls returns false.
  EXPECT_FALSE(WriteXls(File(), table, [](size_t done) { return done < 40000; }));
  // No temporary or partial file remains in the folder.
  EXPECT_EQ(folder_files(), before);
  std::ifstream after(File(), std::ios::binary);
  // The earlier complete file is left byte for byte as it was.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), earlier_bytes);
}

}  // namespace
}  // namespace money
