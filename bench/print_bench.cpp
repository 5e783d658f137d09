// The print preview and the spreadsheet export of a class root's detail ledger on the large sample ledger
// (MONEY_BENCH_LEDGER, a copy: the run reads it through the program's own connection): showing the
// preview's first page; laying out every page and painting the first and the last; and writing the whole
// .xls; each against raw SQLite reading the same lines and finding each line's entry, alternately in one run. The counters add the growth of the
// process's peak resident memory during our operation, in MB, from the opened window with its first
// screen read (MONEY_BENCH_ROOT names the root; by default "3", whose 1,094,430 lines are the most on the sample).
// The window's grid is not arranged, so both read its lines again from its list, a chunk at a time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "reports/balance_queries.h"
#include "reports/detail_list_query.h"
#include "reports/windows/detail_ledger_window.h"
#include "reports/windows/grid_xls_export.h"
#include "side_by_side.h"
#include "storage/ledger_database.h"
#include "ui/grid_print_source.h"
#include "ui/message_service.h"
#include "ui/print_preview.h"
#include "ui/save_file_service.h"

namespace money {
namespace {

std::string Root() {
  const char* root = std::getenv("MONEY_BENCH_ROOT");
  return root == nullptr || *root == '\0' ? "3" : root;
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
long long StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::atoll(line.c_str() + key.size() + 1);
  }
  return 0;
}

// The growth of the peak resident set while `body` runs, in MB.
double PeakGrowthMb(const std::function<void()>& body) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current size
  const long long before = StatusKilobytes("VmRSS");
  body();
  return static_cast<double>(StatusKilobytes("VmHWM") - before) / 1024;
}

// Raw SQLite: the lines of the detail query (all, or the first `most`), every column touched, and the entry
// of each line found through one prepared statement.
long long RawLinesWithEntries(const std::filesystem::path& file, const std::string& lines_text,
                              size_t most = std::numeric_limits<size_t>::max()) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(connection, "pragma case_sensitive_like=on", nullptr, nullptr, nullptr);
  sqlite3_stmt* lines = nullptr;
  sqlite3_stmt* entry = nullptr;
  sqlite3_prepare_v2(connection, lines_text.c_str(), -1, &lines, nullptr);
  sqlite3_prepare_v2(connection, "select zy,UNAME from B_SZ where lsh=?", -1, &entry, nullptr);
  long long touched = 0;
  for (size_t read = 0; read < most && sqlite3_step(lines) == SQLITE_ROW; ++read) {
    for (int i = 0; i < sqlite3_column_count(lines); ++i) touched += sqlite3_column_bytes(lines, i);
    sqlite3_bind_int64(entry, 1, sqlite3_column_int64(lines, 0));
    if (sqlite3_step(entry) == SQLITE_ROW) touched += sqlite3_column_bytes(entry, 0) + sqlite3_column_bytes(entry, 1);
    sqlite3_reset(entry);
  }
  sqlite3_finalize(entry);
  sqlite3_finalize(lines);
  sqlite3_close_v2(connection);
  return touched;
}

// Opens the subject detail ledger of the root and runs `work` while it is shown.
void WithDetailLedger(LedgerDatabase& database, const std::function<void(DetailLedgerWindow&)>& work) {
  OffscreenApplication();
  DialogMessageService messages;
  DialogSaveFileService save_files;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  DetailLedgerWindow* shown = nullptr;
  DetailLedgerWindow window(DetailLedgerKind::kSubject, database, messages, save_files, folder / "money_bench.INI",
                            folder, [&](QDialog& dialog) {
                              if (&dialog == shown) work(*shown);
                            });
  shown = &window;
  window.Show(SubjectDetailRequest(Root(), ""));
}

enum class Operation { kPreview, kExport };

void BM_WholeRootPrintAndExport(benchmark::State& state) {
  Guarded(state, [&] {
    const auto operation = static_cast<Operation>(state.range(0));
    LedgerDatabase database;
    database.Open(SampleLedgerFile());
    const std::string lines_text = SubjectDetailRequest(Root(), "").detail_query;
    const std::filesystem::path sheet = std::filesystem::temp_directory_path() / "money_bench.xls";
    double growth_mb = 0;
    int pages = 0;
    CompareAlternately(
        state, [] {},
        [&] {
          WithDetailLedger(database, [&](DetailLedgerWindow& window) {
            growth_mb = std::max(growth_mb, PeakGrowthMb([&] {
              if (operation == Operation::kExport) {
                WriteXls(sheet, GridSheetTable(window.Grid(), window.List()));
                return;
              }
              ReportPainter report(GridPrintTable(window.Grid(), window.List()));
              report.LayOut();
              pages = report.PageCount();
              QImage page(816, 1056, QImage::Format_RGB32);
              for (const int shown : {0, pages - 1}) {
                QPainter painter(&page);
                report.PaintPage(painter, shown, 96);
              }
            }));
          });
        },
        [&] { benchmark::DoNotOptimize(RawLinesWithEntries(SampleLedgerFile(), lines_text)); });
    state.counters["rss_growth_mb"] = growth_mb;
    if (operation == Operation::kPreview) state.counters["pages"] = pages;
    std::filesystem::remove(sheet);
  });
}

BENCHMARK(BM_WholeRootPrintAndExport)
    ->ArgName("export")
    ->Arg(static_cast<int>(Operation::kPreview))
    ->Arg(static_cast<int>(Operation::kExport))
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

// From the preview command on the opened window to its first page shown: the report's columns fitted, its
// first page laid out and the preview painted. Against raw SQLite reading that page's lines, with their
// entries, down the serial-number index as the window's list does.
void BM_PreviewFirstPage(benchmark::State& state) {
  Guarded(state, [&] {
    LedgerDatabase database;
    database.Open(SampleLedgerFile());
    const std::string walk = DetailWalkQuery(SubjectDetailRequest(Root(), "").detail_query).select_text;
    WithDetailLedger(database, [&](DetailLedgerWindow& window) {
      const auto show_first_page = [&] {
        PrintPreview preview(GridPrintTable(window.Grid(), window.List()), &window);
        preview.LayOut();
        benchmark::DoNotOptimize(preview.grab());
        return preview.Report().FirstLineOf(1);
      };
      const size_t page_lines = show_first_page();
      double growth_mb = 0;
      CompareAlternately(
          state, [] {}, [&] { growth_mb = std::max(growth_mb, PeakGrowthMb(show_first_page)); },
          [&] { benchmark::DoNotOptimize(RawLinesWithEntries(SampleLedgerFile(), walk, page_lines)); });
      state.counters["rss_growth_mb"] = growth_mb;
      state.counters["page_lines"] = static_cast<double>(page_lines);
    });
  });
}

BENCHMARK(BM_PreviewFirstPage)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace money
