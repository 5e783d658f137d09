/*
 * Writes, changes and deletes ledger entries. Each entry is a B_SZ row; each of its two sides
 * changes the B_KM balance and adds a B_MX posting line for every subject from its own level up to
 * the class root. PostEntry first takes a serial number in its own committed transaction, then
 * runs all the entry's statements in a second one through InTransaction, so a failed entry still
 * uses up its number. ModifyEntry and DeleteEntry check the stored row, undo both sides and drop
 * the B_MX lines inside the same transaction. Failures come back as a PostingResult, not as
 * exceptions.
 */
#include "transactions/posting_engine.h"

#include <exception>
#include <functional>

#include "storage/ledger_database.h"
#include "storage/sql_text.h"
#include "subjects/subject_codes.h"
#include "storage/database_messages.h"
#include "storage/save_failure.h"
#include "transactions/entry_input.h"

namespace money {

namespace {

enum class Direction { kIncrease, kDecrease };

// The source side's direction depends on the entry kind; the destination side is always posted as
// an increase.
Direction SourceDirection(EntryKind kind) {
  return SourceIncreases(kind) ? Direction::kIncrease : Direction::kDecrease;
}

// Closes a B_MX insert with the kind number and the detail flag, which is 1 only for the side's
// own subject. For example, kind number 2 with detail gives ",2,1)".
std::string Tail(EntryKind kind, bool detail) {
  std::string tail = ",";
  tail += std::to_string(KindNumber(kind));
  tail += detail ? ",1)" : ",0)";
  return tail;
}

std::string BalanceStatement(const std::string& code, Direction direction, double amount) {
  if (direction == Direction::kIncrease) {
    return "update B_KM set ye=" + SqlNumber(amount) + "+ye where id=" + QuoteSql(code);
  }
  return "update B_KM set ye=ye-" + SqlNumber(amount) + " where id=" + QuoteSql(code);
}

// Applies the amount to every subject of the side's ancestor chain, each followed by its posting line.
void PostSide(LedgerDatabase& database, long long serial, const std::string& date, const EntrySide& side,
              Direction direction, double amount, EntryKind kind, const std::string& operator_code) {
  // The B_MX line stores the amount with the direction's sign, so a side's lines add up to what
  // its balances received.
  const std::string signed_change = SqlNumber(direction == Direction::kIncrease ? amount : -amount);
  const std::string head = "insert into B_MX values(" + std::to_string(serial) + "," + QuoteSql(date) + ",";
  // Walks from the side's level down to 2, and each line names the code one level up as its
  // parent. A level 3 side writes lines for levels 3 and 2 here, then the root line below.
  for (int level = side.level; level >= 2; --level) {
    const std::string code = CodeAtLevel(side.code, level);
    database.Execute(BalanceStatement(code, direction, amount));
    database.Execute(head + QuoteSql(code) + "," + QuoteSql(CodeAtLevel(side.code, level - 1)) + "," +
                     signed_change + "," + QuoteSql(operator_code) + Tail(kind, level == side.level));
  }
  // The class root comes last, with a NULL parent and the detail flag 0. A level 1 side writes
  // only this line.
  const std::string root = CodeAtLevel(side.code, 1);
  database.Execute(BalanceStatement(root, direction, amount));
  database.Execute(head + QuoteSql(root) + ",NULL," + signed_change + "," + QuoteSql(operator_code) +
                   Tail(kind, false));
}

// Undoes a side's balance changes; its lines are removed separately.
void ReverseSide(LedgerDatabase& database, const std::string& code, Direction had, double amount) {
  // The chain length comes from LevelOfCode(code), and each balance moves opposite to the original
  // direction.
  const std::string change = had == Direction::kIncrease ? "update B_KM set ye=ye-" : "update B_KM set ye=ye+";
  for (int level = LevelOfCode(code); level >= 1; --level) {
    database.Execute(change + SqlNumber(amount) + " where id=" + QuoteSql(CodeAtLevel(code, level)));
  }
}

// A change or delete undoes what the caller saw. If the entry has meanwhile been changed or deleted (by
// another window or process), undoing it again would corrupt the balances: refuse instead.
void RequireUnchanged(LedgerDatabase& database, const StoredEntry& stored) {
  // Compares exactly the columns the reversal depends on; the amount is compared as an exact
  // double.
  QueryDataset row = database.OpenQuery("select kmbhs,kmbhd,je,lb from B_SZ where lsh=?", {stored.serial});
  if (row.Eof() || row.Text("kmbhs") != stored.source || row.Text("kmbhd") != stored.destination ||
      row.Double("je") != stored.amount || row.Integer("lb") != KindNumber(stored.kind)) {
    throw DatabaseError("entry " + std::to_string(stored.serial) + " is no longer as it was shown", 0, 0,
                        row.SelectText());
  }
}

void ReverseEntry(LedgerDatabase& database, const StoredEntry& stored) {
  // The check runs before anything is written, so a mismatch throws with nothing changed. One
  // delete then removes the B_MX lines of both sides.
  RequireUnchanged(database, stored);
  ReverseSide(database, stored.source, SourceDirection(stored.kind), stored.amount);
  ReverseSide(database, stored.destination, Direction::kIncrease, stored.amount);
  database.Execute("delete from B_MX where lsh=" + std::to_string(stored.serial));
}

// Runs the statements in one transaction; any failure rolls all of them back.
PostingResult InTransaction(LedgerDatabase& database, long long serial, const std::function<void()>& statements) {
  // The serial is set before the try, so a failed result still names its entry.
  PostingResult result;
  result.serial = serial;
  try {
    // If any statement throws, Commit is never reached. DatabaseError is caught first so its
    // failure-specific text wins over the generic one.
    Transaction transaction(database);
    statements();
    transaction.Commit();
    result.ok = true;
  } catch (const DatabaseError& error) {
    // When the ledger file itself failed (busy, read-only, full), the operator learns which.
    result.message = SaveFailedText(error);
    result.detail = error.what();
  } catch (const std::exception& error) {
    result.message = kSaveFailedMessage;
    result.detail = error.what();
  }
  return result;
}

// An amount beyond the limit is refused before anything is written, the serial number counter included.
PostingResult AmountRefused(long long serial, double amount) {
  return PostingResult{false, serial, kAmountTooLargeMessage, "amount " + std::to_string(amount) + " refused"};
}

}  // namespace

// The counter lives in the B_LSH row with id 1. For example, a stored 41 yields 42, which is
// written back and committed before returning.
long long AllocateSerialNumber(LedgerDatabase& database) {
  Transaction transaction(database);
  QueryDataset counter = database.OpenQuery("select lsh from B_LSH where id=?", {1LL});
  if (counter.Eof()) {
    throw DatabaseError("the serial number counter row of B_LSH is missing", 0, 0, counter.SelectText());
  }
  const long long serial = counter.Integer("lsh") + 1;
  database.ExecuteOwn("update B_LSH set lsh=? where id=?", {serial, 1LL});
  transaction.Commit();
  return serial;
}

PostingResult PostEntry(LedgerDatabase& database, const NewEntry& entry,
                        const std::function<void(long long serial)>& with_entry) {
  // The limit check precedes the allocation, so a refused amount consumes no number and reports
  // serial 0.
  if (!IsWithinAmountLimit(entry.amount)) return AmountRefused(0, entry.amount);
  long long serial = 0;
  try {
    serial = AllocateSerialNumber(database);
  } catch (const std::exception& error) {
    // A counter failure puts the database's own text in both message and detail.
    return PostingResult{false, 0, error.what(), error.what()};
  }
  return InTransaction(database, serial, [&] {
    // The B_SZ row goes in first, then both ancestor chains. `with_entry` runs last, so the
    // caller's statements see every row of the entry.
    database.Execute("insert into B_SZ values(" + std::to_string(serial) + "," + QuoteSql(entry.date) + "," +
                     QuoteSql(entry.source.code) + "," + QuoteSql(entry.destination.code) + "," +
                     SqlNumber(entry.amount) + "," + QuoteSql(entry.memo) + "," + QuoteSql(entry.operator_code) +
                     "," + QuoteSql(entry.operator_name) + "," + std::to_string(KindNumber(entry.kind)) + ")");
    PostSide(database, serial, entry.date, entry.source, SourceDirection(entry.kind), entry.amount, entry.kind,
             entry.operator_code);
    PostSide(database, serial, entry.date, entry.destination, Direction::kIncrease, entry.amount, entry.kind,
             entry.operator_code);
    if (with_entry) with_entry(serial);
  });
}

std::optional<StoredEntry> ReadStoredEntry(LedgerDatabase& database, long long serial) {
  QueryDataset row = database.OpenQuery("select kmbhs,kmbhd,je,lb from B_SZ where lsh=?", {serial});
  if (row.Eof()) return std::nullopt;
  const long long kind = row.Integer("lb");
  // A stored kind outside Income..Transfer is treated like a missing row.
  if (kind < KindNumber(EntryKind::Income) || kind > KindNumber(EntryKind::Transfer)) return std::nullopt;
  return StoredEntry{static_cast<EntryKind>(kind), serial, row.Text("kmbhs"), row.Text("kmbhd"), row.Double("je")};
}

PostingResult ModifyEntry(LedgerDatabase& database, const StoredEntry& stored, const EntryChange& change) {
  // Refused before any write and reported under the stored serial.
  if (!IsWithinAmountLimit(change.amount)) return AmountRefused(stored.serial, change.amount);
  return InTransaction(database, stored.serial, [&] {
    // The kind always stays the stored one; each new side's level is derived from its new code.
    ReverseEntry(database, stored);
    database.Execute("update B_SZ set ymd=" + QuoteSql(change.date) + ",kmbhs=" + QuoteSql(change.source) +
                     ",kmbhd=" + QuoteSql(change.destination) + ",je=" + SqlNumber(change.amount) +
                     ",zy=" + QuoteSql(change.memo) + ",UID=" + QuoteSql(change.operator_code) +
                     ",UNAME=" + QuoteSql(change.operator_name) + ",lb=" + std::to_string(KindNumber(stored.kind)) +
                     " where lsh=" + std::to_string(stored.serial));
    PostSide(database, stored.serial, change.date, EntrySide{change.source, LevelOfCode(change.source)},
             SourceDirection(stored.kind), change.amount, stored.kind, change.operator_code);
    PostSide(database, stored.serial, change.date, EntrySide{change.destination, LevelOfCode(change.destination)},
             Direction::kIncrease, change.amount, stored.kind, change.operator_code);
  });
}

// There is no amount check here: the stored balances are reversed, then the B_SZ row is dropped.
PostingResult DeleteEntry(LedgerDatabase& database, const StoredEntry& stored) {
  return InTransaction(database, stored.serial, [&] {
    ReverseEntry(database, stored);
    database.Execute("delete from B_SZ where lsh=" + std::to_string(stored.serial));
  });
}

}  // namespace money
