/*
 * Tests PostEntry, ModifyEntry and DeleteEntry by recording each SQL statement they send and by
 * reading the books back afterwards. The fixture sets the serial counter to 56, so the first entry
 * gets 57. InLastTransaction cuts the recording from the last "begin immediate" up to a commit or
 * the end, which keeps a trailing rollback. Transactional further drops the guarding reads. The
 * tests pin down statement order and signs, then cover the rest. That includes undo and redo under
 * one serial, and full rollback of failed saves. It also covers refusal of stale entries, busy or
 * read-only files and amounts of 1e11 or more, plus the store's own constraints.
 */
#include "transactions/posting_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "support/ledger_fixture.h"
#include "support/worked_example.h"
#include "storage/database_messages.h"
#include "transactions/entry_input.h"

namespace money {
namespace {

class PostingEngineTest : public test::LedgerFixture {
 protected:
  PostingEngineTest() {
    for (const auto& [code, name] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1001", "工资"}, {"1001001", "基本"}, {"3001", "现金"}, {"3002", "银行"}, {"3002001", "工行"},
             {"2002", "食品"}, {"2002001", "蔬菜"}}) {
      AddSubject(code, name);
    }
    // With the counter at 56, the first post takes 57 and the tests can name serials in advance.
    db_.Execute("update B_LSH set lsh=56 where id=1");
  }

  // Every statement recorded inside the last transaction.
  std::vector<std::string> InLastTransaction() const {
    // Searching backwards finds the most recent transaction. base() of the found reverse iterator
    // points just past "begin immediate", so the begin itself is left out.
    const auto last_begin = std::find(recorded_.rbegin(), recorded_.rend(), "begin immediate");
    EXPECT_NE(last_begin, recorded_.rend());
    std::vector<std::string> statements;
    // Copying stops at "commit" but not at "rollback", so a failed transaction's list ends with
    // its rollback.
    for (auto it = last_begin.base(); it != recorded_.end() && *it != "commit"; ++it) statements.push_back(*it);
    return statements;
  }

  // The statements of the last transaction that write, without the read that guards a change or delete.
  std::vector<std::string> Transactional() const {
    std::vector<std::string> statements;
    for (const std::string& statement : InLastTransaction()) {
      // rfind with position 0 only tests for a prefix, so only statements beginning with "select"
      // are dropped.
      if (statement.rfind("select", 0) != 0) statements.push_back(statement);
    }
    return statements;
  }

  NewEntry Income(double amount, std::string memo = "工资") {
    // The destination 3001 sits at level 2 and the source 1001001 at level 3, so an income touches
    // five subjects: 1001001, 1001, 1, 3001 and 3.
    return NewEntry{EntryKind::Income, "2005.03.07", {"1001001", 3}, {"3001", 2}, amount, std::move(memo),
                    "0001", "记账员"};
  }

