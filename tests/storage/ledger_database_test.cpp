/*
 * Checks how LedgerDatabase opens, creates and guards a ledger file, from refusing files that are
 * no ledger through the seed rows and column rules of a new one. It also covers transactions,
 * several connections sharing one file, and busy waits. Most cases run on the fixture's open
 * ledger db_. Other cases build files themselves, or open a second LedgerDatabase or raw sqlite3
 * handle on the same file to act as another program. Several cases list the folder afterwards, to
 * prove that the single-file rollback-journal layout leaves no side files behind.
 */
#include "storage/ledger_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "access/password_digest.h"
#include "storage/database_messages.h"
#include "storage/ledger_file.h"
#include "storage/row_cache.h"
#include "support/file_faults.h"
#include "support/ledger_fixture.h"
#include "support/ledger_file_mode.h"
#include "support/temp_folder.h"

namespace money {
namespace {

using test::LedgerFixture;
using test::TempFolder;

// The names in the folder of a file, in order.
std::vector<std::string> FilesBeside(const std::filesystem::path& file) {
  // The names are sorted so that comparisons do not depend on the order the directory yields them
  // in.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(LedgerOpenTest, RefusesMissingDamagedAndForeignFilesWithoutCreatingAny) {
  TempFolder folder;
  LedgerDatabase db;
  const auto missing = LedgerPath(folder.Path());
  // Opening a missing path throws, and the check that follows proves it did not create an empty
  // ledger there.
  EXPECT_THROW(db.Open(missing), DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(db.Connected());

  const auto damaged = folder / "damaged.mdb";
  std::ofstream(damaged) << "Standard Jet DB, or so it says";
  EXPECT_THROW(db.Open(damaged), DatabaseError);
  EXPECT_FALSE(db.Connected());

  const auto foreign = folder / "foreign.mdb";
  sqlite3* raw = nullptr;
  // A real SQLite file with one table of a ledger's name, so the refusal cannot rest on the file
  // being unreadable.
  sqlite3_open(foreign.c_str(), &raw);
  sqlite3_exec(raw, "create table B_KM(id text)", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  EXPECT_THROW(db.Open(foreign), DatabaseError);

  // After the failed opens the object is still unconnected. A statement then throws
  // kNotConnectedMessage, and the error keeps the statement text.
  try {
    db.Execute("delete from B_KM");
    ADD_FAILURE() << "a statement ran without a ledger";
  } catch (const DatabaseError& error) {
    EXPECT_STREQ(error.what(), kNotConnectedMessage);
    EXPECT_EQ(error.Statement(), "delete from B_KM");
  }
}

// A ledger an earlier build kept with a write-ahead log is made one file when it is opened, its books kept;
// while another connection has it open the change waits for a later opening and the ledger works as it is.
TEST(LedgerOpenTest, AWriteAheadLogLedgerBecomesOneFileWhenNothingElseHasItOpen) {
  for (const bool held_elsewhere : {false, true}) {
    TempFolder folder;
    const std::filesystem::path file = LedgerPath(folder.Path());
    CreateLedger(file);
    sqlite3* earlier = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &earlier), SQLITE_OK);
    // The raw connection switches the file to a write-ahead log and adds a subject with balance 5.
    // The seven values follow B_KM's column order, as in the other inserts here.
    ASSERT_EQ(sqlite3_exec(earlier,
                           "pragma journal_mode=wal;"
                           "insert into B_KM values('3001','3','现金',2,5,'节余\\现金','')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // In the held case the earlier connection stays open, so Open must leave the log mode alone
    // and still work.
    if (!held_elsewhere) sqlite3_close(earlier);
    ASSERT_TRUE(test::KeptWithWriteAheadLog(file));

    LedgerDatabase db;
    ASSERT_NO_THROW(db.Open(file)) << held_elsewhere;
    EXPECT_EQ(test::KeptWithWriteAheadLog(file), held_elsewhere);
    EXPECT_EQ(db.OpenQuery("select ye from B_KM where id='3001'").Double("ye"), 5) << held_elsewhere;
    EXPECT_NO_THROW(db.Execute("update B_KM set ye=6 where id='3001'")) << held_elsewhere;
    // Once the other connection lets go, a second Open converts the file.
    if (held_elsewhere) {
      sqlite3_close(earlier);
      db.Open(file);
      EXPECT_FALSE(test::KeptWithWriteAheadLog(file));
    }
    // In both cases only money.mdb is left in the folder, and the update to 6 survived the
    // conversion.
    EXPECT_EQ(FilesBeside(file), std::vector<std::string>{"money.mdb"}) << held_elsewhere;
    EXPECT_EQ(db.OpenQuery("select ye from B_KM where id='3001'").Double("ye"), 6) << held_elsewhere;
  }
}

// A ledger on a read-only medium, a read-only file or a file in a read-only folder (the engine could not
// keep its journal beside it) opens and reads; every save is refused as a write to a read-only ledger and
// changes nothing, and nothing is made beside the file.
TEST(LedgerOpenTest, AReadOnlyFileOrFolderIsReadAndSavesAreRefused) {
  using std::filesystem::perms;
  for (const bool folder_read_only : {false, true}) {
    TempFolder folder;
    const std::filesystem::path file = LedgerPath(folder.Path());
    CreateLedger(file);
    {
      LedgerDatabase writer;
      writer.Open(file);
      writer.Execute("insert into B_KM values('3001','3','现金',2,5,'节余\\现金','')");
    }
    const std::string bytes = test::ReadWholeFile(file);
    // Removes every write bit, from the folder in one pass and from the file in the other.
    std::filesystem::permissions(folder_read_only ? folder.Path() : file,
                                 perms::owner_write | perms::group_write | perms::others_write,
                                 std::filesystem::perm_options::remove);
    LedgerDatabase db;
    ASSERT_NO_THROW(db.Open(file)) << folder_read_only;
    EXPECT_TRUE(db.ReadOnly());
    EXPECT_EQ(db.OpenQuery("select lmc from B_KM where id='3001'").Text("lmc"), "节余\\现金");
    try {
      Transaction transaction(db);
      db.Execute("update B_KM set ye=6 where id='3001'");
      transaction.Commit();
      ADD_FAILURE() << "a read-only ledger took a save";
    } catch (const DatabaseError& error) {
      // The refusal is kReadOnlySentence, a line break, then the engine's own message.
      EXPECT_EQ(error.what(), std::string(kReadOnlySentence) + "\nattempt to write a readonly database");
    }
    db.Close();
    // The bytes read before are compared, so the refused save changed nothing in the file.
    EXPECT_EQ(test::ReadWholeFile(file), bytes);
    EXPECT_EQ(FilesBeside(file), std::vector<std::string>{"money.mdb"});
    // Gives the owner write again; reopening then reports a writable ledger.
    std::filesystem::permissions(folder_read_only ? folder.Path() : file, perms::owner_write,
                                 std::filesystem::perm_options::add);
    db.Open(file);
    EXPECT_FALSE(db.ReadOnly());
  }
}

TEST(LedgerCreateTest, NeverOverwritesAnExistingFile) {
  TempFolder folder;
  const auto file = LedgerPath(folder.Path());
  std::ofstream(file) << "precious";
  // CreateLedger throws on an existing path. The old text is still there and the folder still
  // holds exactly one file.
  EXPECT_THROW(CreateLedger(file), DatabaseError);
  std::ifstream kept(file);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "precious");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

class LedgerDatabaseTest : public LedgerFixture {};

TEST_F(LedgerDatabaseTest, NewLedgerHoldsTheSeedRows) {
  QueryDataset roots = db_.OpenQuery("select * from B_KM order by id");
  const std::pair<const char*, const char*> expected[] = {{"1", "收入"}, {"2", "支出"}, {"3", "节余"}};
  // The three roots 1, 2 and 3 each have mc equal to lmc, level js 1, no parent and a zero
  // balance.
  for (const auto& [id, name] : expected) {
    ASSERT_FALSE(roots.Eof());
    EXPECT_EQ(roots.Text("id"), id);
    EXPECT_EQ(roots.Text("mc"), name);
    EXPECT_EQ(roots.Text("lmc"), name);
    EXPECT_EQ(roots.Integer("js"), 1);
    EXPECT_TRUE(roots.IsNull("parentid"));
    EXPECT_EQ(roots.Double("ye"), 0);
    roots.Next();
  }
  EXPECT_TRUE(roots.Eof());
  // The B_LSH counter with id 1 starts at 0.
  EXPECT_EQ(Count("select lsh from B_LSH where id=1"), 0);
  QueryDataset admin = db_.OpenQuery("select * from B_USER");
  EXPECT_EQ(admin.Text("UID"), "9999");
  // The stored password is the digest of the two adjacent literals joined, not the text itself.
  EXPECT_EQ(admin.Text("UPSW"), PasswordDigest("9999" "3947"));
  QueryDataset reserved = db_.OpenQuery("select btName from B_GN where is9999=1");
  ASSERT_FALSE(reserved.Eof());
  EXPECT_EQ(reserved.Text("btName"), "N102");
  // Each listed button appears exactly once in B_GN.
  for (const char* button : {"m0101", "m0102", "m0103", "m0201", "m0301", "N101", "N102", "N107"}) {
    EXPECT_EQ(Count(std::string("select count(*) from B_GN where btName='") + button + "'"), 1) << button;
  }
}

// Limits count characters, not bytes: a limit's worth of Chinese fits, one more letter does not.
TEST_F(LedgerDatabaseTest, TextColumnsHoldUpToTheirLengthInCharacters) {
  // before and after wrap the tested value into one insert. limit is the column's length in
  // characters.
  const struct {
    const char* column;
    const char* before;
    const char* after;
    int limit;
  } columns[] = {
      {"B_KM.mc", "insert into B_KM values('3001','3','", "',2,0,'x','')", 40},
      {"B_KM.lmc", "insert into B_KM values('3002','3','x',2,0,'", "','')", 240},
      {"B_KM.bz", "insert into B_KM values('3003','3','x',2,0,'x','", "')", 240},
      {"B_SZ.zy", "insert into B_SZ values(1,'2005.03.07','3','3',1,'", "','9999','a',3)", 200},
      {"B_SZ.UNAME", "insert into B_SZ values(2,'2005.03.07','3','3',1,'','9999','", "',3)", 20},
      {"B_USER.UNAME", "insert into B_USER values('0001','", "','','')", 20},
  };
  // A Chinese character is three bytes in UTF-8. For mc, 40 of them (120 bytes) must fit while 41
  // ASCII letters (41 bytes) are refused, which holds only if the limit counts characters.
  for (const auto& c : columns) {
    std::string chinese;
    for (int i = 0; i < c.limit; ++i) chinese += "钱";
    const std::string overlong(static_cast<size_t>(c.limit) + 1, 'n');
    EXPECT_THROW(db_.Execute(c.before + overlong + c.after), DatabaseError) << c.column;
    EXPECT_NO_THROW(db_.Execute(c.before + chinese + c.after)) << c.column;
  }
}

TEST_F(LedgerDatabaseTest, StoreRefusesDuplicatesBadDatesAndDeletingUsedSubjects) {
  AddSubject("3001", "现金");
  EXPECT_THROW(db_.Execute("insert into B_KM values('3001','3','again',2,0,'x','')"), DatabaseError);
  AddSubject("3003", "银行");
  // A date written with "-" instead of "." is refused.
  EXPECT_THROW(db_.Execute("insert into B_SZ values(1,'2005-03-07','3001','3001',1,'','9999','a',3)"), DatabaseError);

  db_.Execute("insert into B_SZ values(1,'2005.03.07','3001','3001',1,'','9999','a',3)");
  // A subject named by a B_SZ row cannot be deleted. Further down, the same holds for a B_MX row,
  // and the delete goes through only once neither refers to it.
  EXPECT_THROW(db_.Execute("delete from B_KM where id='3001'"), DatabaseError);
  db_.Execute("delete from B_SZ where lsh=1");
  db_.Execute("insert into B_SZ values(2,'2005.03.07','3003','3003',1,'','9999','a',3)");
  db_.Execute("insert into B_MX values(2,'2005.03.07','3001','3',1,'9999',3,1)");
  EXPECT_THROW(db_.Execute("delete from B_KM where id='3001'"), DatabaseError);
  db_.Execute("delete from B_MX where lsh=2");
  db_.Execute("delete from B_KM where id='3001'");
  EXPECT_EQ(Count("select count(*) from B_KM where id='3001'"), 0);
}

// A failure shown to the operator says first, in Chinese, what failed, then the database's own text.
TEST_F(LedgerDatabaseTest, FailuresStartWithASentenceOfWhatFailed) {
  // Gives the error text, or "no failure", so a missing throw shows in the comparison instead of
  // ending the test.
  const auto failure = [](const std::function<void()>& action) -> std::string {
    try {
      action();
    } catch (const DatabaseError& error) {
      return error.what();
    }
    return "no failure";
  };
  const std::filesystem::path damaged = folder_ / "damaged.mdb";
  // A full 4096 bytes of non-database content, so the engine reports the file as not a database.
  std::ofstream(damaged) << std::string(4096, 'x');
  EXPECT_EQ(failure([&] { LedgerDatabase().Open(damaged); }),
            std::string(kDamagedSentence) + "\nfile is not a database");
  // Id '1' is a seed root, so the insert breaks the unique rule.
  EXPECT_EQ(failure([this] { db_.Execute("insert into B_KM values('1',NULL,'again',1,0,'x','')"); }),
            std::string(kRuleBrokenSentence) + "\nUNIQUE constraint failed: B_KM.id");
  // query_only makes this connection refuse writes, which is reported like a read-only file.
  db_.ExecuteOwn("pragma query_only=on", {});
  EXPECT_EQ(failure([this] { db_.Execute("update B_KM set ye=1 where id='1'"); }),
            std::string(kReadOnlySentence) + "\nattempt to write a readonly database");
}

TEST_F(LedgerDatabaseTest, RollbackUndoesEveryStatementOfTheTransaction) {
  AddSubject("3001", "现金");
  db_.BeginTrans();
  db_.Execute("update B_KM set ye=10+ye where id='3001'");
  db_.Execute("update B_KM set ye=10+ye where id='3'");
  // A second BeginTrans inside an open one throws. The rollback then undoes both updates.
  EXPECT_THROW(db_.BeginTrans(), DatabaseError);
  db_.RollbackTrans();
  EXPECT_EQ(Balance("3001"), 0);
  EXPECT_EQ(Balance("3"), 0);
  {
    // A Transaction left without Commit rolls back when it ends, and the connection is out of the
    // transaction.
    Transaction unfinished(db_);
    db_.Execute("update B_KM set ye=1+ye where id='3001'");
  }
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Balance("3001"), 0);
  {
    Transaction finished(db_);
    db_.Execute("update B_KM set ye=1+ye where id='3001'");
    finished.Commit();
  }
  EXPECT_EQ(Balance("3001"), 1);
}

TEST_F(LedgerDatabaseTest, ASecondConnectionSeesOnlyCommittedWork) {
  AddSubject("3001", "现金");
  LedgerDatabase other;
  other.Open(db_.File());
  const auto balance_seen_by_other = [&other] {
    return other.OpenQuery("select ye from B_KM where id='3001'").Double("ye");
  };
  db_.BeginTrans();
  db_.Execute("update B_KM set ye=7+ye where id='3001'");
  // The uncommitted 7 is invisible to the other connection until the commit.
  EXPECT_EQ(balance_seen_by_other(), 0);
  db_.CommitTrans();
  EXPECT_EQ(balance_seen_by_other(), 7);
}

TEST_F(LedgerDatabaseTest, CommitsWaitForTheDiskAndKeepReferencesEnforced) {
  // synchronous 2 is FULL, foreign_keys 1 is on, and the journal mode is delete, not a write-ahead
  // log.
  EXPECT_EQ(Count("pragma synchronous"), 2);
  EXPECT_EQ(Count("pragma foreign_keys"), 1);
  QueryDataset mode = db_.OpenQuery("pragma journal_mode");
  EXPECT_EQ(mode.Text("journal_mode"), "delete");
}

// Every save is in money.mdb itself when it returns: a copy of that one file, taken while the program
// still has the ledger open, holds it, and nothing is left beside the file.
TEST_F(LedgerDatabaseTest, ASaveIsInTheLedgerFileItselfWhenItReturns) {
  AddSubject("2001", "餐饮");
  AddSubject("3001", "现金");
  EXPECT_FALSE(test::KeptWithWriteAheadLog(db_.File()));
  TempFolder elsewhere;
  for (int saves = 1; saves <= 3; ++saves) {
    // Save n moves n from 3001 to 2001, so after n saves 3001 holds -(1+…+n). For n = 3 that is -6
    // = -3·4/2.
    PostAs(EntryKind::Expense, "2024.03.0" + std::to_string(saves), "3001", "2001", saves, "", "9999", "");
    const std::filesystem::path copy = elsewhere / ("copy" + std::to_string(saves) + ".mdb");
    // The copy is taken while db_ is still open, so it shows only what is already in the file.
    std::filesystem::copy_file(db_.File(), copy);
    EXPECT_EQ(FilesBeside(db_.File()), std::vector<std::string>{"money.mdb"});
    LedgerDatabase copied;
    copied.Open(copy);
    EXPECT_EQ(copied.OpenQuery("select count(*) as n from B_SZ").Integer("n"), saves);
    EXPECT_EQ(copied.OpenQuery("select ye from B_KM where id='3001'").Double("ye"), -saves * (saves + 1) / 2);
  }
}

// Another account that only reads the ledger, whether through a list read in batches or a query of its
// own, leaves no file beside it, and a writer that may not wait at all still saves.
TEST_F(LedgerDatabaseTest, AReaderLeavesNothingThatKeepsAWriterWaiting) {
  // 200 subjects plus the three roots make the 203 rows.
  for (int i = 100; i < 300; ++i) AddSubject("2" + std::to_string(i), "支出");
  // A zero wait limit makes the commit below fail at once if the half-read list held any lock.
  db_.SetBusyWaitLimit(std::chrono::milliseconds(0));
  {
    LedgerDatabase reader;
    reader.Open(db_.File());
    RowCache list(reader, ListByKey("select * from B_KM order by id", "id", false), 10);
    EXPECT_EQ(list.FetchMore(), 10u);
    EXPECT_EQ(reader.OpenQuery("select count(*) as n from B_KM").Integer("n"), 203);
    EXPECT_EQ(FilesBeside(db_.File()), std::vector<std::string>{"money.mdb"});
    EXPECT_NO_THROW({
      Transaction transaction(db_);
      db_.Execute("update B_KM set ye=1+ye where id='2'");
      transaction.Commit();
    });
    // The list can still be read to its end after the commit.
    list.LoadAll();
    EXPECT_EQ(list.LoadedCount(), 203u);
  }
  EXPECT_EQ(FilesBeside(db_.File()), std::vector<std::string>{"money.mdb"});
  EXPECT_EQ(Balance("2"), 1);
}

// A statement that finds the file held by another writer waits, and says so once when the wait begins and
// once when it is over: when the other lets go, the statement goes on; at the limit it gives up as busy.
TEST_F(LedgerDatabaseTest, AWaitForABusyFileIsToldAndEndsInASaveOrAtTheLimit) {
  std::vector<std::string> told;
  std::promise<void> waiting;
  // The begin callback fulfils the promise that lets the other thread commit. The wait therefore
  // surely starts before the lock is released, and both callbacks fire exactly once.
  db_.SetBusyWaitObserver({[&] {
                             told.emplace_back("begins");
                             waiting.set_value();
                           },
                           [&] { told.emplace_back("ends"); }});
  LedgerDatabase other;
  other.Open(db_.File());
  other.BeginTrans();
  other.Execute("update B_KM set ye=1+ye where id='1'");
  std::thread other_commits_once_waited_for([&] {
    waiting.get_future().wait();
    other.CommitTrans();
  });
  EXPECT_NO_THROW(db_.Execute("update B_KM set ye=1+ye where id='1'"));
  other_commits_once_waited_for.join();
  EXPECT_EQ(told, (std::vector<std::string>{"begins", "ends"}));
  // Both updates of root 1 took effect.
  EXPECT_EQ(Balance("1"), 2);

  told.clear();
  // A promise can be set only once, so a fresh one is needed for the next wait.
  waiting = std::promise<void>();
  db_.SetBusyWaitLimit(std::chrono::milliseconds(50));
  // BeginTrans alone already locks out another writer: db_'s BeginTrans waits 50 ms, then fails as
  // busy, and still reports the wait as begun and ended.
  other.BeginTrans();
  try {
    db_.BeginTrans();
    ADD_FAILURE() << "a second writer got in";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.what(), std::string(kLedgerBusySentence) + "\ndatabase is locked");
  }
  EXPECT_EQ(told, (std::vector<std::string>{"begins", "ends"}));
  other.RollbackTrans();
  told.clear();
  // With the file free, no wait happens and nothing is reported.
  EXPECT_NO_THROW(db_.Execute("update B_KM set ye=1+ye where id='1'"));
  EXPECT_TRUE(told.empty());
}

TEST_F(LedgerDatabaseTest, ASecondWriterWaitsForTheFirstInsteadOfFailing) {
  LedgerDatabase other;
  other.Open(db_.File());
  db_.BeginTrans();
  db_.Execute("update B_KM set ye=1+ye where id='1'");
  // The first writer holds its transaction for 300 ms. The second BeginTrans succeeds only if it
  // waits out that time rather than failing.
  std::thread first_commits_later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    db_.CommitTrans();
  });
  EXPECT_NO_THROW(other.BeginTrans());
  other.Execute("update B_KM set ye=1+ye where id='1'");
  other.CommitTrans();
  first_commits_later.join();
  EXPECT_EQ(Balance("1"), 2);
}

