/*
 * Builds chart data from the ledger. ReadMonthSeries sums journal lines per month and subject in
 * one query. It then subtracts the children from the subject's total to find the subject's own
 * part. ReadBalanceSeries starts from the stored balance and walks backward, taking off the lines
 * posted after each point's cutoff day. Month-text helpers support both.
 */
#include "insight/month_series.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "insight/insight_texts.h"
#include "storage/ledger_database.h"
#include "subjects/subject_codes.h"

namespace money {
namespace {

// Below half a cent a remainder is the noise of adding doubles, not a posting.
constexpr double kHalfCent = 0.005;
// A range spanning fewer than this many days is plotted day by day; a longer one is plotted month
// by month.
constexpr int kMostDailyDays = 62;

// Per month and subject: the sum of the subject's own lines and those of its children, joined to the
// chart after summing (the period query's rule: lines of codes missing from B_KM are left out).
constexpr const char* kMonthSums =
    "select a.ym,a.kmbh,b.mc,b.lmc,a.je from (select substr(ymd,1,7) as ym,kmbh,sum(je) as je from B_MX "
    "where ymd>=? and ymd<=? and (parentid=? or kmbh=?) group by ym,kmbh) a,B_KM b where a.kmbh=b.id";
// The subject's lines after a day, summed per day; "+kmbh" reads them through the date index.
constexpr const char* kDaySumsAfter =
    "select ymd,sum(je) as je from B_MX where +kmbh=? and ymd>? group by ymd order by ymd";
constexpr const char* kSubject = "select mc,lmc,ye from B_KM where id=?";

std::chrono::year_month ParseMonth(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  char dot = 0;
  const std::string copy(text);
  // Only "yyyy.mm" with a dot and a month from 1 to 12 is accepted. "2024.03" parses; "2024-03"
  // and "2024.3" throw.
  if (text.size() != 7 || std::sscanf(copy.c_str(), "%4d%c%2u", &year, &dot, &month) != 3 || dot != '.' ||
      month < 1 || month > 12) {
    throw std::invalid_argument("not a month text: " + copy);
  }
  return std::chrono::year{year} / std::chrono::month{month};
}

std::string MonthTextOf(std::chrono::year_month month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d.%02u", static_cast<int>(month.year()), unsigned(month.month()));
  return text;
}

std::string DateTextOf(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return text;
}

std::chrono::year_month_day ParseDate(std::string_view text) {
  const std::chrono::year_month month = ParseMonth(text.substr(0, 7));
  const unsigned day = static_cast<unsigned>(std::stoi(std::string(text.substr(8, 2))));
  return month / std::chrono::day{day};
}

}  // namespace

std::vector<MonthText> MonthsBetween(std::string_view first, std::string_view last) {
  std::vector<MonthText> months;
  const std::chrono::year_month end = ParseMonth(last);
  for (std::chrono::year_month month = ParseMonth(first); month <= end; month += std::chrono::months{1}) {
    months.push_back(MonthTextOf(month));
  }
  return months;
}

std::vector<MonthText> MonthsEndingWith(std::string_view last, int count) {
  const std::chrono::year_month end = ParseMonth(last);
  // Counts back count-1 months so the list holds count entries: "2024.02" with 3 starts at
  // "2023.12".
  return MonthsBetween(MonthTextOf(end - std::chrono::months{count - 1}), last);
}

DateRange RangeOfMonth(std::string_view month) {
  const std::chrono::year_month parsed = ParseMonth(month);
  // chrono::last gives the true month end, so "2024.02" spans 2024.02.01 to 2024.02.29.
  return {DateTextOf(parsed / std::chrono::day{1}), DateTextOf(parsed / std::chrono::last)};
}

std::string ShortNameOf(std::string_view long_name) {
  const size_t separator = long_name.rfind(kLongNameSeparator);
  return std::string(separator == std::string_view::npos ? long_name : long_name.substr(separator + 1));
}

MonthSeries ReadMonthSeries(LedgerDatabase& database, std::string_view code, const std::vector<MonthText>& months) {
  MonthSeries series;
  series.code = code;
  series.months = months;
  series.totals.assign(months.size(), 0);
  QueryDataset subject = database.OpenQuery(kSubject, {series.code});
  if (subject.Eof()) throw std::invalid_argument("no subject " + series.code);
  series.name = subject.Text("mc");
  series.long_name = subject.Text("lmc");
  if (months.empty()) return series;

  std::map<std::string, size_t> month_index;
  for (size_t i = 0; i < months.size(); ++i) month_index[months[i]] = i;
  std::map<std::string, MonthPart> children;  // by code
  // One query covers every listed month, from the first day of the first to the last day of the
  // last. month_index maps each returned month to its slot, and at() throws for a month not in the
  // list.
  const DateRange span{RangeOfMonth(months.front()).start, RangeOfMonth(months.back()).end};
  for (QueryDataset rows = database.OpenQuery(kMonthSums, {span.start, span.end, series.code, series.code});
       !rows.Eof(); rows.Next()) {
    const size_t month = month_index.at(rows.Text("ym"));
    const std::string kmbh = rows.Text("kmbh");
    // The row of the subject's own code fills totals; every other row is one child's sum for that
    // month.
    if (kmbh == series.code) {
      series.totals[month] = rows.Double("je");
      continue;
    }
    MonthPart& part = children[kmbh];
    if (part.values.empty()) {
      part = {kmbh, rows.Text("mc"), rows.Text("lmc"), std::vector<double>(months.size(), 0)};
    }
    part.values[month] = rows.Double("je");
  }
  // The own part starts from the totals and loses each child's value: a total of 100 with children
  // of 60 and 30 leaves 10.
  MonthPart own{series.code, series.name + kOwnPartSuffix, series.long_name, series.totals};
  bool own_postings = false;
  for (auto& [child_code, part] : children) {
    for (size_t i = 0; i < months.size(); ++i) own.values[i] -= part.values[i];
    series.parts.push_back(std::move(part));
  }
  // Remainders under half a cent are zeroed. The own part is listed only when some month keeps a
  // real value, and it comes after the children, which the map orders by code.
  for (double& value : own.values) {
    if (std::fabs(value) < kHalfCent) {
      value = 0;
    } else {
      own_postings = true;
    }
  }
  if (own_postings) series.parts.push_back(std::move(own));
  return series;
}

BalanceSeries ReadBalanceSeries(LedgerDatabase& database, std::string_view code, const DateRange& range) {
  BalanceSeries series;
  const std::chrono::year_month_day start = ParseDate(range.start);
  const std::chrono::year_month_day end = ParseDate(range.end);
  if (end < start) return series;
  // Each point and the last day it covers.
  std::vector<std::string> cutoffs;
  // Under 62 days, each day is a point and its own cutoff. Otherwise each month is a point, cut
  // off at the month end or range.end, whichever is earlier.
  if ((std::chrono::sys_days(end) - std::chrono::sys_days(start)).count() < kMostDailyDays) {
    for (std::chrono::sys_days day = start; day <= std::chrono::sys_days(end); day += std::chrono::days{1}) {
      series.points.push_back(DateTextOf(day));
      cutoffs.push_back(series.points.back());
    }
  } else {
    for (const MonthText& month : MonthsBetween(range.start.substr(0, 7), range.end.substr(0, 7))) {
      series.points.push_back(month);
      cutoffs.push_back(std::min(RangeOfMonth(month).end, range.end));
    }
  }

  QueryDataset subject = database.OpenQuery(kSubject, {std::string(code)});
  // The walk below treats ye as the balance after every posted line; an unknown code starts from
  // 0.
  const double balance = subject.Eof() ? 0 : subject.Double("ye");
  std::vector<std::pair<std::string, double>> day_sums;
  // Only days after range.start are read, since every cutoff is at or after it and earlier lines
  // are never after a cutoff.
  for (QueryDataset rows = database.OpenQuery(kDaySumsAfter, {std::string(code), range.start}); !rows.Eof();
       rows.Next()) {
    day_sums.emplace_back(rows.Text("ymd"), rows.Double("je"));
  }
  // Walking the points from the last back, the lines after each cutoff add up.
  series.balances.assign(cutoffs.size(), 0);
  double after = 0;
  size_t next = day_sums.size();
  for (size_t i = cutoffs.size(); i-- > 0;) {
    while (next > 0 && day_sums[next - 1].first > cutoffs[i]) after += day_sums[--next].second;
    series.balances[i] = balance - after;
  }
  return series;
}

}  // namespace money
