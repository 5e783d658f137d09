/*
 * Turns a group grid into an XlsTable whose cells are produced only when the writer asks for them,
 * and writes it behind a window-modal progress box. Columns follow the grid's display order, using
 * header widths. Rows come from the passed list when the grid still shows the list's order;
 * otherwise they come from the model, row by row, in grid order. SaveGridAsXls builds the table
 * first and then lets WriteXls report each step, stopping it once the box is cancelled.
 */
#include "reports/windows/grid_xls_export.h"

#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "storage/query_dataset.h"
#include "ui/grid_header.h"
#include "ui/grid_model.h"
#include "ui/group_grid.h"
#include "ui/print_preview_texts.h"

namespace money {

namespace {

// Integers become doubles so that every number is written as a number cell. Any alternative other
// than integer, double or text yields an empty cell.
XlsCell CellOf(const FieldValue& value) {
  if (const auto* integer = std::get_if<long long>(&value)) return static_cast<double>(*integer);
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

XlsTable GridSheetTable(GroupGrid& grid, std::optional<GridList> list) {
  const GridModel* model = grid.Model();
  const std::vector<int> shown = grid.DisplayedColumns();
  std::vector<std::string> fields;
  XlsTable table;
  for (const int logical : shown) {
    const GridColumn& column = model->Columns()[static_cast<size_t>(logical)];
    // A grouped column's header section is hidden: it keeps its designed width.
    const int width = grid.Header()->isSectionHidden(logical) ? column.width : grid.Header()->sectionSize(logical);
    table.columns.push_back({column.caption, width, column.format});
    fields.push_back(column.field);
  }
  // The rows are held by a shared_ptr so that the cell function stays copyable together with the
  // table, and every copy reads the same GridSheetRows.
  if (list && ShowsListOrder(grid)) {
    auto rows = std::make_shared<GridSheetRows>(std::move(*list), *model);
    table.row_count = rows->RowCount();
    table.cell_of = [rows, fields = std::move(fields)](size_t row, size_t column) {
      return CellOf(rows->Value(row, fields[column]));
    };
    return table;
  }
  // The model path fixes the row order at build time, so a later change to the grid does not
  // change which row each index reads.
  std::vector<size_t> rows = grid.RowsInGridOrder();
  table.row_count = rows.size();
  table.cell_of = [model, fields = std::move(fields), rows = std::move(rows)](size_t row, size_t column) {
    return CellOf(model->Value(rows[row], fields[column]));
  };
  return table;
}

bool SaveGridAsXls(GroupGrid& grid, std::optional<GridList> list, const std::filesystem::path& file, QWidget* parent,
                   int progress_delay_ms) {
  const XlsTable table = GridSheetTable(grid, std::move(list));
  // QProgressDialog takes an int range, so the count is clamped to INT_MAX, and each progress
  // value is clamped the same way.
  const int rows = static_cast<int>(std::min<size_t>(table.row_count, INT_MAX));
  QProgressDialog progress(QString::fromUtf8(kExportingRows).arg(0).arg(rows), QString::fromUtf8(kCancel), 0, rows,
                           parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(progress_delay_ms);
  return WriteXls(file, table, [&](size_t done) {
    progress.setLabelText(QString::fromUtf8(kExportingRows).arg(done).arg(rows));
    progress.setValue(static_cast<int>(std::min<size_t>(done, INT_MAX)));
    // Returning false asks WriteXls to stop, which is how 取消 ends the export.
    return !progress.wasCanceled();
  });
}

}  // namespace money
