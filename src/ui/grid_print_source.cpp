/*
 * Turns a group grid into a PrintTable. GridPrintTable gathers the shown columns in display order,
 * with caption, width, alignment and footer text, then picks where the lines come from.
 * StreamedLines reads them again through GridSheetRows when a list is given and the grid shows the
 * list's order. Otherwise GridLines reads them from the model after every row is loaded, walking
 * through the expanded groups when the grid is grouped. Both make each PrintRow only when asked,
 * and GridLines keeps references to the grid's model and view until then.
 */
#include "ui/grid_print_source.h"

#include <QHeaderView>
#include <QModelIndex>

#include <memory>

#include "ui/grid_footer.h"
#include "ui/grid_header.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"

namespace money {

namespace {

// The grid's lines: ungrouped, the model's top-level rows; grouped, the rows on display through the
// expanded groups, listed once as model indexes.
class GridLines : public PrintSource {
 public:
  GridLines(const GridModel& model, const GridView& view, std::vector<int> columns)
      : model_(model), view_(view), columns_(std::move(columns)), grouped_(!model.GroupedFields().empty()) {
    // The expanded groups are taken once here: expanding or collapsing later does not change the
    // printed lines.
    if (grouped_) AddShown({});
  }

  size_t LineCount() const override {
    return grouped_ ? shown_.size() : static_cast<size_t>(model_.rowCount());
  }

  PrintRow Line(size_t line) const override {
    // line must be below LineCount; grouped lines come from shown_, ungrouped ones straight from
    // the model's top-level rows.
    const QModelIndex index = grouped_ ? shown_[line] : model_.index(static_cast<int>(line), 0);
    PrintRow row;
    const GridModel::RowKind kind = model_.KindOf(index);
    if (kind == GridModel::RowKind::kGroup) {
      // A group row prints as one spanning text and has no cells.
      row.spanning = QString::fromStdString(model_.GroupText(index));
    } else {
      for (const int column : columns_) {
        const QModelIndex cell = index.siblingAtColumn(column);
        // Footer rows take the model's summary text, data rows the cell's display text.
        row.cells << (kind == GridModel::RowKind::kFooter ? QString::fromStdString(model_.SummaryCellText(cell))
                                                          : cell.data().toString());
      }
    }
    // Ungrouped lines print flat, with none of the tree fields set.
    if (!grouped_) return row;
    row.has_children = kind == GridModel::RowKind::kGroup;
    row.expanded = row.has_children && view_.isExpanded(index);
    row.later_sibling = index.row() + 1 < model_.rowCount(index.parent());
    // Walks up from the parent, inserting at the front, so the outermost ancestor comes first. A
    // row two groups deep, under G then P, gets [G continues, P continues] and level 2.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
      row.ancestor_continues.insert(row.ancestor_continues.begin(), up.row() + 1 < model_.rowCount(up.parent()));
      ++row.level;
    }
    return row;
  }

 private:
  // Depth first, as the view shows the rows: each group is listed, and its children follow only
  // when it is expanded.
  void AddShown(const QModelIndex& parent) {
    for (int r = 0; r < model_.rowCount(parent); ++r) {
      const QModelIndex index = model_.index(r, 0, parent);
      shown_.push_back(index);
      if (model_.KindOf(index) == GridModel::RowKind::kGroup && view_.isExpanded(index)) AddShown(index);
    }
  }

  const GridModel& model_;
  const GridView& view_;
  std::vector<int> columns_;
  bool grouped_;
  std::vector<QModelIndex> shown_;
};

// The lines of a grid in its list's order, read again from the list.
class StreamedLines : public PrintSource {
 public:
  StreamedLines(std::unique_ptr<GridSheetRows> rows, std::vector<int> columns)
      : rows_(std::move(rows)), columns_(std::move(columns)) {}

  size_t LineCount() const override { return rows_->RowCount(); }

  PrintRow Line(size_t line) const override {
    PrintRow row;
    for (const int column : columns_) row.cells << QString::fromStdString(rows_->CellText(line, column));
    return row;
  }

 private:
  std::unique_ptr<GridSheetRows> rows_;  // reading moves it on: no change the report sees
  std::vector<int> columns_;
};

}  // namespace

PrintTable GridPrintTable(GroupGrid& grid, std::optional<GridList> list) {
  GridModel& model = *grid.Model();
  // Both are needed: without a list, or with a sorted, grouped or filtered grid, lines come from
  // the model.
  const bool streamed = list && ShowsListOrder(grid);
  // Loaded before the table is built, so the row counts and first-row alignments come from every
  // row.
  if (!streamed) model.LoadAllRows();
  const QHeaderView& header = *grid.Header();
  PrintTable table;
  table.tree_lines = !model.GroupedFields().empty();
  std::vector<int> columns;
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    // Hidden sections, grouped columns among them, are left out of the report.
    if (header.isSectionHidden(logical)) continue;
    columns.push_back(logical);
    // A column is printed aligned as its first data row is shown.
    const QVariant shown = model.IndexOfPosition(0, logical).data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment =
        shown.isValid() ? shown.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    table.columns.push_back({QString::fromStdString(model.Columns()[static_cast<size_t>(logical)].caption),
                             header.sectionSize(logical), alignment});
    // Pushed per printed column, so the footer entries line up one to one with table.columns.
    if (!grid.Footer()->isHidden()) table.footer.push_back({grid.Footer()->Text(logical), grid.Footer()->AlignmentOf(logical)});
  }
  if (streamed) {
    // The list is moved into the reader, whose constructor reads the first chunk and can throw.
    table.lines = std::make_shared<StreamedLines>(std::make_unique<GridSheetRows>(std::move(*list), model),
                                                  std::move(columns));
  } else {
    table.lines = std::make_shared<GridLines>(model, *grid.View(), std::move(columns));
  }
  return table;
}

}  // namespace money
