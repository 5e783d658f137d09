/*
 * Tests CheckLedger, which reads a ledger database and returns one text per broken rule. BooksTest
 * posts eight entries of varied shape, rewrites entry 7 and deletes entry 8, so every test starts
 * from sound books. Each test then either leaves the books sound or damages the tables through raw
 * statements, and asserts exactly which messages come back and in what order. The parameterised
 * cases pair one damage with the fragments it must produce. The other tests cover a check racing a
 * second connection, floating-point rounding against a cent's error, the database engine's own
 * integrity check, the cap of twenty shown per kind, and the fixed order of kinds.
 */
#include "transactions/ledger_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ledger_database.h"
#include "subjects/subject_codes.h"
#include "support/ledger_fixture.h"
#include "transactions/posting_engine.h"

namespace money {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Books with every shape of entry: multi-level sides, a transfer within one chain, a transfer to the
// same subject, a negative amount, a posting to a subject with children, a changed and a deleted entry.
class BooksTest : public test::LedgerFixture {
 protected:
  // The trailing numbers on the posts below are the serial numbers they receive, and the damage
  // cases refer to them (lsh=2 is the expense of 12.5). After entry 7 is rewritten and entry 8
  // deleted, the counter stays at 8 while the greatest remaining serial is 7. That is why the
  // counter case below expects 7 and the concurrency test expects the next entry to be 9.
  BooksTest() {
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{{"1001", "工资"},
                                                                                     {"1001001", "基本工资"},
                                                                                     {"2001", "食品"},
                                                                                     {"2001001", "蔬菜"},
                                                                                     {"3001", "现金"},
                                                                                     {"3002", "银行"},
                                                                                     {"3002001", "工行"}}) {
      AddSubject(code, name);
    }
    Post(EntryKind::Income, "1001001", "3002001", 5000);   // 1
    Post(EntryKind::Expense, "3001", "2001001", 12.5);     // 2
    Post(EntryKind::Transfer, "3002001", "3001", 300);     // 3
    Post(EntryKind::Transfer, "3001", "3001", 50);         // 4
    Post(EntryKind::Expense, "3001", "2001", -5);          // 5
    Post(EntryKind::Income, "1001", "3001", 800);          // 6
    Post(EntryKind::Expense, "3002001", "2001001", 99.9);  // 7
    Post(EntryKind::Income, "1001001", "3001", 1);         // 8
    // Entry 7 keeps its serial but moves to source 3001, destination 2001 and amount 88.8, so 2001
    // itself receives a detail line.
    Require(ModifyEntry(db_, StoredEntry{EntryKind::Expense, 7, "3002001", "2001001", 99.9},
                        EntryChange{"2005.03.09", "3001", "2001", 88.8, "改", "0001", "记账员"}));
    Require(DeleteEntry(db_, StoredEntry{EntryKind::Income, 8, "1001001", "3001", 1}));
  }

  // Every side's level is derived from its code, so the entries built here never carry a level
  // that disagrees with the chart.
  void Post(EntryKind kind, const std::string& source, const std::string& destination, double amount) {
    Require(PostEntry(db_, NewEntry{kind, "2005.03.07", EntrySide{source, LevelOfCode(source)},
                                    EntrySide{destination, LevelOfCode(destination)}, amount, "", "0001", "记账员"}));
  }

  // A fatal gtest assertion inside a helper returns only from the helper. A failed post marks the
  // test failed, but the constructor goes on to the next post.
  static void Require(const PostingResult& result) { ASSERT_TRUE(result.ok) << result.detail; }

  // Damage is done the way a foreign tool or an older ledger would: raw statements, no foreign keys, no
  // check constraints.
  void Damage(const std::vector<std::string>& statements) {
    // With foreign keys off and check constraints ignored, statements that orphan lines or store
    // values the schema would reject still reach the tables. This lets each damage produce exactly
    // one broken rule.
    db_.ExecuteOwn("pragma foreign_keys=off", {});
    db_.ExecuteOwn("pragma ignore_check_constraints=on", {});
    for (const std::string& statement : statements) db_.ExecuteOwn(statement, {});
  }
};

TEST_F(BooksTest, SoundBooksShowNoViolation) { EXPECT_THAT(CheckLedger(db_), IsEmpty()); }

