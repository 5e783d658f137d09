#include "reports/period_queries.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include "storage/ledger_database.h"
#include "storage/ledger_indexes.h"
#include "storage/sql_text.h"

namespace money {
namespace {

constexpr const char* kPeriodCaption = "期间发生数_ ";
constexpr const char* kDetailCaption = "期间发生数明细_";
constexpr const char* kActivitySelect =
    "select kmbh,lmc,a.parentid,sum(je) as ye from B_MX a,B_KM b where a.kmbh=b.id and ymd>=";
constexpr const char* kActivityGroups = " group by kmbh,lmc,a.parentid";
// Summed per subject first: "+ymd" keeps SQLite from reading by date, so it reads the subject index in order.
constexpr const char* kSumsBySubject = "select kmbh,parentid,sum(je) as ye from B_MX where +ymd>=";
constexpr const char* kSumsByDate = "select kmbh,parentid,sum(je) as ye from B_MX where ymd>=";
constexpr const char* kSumsRangeEnd = " and +ymd<=";
constexpr const char* kSumsGroups = " group by kmbh,parentid";
constexpr const char* kSumsJoined = "select a.kmbh,b.lmc,a.parentid,a.ye from (";
constexpr const char* kSumsJoinEnd = ") a,B_KM b where a.kmbh=b.id order by a.kmbh,a.parentid";
// Each bound alone, so that SQLite reads it from the date index (min and max together scan every line).
constexpr const char* kLineDates =
    "select (select min(ymd) from B_MX) as first,(select max(ymd) from B_MX) as last";
constexpr const char* kIndexPresent = "select count(*) as found from sqlite_master where type='index' and name=?";
// From this share of the ledger's days on, reading the whole subject index costs less than reading the
// range's lines by date and sorting them by subject (about 0.5 s against 4 s for all of a 1M-entry ledger).
constexpr double kWideShare = 0.125;
constexpr const char* kDetailSelect = "select * from B_MX where mx=1 and ymd>=";
constexpr const char* kTotalsSelect = "select count(*) as ct,sum(je) as sumje from B_MX where mx=1 and ymd>=";
constexpr const char* kRangeEnd = " and ymd<=";
constexpr const char* kCodeLike = " and kmbh like ";
constexpr const char* kNewestFirst = "  order by lsh desc";

std::string RangeText(const DateRange& range) { return range.start + "-" + range.end; }

// "'2005.03.01' and ymd<='2005.03.15'": the range as the statements compare the line dates with it.
std::string RangeCondition(const DateRange& range) { return QuoteSql(range.start) + kRangeEnd + QuoteSql(range.end); }

// The day number of a date text "yyyy.MM.dd"; nothing for another text.
std::optional<long long> DayOf(std::string_view date) {
  if (date.size() != 10) return std::nullopt;
  int parts[3] = {};
  const size_t starts[3] = {0, 5, 8};
  const size_t sizes[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    const char* begin = date.data() + starts[i];
    const char* end = begin + sizes[i];
    if (std::from_chars(begin, end, parts[i]).ptr != end) return std::nullopt;
  }
  const std::chrono::year_month_day day{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                                        std::chrono::day{static_cast<unsigned>(parts[2])}};
  if (!day.ok()) return std::nullopt;
  return std::chrono::sys_days{day}.time_since_epoch().count();
}

// The share of the days from the ledger's first line to its last that the range covers (0 to 1).
double ShareOfLedgerDays(LedgerDatabase& database, const DateRange& range) {
  QueryDataset dates = database.OpenQuery(kLineDates, {});
  if (dates.IsNull("first")) return 0;
  const std::string first = dates.Text("first");
  const std::string last = dates.Text("last");
  const std::optional<long long> from = DayOf(std::max(first, range.start));
  const std::optional<long long> to = DayOf(std::min(last, range.end));
  const std::optional<long long> ledger_from = DayOf(first);
  const std::optional<long long> ledger_to = DayOf(last);
  if (!from || !to || !ledger_from || !ledger_to || *to < *from) return 0;
  return static_cast<double>(*to - *from + 1) / static_cast<double>(*ledger_to - *ledger_from + 1);
}

bool HasSubjectPeriodIndex(LedgerDatabase& database) {
  QueryDataset found = database.OpenQuery(kIndexPresent, {std::string(kSubjectPeriodIndex)});
  return found.Integer("found") > 0;
}

}  // namespace

std::string PeriodCaption(const DateRange& range) { return kPeriodCaption + RangeText(range); }

std::string PeriodActivitySelect(const DateRange& range) {
  return kActivitySelect + RangeCondition(range) + kActivityGroups;
}

std::string PeriodActivityQuery(LedgerDatabase& database, const DateRange& range) {
  const bool by_subject = ShareOfLedgerDays(database, range) >= kWideShare && HasSubjectPeriodIndex(database);
  const std::string sums = (by_subject ? kSumsBySubject : kSumsByDate) + QuoteSql(range.start) +
                           (by_subject ? kSumsRangeEnd : kRangeEnd) + QuoteSql(range.end) + kSumsGroups;
  return kSumsJoined + sums + kSumsJoinEnd;
}

DetailRequest PeriodDetailRequest(const DateRange& range, std::string_view code, std::string_view long_name) {
  const std::string condition = RangeCondition(range) + kCodeLike + QuoteSql(std::string(code) + "%");
  return {kDetailCaption + std::string(long_name) + "_" + RangeText(range), kDetailSelect + condition + kNewestFirst,
          kTotalsSelect + condition, ""};
}

TreeQueryTexts PeriodQueryTexts(LedgerDatabase& database, const DateRange& range) {
  const std::string caption = PeriodCaption(range);
  return {caption, PeriodActivityQuery(database, range), caption, [range](std::string_view code, std::string_view long_name) {
            return PeriodDetailRequest(range, code, long_name);
          }};
}

}  // namespace money