  long long Lines() { return Count("select count(*) from B_MX"); }
  long long Entries() { return Count("select count(*) from B_SZ"); }
  // Count returns the first column of the first row, so here it reads the counter value itself
  // rather than a row count.
  long long Counter() { return Count("select lsh from B_LSH where id=1"); }
  // Every row of the chart, the journal and the lines, as one text.
  std::string Books() {
    std::string books;
    for (const char* select : {"select * from B_KM order by id", "select * from B_SZ order by lsh",
                               "select * from B_MX order by lsh,kmbh,mx,je"}) {
      for (QueryDataset rows = db_.OpenQuery(select); !rows.Eof(); rows.Next()) {
        for (const FieldValue& value : rows.Row()) books += FieldText(value) + "|";
        books += "\n";
      }
    }
    return books;
  }
};

TEST_F(PostingEngineTest, IncomeSendsTheElevenStatementsOfTheWorkedExample) {
  Record();
  const PostingResult result = PostEntry(db_, Income(120.5));
  ASSERT_TRUE(result.ok) << result.detail;
  EXPECT_EQ(result.serial, 57);
  EXPECT_EQ(Counter(), 57);
  EXPECT_EQ(InLastTransaction(), test::kWorkedExampleStatements);
  // An income raises both chains by its amount, so all five subjects hold 120.5.
  for (const char* code : {"1001001", "1001", "1", "3001", "3"}) EXPECT_EQ(Balance(code), 120.5) << code;
}

TEST_F(PostingEngineTest, ExpenseAndDeleteSendTheirStatementsInOrder) {
  ASSERT_TRUE(PostEntry(db_, Income(120.5)).ok);
  Record();
  const NewEntry expense{EntryKind::Expense, "2005.03.07", {"3001", 2}, {"2002", 2}, 120.5, "", "0001", "记账员"};
  ASSERT_TRUE(PostEntry(db_, expense).ok);
  // For each subject, the balance update comes before its line, walking the source chain upward
  // and then the destination chain. An expense subtracts from the source and adds to the
  // destination. The leaf carries mx 1, and the class root's line names no parent.
  EXPECT_EQ(Transactional(),
            (std::vector<std::string>{
                "insert into B_SZ values(58,'2005.03.07','3001','2002',120.5,'','0001','记账员',2)",
                "update B_KM set ye=ye-120.5 where id='3001'",
                "insert into B_MX values(58,'2005.03.07','3001','3',-120.5,'0001',2,1)",
                "update B_KM set ye=ye-120.5 where id='3'",
                "insert into B_MX values(58,'2005.03.07','3',NULL,-120.5,'0001',2,0)",
                "update B_KM set ye=120.5+ye where id='2002'",
                "insert into B_MX values(58,'2005.03.07','2002','2',120.5,'0001',2,1)",
                "update B_KM set ye=120.5+ye where id='2'",
                "insert into B_MX values(58,'2005.03.07','2',NULL,120.5,'0001',2,0)",
            }));
  EXPECT_EQ(Balance("3001"), 0);
  EXPECT_EQ(Balance("2"), 120.5);

  Record();
  // Deleting the income subtracts 120.5 from all five subjects in both chains before any row is
  // removed. Its lines go before its journal row.
  ASSERT_TRUE(DeleteEntry(db_, StoredEntry{EntryKind::Income, 57, "1001001", "3001", 120.5}).ok);
  // The one read before the writes checks the entry is still as the caller saw it.
  EXPECT_EQ(InLastTransaction().front(), "select kmbhs,kmbhd,je,lb from B_SZ where lsh=?");
  EXPECT_EQ(InLastTransaction().size(), Transactional().size() + 1);
  EXPECT_EQ(Transactional(), (std::vector<std::string>{
                                 "update B_KM set ye=ye-120.5 where id='1001001'",
                                 "update B_KM set ye=ye-120.5 where id='1001'",
                                 "update B_KM set ye=ye-120.5 where id='1'",
                                 "update B_KM set ye=ye-120.5 where id='3001'",
                                 "update B_KM set ye=ye-120.5 where id='3'",
                                 "delete from B_MX where lsh=57",
                                 "delete from B_SZ where lsh=57",
                             }));
  EXPECT_EQ(Balance("1001001"), 0);
  EXPECT_EQ(Balance("1"), 0);
  // 3001 ends at -120.5 because the expense's subtraction stays after the income is removed.
  EXPECT_EQ(Balance("3001"), -120.5);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57"), 0);
}

TEST_F(PostingEngineTest, FailedSaveLeavesTheBooksAsTheyWereAndLosesItsSerialNumber) {
  ASSERT_TRUE(PostEntry(db_, Income(10)).ok);
  const long long lines = Lines();
  // A 201-character memo makes the save fail after the counter has already advanced to 58.
  const PostingResult failed = PostEntry(db_, Income(5, std::string(201, 'm')));
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, kSaveFailedMessage);
  EXPECT_EQ(failed.serial, 58);
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Lines(), lines);
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(Balance("1001001"), 10);
  EXPECT_EQ(Balance("3"), 10);
  // The counter keeps 58 even though the entry was rolled back, so the next post takes 59 and
  // serial 58 is never used.
  EXPECT_EQ(Counter(), 58);
  EXPECT_EQ(PostEntry(db_, Income(5)).serial, 59);
}

TEST_F(PostingEngineTest, CounterFailureStopsBeforeAnyWrite) {
  // Without a counter row, PostEntry cannot take a serial. Its message differs from the
  // save-failed text because it fails before writing any entry.
  db_.Execute("delete from B_LSH");
  const PostingResult result = PostEntry(db_, Income(10));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message, kSaveFailedMessage);
  EXPECT_FALSE(result.message.empty());
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(Balance("1"), 0);
}

