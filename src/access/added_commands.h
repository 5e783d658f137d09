#pragma once

namespace money {

class LedgerDatabase;

// A main-window command this program adds beside the delivered catalogue.
struct AddedCommand {
  const char* code;         // gncode
  const char* name;         // gnname
  const char* button_name;  // btName: the objectName of the main window's command
};

// The commands added beside the delivered catalogue. A new ledger has their rows from its schema; a
// ledger made before a command was added gets its row when it is opened (AddMissingCommands).
inline constexpr AddedCommand kAddedCommands[] = {
    {"0104", "导入账单", "m0104"},
    {"0501", "查找", "m0501"},
    {"0502", "月度图表", "m0502"},
};

// Adds the catalogue row of every added command the ledger lacks, granted to the administrator only,
// in one transaction; rows that exist (and every grant row) stay as they are. Throws DatabaseError,
// having rolled back.
void AddMissingCommands(LedgerDatabase& database);

}  // namespace money
