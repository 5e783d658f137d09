#include "ui/print_table.h"

namespace money {

ListPrintSource::ListPrintSource(std::vector<PrintRow> rows) : rows_(std::move(rows)) {
  std::vector<bool> sibling_follows;  // by level, scanning upwards from the last row
  for (size_t i = rows_.size(); i-- > 0;) {
    const auto level = static_cast<size_t>(rows_[i].level);
    sibling_follows.resize(level + 1, false);
    rows_[i].later_sibling = sibling_follows[level];
    sibling_follows[level] = true;
  }
  std::vector<bool> continues;  // by level, for the latest row of that level scanning downwards
  for (PrintRow& row : rows_) {
    const auto level = static_cast<size_t>(row.level);
    continues.resize(level + 1, false);
    row.ancestor_continues.assign(continues.begin(), continues.begin() + static_cast<long>(level));
    continues[level] = row.later_sibling;
  }
}

}  // namespace money