TEST_F(PostingEngineTest, NegativeAmountsKeepTheirSign) {
  Record();
  ASSERT_TRUE(PostEntry(db_, Income(-5)).ok);
  // Index 0 is the journal insert, so index 1 is the first balance update and index 2 is that
  // subject's line.
  EXPECT_EQ(Transactional()[1], "update B_KM set ye=-5+ye where id='1001001'");
  EXPECT_EQ(Transactional()[2], "insert into B_MX values(57,'2005.03.07','1001001','1001',-5,'0001',1,1)");
  Record();
  const NewEntry expense{EntryKind::Expense, "2005.03.08", {"3001", 2}, {"2002001", 3}, -5, "", "0001", "记账员"};
  ASSERT_TRUE(PostEntry(db_, expense).ok);
  // The expense subtracts -5 from 3001 and its line carries +5, because the source side takes the
  // negated amount.
  EXPECT_EQ(Transactional()[1], "update B_KM set ye=ye--5 where id='3001'");
  EXPECT_EQ(Transactional()[2], "insert into B_MX values(58,'2005.03.08','3001','3',5,'0001',2,1)");
  // 3001 received -5 from the income and -(-5) from the expense, so it ends at 0. So does 3.
  EXPECT_EQ(Balance("3001"), 0);
  EXPECT_EQ(Balance("3"), 0);
  EXPECT_EQ(Balance("3002"), 0);
  EXPECT_EQ(Balance("2002001"), -5);
  EXPECT_EQ(Balance("2"), -5);
  EXPECT_EQ(Balance("1"), -5);
}

TEST_F(PostingEngineTest, TransferToItselfChangesNoBalanceAndHasTwoDetailLines) {
  const NewEntry transfer{EntryKind::Transfer, "2005.03.07", {"3002001", 3}, {"3002001", 3}, 30, "", "0001", "记账员"};
  ASSERT_TRUE(PostEntry(db_, transfer).ok);
  EXPECT_EQ(Balance("3002001"), 0);
  EXPECT_EQ(Balance("3"), 0);
  EXPECT_EQ(Count("select count(*) from B_MX where mx=1 and kmbh='3002001'"), 2);
  // Six lines: two detail lines on 3002001 and one line per side on 3002 and on 3. Those lines
  // cancel, so no balance moves.
  EXPECT_EQ(Lines(), 6);
}

TEST_F(PostingEngineTest, ModifyUndoesAndRedoesUnderTheSameSerialNumber) {
  ASSERT_TRUE(PostEntry(db_, Income(100)).ok);
  const StoredEntry stored{EntryKind::Income, 57, "1001001", "3001", 100};

  ASSERT_TRUE(ModifyEntry(db_, stored, EntryChange{"2005.03.07", "1001001", "3001", 100, "工资", "0002", "出纳"}).ok);
  EXPECT_EQ(Balance("3001"), 100);
  EXPECT_EQ(Balance("1"), 100);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57 and UID='0002'"), 5);
  QueryDataset entry = db_.OpenQuery("select * from B_SZ where lsh=57");
  EXPECT_EQ(entry.Text("UNAME"), "出纳");
  // A change keeps the serial, so the counter stays at 57.
  EXPECT_EQ(Counter(), 57);

  Record();
  ASSERT_TRUE(ModifyEntry(db_, stored, EntryChange{"2005.04.01", "1001", "3002001", 80, "改", "0001", "记账员"}).ok);
  // The undo comes first: five reversing updates at indices 0 to 4, then the old lines deleted at
  // index 5, then the journal row rewritten at index 6. The redo of the new entry follows.
  EXPECT_EQ(Transactional()[0], "update B_KM set ye=ye-100 where id='1001001'");
  EXPECT_EQ(Transactional()[5], "delete from B_MX where lsh=57");
  EXPECT_EQ(Transactional()[6],
            "update B_SZ set ymd='2005.04.01',kmbhs='1001',kmbhd='3002001',je=80,zy='改',UID='0001',"
            "UNAME='记账员',lb=1 where lsh=57");
  EXPECT_EQ(Balance("1001001"), 0);
  EXPECT_EQ(Balance("1001"), 80);
  EXPECT_EQ(Balance("3001"), 0);
  EXPECT_EQ(Balance("3002001"), 80);
  // After the redo, 1001 and 3002001 carry the detail lines. Their ancestors 1 and 3 each hold 80,
  // while the old leaves 1001001 and 3001 return to 0.
  EXPECT_EQ(Balance("3"), 80);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57 and ymd='2005.04.01'"), 5);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57 and mx=1"), 2);
}

