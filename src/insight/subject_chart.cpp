/*
 * Decides how a subject tree query window charts its focused subject. A savings subject gets a
 * balance line and every other subject gets slices. The file also picks the span and title of that
 * chart and tests whether slice values suit a pie. The functions keep no state and can be called
 * in any order.
 */
#include "insight/subject_chart.h"

#include <cstdio>

#include "insight/insight_texts.h"
#include "subjects/subject_codes.h"

namespace money {

SubjectChartKind ChartKindOf(const SubjectChartRequest& request) {
  // An empty code is never a savings subject, and ClassOfCode is only reached for a non-empty
  // code.
  return !request.code.empty() && ClassOfCode(request.code) == static_cast<char>(SubjectClass::kSavings)
             ? SubjectChartKind::kBalance
             : SubjectChartKind::kSlices;
}

DateRange BalanceSpan(const SubjectChartRequest& request, std::chrono::year_month_day working_day) {
  if (request.range) return *request.range;
  // Month arithmetic on year_month carries into the year. A working day of 2024.03.15 gives
  // 2023.04.01, so the span counts the working month as the twelfth.
  const std::chrono::year_month_day first =
      (working_day.year() / working_day.month() - std::chrono::months{11}) / std::chrono::day{1};
  char start[16];
  char end[16];
  std::snprintf(start, sizeof start, "%04d.%02u.%02u", static_cast<int>(first.year()), unsigned(first.month()), 1u);
  std::snprintf(end, sizeof end, "%04d.%02u.%02u", static_cast<int>(working_day.year()), unsigned(working_day.month()),
                unsigned(working_day.day()));
  return {start, end};
}

std::string SubjectChartTitle(const SubjectChartRequest& request) {
  if (request.range) return request.long_name + " " + request.range->start + "-" + request.range->end;
  return request.long_name + " " + (ChartKindOf(request) == SubjectChartKind::kBalance ? kBalanceTitle : kBalancesTitle);
}

bool PieFits(const std::vector<ChartSlice>& slices) {
  bool positive = false;
  for (const ChartSlice& slice : slices) {
    if (slice.value < 0) return false;
    positive = positive || slice.value > 0;
  }
  return positive;
}

}  // namespace money
