#pragma once

#include <optional>

#include "ui/grid_sheet_rows.h"
#include "ui/print_table.h"

namespace money {

class GroupGrid;

// The group grid's current state as a report: its shown columns in display order (a grouped column's
// hidden section left out), every line as the grid shows it (group rows with their group text, the lines of
// expanded groups, group footer rows), and the summary footer while it is shown. The lines are made when
// the report asks for them: print the report before the grid changes. With the grid's list, a grid that
// shows the list's order has its lines read again from the list a chunk at a time (GridSheetRows); a
// sorted, grouped or filtered grid, or one without its list, prints from its model, every row read first.
PrintTable GridPrintTable(GroupGrid& grid, std::optional<GridList> list = std::nullopt);

}  // namespace money
