#include "import/import_keys.h"

#include "storage/ledger_database.h"

namespace money {

void PrepareImportKeys(LedgerDatabase& database) {
  // No reference to B_SZ: an imported entry stays deletable in the journals, and its key stays
  // remembered, so a later import of the same bill does not bring back what the household deleted.
  database.ExecuteOwn(
      "create table if not exists B_IMPORT_KEYS (wallet TEXT NOT NULL, orderno TEXT NOT NULL, lsh INTEGER NOT NULL, "
      "PRIMARY KEY (wallet, orderno)) STRICT",
      {});
}

std::set<std::string> ImportedKeys(LedgerDatabase& database, const std::string& wallet) {
  std::set<std::string> keys;
  QueryDataset table = database.OpenQuery(
      "select count(*) as n from sqlite_master where type='table' and name='B_IMPORT_KEYS'", {});
  if (table.Integer("n") == 0) return keys;
  for (QueryDataset rows = database.OpenQuery("select orderno from B_IMPORT_KEYS where wallet=?", {wallet});
       !rows.Eof(); rows.Next()) {
    keys.insert(rows.Text("orderno"));
  }
  return keys;
}

void RememberImportKey(LedgerDatabase& database, const std::string& wallet, const std::string& key, long long serial) {
  database.ExecuteOwn("insert into B_IMPORT_KEYS (wallet, orderno, lsh) values (?, ?, ?)", {wallet, key, serial});
}

}  // namespace money
