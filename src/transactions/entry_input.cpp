/*
 * Checks an entry typed outside the dialogs before it is posted, and holds the number and date
 * readers that the dialogs' save checks use as well. CheckEntryInput runs its checks in a fixed
 * order (date, source, destination, amount, amount limit, operator) and returns only the first
 * problem, as text filled from the patterns here. Once one check fails, later fields are not
 * looked at. The subject checks read the chart through FindSubject and the operator check queries
 * B_USER, so each call needs an open database. On success the entry carries both subjects' levels
 * and the operator's name.
 */
#include "transactions/entry_input.h"

#include <charconv>
#include <cmath>

#include "storage/ledger_database.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "transactions/entry_form.h"
#include "subjects/subject_store.h"

namespace money {

namespace {

// Patterns filled by FillPattern: %1 is the value as given, %2 the role (source or destination)
// and %3 a class name.
constexpr const char* kBadDateProblem = "the date '%1' is not a calendar date written yyyy.MM.dd";
constexpr const char* kMissingSubjectProblem = "the %2 subject is missing";
constexpr const char* kUnknownSubjectProblem = "no subject has the code '%1' (given as the %2 subject)";
constexpr const char* kClassRootProblem = "the %2 subject '%1' is a class root; entries go to the subjects below it";
constexpr const char* kWrongClassProblem = "the %2 subject '%1' is not of the class this kind of entry takes (%3)";
constexpr const char* kBadAmountProblem = "the amount '%1' is not a non-zero number";
constexpr const char* kAmountLimitProblem = "the amount '%1' is not below 100000000000 in magnitude";
constexpr const char* kUnknownOperatorProblem = "no operator has the code '%1'";

constexpr const char* kSourceRole = "source";
constexpr const char* kDestinationRole = "destination";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Whether the whole text is a decimal number: sign, digits, fraction, exponent; at least one digit.
bool IsDecimalNumber(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t integer_end = SkipDigits(text, at);
  size_t digits = integer_end - at;
  at = integer_end;
  if (at < text.size() && text[at] == '.') {
    const size_t fraction_end = SkipDigits(text, at + 1);
    digits += fraction_end - at - 1;
    at = fraction_end;
  }
  // Digits on either side of the point count together, so "12." and ".5" pass while "." and "+"
  // fail.
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const size_t exponent_end = SkipDigits(text, at);
    // An exponent mark needs digits after it: "1e5" passes, but "1e" and "1e+" fail.
    if (exponent_end == at) return false;
    at = exponent_end;
  }
  // Anything left over, such as the ",5" of "1,5" or the "abc" of "12abc", makes the whole text no
  // number.
  return at == text.size();
}

// Gregorian rule: 2024 and 2000 are leap years, while 1900 and 2023 are not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12 to index kDays; IsDateText checks the range before it calls this.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Any class character other than '1' or '2' is named savings; the name only fills the wrong-class
// problem text.
const char* ClassName(char subject_class) {
  switch (subject_class) {
    case '1':
      return "income";
    case '2':
      return "expense";
    default:
      return "savings";
  }
}

struct SideCheck {
  std::optional<EntrySide> side;
  std::string problem;
};

SideCheck CheckSide(LedgerDatabase& database, std::string_view typed, char wanted_class, const char* role) {
  const std::string code = Trimmed(typed);
  // The empty first value leaves %1 unused, so the role still lands in %2.
  if (code.empty()) return {std::nullopt, FillPattern(kMissingSubjectProblem, {std::string(), role})};
  const std::optional<Subject> subject = FindSubject(database, code);
  if (!subject) return {std::nullopt, FillPattern(kUnknownSubjectProblem, {code, role})};
  if (ClassOfCode(code) != wanted_class) {
    return {std::nullopt, FillPattern(kWrongClassProblem, {code, role, ClassName(wanted_class)})};
  }
  // Because the class is checked first, a code that is both of the wrong class and a class root is
  // reported as of the wrong class.
  if (LevelOfCode(code) <= 1) return {std::nullopt, FillPattern(kClassRootProblem, {code, role})};
  // The level is taken from the stored subject row, not worked out from the code.
  return {EntrySide{code, subject->level}, {}};
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  const std::string trimmed = Trimmed(text);
  if (!IsDecimalNumber(trimmed)) return std::nullopt;
  // from_chars takes no plus sign and ignores the locale, so a decimal point is always ".".
  std::string_view digits = trimmed;
  if (digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports out of range for texts such as "1e999" and must consume every character for
  // the value to count.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A NaN compares false, so it is outside the limit too; 99999999999.99 passes, while 1e11 and
// -1e11 do not.
bool IsWithinAmountLimit(double amount) { return std::fabs(amount) < kAmountLimit; }

std::optional<double> ParseAmount(std::string_view text) {
  const std::optional<double> value = ReadNumber(text);
  // Zero in any spelling (0, 0.00, -0) is refused along with text that is no number.
  if (!value || *value == 0) return std::nullopt;
  return value;
}

bool IsDateText(std::string_view text) {
  // Exactly ten characters with dots at indexes 4 and 7; SplitDateText then refuses signs and
  // other non-digits in the three fields, so "2024.02.29" passes and "2023.02.29" does not.
  if (text.size() != 10 || text[4] != '.' || text[7] != '.') return false;
  const std::optional<DateParts> date = SplitDateText(text);
  return date && date->year >= 1 && date->month >= 1 && date->month <= 12 && date->day >= 1 &&
         date->day <= DaysInMonth(date->year, date->month);
}

CheckedEntry CheckEntryInput(LedgerDatabase& database, const EntryInput& input) {
  // Each check returns at its first refusal, so the B_USER query only runs once the date, both
  // subjects and the amount have passed.
  if (!IsDateText(input.date)) return {std::nullopt, FillPattern(kBadDateProblem, {input.date})};
  const SideCheck source = CheckSide(database, input.source, SourceClass(input.kind), kSourceRole);
  if (!source.side) return {std::nullopt, source.problem};
  const SideCheck destination = CheckSide(database, input.destination, DestinationClass(input.kind), kDestinationRole);
  if (!destination.side) return {std::nullopt, destination.problem};
  const std::optional<double> amount = ParseAmount(input.amount);
  if (!amount) return {std::nullopt, FillPattern(kBadAmountProblem, {input.amount})};
  if (!IsWithinAmountLimit(*amount)) return {std::nullopt, FillPattern(kAmountLimitProblem, {input.amount})};
  // The operator must have a row in B_USER, and its UNAME becomes the operator name stored with
  // the entry.
  QueryDataset user = database.OpenQuery("select UNAME from B_USER where UID=?", {input.operator_code});
  if (user.Eof()) return {std::nullopt, FillPattern(kUnknownOperatorProblem, {input.operator_code})};

  return {NewEntry{input.kind, input.date, *source.side, *destination.side, *amount, input.memo, input.operator_code,
                   user.Text("UNAME")},
          {}};
}

}  // namespace money
