// The group grid over the large sample ledger (MONEY_BENCH_LEDGER, a copy; only read): the expense journal's
// Last (and Ctrl+End), its sort by 摘要 and grouping by 年月 with every row read, the re-read of the grouped
// journal after a save, a detail ledger sorted by 摘要 (a memo looked up for every line), and the class root's
// detail ledger shown again after a sorted showing, each against raw SQLite doing the same reading,
// alternately in one run; and the process's resident memory after each of those actions on the real grid
// (and the detail ledger window of the class root "3").
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "reports/balance_queries.h"
#include "reports/detail_fields.h"
#include "reports/detail_list_query.h"
#include "reports/detail_totals.h"
#include "reports/windows/detail_ledger_window.h"
#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "storage/lookup_table.h"
#include "subjects/chart_queries.h"
#include "transactions/journal_window_kinds.h"
#include "ui/grid_columns.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"
#include "ui/message_service.h"
#include "ui/save_file_service.h"

namespace money {
namespace {

const char* const kExpenseList = JournalWindowOf(EntryKind::Expense).entry_list;
constexpr const char* kExpenseCount = "select count(*) from B_SZ where lb=2";
constexpr const char* kDetailSubject = "3002";
constexpr const char* kMemoryRoot = "3";

QApplication& Application() {
  static int argc = 1;
  static char name[] = "money_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  static QApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  return application;
}

std::filesystem::path Ledger() {
  const char* file = std::getenv("MONEY_BENCH_LEDGER");
  if (file == nullptr || *file == '\0') throw std::runtime_error("MONEY_BENCH_LEDGER names no ledger");
  return file;
}

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return static_cast<double>(std::atoll(line.c_str() + 6)) / 1024;
  }
  return 0;
}

// Raw SQLite on the same file: the rows of a statement, every column touched.
class Raw {
 public:
  Raw() {
    if (sqlite3_open_v2(Ledger().c_str(), &connection_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open the ledger");
    }
    sqlite3_exec(connection_, "pragma case_sensitive_like=on", nullptr, nullptr, nullptr);
  }
  ~Raw() { sqlite3_close_v2(connection_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  long long Read(const std::string& text) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("raw SQLite refused: ") + sqlite3_errmsg(connection_));
    }
    long long rows = 0;
    long long touched = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(statement); ++i) touched += sqlite3_column_bytes(statement, i);
      ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(touched);
    return rows;
  }

 private:
  sqlite3* connection_ = nullptr;
};

// The expense journal's grid as its window builds it, shown.
struct ExpenseJournal {
  ExpenseJournal() {
    database.Open(Ledger());
    const auto chart = std::make_shared<const LookupTable>(database, kChartQuery, "id");
    grid.SetColumns({PlainColumn("lsh", "流水号", 65), PlainColumn("ymd", "时间", 74), PlainColumn("zy", "摘要", 146),
                     PlainColumn("je", "金额", 96, "0.00;-0.00"), PlainColumn("kmbhs", "源(节余)科目编号", 78),
                     LookupColumn("kmmcs", "源(节余)科目名称", 136, chart, "kmbhs", "lmc"),
                     PlainColumn("kmbhd", "目的(支出)科目编号", 74),
                     LookupColumn("kmmcd", "目的(支出)科目名称", 128, chart, "kmbhd", "lmc"), YearColumn(),
                     YearMonthColumn(), PlainColumn("UID", "用户编号", 54), PlainColumn("UNAME", "用户名称", 134),
                     HiddenColumn(LookupColumn("skmmcs", "", 0, chart, "kmbhs", "mc")),
                     HiddenColumn(LookupColumn("skmmcd", "", 0, chart, "kmbhd", "mc"))});
    grid.SetSummaries({AmountTotal("je")});
    grid.SetKeyField("lsh");
    grid.resize(1000, 700);
    grid.show();
  }

  void Open() {
    grid.Open(database, ListByKey(kExpenseList, "lsh", true));
    QApplication::processEvents();
  }
  void WaitForReading() {
    while (grid.Model()->Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
  }

  QApplication& application = Application();  // before the grid
  LedgerDatabase database;
  GroupGrid grid;
};

// What the detail ledger windows of these benchmarks are made with: the ledger opened, dialogs, a folder.
struct DetailWindowServices {
  DetailWindowServices() { database.Open(Ledger()); }

