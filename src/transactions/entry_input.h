#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "transactions/posting_engine.h"

namespace money {

class LedgerDatabase;

// Amounts are refused from this magnitude on: beyond any household's books, and so large that posting and
// removing one (a pasted card number) would wipe the cents of every balance it passed through.
inline constexpr double kAmountLimit = 1e11;
inline constexpr const char* kAmountTooLargeMessage = " 金额太大！金额的绝对值必须小于1000亿（100000000000）。 ";
// Whether the amount is finite and below kAmountLimit in magnitude.
bool IsWithinAmountLimit(double amount);

// The text (blanks trimmed) read as a finite decimal number; nothing when it is not one.
std::optional<double> ReadNumber(std::string_view text);
// The amount as typed, read as a number; nothing when it is not a finite, non-zero number.
std::optional<double> ParseAmount(std::string_view text);
// Whether the text is a real calendar date written "yyyy.MM.dd".
bool IsDateText(std::string_view text);

// An entry typed outside the dialogs (the companion tool): checked as the dialogs check it, then
// completed with the subjects' levels and the operator's name. On refusal, `problem` says why.
struct EntryInput {
  EntryKind kind = EntryKind::Income;
  std::string date;
  std::string source;
  std::string destination;
  std::string amount;
  std::string memo;
  std::string operator_code;
};

struct CheckedEntry {
  std::optional<NewEntry> entry;
  std::string problem;
};

CheckedEntry CheckEntryInput(LedgerDatabase& database, const EntryInput& input);

}  // namespace money
