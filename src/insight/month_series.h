#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/period_queries.h"

namespace money {

class LedgerDatabase;

// A month as the date texts begin: "yyyy.MM".
using MonthText = std::string;

// The months from `first` to `last`, both included, oldest first; empty when `last` comes before `first`.
// Throws std::invalid_argument for a text that is not "yyyy.MM".
std::vector<MonthText> MonthsBetween(std::string_view first, std::string_view last);
// The `count` months that end with `last`.
std::vector<MonthText> MonthsEndingWith(std::string_view last, int count);
// The whole month as a date range: its first day to its last.
DateRange RangeOfMonth(std::string_view month);

// One stacked part of the month bars: a child subject, or the subject's own postings (the part of its
// total that none of its children carries).
struct MonthPart {
  std::string code;
  std::string name;       // the short name; the subject's own part says so
  std::string long_name;  // for the detail ledger's caption
  std::vector<double> values;  // one per month
};

// The activity of a subject month by month: per month, the sum of its own posting lines (its net change,
// as the period activity query gives it for that month) and that of each child's lines.
struct MonthSeries {
  std::string code;
  std::string name;
  std::string long_name;
  std::vector<MonthText> months;
  std::vector<MonthPart> parts;  // children by code, then the subject's own part when it has any
  std::vector<double> totals;    // one per month: the subject's own sum
};

// Reads the series of a subject of B_KM over the months (which must be consecutive and oldest first).
// Lines of codes missing from B_KM are left out, as the period query leaves them out. Throws
// DatabaseError; std::invalid_argument for a subject that is not in the chart.
MonthSeries ReadMonthSeries(LedgerDatabase& database, std::string_view code, const std::vector<MonthText>& months);

// The balance of a subject at the end of each point of a range: of every day when the range spans at
// most two months, else of every month (the last day of the range for the last one).
struct BalanceSeries {
  std::vector<std::string> points;  // "yyyy.MM.dd" or "yyyy.MM"
  std::vector<double> balances;
};

// From the balance B_KM keeps, less what the lines after each point changed. Throws DatabaseError.
BalanceSeries ReadBalanceSeries(LedgerDatabase& database, std::string_view code, const DateRange& range);

// The last segment of a long name ("餐饮\早餐" → "早餐").
std::string ShortNameOf(std::string_view long_name);

}  // namespace money
