#pragma once

#include <filesystem>
#include <optional>

#include "ui/grid_sheet_rows.h"
#include "workbook/xls_writer.h"

class QWidget;

namespace money {

class GroupGrid;

// The grid as a worksheet table: the shown columns in display order (grouped ones too) with their
// captions, widths and number formats, and every data row in the grid's order, the rows inside collapsed
// groups included. A number is a number cell, a text a text cell, NULL an empty cell. With the grid's list,
// a grid that shows the list's order has its rows read again from the list a chunk at a time while they are
// written (GridSheetRows); a sorted, grouped or filtered grid, or one without its list, reads every row
// into its model first, leaving the focused row and the scroll position as they were. Write the table
// before the grid changes.
XlsTable GridSheetTable(GroupGrid& grid, std::optional<GridList> list = std::nullopt);

// How long an export runs before its progress box shows.
inline constexpr int kExportProgressDelayMs = 500;

// Writes the grid's table to the file, with a progress box and 取消 once it has run `progress_delay_ms`;
// false when the operator cancelled (the file is then as it was). Throws as WriteXls does.
bool SaveGridAsXls(GroupGrid& grid, std::optional<GridList> list, const std::filesystem::path& file, QWidget* parent,
                   int progress_delay_ms = kExportProgressDelayMs);

}  // namespace money
