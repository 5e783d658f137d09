// Growing a grid's columns to its content on the large sample ledger (MONEY_BENCH_LEDGER, a copy): the
// income journal's columns, its rows all read and grouped by month (untimed), measured as every load
// measures them (from the columns' set widths), against raw SQLite reading as many rows of the same list as the fit measures at most.
// The fit's cost is bounded by those rows, whatever the length of the list.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QHeaderView>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "ui/column_fit.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"

namespace money {
namespace {

constexpr const char* kIncomeList = "select * from B_SZ where lb=1 order by lsh desc";

// Raw SQLite: the first `rows` rows of the list, every column read as text.
long long RawFirstRows(const std::filesystem::path& file, int rows) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(connection, kIncomeList, -1, &list, nullptr);
  long long bytes = 0;
  for (int row = 0; row < rows && sqlite3_step(list) == SQLITE_ROW; ++row) {
    for (int column = 0; column < sqlite3_column_count(list); ++column) {
      bytes += sqlite3_column_bytes(list, column) + (sqlite3_column_text(list, column) != nullptr ? 1 : 0);
    }
  }
  sqlite3_finalize(list);
  sqlite3_close(connection);
  return bytes;
}

void BM_GroupedJournalColumnFit(benchmark::State& state) {
  Guarded(state, [&] {
    OffscreenApplication();
    LedgerDatabase database;
    database.Open(SampleLedgerFile());
    GroupGrid grid;
    grid.SetColumns({PlainColumn("lsh", "流水号", 65), PlainColumn("ymd", "时间", 74), PlainColumn("zy", "摘要", 146),
                     PlainColumn("je", "金额", 96, "0.00;-0.00"), PlainColumn("kmbhs", "源(收入)科目编号", 78),
                     PlainColumn("kmbhd", "目的(节余)科目编号", 74), YearColumn(), YearMonthColumn(),
                     PlainColumn("UID", "用户编号", 54), PlainColumn("UNAME", "用户名称", 134)});
    grid.resize(1200, 800);
    std::vector<int> set_widths;  // as set, before any growth
    for (int column = 0; column < grid.View()->header()->count(); ++column) {
      set_widths.push_back(grid.View()->header()->sectionSize(column));
    }
    grid.Open(database, kIncomeList);
    grid.GroupBy("ym");
    QApplication::processEvents();
    const auto not_group = [&grid](const QModelIndex& index) {
      return grid.Model()->KindOf(index) != GridModel::RowKind::kGroup;
    };
    CompareAlternately(
        state,
        [&] {
          for (size_t column = 0; column < set_widths.size(); ++column) {
            grid.View()->header()->resizeSection(static_cast<int>(column), set_widths[column]);
          }
        },
        [&] { GrowColumnsToContent(*grid.View(), not_group); },
        [&] { benchmark::DoNotOptimize(RawFirstRows(SampleLedgerFile(), kMeasuredRows)); });
    state.counters["rows"] = static_cast<double>(grid.Model()->DataRowCount());
    state.counters["groups"] = static_cast<double>(grid.Model()->rowCount());
  });
}

}  // namespace

BENCHMARK(BM_GroupedJournalColumnFit)->UseManualTime()->MinTime(1.0);

}  // namespace money
