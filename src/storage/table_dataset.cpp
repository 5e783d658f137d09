#include "storage/table_dataset.h"

#include <sqlite3.h>

#include "storage/database_error.h"
#include "storage/ledger_database.h"

namespace money {

namespace {

std::string SelectOf(const std::string& table, const TableOptions& options) {
  std::string text = "select * from " + table;
  if (!options.filter.empty()) text += " where " + options.filter;
  if (!options.order_by.empty()) text += " order by " + options.order_by;
  return text;
}

}  // namespace

TableDataset::TableDataset(LedgerDatabase& database, std::string table, TableOptions options)
    : table_(std::move(table)), options_(std::move(options)), rows_(database, SelectOf(table_, options_)) {}

bool TableDataset::FindKey(const std::vector<std::string>& values, bool ignore_case) {
  if (values.size() != options_.key_fields.size()) {
    throw DatabaseError("FindKey needs one value per key field of " + table_, SQLITE_MISUSE, SQLITE_MISUSE, "");
  }
  for (rows_.Refresh(); !rows_.Eof(); rows_.Next()) {
    bool all_equal = true;
    for (size_t i = 0; i < values.size() && all_equal; ++i) {
      const std::string text = rows_.Text(options_.key_fields[i]);
      all_equal = ignore_case ? EqualsIgnoringCase(text, values[i]) : text == values[i];
    }
    if (all_equal) return true;
  }
  return false;
}

}  // namespace money
