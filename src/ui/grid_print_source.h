#pragma once

#include "ui/print_table.h"

namespace money {

class GroupGrid;

// The group grid's current state as a report: its shown columns in display order (a grouped column's
// hidden section left out), every line as the grid shows it (all rows read first; group rows with their
// group text, the lines of expanded groups, group footer rows), and the summary footer while it is
// shown. The lines are made from the grid's model when the report asks for them: print the report
// before the grid changes.
PrintTable GridPrintTable(GroupGrid& grid);

}  // namespace money
