/*
 * Builds grid columns and summaries. Each builder starts from a plain column and sets only the
 * fields its kind reads, so kind, function, table and key fields keep their defaults otherwise.
 */
#include "ui/grid_columns.h"

#include "text/date_parts.h"
#include "text/group_text.h"

namespace money {

GridColumn PlainColumn(std::string field, std::string caption, int width, std::string format) {
  GridColumn column;
  column.field = std::move(field);
  column.caption = std::move(caption);
  column.width = width;
  column.format = std::move(format);
  return column;
}

GridColumn CalculatedColumn(std::string field, std::string caption, int width,
                            std::function<std::string(const RowView&)> calculate) {
  // The calculated and lookup columns keep the plain column's empty format, so they show their
  // text as made.
  GridColumn column = PlainColumn(std::move(field), std::move(caption), width);
  column.kind = ColumnKind::kCalculated;
  column.calculate = std::move(calculate);
  return column;
}

GridColumn LookupColumn(std::string field, std::string caption, int width, std::shared_ptr<const LookupTable> lookup,
                        std::string key_field, std::string lookup_field) {
  GridColumn column = PlainColumn(std::move(field), std::move(caption), width);
  column.kind = ColumnKind::kLookup;
  column.lookup = std::move(lookup);
  column.key_field = std::move(key_field);
  column.lookup_field = std::move(lookup_field);
  return column;
}

GridColumn HiddenColumn(GridColumn column) {
  // Only the flag changes; a hidden column keeps its field, kind and function, so it can still be
  // read from the row.
  column.visible = false;
  return column;
}

GridColumn YearMonthColumn(int width) {
  // The year-month and year columns both derive their text from the row's `ymd` field.
  return CalculatedColumn("ym", kYearMonthCaption, width,
                          [](const RowView& row) { return YearMonthOfDate(row.Text("ymd")); });
}

GridColumn YearColumn(int width) {
  return CalculatedColumn("yy", kYearCaption, width, [](const RowView& row) { return YearOfDate(row.Text("ymd")); });
}

GridSummary AmountTotal(std::string field) {
  // Every amount total is written with the same shared group-total format.
  return GridSummary{std::move(field), SummaryKind::kSum, std::string(kGroupTotalFormat)};
}

}  // namespace money
