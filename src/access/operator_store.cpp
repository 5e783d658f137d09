/*
 * Reads and changes the operator table B_USER and the operator's rows in the grant table B_USRGN
 * through LedgerDatabase. FindOperator is the shared lookup. Renaming, clearing a password and
 * removing the B_USER row all act on the code as stored in the row it returns, so a typed code
 * that differs only in letter case still reaches that row. Adding and deleting run their
 * statements inside one Transaction that is committed only at the end. CheckOperatorInput checks
 * typed input on its own; AddOrRenameOperator does not call it.
 */
#include "access/operator_store.h"

#include <algorithm>

#include "access/grant_store.h"
#include "access/grants.h"
#include "access/login_check.h"
#include "access/password_digest.h"
#include "storage/ledger_database.h"
#include "storage/sql_text.h"

namespace money {
namespace {

// Both the length a code must have and the number of digits it must contain; CheckOperatorInput
// tests each against it.
constexpr size_t kCodeDigits = 4;

// FindOperator's query selects exactly these three columns.
OperatorRow OperatorOfRow(const QueryDataset& row) { return {row.Text("UID"), row.Text("UNAME"), row.Text("UPSW")}; }

}  // namespace

std::vector<OperatorRow> ReadOperators(LedgerDatabase& database) {
  std::vector<OperatorRow> operators;
  // Walks the dataset until Eof; an empty table gives an empty vector.
  for (QueryDataset rows = database.OpenQuery(kOperatorListQuery); !rows.Eof(); rows.Next()) {
    operators.push_back(OperatorOfRow(rows));
  }
  return operators;
}

std::optional<OperatorRow> FindOperator(LedgerDatabase& database, std::string_view code) {
  // collate nocase makes the match ignore letter case; if several rows match, order by UID makes
  // the first of them the result.
  QueryDataset row = database.OpenQuery("select UID,UNAME,UPSW from B_USER where UID=? collate nocase order by UID",
                                        {std::string(code)});
  if (row.Eof()) return std::nullopt;
  return OperatorOfRow(row);
}

OperatorInputProblem CheckOperatorInput(std::string_view code, std::string_view name) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // Counts digits anywhere in the text, so mask placeholders don't count: '12__' has 2 digits,
  // '____' has 0.
  const auto digits = static_cast<size_t>(std::count_if(code.begin(), code.end(), is_digit));
  // kMissing is tested first: a blank code or an empty name reports missing input even when the
  // code would also be malformed.
  if (digits == 0 || name.empty()) return OperatorInputProblem::kMissing;
  // Both tests are needed: '12345' has four digits too many in length, and '12a4' has four
  // characters but only three digits; each gives kInvalidCode.
  if (digits != kCodeDigits || code.size() != kCodeDigits) return OperatorInputProblem::kInvalidCode;
  return OperatorInputProblem::kNone;
}

OperatorSaved AddOrRenameOperator(LedgerDatabase& database, std::string_view code, std::string_view name) {
  Transaction transaction(database);
  // An existing operator keeps its digest and grant rows; only UNAME changes, on the code as
  // stored.
  if (const std::optional<OperatorRow> found = FindOperator(database, code)) {
    database.ExecuteOwn("update B_USER set UNAME=? where UID=?", {std::string(name), found->code});
    transaction.Commit();
    return OperatorSaved::kRenamed;
  }
  database.ExecuteOwn("insert into B_USER (UID,UNAME,UPSW) values (?,?,?)",
                      {std::string(code), std::string(name), PasswordDigest(code)});
  // Rows under this code belong to no operator: the new one starts from its own refusals only.
  database.ExecuteOwn("delete from B_USRGN where usrbh=?", {std::string(code)});
  // One row with istrue 0 per grantable command, so every command starts refused for the new
  // operator.
  for (const CommandGrant& command : ReadGrantableCommands(database)) {
    database.ExecuteOwn("insert into B_USRGN (usrbh,gnbh,istrue) values (?,?,0)", {std::string(code), command.code});
  }
  transaction.Commit();
  return OperatorSaved::kAdded;
}

OperatorDeleted DeleteOperator(LedgerDatabase& database, std::string_view code) {
  // Tested before the transaction opens, so the administrator is refused without touching the
  // database; the comparison is exact.
  if (code == kAdministratorCode) return OperatorDeleted::kAdministrator;
  Transaction transaction(database);
  const std::optional<OperatorRow> found = FindOperator(database, code);
  if (!found) return OperatorDeleted::kNotFound;
  database.ExecuteOwn("delete from B_USER where UID=?", {found->code});
  database.Execute("Delete from B_USRGN where usrbh = " + QuoteSql(code));
  transaction.Commit();
  return OperatorDeleted::kDeleted;
}

bool ClearPassword(LedgerDatabase& database, std::string_view code) {
  const std::optional<OperatorRow> found = FindOperator(database, code);
  if (!found) return false;
  // True only if the update touched at least one row; a single statement, so no transaction is
  // opened.
  return database.ExecuteOwn("update B_USER set UPSW=? where UID=?", {PasswordDigest(found->code), found->code}) > 0;
}

}  // namespace money
