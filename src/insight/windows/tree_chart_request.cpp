/*
 * Turns a tree list's current row into a subject chart request. The row gives its key field and
 * long name, and each direct child of that node adds one slice, in model row order, with its ye
 * value read as a number.
 */
#include "insight/windows/tree_chart_request.h"

#include "ui/tree_list.h"
#include "ui/tree_list_model.h"

namespace money {
namespace {

constexpr const char* kLongNameField = "lmc";
constexpr const char* kValueField = "ye";

}  // namespace

SubjectChartRequest ChartRequestOfTree(const TreeList& tree, std::string_view key_field,
                                       std::optional<DateRange> range) {
  SubjectChartRequest request;
  request.range = std::move(range);
  const std::optional<TreeRow> focused = tree.CurrentRow();
  // With no current row, only the range is filled in; the code and children stay empty.
  if (!focused) return request;
  request.code = focused->Text(key_field);
  request.long_name = focused->Text(kLongNameField);
  const TreeListModel& model = tree.Model();
  const QModelIndex node = model.IndexOfKey(request.code);
  for (int row = 0; row < model.rowCount(node); ++row) {
    const TreeRow child = model.RowOf(model.index(row, 0, node));
    request.children.push_back({child.Text(key_field), child.Text(kLongNameField), child.Number(kValueField)});
  }
  return request;
}

}  // namespace money
