// The period activity on the large sample ledger (MONEY_BENCH_LEDGER, a copy): the window's query read
// through the ledger's connection against raw SQLite running the statement it replaces, alternately in one
// run, for all years, one year, one month and a range without lines; before timing, both must give the same
// rows with the same totals to the last bit. Also what the subject index costs: a post on a copy of the
// ledger with the index against one on a copy without it, and the opening of a ledger that gets the index.
// And the period window over all years as the operator gets it: read on its worker's connection and shown.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>

#include "reports/period_queries.h"
#include "reports/subject_tree_query_kinds.h"
#include "reports/windows/subject_tree_query_window.h"
#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "storage/ledger_indexes.h"
#include "storage/query_dataset.h"
#include "transactions/posting_engine.h"
#include "ui/message_service.h"
#include "ui/save_file_service.h"
#include "ui/tree_list.h"

namespace money {
namespace {

std::filesystem::path Ledger() {
  const char* file = std::getenv("MONEY_BENCH_LEDGER");
  if (file == nullptr || *file == '\0') throw std::runtime_error("MONEY_BENCH_LEDGER names no ledger");
  return file;
}

using ActivityRow = std::tuple<std::string, std::string, std::string, double>;

std::vector<ActivityRow> OurRows(LedgerDatabase& database, const std::string& select) {
  std::vector<ActivityRow> rows;
  for (QueryDataset query = database.OpenQuery(select); !query.Eof(); query.Next()) {
    rows.emplace_back(query.Text("kmbh"), query.Text("lmc"), query.Text("parentid"), query.Double("ye"));
  }
  return rows;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  return text == nullptr ? "" : reinterpret_cast<const char*>(text);
}

std::vector<ActivityRow> RawRows(const std::filesystem::path& file, const std::string& select) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, select.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(connection);
    sqlite3_close_v2(connection);
    throw std::runtime_error(message);
  }
  std::vector<ActivityRow> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.emplace_back(ColumnText(statement, 0), ColumnText(statement, 1), ColumnText(statement, 2),
                      sqlite3_column_double(statement, 3));
  }
  sqlite3_finalize(statement);
  sqlite3_close_v2(connection);
  return rows;
}

const DateRange kRanges[] = {
    {"1900.01.01", "2999.12.31"},  // all years
    {"2020.01.01", "2020.12.31"},  // one year
    {"2020.03.01", "2020.03.31"},  // one month
    {"1990.01.01", "1990.12.31"},  // no lines
};

void BM_PeriodActivityQuery(benchmark::State& state) {
  Guarded(state, [&] {
    const DateRange& range = kRanges[state.range(0)];
    LedgerDatabase database;
    database.Open(Ledger());
    const std::string ours = PeriodActivityQuery(database, range);
    const std::string statement = PeriodActivitySelect(range);
    const std::vector<ActivityRow> expected = RawRows(Ledger(), statement);
    if (OurRows(database, ours) != expected) throw std::runtime_error("the rows differ from the statement's");
    size_t rows = 0;
    CompareAlternately(
        state, [] {}, [&] { rows = OurRows(database, ours).size(); },
        [&] { benchmark::DoNotOptimize(RawRows(Ledger(), statement)); });
    state.counters["rows"] = static_cast<double>(rows);
  });
}

// Two copies of the ledger, one of them without the subject index.
struct LedgerCopies {
  LedgerCopies() {
    std::filesystem::copy_file(Ledger(), folder / "with.mdb");
    std::filesystem::copy_file(Ledger(), folder / "without.mdb");
    with_index.Open(folder / "with.mdb");
    sqlite3* raw = nullptr;
    sqlite3_open((folder / "without.mdb").c_str(), &raw);
    sqlite3_exec(raw, (std::string("drop index if exists ") + kSubjectPeriodIndex).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
  }
  WorkFolder folder;
  LedgerDatabase with_index;
};

NewEntry Expense() {
  return NewEntry{EntryKind::Expense, "2023.12.31", EntrySide{"3001", 2}, EntrySide{"2001", 2}, 12.5, "午饭",
                  "9999",             "系统管理员"};
}

// Ours: the post on the ledger with the index; "raw": the same post on the ledger without it (opened by a
// connection that does not add it).
void BM_PostWithSubjectIndex(benchmark::State& state) {
  Guarded(state, [&] {
    LedgerCopies copies;
    // The engine's connection would add the index on opening: post through a ledger whose index creation is
    // refused for the moment by a second connection's write lock.
    LedgerDatabase without_index;
    {
      sqlite3* holder = nullptr;
      sqlite3_open((copies.folder / "without.mdb").c_str(), &holder);
      sqlite3_exec(holder, "begin immediate", nullptr, nullptr, nullptr);
      without_index.Open(copies.folder / "without.mdb");
      sqlite3_exec(holder, "rollback", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
    }
    // A first post on each, untimed, writes out what the copying left unwritten.
    for (LedgerDatabase* ledger : {&copies.with_index, &without_index}) {
      if (!PostEntry(*ledger, Expense()).ok) throw std::runtime_error("the post failed");
    }
    CompareAlternately(
        state, [] {},
        [&] {
          if (!PostEntry(copies.with_index, Expense()).ok) throw std::runtime_error("the post failed");
        },
        [&] {
          if (!PostEntry(without_index, Expense()).ok) throw std::runtime_error("the post failed");
        });
  });
}

// The first opening of a ledger of an earlier build: the index is made.
void BM_OpenAddingTheIndex(benchmark::State& state) {
  Guarded(state, [&] {
    LedgerCopies copies;
    for (auto _ : state) {
      LedgerDatabase database;
      const auto start = std::chrono::steady_clock::now();
      database.Open(copies.folder / "without.mdb");
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  });
}

// The period window over all years, from its making until its rows show: the query read on the window's
// worker with its own connection, handed over and built into the tree. Raw: SQLite running the same
// statement (the comparison with the statement it replaces is BM_PeriodActivityQuery's).
void BM_PeriodWindow(benchmark::State& state) {
  Guarded(state, [&] {
    OffscreenApplication();
    LedgerDatabase database;
    database.Open(Ledger());
    DialogMessageService messages;
    DialogSaveFileService save_files;
    WorkFolder folder;
    const TreeQueryServices services{database,
                                     messages,
                                     save_files,
                                     folder / "",
                                     folder / "money.INI",
                                     [](const DetailRequest&) {},
                                     [](QDialog&) {}};
    const TreeQueryTexts texts = PeriodQueryTexts(database, kRanges[0]);
    size_t rows = 0;
    CompareAlternately(
        state, [] {},
        [&] {
          SubjectTreeQueryWindow window(kPeriodQueryKind, texts, services);
          window.show();
          while (window.Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
          rows = window.Tree().RowCount();
        },
        [&] { benchmark::DoNotOptimize(RawRows(Ledger(), texts.select_text)); });
    if (rows == 0) throw std::runtime_error("the window shows no rows");
    state.counters["rows"] = static_cast<double>(rows);
  });
}

BENCHMARK(BM_PeriodActivityQuery)->ArgName("range")->DenseRange(0, 3)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostWithSubjectIndex)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeriodWindow)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAddingTheIndex)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace money
