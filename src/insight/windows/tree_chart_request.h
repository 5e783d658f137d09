#pragma once

#include <optional>
#include <string_view>

#include "insight/subject_chart.h"

namespace money {

class TreeList;

// The chart of a query window's focused subject: its code and long name, and its children as the tree
// holds them (their values from the window's own rows, in the order shown), with the window's range.
// Empty (no code) when the tree has no nodes.
SubjectChartRequest ChartRequestOfTree(const TreeList& tree, std::string_view key_field,
                                       std::optional<DateRange> range);

}  // namespace money