TEST_F(LedgerDatabaseTest, TableDatasetReadsInOrderAndFindsByKey) {
  db_.ExecuteOwn("insert into B_USER(UID,UNAME,UPSW) values(?,?,?)",
                 {std::string("a001"), std::string("记账员"), std::string()});
  // Rows come in UID order, so "9999" comes before "a001", and field names match in any case.
  TableDataset users = db_.OpenTable("B_USER", {"", "UID", {"UID"}});
  EXPECT_EQ(users.Text("uid"), "9999");
  users.Next();
  EXPECT_EQ(users.Text("UID"), "a001");
  users.Next();
  EXPECT_TRUE(users.Eof());
  // FindKey matches case-sensitively unless its second argument is true. Passing more values than
  // key fields throws.
  EXPECT_FALSE(users.FindKey({"0001"}));
  EXPECT_FALSE(users.FindKey({"A001"}));
  ASSERT_TRUE(users.FindKey({"A001"}, true));
  EXPECT_EQ(users.Text("UNAME"), "记账员");
  EXPECT_FALSE(users.IsNull("UPSW"));
  EXPECT_TRUE(users.IsNull("bmbh"));
  EXPECT_THROW(users.FindKey({"a001", "x"}), DatabaseError);

  TableDataset counter = db_.OpenTable("B_LSH", {"id=1", "", {}});
  ASSERT_FALSE(counter.Eof());
  EXPECT_EQ(counter.Integer("lsh"), 0);
}