TEST_F(PostingEngineTest, ModifyOfTheAmountAloneMovesBothChainsByTheDifference) {
  ASSERT_TRUE(PostEntry(db_, Income(100)).ok);
  ASSERT_TRUE(PostEntry(db_, Income(30)).ok);
  const std::vector<std::string> chains = {"1001001", "1001", "1", "3001", "3"};
  std::vector<double> before;
  for (const std::string& code : chains) before.push_back(Balance(code));

  const StoredEntry stored{EntryKind::Income, 57, "1001001", "3001", 100};
  ASSERT_TRUE(ModifyEntry(db_, stored, EntryChange{"2005.03.07", "1001001", "3001", 80, "工资", "0001", "记账员"}).ok);
  // The chains held 130 each before, and 110 afterwards: the 100 was undone and 80 posted. Entry
  // 58 is untouched.
  for (size_t i = 0; i < chains.size(); ++i) EXPECT_EQ(Balance(chains[i]), before[i] - 20) << chains[i];
  EXPECT_EQ(Balance("3002"), 0);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57"), 5);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=57 and je=80"), 5);
  EXPECT_EQ(Count("select count(*) from B_MX where lsh=58 and je=30"), 5);
  EXPECT_EQ(Count("select je from B_SZ where lsh=57"), 80);
}

TEST_F(PostingEngineTest, ModifyFailingAfterItsReversalsLeavesTheBooksAsTheyWere) {
  ASSERT_TRUE(PostEntry(db_, Income(100)).ok);
  const std::string books = Books();
  Record();
  const PostingResult failed =
      ModifyEntry(db_, StoredEntry{EntryKind::Income, 57, "1001001", "3001", 100},
                  EntryChange{"2005.03.08", "1001", "3002001", 80, std::string(201, 'm'), "0001", "记账员"});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.message, kSaveFailedMessage);
  EXPECT_FALSE(failed.detail.empty());
  // The balances were undone and the lines deleted before the memo was refused.
  const std::vector<std::string> ran = InLastTransaction();
  EXPECT_NE(std::find(ran.begin(), ran.end(), "update B_KM set ye=ye-100 where id='3'"), ran.end());
  EXPECT_NE(std::find(ran.begin(), ran.end(), "delete from B_MX where lsh=57"), ran.end());
  ASSERT_GE(ran.size(), 2u);
  // The journal update that failed on the memo is the last statement before the rollback. The
  // reversals and the line deletion that ran earlier are undone with it.
  EXPECT_EQ(ran[ran.size() - 2].rfind("update B_SZ set ", 0), 0u);
  EXPECT_EQ(ran.back(), "rollback");
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Books(), books);
}

TEST_F(PostingEngineTest, ChangingOrDeletingAnEntryThatChangedMeanwhileIsRefused) {
  ASSERT_TRUE(PostEntry(db_, Income(100)).ok);
  const StoredEntry stored{EntryKind::Income, 57, "1001001", "3001", 100};
  ASSERT_TRUE(DeleteEntry(db_, stored).ok);
  // The row for 57 is already gone, so the guarding read does not match and the second delete
  // writes nothing.
  const PostingResult again = DeleteEntry(db_, stored);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, kSaveFailedMessage);
  EXPECT_FALSE(ModifyEntry(db_, stored, EntryChange{"2005.03.07", "1001001", "3001", 1, "", "0001", "x"}).ok);
  EXPECT_EQ(Balance("3001"), 0);
  EXPECT_EQ(Balance("1"), 0);
  EXPECT_EQ(Lines(), 0);
}


