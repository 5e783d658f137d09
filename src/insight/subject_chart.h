#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "reports/period_queries.h"

namespace money {

// One child of the charted subject with its value as the query window shows it.
struct ChartSlice {
  std::string code;
  std::string long_name;
  double value = 0;
};

// What a subject tree query window hands to its chart: the focused subject, the window's date range
// (none for the balance query, whose values are balances), and the focused subject's children with
// their values from the window's own rows, so the chart shows exactly the window's numbers.
struct SubjectChartRequest {
  std::string code;
  std::string long_name;
  std::optional<DateRange> range;
  std::vector<ChartSlice> children;
};

enum class SubjectChartKind {
  kSlices,   // the children's values: pie or bars
  kBalance,  // a savings subject: its balance over time
};

SubjectChartKind ChartKindOf(const SubjectChartRequest& request);

// The span of a balance chart: the window's range, or without one the twelve months up to the working day.
DateRange BalanceSpan(const SubjectChartRequest& request, std::chrono::year_month_day working_day);

// The chart's title: the subject's long name, then the range, or "余额" for balances without one.
std::string SubjectChartTitle(const SubjectChartRequest& request);

// Whether the values can be shown as a pie: none negative and at least one positive.
bool PieFits(const std::vector<ChartSlice>& slices);

}  // namespace money
