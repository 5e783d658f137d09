#include "import/csv_records.h"

namespace money {

CsvText ReadCsv(std::string_view text) {
  CsvText csv;
  CsvRecord record;
  std::string field;
  bool quoted = false;       // inside a quoted field
  bool has_content = false;  // the record so far has a character or a separator
  int line = 1;
  int quote_line = 0;
  record.line = 1;

  const auto end_field = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
  };
  const auto end_record = [&] {
    if (has_content) {
      end_field();
      csv.records.push_back(std::move(record));
    }
    record = CsvRecord{};
    field.clear();
    has_content = false;
  };

  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool line_end = c == '\n' || c == '\r';
    if (line_end && c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (quoted) {
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += line_end ? '\n' : c;
      }
      if (line_end) ++line;
      continue;
    }
    if (line_end) {
      end_record();
      ++line;
      record.line = line;
      continue;
    }
    if (!has_content) record.line = line;
    has_content = true;
    // A quote opens a quoted field only at the field's start (blanks before it aside); elsewhere it is text.
    if (c == '"' && field.find_first_not_of(" \t") == std::string::npos) {
      field.clear();
      quoted = true;
      quote_line = line;
    } else if (c == ',') {
      end_field();
    } else {
      field += c;
    }
  }
  if (quoted) {
    csv.unterminated_line = quote_line;
    return csv;
  }
  end_record();
  return csv;
}

}  // namespace money