// The check reads the books as of one moment: another process that saves after the chart is read and
// before the journal is walked waits until the check is over (here it may not wait, and is refused with
// nothing written), and saves once it is.
TEST_F(BooksTest, AnEntrySavedDuringTheCheckWaitsUntilTheCheckIsOver) {
  // A second connection on the same file plays the other process; a zero busy wait makes its post
  // fail at once instead of blocking until the check ends.
  LedgerDatabase other;
  other.Open(db_.File());
  other.SetBusyWaitLimit(std::chrono::milliseconds(0));
  const NewEntry entry{EntryKind::Expense, "2005.03.10", {"3001", 2}, {"2001001", 3}, 7, "", "0001", "记账员"};
  std::optional<PostingResult> during;
  // The observer sees every statement db_ runs. The first one reading from B_SZ, which is the
  // journal walk, triggers a single post from the other connection in the middle of the check.
  db_.SetStatementObserver([&](std::string_view statement) {
    if (!during && statement.find("from B_SZ") != std::string_view::npos) during = PostEntry(other, entry);
  });
  EXPECT_THAT(CheckLedger(db_), IsEmpty());
  ASSERT_TRUE(during);
  EXPECT_FALSE(during->ok);
  db_.SetStatementObserver({});
  // Serial 9 is what the refused post would have received, so a count of zero shows it wrote
  // nothing, not even a line.
  EXPECT_EQ(Count("select count(*) from B_SZ where lsh>=9"), 0);
  // Once the check has finished, the same entry posts normally and takes serial 9.
  EXPECT_TRUE(PostEntry(other, entry).ok);
  EXPECT_EQ(Count("select count(*) from B_SZ where lsh=9"), 1);
  EXPECT_THAT(CheckLedger(db_), IsEmpty());
}

TEST_F(BooksTest, RoundingOfRunningBalancesIsNoViolation) {
  AddSubject("1002", "利息");
  // Ten postings of 0.1 accumulate in binary floating point to a value just under 1.0, so the
  // stored balance of 1002 is not exactly the decimal sum of its lines.
  for (int i = 0; i < 10; ++i) Post(EntryKind::Income, "1002", "3001", 0.1);
  // The running balance has picked up rounding that a careful sum of the lines does not have.
  ASSERT_NE(Balance("1002"), 1.0);
  EXPECT_THAT(CheckLedger(db_), IsEmpty());
}

// The tolerance both ways: rounding of ordinary use is no violation, however large the amounts moved, and
// a cent off is one, however large the amounts moved.
struct ToleranceCase {
  const char* name;
  std::vector<double> amounts;  // income from 1001 to 3001
  bool deleted;                 // each entry deleted again at once
  double balance_error;         // then added to the balances of 3001 and 3
  bool violation;
};

// Each case adds its error to the balances of 3001 and 3 and subtracts it again at the end of its
// iteration. Each case therefore begins from the books the previous one left, apart from entries
// kept in the last case.
TEST_F(BooksTest, RoundingIsToleratedAndACentOffIsNot) {
  const ToleranceCase cases[] = {
      {"a mistaken 5000000.01 deleted after 0.10", {5000000.01}, true, 0, false},
      {"ninety billion moved in and out", {9e10, -9e10, 9e10}, true, 0, false},
      {"a cent off after ninety billion moved", {9e10, -9e10, 9e10}, true, 0.01, true},
      {"a cent off after a mistake", {5000000.01}, true, -0.01, true},
      {"two tenths of a cent off", {}, true, 0.002, true},
      {"a cent off on books whose lines move 180 billion", {9e10, -9e10}, false, 0.01, true},
  };
  AddSubject("1002", "利息");
  // The 0.10 gives 3001 a fractional balance, so that adding and removing very large amounts
  // afterwards loses low bits rather than cancelling exactly.
  Post(EntryKind::Income, "1002", "3001", 0.10);
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double amount : c.amounts) {
      const PostingResult posted = PostEntry(
          db_, NewEntry{EntryKind::Income, "2005.03.08", {"1001", 2}, {"3001", 2}, amount, "", "0001", "记账员"});
      Require(posted);
      // Deleting through the serial just returned moves every balance in both chains away and back
      // by the same amount, which is where the rounding comes from.
      if (c.deleted) Require(DeleteEntry(db_, StoredEntry{EntryKind::Income, posted.serial, "1001", "3001", amount}));
    }
    // The parentheses matter for a negative error. Without them, subtracting it again would
    // produce "--", which SQL reads as the start of a comment and which would cut off the where
    // clause.
    Damage({"update B_KM set ye=ye+(" + std::to_string(c.balance_error) + ") where id in ('3001','3')"});
    const std::vector<std::string> violations = CheckLedger(db_);
    if (c.violation) {
      // Subject 3 is reported before 3001 because the damage touches both of them, and a subject
      // and its class root each violate the balance rule independently.
      EXPECT_THAT(violations, ElementsAre(HasSubstr("subject '3' (节余)"), HasSubstr("subject '3001' (现金)")));
    } else {
      EXPECT_THAT(violations, IsEmpty());
    }
    // Removing the error again restores sound balances, so the next case's verdict depends only on
    // its own amounts and error.
    Damage({"update B_KM set ye=ye-(" + std::to_string(c.balance_error) + ") where id in ('3001','3')"});
  }
}

