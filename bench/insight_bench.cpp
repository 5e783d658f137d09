// The charts and the search on a large sample ledger, against raw SQLite running the same statements on
// the same file, alternately, in one run: the one-month chart (the period activity query of the month and
// the expense root's children taken from its rows), the twelve-month view of the expense root, the
// balance of the savings root over twelve months, and the memo search (its count and the list's first
// screen) for a frequent word, a rare one and one that is nowhere.
//
// The ledger: MONEY_BENCH_LEDGER, or the sample the query benchmarks make in the bench data folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "insight/entry_search.h"
#include "insight/month_series.h"
#include "insight/subject_chart.h"
#include "reports/period_queries.h"
#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "storage/row_cache_reader.h"

namespace money {
namespace {

constexpr long long kFirstScreenRows = 70;
constexpr int kMonthsInView = 12;
// The twelve-month view's statement, as ReadMonthSeries runs it.
constexpr const char* kMonthSums =
    "select a.ym,a.kmbh,b.mc,b.lmc,a.je from (select substr(ymd,1,7) as ym,kmbh,sum(je) as je from B_MX "
    "where ymd>=? and ymd<=? and (parentid=? or kmbh=?) group by ym,kmbh) a,B_KM b where a.kmbh=b.id";
constexpr const char* kDaySumsAfter =
    "select ymd,sum(je) as je from B_MX where +kmbh=? and ymd>? group by ymd order by ymd";
const char* const kSearchWords[] = {"工资", "住房（更正）", "不存在的词"};

std::filesystem::path LedgerFile() {
  const char* file = std::getenv("MONEY_BENCH_LEDGER");
  if (file != nullptr && *file != '\0') return file;
  return std::filesystem::path(MONEY_BENCH_DATA_DIR) / "sample-1000000.mdb";
}

// Raw SQLite on the same file, with the ledger connection's settings.
class Raw {
 public:
  explicit Raw(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_exec(connection_, "pragma case_sensitive_like=on", nullptr, nullptr, nullptr);
  }
  ~Raw() { sqlite3_close_v2(connection_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  // Steps through at most `limit` rows (all when negative), reading every column; returns the rows read.
  long long Rows(const std::string& text, const std::vector<FieldValue>& values, long long limit = -1) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("raw SQLite: ") + sqlite3_errmsg(connection_));
    }
    for (size_t i = 0; i < values.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* text_value = std::get_if<std::string>(&values[i])) {
        sqlite3_bind_text(statement, index, text_value->c_str(), static_cast<int>(text_value->size()), SQLITE_TRANSIENT);
      } else if (const auto* integer = std::get_if<long long>(&values[i])) {
        sqlite3_bind_int64(statement, index, *integer);
      } else if (const auto* real = std::get_if<double>(&values[i])) {
        sqlite3_bind_double(statement, index, *real);
      }
    }
    long long rows = 0;
    long long touched = 0;
    while ((limit < 0 || rows < limit) && sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) touched += sqlite3_column_bytes(statement, i);
      ++rows;
    }
    benchmark::DoNotOptimize(touched);
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* connection_ = nullptr;
};

struct Ledger {
  Ledger() {
    const std::filesystem::path file = LedgerFile();
    if (!std::filesystem::exists(file)) {
      throw std::runtime_error("no sample ledger at " + file.string() + " (set MONEY_BENCH_LEDGER)");
    }
    ours.Open(file);
    raw = std::make_unique<Raw>(file);
    QueryDataset last = ours.OpenQuery("select max(ymd) as d from B_SZ");
    last_day = last.Text("d");
    months = MonthsEndingWith(last_day.substr(0, 7), kMonthsInView);
  }
  LedgerDatabase ours;
  std::unique_ptr<Raw> raw;
  std::string last_day;
  std::vector<MonthText> months;
};

Ledger& Shared() {
  static Ledger ledger;
  return ledger;
}

// A chart from the period activity window of the last month: its query, then the expense root's children.
void BM_OneMonthChart(benchmark::State& state) {
  Guarded(state, [&] {
    Ledger& ledger = Shared();
    const std::string select = PeriodActivitySelect(RangeOfMonth(ledger.months.back()));
    size_t children = 0;
    CompareAlternately(
        state, [] {},
        [&] {
          SubjectChartRequest request{"2", "支出", RangeOfMonth(ledger.months.back()), {}};
          for (QueryDataset rows = ledger.ours.OpenQuery(select); !rows.Eof(); rows.Next()) {
            if (rows.Text("parentid") == "2") request.children.push_back({rows.Text("kmbh"), rows.Text("lmc"), rows.Double("ye")});
          }
          children = request.children.size();
        },
        [&] { ledger.raw->Rows(select, {}); });
    state.counters["children"] = static_cast<double>(children);
  });
}

void BM_TwelveMonthView(benchmark::State& state) {
  Guarded(state, [&] {
    Ledger& ledger = Shared();
    const std::string code = state.range(0) == 0 ? "2" : "1";
    const std::vector<FieldValue> values = {RangeOfMonth(ledger.months.front()).start,
                                            RangeOfMonth(ledger.months.back()).end, code, code};
    size_t parts = 0;
    CompareAlternately(
        state, [] {}, [&] { parts = ReadMonthSeries(ledger.ours, code, ledger.months).parts.size(); },
        [&] { ledger.raw->Rows(kMonthSums, values); });
    state.counters["parts"] = static_cast<double>(parts);
  });
}

void BM_SavingsBalanceOverTwelveMonths(benchmark::State& state) {
  Guarded(state, [&] {
    Ledger& ledger = Shared();
    const DateRange span{RangeOfMonth(ledger.months.front()).start, ledger.last_day};
    CompareAlternately(
        state, [] {}, [&] { benchmark::DoNotOptimize(ReadBalanceSeries(ledger.ours, "3", span)); },
        [&] { ledger.raw->Rows(kDaySumsAfter, {std::string("3"), span.start}); });
  });
}

// What a memo search costs before the window shows its first screen: the count and the list's first rows.
void BM_MemoSearch(benchmark::State& state) {
  Guarded(state, [&] {
    Ledger& ledger = Shared();
    EntrySearch search;
    search.memo = kSearchWords[state.range(0)];
    const BoundQuery count = EntrySearchCount(search);
    const BoundQuery list = EntrySearchList(search);
    long long found = 0;
    CompareAlternately(
        state, [] {},
        [&] {
          found = ledger.ours.OpenQuery(count.text, count.parameters).Integer("ct");
          ListQuery query = ListByKey(list.text, "lsh", true);
          query.parameters = list.parameters;
          benchmark::DoNotOptimize(ListReader(ledger.ours, std::move(query)).Read({}, kFirstScreenRows));
        },
        [&] {
          ledger.raw->Rows(count.text, count.parameters);
          ledger.raw->Rows(list.text, list.parameters, kFirstScreenRows);
        });
    state.counters["found"] = static_cast<double>(found);
  });
}

}  // namespace

BENCHMARK(BM_OneMonthChart)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_TwelveMonthView)->ArgName("income")->Arg(0)->Arg(1)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_SavingsBalanceOverTwelveMonths)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_MemoSearch)->ArgName("word")->DenseRange(0, 2)->UseManualTime()->MinTime(2.0);

}  // namespace money
