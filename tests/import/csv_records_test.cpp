/*
 * Checks how ReadCsv splits decoded text into records numbered by the file line they start on.
 * Each case gives the input text, the expected records and the line of a quoted field left open at
 * the end, or 0 when there is none.
 */
#include "import/csv_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace money {
namespace {

struct CsvCase {
  const char* name;
  std::string text;
  std::vector<CsvRecord> records;
  int unterminated_line;
};

TEST(CsvRecordsTest, SplitsRecordsAndFields) {
  const CsvCase cases[] = {
      {"plain, CRLF and a last line without end", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}, 0},
      {"blank lines give no record, lines keep counting", "a\n\n\r\nb\n", {{1, {"a"}}, {4, {"b"}}}, 0},
      {"quoted comma, newline and doubled quote",
       "x,\"午餐, 两人\",\"第一行\r\n第二行\",\"说\"\"好\"\"\"\nnext",
       {{1, {"x", "午餐, 两人", "第一行\n第二行", "说\"好\""}}, {3, {"next"}}},
       0},
      {"empty fields, trailing comma", ",a,,\n", {{1, {"", "a", "", ""}}}, 0},
      {"a quote inside a field is text", "5\"显示器,b\n", {{1, {"5\"显示器", "b"}}}, 0},
      {"blanks before an opening quote", "a,  \"b,c\"\n", {{1, {"a", "b,c"}}}, 0},
      {"a cut quoted field drops its record", "a,b\n1,\"未完\n", {{1, {"a", "b"}}}, 2},
  };
  for (const CsvCase& c : cases) {
    const CsvText csv = ReadCsv(c.text);
    EXPECT_EQ(csv.records, c.records) << c.name;
    EXPECT_EQ(csv.unterminated_line, c.unterminated_line) << c.name;
  }
}

}  // namespace
}  // namespace money