// A damaged index is no sound ledger, whatever the rows say.
TEST_F(BooksTest, WhatTheEnginesIntegrityCheckFindsIsReported) {
  // Rewriting the stored schema text gives the index B_MX_kmbh a definition that no longer matches
  // the index entries already in the file.
  Damage({"pragma writable_schema=on",
          "update sqlite_master set sql='CREATE INDEX B_MX_kmbh ON B_MX (ymd)' where name='B_MX_kmbh'"});
  // Reopening makes the connection load the rewritten schema, so the mismatch is visible to the
  // engine's integrity check.
  db_.Open(db_.File());
  const std::vector<std::string> violations = CheckLedger(db_);
  ASSERT_FALSE(violations.empty());
  EXPECT_THAT(violations.front(), HasSubstr("the database file is damaged: "));
  EXPECT_THAT(violations.front(), HasSubstr("B_MX_kmbh"));
}

// Each case carries a name, which also becomes the test name, the raw statements to run, and the
// expected message fragments.
struct Damage {
  const char* name;
  std::vector<std::string> statements;
  std::vector<std::string> expected;  // one fragment per violation, in the order reported
};

class DamagedBooksTest : public BooksTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBooksTest, NamesExactlyTheBrokenRule) {
  // Inside the fixture, the name Damage finds the inherited member function before the struct at
  // namespace scope, so this call runs the statements.
  Damage(GetParam().statements);
  const std::vector<std::string> violations = CheckLedger(db_);
  // Comparing counts first guarantees that no extra, unexpected violation is hidden behind the
  // matched ones, and the printed list shows what actually came back.
  ASSERT_EQ(violations.size(), GetParam().expected.size()) << ::testing::PrintToString(violations);
  for (size_t i = 0; i < violations.size(); ++i) EXPECT_THAT(violations[i], HasSubstr(GetParam().expected[i]));
}

