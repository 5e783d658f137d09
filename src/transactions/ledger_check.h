#pragma once

#include <string>
#include <vector>

namespace money {

class LedgerDatabase;

// Verifies the file (the engine's integrity check) and the books: every balance is finite and equals the
// exact sum of its posting lines to a tenth of a cent, every line has its entry, each entry has exactly one
// detail line per side (and the lines of both ancestor chains), the counter is at least the greatest
// serial number, and codes, parents (NULL for a class root), levels and long names are well formed.
// Returns one readable line per violation; empty when the books are sound.
std::vector<std::string> CheckLedger(LedgerDatabase& database);

}  // namespace money