  QApplication& application = Application();
  LedgerDatabase database;
  DialogMessageService messages;
  DialogSaveFileService save_files;
  std::filesystem::path folder = std::filesystem::temp_directory_path();
};

// Last on the journal's first screen: its last row focused, by the navigator's Last (ctrl_end 0) or by
// Ctrl+End in the rows (1). Raw: the count and the last screen by the index.
void BM_JournalLast(benchmark::State& state) {
  Guarded(state, [&] {
    const bool by_key = state.range(0) != 0;
    ExpenseJournal journal;
    Raw raw;
    std::string last;
    CompareAlternately(
        state, [&] { journal.Open(); },
        [&] {
          if (by_key) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
            QApplication::sendEvent(journal.grid.View(), &press);
          } else {
            journal.grid.Last();
          }
          last = journal.grid.CurrentText("lsh");
        },
        [&] {
          raw.Read(kExpenseCount);
          raw.Read("select * from B_SZ where lb=2 order by lsh limit 100");
        });
    state.SetLabel((by_key ? "Ctrl+End, last serial " : "Last, last serial ") + last);
    state.counters["rows"] = static_cast<double>(journal.grid.Model()->LoadedRowCount());
    journal.grid.Close();
  });
}

// With every row read (untimed): sort by 摘要 or group by 年月 from scratch (no key kept from before).
// Raw: SQLite reading the list in that order.
void BM_JournalArrange(benchmark::State& state) {
  Guarded(state, [&] {
    const bool grouping = state.range(0) != 0;
    ExpenseJournal journal;
    journal.Open();
    journal.grid.Model()->LoadAllRows();
    Raw raw;
    const std::vector<GridColumn> columns = journal.grid.Model()->Columns();
    CompareAlternately(
        state, [&] { journal.grid.SetColumns(columns); },
        [&] { grouping ? journal.grid.GroupBy("ym") : journal.grid.SortBy("zy"); },
        [&] {
          raw.Read(std::string("select * from B_SZ where lb=2 order by ") +
                   (grouping ? "substr(ymd,1,7), lsh desc" : "zy, lsh desc"));
        });
    state.SetLabel(grouping ? "group by ym" : "sort by zy");
    state.counters["rows"] = static_cast<double>(journal.grid.Model()->DataRowCount());
  });
}

// The journal grouped by 年月 (every row read, untimed) re-read after a save of its focused entry. Raw: the
// full re-read, SQLite reading the list in the grouped order.
void BM_GroupedSave(benchmark::State& state) {
  Guarded(state, [&] {
    ExpenseJournal journal;
    journal.Open();
    journal.grid.GroupBy("ym");
    journal.grid.SetCurrentPosition(journal.grid.Model()->DataRowCount() / 2);
    Raw raw;
    CompareAlternately(
        state, [] {}, [&] { journal.grid.ApplySave(journal.grid.CurrentValue("lsh")); },
        [&] { raw.Read("select * from B_SZ where lb=2 order by substr(ymd,1,7), lsh desc"); });
    state.counters["rows"] = static_cast<double>(journal.grid.Model()->DataRowCount());
  });
}

// The detail ledger of a subject with every line read (untimed), sorted by 摘要: the memo of every line
// looked up, then the sort. Raw: SQLite joining every line to its entry, in that order.
void BM_DetailSortByMemo(benchmark::State& state) {
  Guarded(state, [&] {
    Application();
    LedgerDatabase database;
    database.Open(Ledger());
    const DetailRequest request = SubjectDetailRequest(kDetailSubject, "");
    DetailLookups lookups;
    lookups.Open(database);
    GroupGrid grid;
    const DetailLookups* found = &lookups;
    const std::vector<GridColumn> columns = {
        PlainColumn("lsh", "流水号", 66), PlainColumn("ymd", "日期", 74),
        CalculatedColumn("zy", "摘要", 140, [found](const RowView& row) { return found->Memo(row); }),
        PlainColumn("je", "金额", 98, "0.00;-0.00"), PlainColumn("kmbh", "科目编号", 80),
        CalculatedColumn("UNAME", "用户名称", 144, [found](const RowView& row) { return found->OperatorName(row); })};
    grid.SetColumns(columns);
    const DetailTotals totals = ReadDetailTotals(database, request.totals_query);
    grid.Open(database, DetailListQuery(database, request.detail_query, totals.count, GridModel::kDefaultBatchSize));
    grid.Model()->LoadAllRows();
    Raw raw;
    CompareAlternately(
        state,
        [&] {
          grid.SetColumns(columns);
          lookups.Open(database);
        },
        [&] { grid.SortBy("zy"); },
        [&] {
          raw.Read("select m.*, s.zy, s.UNAME from B_MX m left join B_SZ s on s.lsh=m.lsh where m.mx=1 and "
                   "m.kmbh like '" + std::string(kDetailSubject) + "%' order by s.zy, m.lsh desc");
        });
    state.counters["rows"] = static_cast<double>(grid.Model()->DataRowCount());
  });
}