TEST_F(LedgerDatabaseTest, QueryReadsLazilyAndLocatesIgnoringCase) {
  for (int i = 100; i < 400; ++i) AddSubject("2" + std::to_string(i), "支出" + std::to_string(i));
  QueryDataset rows = db_.OpenQuery("select id,mc from B_KM where id like '2%' order by id desc");
  // The first row is available as soon as the query opens. FieldIndex ignores case and gives -1
  // for an unknown field, while Text on one throws.
  EXPECT_EQ(rows.Text("ID"), "2399");
  EXPECT_EQ(rows.FieldIndex("MC"), 1);
  EXPECT_EQ(rows.FieldIndex("nothing"), -1);
  EXPECT_THROW(rows.Text("nothing"), DatabaseError);
  ASSERT_TRUE(rows.Locate("mc", "支出150", false));
  EXPECT_EQ(rows.Text("id"), "2150");
  // A failed Locate leaves the dataset at its end.
  EXPECT_FALSE(rows.Locate("mc", "none", true));
  EXPECT_TRUE(rows.Eof());
}

TEST_F(LedgerDatabaseTest, ObserverSeesEveryStatementAsWritten) {
  Record();
  // The observer records each statement exactly as passed, queries included, one entry per call.
  db_.Execute("update B_KM set ye=ye--5 where id='3'");
  db_.OpenQuery("select * from B_KM");
  ASSERT_EQ(recorded_.size(), 2u);
  EXPECT_EQ(recorded_[0], "update B_KM set ye=ye--5 where id='3'");
  EXPECT_EQ(recorded_[1], "select * from B_KM");
}

TEST_F(LedgerDatabaseTest, OneStatementPerText) {
  // Text holding two statements is refused, and the first one did not run either: the balance is
  // unchanged and the three rows remain.
  EXPECT_THROW(db_.Execute("update B_KM set ye=1 where id='1'; delete from B_KM"), DatabaseError);
  EXPECT_EQ(Balance("1"), 0);
  EXPECT_EQ(Count("select count(*) from B_KM"), 3);
}

}  // namespace
}  // namespace money
