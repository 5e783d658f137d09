/*
 * Gives each test a ledger of its own: the constructor creates a ledger file in a fresh temporary
 * folder and opens it in db_. Every other method works through that one connection, adding
 * subjects under existing parents, posting entries, reading balances, the chart and counts back,
 * or collecting the statements it runs.
 */
#include "support/ledger_fixture.h"

#include "storage/ledger_file.h"
#include "subjects/subject_codes.h"
#include "subjects/subject_store.h"
#include "transactions/posting_engine.h"

namespace money::test {

// The file is created before it is opened, both at the same path inside folder_.
LedgerFixture::LedgerFixture() {
  CreateLedger(LedgerPath(folder_.Path()));
  db_.Open(LedgerPath(folder_.Path()));
}

std::string LedgerFixture::AddSubject(const std::string& code, const std::string& name) {
  const std::optional<Subject> parent = FindSubject(db_, ParentCode(code));
  if (!parent) throw std::runtime_error("no parent for " + code);
  // The parent is found from ParentCode of the whole code, and the code's last three characters go
  // to NewChildRow as the child's own part; a missing parent or any outcome but kStored throws.
  const Subject child = NewChildRow(*parent, code.substr(code.size() - 3), name, "");
  if (InsertSubject(db_, child) != StoreOutcome::kStored) throw std::runtime_error("cannot add " + code);
  return code;
}

long long LedgerFixture::PostAs(EntryKind kind, const std::string& date, const std::string& source,
                                const std::string& destination, double amount, const std::string& memo,
                                const std::string& operator_code, const std::string& operator_name) {
  const PostingResult result =
      PostEntry(db_, NewEntry{kind, date, {source, LevelOfCode(source)}, {destination, LevelOfCode(destination)},
                              amount, memo, operator_code, operator_name});
  // A failed post marks the test failed without stopping it, and the result's serial is returned
  // either way.
  EXPECT_TRUE(result.ok) << result.detail;
  return result.serial;
}

double LedgerFixture::Balance(const std::string& code) {
  const std::optional<Subject> subject = FindSubject(db_, code);
  if (!subject) throw std::runtime_error("no subject " + code);
  return subject->balance;
}

std::map<std::string, Subject> LedgerFixture::Chart() {
  std::map<std::string, Subject> chart;
  for (QueryDataset rows = db_.OpenQuery("select id from B_KM"); !rows.Eof(); rows.Next()) {
    const std::string code = rows.Text("id");
    // The optional is dereferenced as it stands, so every id listed in B_KM must be found by
    // FindSubject.
    chart.emplace(code, *FindSubject(db_, code));
  }
  return chart;
}

long long LedgerFixture::Count(const std::string& select_count) {
  QueryDataset rows = db_.OpenQuery(select_count);
  // The result is the first column of the first row, so the query must return at least one column.
  return rows.Integer(rows.FieldNames().front());
}

void LedgerFixture::Record() {
  // Each call starts the recording over, then appends each statement's text in the order the
  // observer reports them.
  recorded_.clear();
  db_.SetStatementObserver([this](std::string_view text) { recorded_.emplace_back(text); });
}

}  // namespace money::test