// The class root's detail ledger window shown again after a showing sorted by 金额 (every line read and
// sorted, untimed): the opening of the next showing, its totals and first batch of lines read and the
// look-ups opened. Raw: SQLite reading the totals and the first batch of lines of the same statements.
void BM_DetailReopenedAfterSort(benchmark::State& state) {
  Guarded(state, [&] {
    DetailWindowServices with;
    DetailLedgerWindow* shown = nullptr;
    bool sorting = false;
    std::string first;
    DetailLedgerWindow window(DetailLedgerKind::kSubject, with.database, with.messages, with.save_files,
                              with.folder / "money_bench.INI", with.folder, [&](QDialog& dialog) {
                                if (&dialog != shown) return;
                                if (sorting) shown->Grid().SortBy("je");
                                first = shown->Grid().CurrentText("lsh");
                              });
    shown = &window;
    const DetailRequest request = SubjectDetailRequest(kMemoryRoot, "");
    Raw raw;
    CompareAlternately(
        state,
        [&] {
          sorting = true;
          window.Show(request);
          sorting = false;
        },
        [&] { window.Show(request); },
        [&] {
          raw.Read(request.totals_query);
          raw.Read(request.detail_query + " limit " + std::to_string(GridModel::kDefaultBatchSize));
        });
    state.SetLabel("root " + std::string(kMemoryRoot) + ", first serial " + first);
  });
}

// Resident memory after an action on the real grid, every row it needs read: the journal's Last (and the
// rows between read in the background), sort by 摘要, group by 年月; the class root's detail ledger window
// with Last. Not a timing: one iteration, the time is the action's.
void BM_ResidentMemory(benchmark::State& state) {
  Guarded(state, [&] {
    const int action = static_cast<int>(state.range(0));
    double before = 0;
    double after = 0;
    for (auto _ : state) {
      if (action == 3) {
        DetailWindowServices with;
        DetailLedgerWindow* shown = nullptr;
        before = ResidentMb();
        DetailLedgerWindow window(DetailLedgerKind::kSubject, with.database, with.messages, with.save_files,
                                  with.folder / "money_bench.INI", with.folder, [&](QDialog& dialog) {
                                    if (&dialog != shown) return;
                                    shown->show();
                                    shown->Grid().Last();
                                    while (shown->Grid().Model()->Loading()) {
                                      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                                    }
                                    QApplication::processEvents();
                                    after = ResidentMb();
                                  });
        shown = &window;
        window.Show(SubjectDetailRequest(kMemoryRoot, ""));
        continue;
      }
      ExpenseJournal journal;
      before = ResidentMb();
      journal.Open();
      journal.grid.Last();
      journal.WaitForReading();
      if (action == 1) journal.grid.SortBy("zy");
      if (action == 2) journal.grid.GroupBy("ym");
      QApplication::processEvents();
      after = ResidentMb();
    }
    const char* const names[] = {"journal Last", "journal sort by zy", "journal group by ym", "detail root Last"};
    state.SetLabel(names[action]);
    state.counters["rss_mb"] = after;
    state.counters["growth_mb"] = after - before;
  });
}

BENCHMARK(BM_JournalLast)->ArgName("ctrl_end")->Arg(0)->Arg(1)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalArrange)->ArgName("group")->Arg(0)->Arg(1)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedSave)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailSortByMemo)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailReopenedAfterSort)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResidentMemory)->ArgName("action")->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace money
