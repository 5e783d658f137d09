#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/query_dataset.h"

namespace money {

struct TableOptions {
  std::string filter;                   // a condition in the ledger's SQL dialect, e.g. "id=1"
  std::string order_by;                 // e.g. "id"
  std::vector<std::string> key_fields;  // the fields FindKey compares, in order
};

// A whole table (optionally filtered and ordered), read row by row and searched by its key fields.
class TableDataset {
 public:
  TableDataset(LedgerDatabase& database, std::string table, TableOptions options = {});

  bool Eof() const { return rows_.Eof(); }
  void Next() { rows_.Next(); }
  void Refresh() { rows_.Refresh(); }
  // Moves to the first row whose key fields equal the values (ignoring letter case when asked).
  bool FindKey(const std::vector<std::string>& values, bool ignore_case = false);

  bool IsNull(std::string_view field) const { return rows_.IsNull(field); }
  std::string Text(std::string_view field) const { return rows_.Text(field); }
  double Double(std::string_view field) const { return rows_.Double(field); }
  long long Integer(std::string_view field) const { return rows_.Integer(field); }

 private:
  std::string table_;
  TableOptions options_;
  QueryDataset rows_;
};

}  // namespace money