// Several cases adjust balances alongside their main damage so that only one rule breaks. Removing
// entry 2's lines is paired with undoing 12.5 on both chains. Flipping entry 3's 300 on 3002001 is
// paired with +600, which is twice the amount. Flipping entry 4's negative line on 3 is paired
// with +100. Deleting journal row 2 leaves five orphan lines: 3001, 3, 2001001, 2001 and 2. A code
// of five digits fits no length of the form 3n-2 (1, 4, 7, ...).
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedBooksTest,
    ::testing::Values(
        Damage{"Balance",
               {"update B_KM set ye=ye+0.01 where id='2001001'"},
               {"subject '2001001' (蔬菜): balance 12.51, but its posting lines sum to 12.5"}},
        Damage{"OrphanLines", {"delete from B_SZ where lsh=2"}, {"5 posting line(s) with serial number 2"}},
        Damage{"EntryWithoutLines",
               {"delete from B_MX where lsh=2", "update B_KM set ye=ye+12.5 where id in ('3001','3')",
                "update B_KM set ye=ye-12.5 where id in ('2001001','2001','2')"},
               {"entry 2 has no posting lines"}},
        Damage{"DetailLineMarkedAsAncestor",
               {"update B_MX set mx=0 where lsh=1 and kmbh='3002001'"},
               {"entry 1: its detail lines (mx=1) are on [1001001], expected on [1001001, 3002001]"}},
        Damage{"AncestorLineMissing",
               {"delete from B_MX where lsh=1 and kmbh='1001'", "update B_KM set ye=ye-5000 where id='1001'"},
               {"entry 1: its ancestor lines (mx=0) are on [1, 3, 3002], expected on [1, 1001, 3, 3002]"}},
        Damage{"LineDate",
               {"update B_MX set ymd='2005.03.08' where lsh=3 and kmbh='3002'"},
               {"entry 3: the line of subject '3002' has date/operator/kind 2005.03.08/0001/3"}},
        Damage{"LineOperator",
               {"update B_MX set UID='9999' where lsh=6 and kmbh='1'"},
               {"entry 6: the line of subject '1' has date/operator/kind 2005.03.07/9999/1"}},
        Damage{"LineParent",
               {"update B_MX set parentid='3' where lsh=1 and kmbh='3002001'"},
               {"entry 1: the line of subject '3002001' names the parent '3', expected '3002'"}},
        Damage{
            "LineSign",
            {"update B_MX set je=-je where lsh=3 and kmbh='3002001'", "update B_KM set ye=ye+600 where id='3002001'"},
            {"entry 3 (amount 300): the line of subject '3002001' carries 300, expected -300"}},
        Damage{"LineAmountOfTransferToTheSameSubject",
               {"update B_MX set je=-je where lsh=4 and kmbh='3' and je<0", "update B_KM set ye=ye+100 where id='3'"},
               {"entry 4 (amount 50): the line of subject '3' carries 50, expected -50"}},
        Damage{"Counter",
               {"update B_LSH set lsh=5"},
               {"the serial number counter is 5, below the greatest serial number 7"}},
        Damage{"Level", {"update B_KM set js=3 where id='3002'"}, {"subject '3002': its level is 3, expected 2"}},
        Damage{"LongName",
               {"update B_KM set lmc='支出\\食品\\青菜' where id='2001001'"},
               {"subject '2001001': its long name is '支出\\食品\\青菜', expected '支出\\食品\\蔬菜'"}},
        Damage{"Parent",
               {"update B_KM set parentid='2' where id='2001001'"},
               {"subject '2001001': its parent code is '2', expected '2001'"}},
        Damage{"MalformedCode",
               {"insert into B_KM(id,parentid,mc,js,ye,lmc,bz) values('20011','2001','x',2,0,'支出\\x','')"},
               {"subject '20011': the code is not 3n-2 digits"}},
        Damage{"MissingParent",
               {"insert into B_KM(id,parentid,mc,js,ye,lmc,bz) values('2005001','2005','x',3,0,'支出\\y\\x','')"},
               {"subject '2005001': its parent '2005' is not in the chart"}},
        Damage{"EntryOfTheWrongKind",
               {"update B_SZ set lb=1 where lsh=2", "update B_MX set lb=1 where lsh=2"},
               {"entry 2: its source subject '3001' is not of the class its kind takes",
                "entry 2: its destination subject '2001001' is not of the class its kind takes",
                "entry 2 (amount 12.5): the line of subject '3' carries -12.5, expected 12.5"}},
        Damage{"EntryDate",
               {"update B_SZ set ymd='2005.02.30' where lsh=2", "update B_MX set ymd='2005.02.30' where lsh=2"},
               {"entry 2: its date '2005.02.30' is not a calendar date"}},
        Damage{"InfiniteBalance",
               {"update B_KM set ye=1e308*10 where id='3001'"},
               {"subject '3001' (现金): its balance inf is not a finite number"}},
        Damage{"InfiniteLineAndBalance",
               {"update B_MX set je=1e308*10 where lsh=6 and kmbh='1'", "update B_KM set ye=1e308*10 where id='1'"},
               {"subject '1' (收入): its balance inf is not a finite number",
                "entry 6 (amount 800): the line of subject '1' carries inf, expected 800"}},
        Damage{"ClassRootWithAnEmptyParent",
               {"update B_KM set parentid='' where id='2'"},
               {"subject '2': a class root names the parent '' instead of none (NULL)"}},
        Damage{"ClassRootLineWithAnEmptyParent",
               {"update B_MX set parentid='' where kmbh='1'"},
               {"entry 1: the line of class root '1' names the parent '' instead of none (NULL)",
                "entry 6: the line of class root '1' names the parent '' instead of none (NULL)"}},
        Damage{"EntrySubjectIsAClassRoot",
               {"update B_SZ set kmbhd='2' where lsh=5", "delete from B_MX where lsh=5 and kmbh='2001'",
                "update B_MX set mx=1 where lsh=5 and kmbh='2'", "update B_KM set ye=ye+5 where id='2001'"},
               {"entry 5: its destination subject '2' is a class root"}}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(BooksTest, ShowsTheFirstTwentyViolationsOfAKindAndCountsTheRest) {
  // This adds codes 2002 through 2031. Together with the existing 2001, thirty-one four-character
  // codes then match the pattern 20__.
  for (int i = 2; i <= 31; ++i) AddSubject("20" + std::string(i < 10 ? "0" : "") + std::to_string(i), "类");
  // Setting ye to 1 breaks all thirty-one balances: 2001's lines sum to 96.3 (12.5, then -5, then
  // 88.8), and the new subjects' lines sum to 0.
  Damage({"update B_KM set ye=1 where id like '20__'"});
  const std::vector<std::string> violations = CheckLedger(db_);
  ASSERT_EQ(violations.size(), 21u);
  EXPECT_THAT(violations.front(), HasSubstr("subject '2001'"));
  // Thirty-one violations appear as the first twenty plus one summary line naming the remaining
  // eleven, which gives twenty-one texts in all.
  EXPECT_EQ(violations.back(), "... and 11 more balance problems");
}

TEST_F(BooksTest, ReportsKindsOfViolationInAFixedOrder) {
  // The damage is applied as counter, then balance, then level, but the report lists level, then
  // balance, then counter. The order therefore comes from the check, not from the damage.
  Damage({"update B_LSH set lsh=0", "update B_KM set ye=ye+1 where id='3001'", "update B_KM set js=4 where id='3001'"});
  EXPECT_THAT(CheckLedger(db_), ElementsAre(HasSubstr("subject '3001': its level"), HasSubstr("subject '3001' (现金)"),
                                            HasSubstr("serial number counter")));
}

}  // namespace
}  // namespace money