// Amounts from 1e11 on (a pasted card number, an overflow to infinity) are refused before anything is
// written, the serial number counter included; one just below the limit posts and, deleted again, leaves
// every balance its cents.
// When the ledger file itself refuses (another program holds it, or it is read-only), the operator is told
// which after the save-failed text; the books stay as they were.
TEST_F(PostingEngineTest, AFileThatRefusesTheSaveIsNamedAfterTheFailureText) {
  ASSERT_TRUE(PostEntry(db_, Income(100)).ok);
  const StoredEntry stored{EntryKind::Income, 57, "1001001", "3001", 100};
  const EntryChange change{"2005.03.08", "1001001", "3001", 80, "", "0001", "记账员"};
  const std::string books = Books();
  // A 20 ms wait lets the busy case fail quickly while another connection holds an open
  // transaction on the file.
  db_.SetBusyWaitLimit(std::chrono::milliseconds(20));
  LedgerDatabase other;
  other.Open(db_.File());
  other.BeginTrans();
  const std::string busy = std::string(kLedgerBusySentence) + "\ndatabase is locked";
  EXPECT_EQ(DeleteEntry(db_, stored).message, kSaveFailedMessage + ("\n" + busy));
  EXPECT_EQ(ModifyEntry(db_, stored, change).message, kSaveFailedMessage + ("\n" + busy));
  // A post fails on the busy file without the save-failed prefix, while a change or delete gets
  // the engine's message after that prefix and the sentence.
  EXPECT_EQ(PostEntry(db_, Income(5)).message, busy);
  other.RollbackTrans();

  // query_only makes the connection refuse writes, which gives the read-only message without
  // changing file permissions.
  db_.ExecuteOwn("pragma query_only=on", {});
  const std::string read_only = std::string(kReadOnlySentence) + "\nattempt to write a readonly database";
  EXPECT_EQ(DeleteEntry(db_, stored).message, kSaveFailedMessage + ("\n" + read_only));
  EXPECT_EQ(PostEntry(db_, Income(5)).message, read_only);
  db_.ExecuteOwn("pragma query_only=off", {});
  EXPECT_EQ(Books(), books);
}

TEST_F(PostingEngineTest, AmountsBeyondTheLimitAreRefusedAndTheLargestAllowedKeepsTheCents) {
  ASSERT_TRUE(PostEntry(db_, Income(100.37)).ok);
  const std::string books = Books();
  // Each value is refused by both post and change before anything is written. The books text is
  // unchanged and the counter stays at 57.
  for (const double amount : {1e11, -1e11, 6222021234567890123.0, 1e308, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(amount);
    const PostingResult posted = PostEntry(db_, Income(amount));
    EXPECT_FALSE(posted.ok);
    EXPECT_EQ(posted.message, kAmountTooLargeMessage);
    const PostingResult changed = ModifyEntry(db_, {EntryKind::Income, 57, "1001001", "3001", 100.37},
                                              {"2005.03.07", "1001001", "3001", amount, "", "0001", "记账员"});
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.message, kAmountTooLargeMessage);
    EXPECT_EQ(Books(), books);
    EXPECT_EQ(Counter(), 57);
  }
  const PostingResult largest = PostEntry(db_, Income(99999999999.99));
  ASSERT_TRUE(largest.ok);
  ASSERT_TRUE(DeleteEntry(db_, {EntryKind::Income, largest.serial, "1001001", "3001", 99999999999.99}).ok);
  // Near 1e11 a double's spacing is about 1.5e-5, so adding and removing 99999999999.99 can shift
  // a balance by that much. The 1e-4 tolerance allows for it, which is still far below a cent.
  for (const char* code : {"1001001", "1001", "1", "3001", "3"}) EXPECT_NEAR(Balance(code), 100.37, 1e-4) << code;
}

// The store itself refuses what would break the books, whoever writes: an infinite amount or balance, a
// date that names no day.
TEST_F(PostingEngineTest, TheStoreRefusesInfiniteAmountsAndDaysThatDoNotExist) {
  ASSERT_TRUE(PostEntry(db_, Income(5)).ok);
  const char* refused[] = {
      "update B_KM set ye=1e308*10 where id='1'",
      "insert into B_SZ values(90,'2005.03.07','1001001','3001',1e308*10,'','0001','x',1)",
      "insert into B_SZ values(90,'2023.02.30','1001001','3001',5,'','0001','x',1)",
      "insert into B_SZ values(90,'2023.13.01','1001001','3001',5,'','0001','x',1)",
      "insert into B_MX values(57,'2023.02.29','1',NULL,5,'0001',1,0)",
      "insert into B_MX values(57,'2005.03.07','1',NULL,1e308*10,'0001',1,0)",
  };
  // These statements go through Execute, so the store refuses them without the engine's checks.
  // 2023 is not a leap year, so 02.29 is rejected. 1e308*10 overflows to infinity.
  for (const char* statement : refused) EXPECT_THROW(db_.Execute(statement), DatabaseError) << statement;
  // 2024 is a leap year, so 02.29 names a real day and the insert succeeds.
  EXPECT_NO_THROW(db_.Execute("insert into B_SZ values(90,'2024.02.29','1001001','3001',5,'','0001','x',1)"));
}

}  // namespace
}  // namespace money
