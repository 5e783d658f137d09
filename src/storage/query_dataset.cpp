/*
 * Implements QueryDataset, a forward cursor over one prepared SELECT, with helpers that turn field
 * values into text and numbers independent of the process locale. Run prepares the statement
 * through the LedgerDatabase, binds the stored parameters, records the column names and steps to
 * the first row; Next steps on until Eof. Refresh and Locate rerun the query, so a Locate always
 * scans from the first row. Values are typed by each column's storage type, and the text and
 * number readers convert whatever the column holds.
 */
#include "storage/query_dataset.h"

#include <algorithm>
#include <charconv>
#include <sqlite3.h>

#include "storage/database_error.h"
#include "storage/ledger_database.h"
#include "storage/statement.h"

namespace money {

namespace {

// Letter case of ASCII letters only: std::tolower follows the process locale, and in a Turkish one
// leaves "I" as it is.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The number at the front of a text, after blanks and an optional plus sign, with "." as decimal point
// in every locale; 0 when the text begins with no number.
double NumberAtFront(std::string_view text) {
  // When no character is non-blank, find_first_not_of gives npos; min clamps that to the size, so
  // from_chars reads an empty range and the result is 0.
  size_t start = std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size());
  // A "+" is skipped because from_chars does not accept one. In "+-5" the "+" is kept, so the text
  // reads as no number rather than -5.
  if (start + 1 < text.size() && text[start] == '+' && text[start + 1] != '-') ++start;
  double number = 0;
  const std::from_chars_result read = std::from_chars(text.data() + start, text.data() + text.size(), number);
  return read.ec == std::errc() ? number : 0;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string FieldText(const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<long long>(&value)) return std::to_string(*integer);
  if (const auto* number = std::get_if<double>(&value)) {
    // As "%.15g" writes it, but with "." as decimal point whatever the process locale.
    char buffer[32] = {};  // the last place stays the terminating null
    // The limit keeps the last byte zero. For example, 0.1 is written "0.1" and 1e20 is written
    // "1e+20".
    std::to_chars(buffer, buffer + sizeof buffer - 1, *number, std::chars_format::general, 15);
    return buffer;
  }
  return {};
}

double FieldNumber(const FieldValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
  if (const auto* text = std::get_if<std::string>(&value)) return NumberAtFront(*text);
  return 0;
}

QueryDataset::QueryDataset(LedgerDatabase& database, std::string select_text)
    : database_(&database), select_text_(std::move(select_text)) {
  Run();
}

QueryDataset::QueryDataset(LedgerDatabase& database, std::string select_text, std::vector<FieldValue> parameters)
    : database_(&database),
      select_text_(std::move(select_text)),
      own_statement_(true),
      parameters_(std::move(parameters)) {
  Run();
}

QueryDataset::QueryDataset(QueryDataset&&) noexcept = default;
QueryDataset& QueryDataset::operator=(QueryDataset&&) noexcept = default;
QueryDataset::~QueryDataset() = default;

void QueryDataset::Run() {
  // The previous statement is let go before the new one is prepared, so the earlier read has ended
  // first.
  statement_.reset();
  statement_ = std::make_unique<Statement>(database_->PrepareRead(select_text_, own_statement_));
  // Parameters bind by position: the first value takes the first "?", whose index is 1.
  for (size_t i = 0; i < parameters_.size(); ++i) statement_->Bind(static_cast<int>(i) + 1, parameters_[i]);
  field_names_.clear();
  for (int i = 0; i < statement_->ColumnCount(); ++i) field_names_.push_back(statement_->ColumnName(i));
  // Stands on the first row; a query with no rows is Eof at once.
  eof_ = !statement_->Step();
}

void QueryDataset::Next() {
  // Past the end, Next does nothing, so a finished statement is not stepped again.
  if (!eof_) eof_ = !statement_->Step();
}

void QueryDataset::Refresh() { Run(); }

bool QueryDataset::Locate(std::string_view field, std::string_view value, bool ignore_case) {
  const int index = RequireField(field);
  Refresh();
  // Compares each row's field as FieldText shows it: the integer 5 matches the value "5", and a
  // NULL matches "".
  for (; !eof_; Next()) {
    const std::string text = FieldText(Value(index));
    if (ignore_case ? EqualsIgnoringCase(text, value) : text == value) return true;
  }
  return false;
}

int IndexOfField(const std::vector<std::string>& field_names, std::string_view name) {
  for (size_t i = 0; i < field_names.size(); ++i) {
    if (EqualsIgnoringCase(field_names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

int QueryDataset::FieldIndex(std::string_view name) const { return IndexOfField(field_names_, name); }

int QueryDataset::RequireField(std::string_view name) const {
  const int index = FieldIndex(name);
  if (index < 0) {
    throw DatabaseError("no field named " + std::string(name), SQLITE_ERROR, SQLITE_ERROR, select_text_);
  }
  return index;
}

FieldValue QueryDataset::Value(int index) const {
  // Reading with no current row throws instead of reading from a finished statement.
  if (eof_) throw DatabaseError("no current row", SQLITE_MISUSE, SQLITE_MISUSE, select_text_);
  switch (statement_->ColumnType(index)) {
    case SQLITE_INTEGER:
      return statement_->Integer(index);
    case SQLITE_FLOAT:
      return statement_->Double(index);
    case SQLITE_NULL:
      return std::monostate{};
    default:
      // Text and blob columns both read as text.
      return statement_->Text(index);
  }
}

FieldValue QueryDataset::Value(std::string_view field) const { return Value(RequireField(field)); }

bool QueryDataset::IsNull(std::string_view field) const {
  return std::holds_alternative<std::monostate>(Value(field));
}

std::string QueryDataset::Text(std::string_view field) const { return FieldText(Value(field)); }

double QueryDataset::Double(std::string_view field) const { return FieldNumber(Value(field)); }

long long QueryDataset::Integer(std::string_view field) const {
  const FieldValue value = Value(field);
  if (const auto* integer = std::get_if<long long>(&value)) return *integer;
  // Float and text values are truncated toward zero after conversion: 2.9 and "2.9" both give 2.
  return static_cast<long long>(FieldNumber(value));
}

std::vector<FieldValue> QueryDataset::Row() const {
  std::vector<FieldValue> row;
  row.reserve(field_names_.size());
  // Throws on Eof, as Value does.
  for (size_t i = 0; i < field_names_.size(); ++i) row.push_back(Value(static_cast<int>(i)));
  return row;
}

}  // namespace money
