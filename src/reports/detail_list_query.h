#pragma once

#include <cstddef>
#include <string>

#include "storage/row_cache_reader.h"

namespace money {

class LedgerDatabase;

// How a detail ledger reads the lines of its statement ("select * from B_MX where … order by lsh desc"),
// given how many lines it lists (the count the window reads first). SQLite's plan for the statement sorts
// every matching line before the first row comes: for a subject with few lines that is cheap, and each
// batch is read by it (past the last serial number read). For a subject with many lines the first screen
// is read by walking the serial-number index backwards instead, a batch at a time, and the rest (when
// every line is wanted) by the statement's own plan; in between, where the walk would visit more index
// entries than the sort reads lines, the lines are read whole in the sort's one read. The same rows in
// the same order every way. Throws DatabaseError.
ListQuery DetailListQuery(LedgerDatabase& database, const std::string& detail_query, long long line_count,
                          size_t batch_size);
// The walk itself, read by key; the statement read whole when it is not of the detail ledgers' form.
ListQuery DetailWalkQuery(const std::string& detail_query);

}  // namespace money
