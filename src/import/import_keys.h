#pragma once

#include <set>
#include <string>
#include <utility>

namespace money {

class LedgerDatabase;

// The duplicate memory: the order number of every bill line imported, per wallet, with the serial number
// of its entry, in a table of its own beside the ledger's (B_IMPORT_KEYS, created by the first import).
// A key is remembered inside the entry's own transaction: the entry and its key stand or fall together.

// Creates the table when the ledger has none yet. Throws DatabaseError.
void PrepareImportKeys(LedgerDatabase& database);

// The keys remembered for a wallet; none when no import has been made yet.
std::set<std::string> ImportedKeys(LedgerDatabase& database, const std::string& wallet);

// Remembers a key; fails (DatabaseError) when it is remembered already, which rolls the entry back.
void RememberImportKey(LedgerDatabase& database, const std::string& wallet, const std::string& key, long long serial);

}  // namespace money
