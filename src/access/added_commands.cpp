#include "access/added_commands.h"

#include <string>
#include <vector>

#include "access/grants.h"
#include "storage/ledger_database.h"

namespace money {
namespace {

std::vector<const AddedCommand*> MissingCommands(LedgerDatabase& database) {
  std::vector<const AddedCommand*> missing;
  for (const AddedCommand& command : kAddedCommands) {
    QueryDataset found =
        database.OpenQuery("select count(*) as n from B_GN where gncode=?", {std::string(command.code)});
    if (found.Integer("n") == 0) missing.push_back(&command);
  }
  return missing;
}

}  // namespace

void AddMissingCommands(LedgerDatabase& database) {
  // Nothing is written (no write lock taken) when the catalogue is complete, as it is on every open but
  // the first after an addition; so a ledger opened from a read-only place opens as before.
  const std::vector<const AddedCommand*> missing = MissingCommands(database);
  if (missing.empty()) return;
  Transaction transaction(database);
  for (const AddedCommand* command : missing) {
    database.ExecuteOwn("insert or ignore into B_GN (gncode, gnname, btName, is9999) values (?, ?, ?, 0)",
                        {std::string(command->code), std::string(command->name), std::string(command->button_name)});
    database.ExecuteOwn("insert or ignore into B_USRGN (usrbh, gnbh, istrue) values (?, ?, 1)",
                        {std::string(kAdministratorCode), std::string(command->code)});
  }
  transaction.Commit();
}

}  // namespace money
