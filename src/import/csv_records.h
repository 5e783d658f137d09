#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace money {

// One record of a comma-separated text: its fields, unquoted, and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;

  bool operator==(const CsvRecord&) const = default;
};

struct CsvText {
  std::vector<CsvRecord> records;
  // The line of a quoted field that the text ends inside (a truncated file); 0 when none. The record
  // it began is not among the records.
  int unterminated_line = 0;
};

// Splits the text into records: fields separated by commas, records by line ends (CR LF, LF or CR); a
// field in double quotes may hold commas and line ends, and "" stands for one quote in it. Blank lines
// give no record. A quote inside an unquoted field is text.
CsvText ReadCsv(std::string_view text);

}  // namespace money
