/*
 * Runs the built money-ledger tool (its path comes from MONEY_LEDGER_TOOL) as a child process
 * through posix_spawn. Standard output and error go to files in the test's TempFolder, and each
 * test then checks the exit status, the printed text and the ledger's rows. Start launches the
 * tool, and Run also waits for it and collects its output. MakeBooks and Post prepare a small
 * chart and the argument list of an entry, and Number reads one integer straight from the database
 * through LedgerDatabase. The tests cover usage errors, posting, changing and deleting entries,
 * traces, password resets, sample books, bill imports, crash-safe creation, and backup and
 * restore.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "access/login_check.h"
#include "access/password_digest.h"
#include "import/bill_files.h"
#include "import/import_messages.h"
#include "import/import_rules.h"
#include "storage/ledger_database.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "subjects/subject_store.h"
#include "support/temp_folder.h"
#include "support/worked_example.h"

// The spawned tool receives this process's environment through this pointer.
extern char** environ;

namespace money {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// status stays -1 when the tool could not start or did not exit normally.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// An unopenable file reads as "", so a run that printed nothing compares equal to an empty string.
std::string Contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits on '\n' without keeping it; a last line with no newline is still returned, and no empty
// line is added after a final newline.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the built tool as a separate process, as a household would, and collects what it prints.
class MoneyLedgerTest : public ::testing::Test {
 protected:
  // Blocks until the tool ends and only then reads its output files, so the text is complete. Each
  // run truncates the same two files, so only the latest output is kept.
  ToolRun Run(const std::vector<std::string>& arguments) {
    pid_t pid = Start(arguments);
    ToolRun run;
    // A start failure is already recorded, and the run comes back with status -1 and empty texts.
    if (pid == 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal counts as -1, never as an exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Contents(folder_ / "out.txt");
    run.err = Contents(folder_ / "err.txt");
    return run;
  }

  // Starts the tool without waiting for it; 0 when it could not be started.
  pid_t Start(const std::vector<std::string>& arguments) {
    const std::filesystem::path out = folder_ / "out.txt";
    const std::filesystem::path err = folder_ / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child before the program runs; O_TRUNC drops the
    // previous run's text.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv[0] is the tool's path. argv points into the strings of words, which therefore must live
    // until posix_spawn returns.
    std::vector<std::string> words = {MONEY_LEDGER_TOOL};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, MONEY_LEDGER_TOOL, &actions, nullptr, argv.data(), environ);
    // The file actions are released whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << MONEY_LEDGER_TOOL;
      return 0;
    }
    return pid;
  }

  // A new ledger with a small chart and a bookkeeper 0001.
  void MakeBooks() {
    // A failed ASSERT inside a helper returns only from the helper, and the calling test goes on.
    ASSERT_EQ(Run({"new", ledger_}).status, 0);
    LedgerDatabase database;
    database.Open(ledger_);
    // ParentCode takes the parent from the code, and the last three characters become the child's
    // own part. "1001" must therefore be stored before "1001001", and "1001" hangs under the
    // starter subject "1".
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
             {"1001", "工资"}, {"1001001", "基本工资"}, {"2001", "食品"}, {"3001", "现金"}}) {
      const Subject child =
          NewChildRow(*FindSubject(database, ParentCode(code)), code.substr(code.size() - 3), name, "");
      ASSERT_EQ(InsertSubject(database, child), StoreOutcome::kStored);
    }
    // An operator whose stored password is empty.
    database.ExecuteOwn("insert into B_USER(UID,UNAME,UPSW,bmbh) values('0001','记账员','','')", {});
  }

  // The argument order of `post`: kind, date, source, destination, amount, memo, operator.
  std::vector<std::string> Post(const std::string& kind, const std::string& date, const std::string& source,
                                const std::string& destination, const std::string& amount, const std::string& memo,
                                const std::string& operator_code) {
    return {"post", ledger_, kind, date, source, destination, amount, memo, operator_code};
  }

  // Returns the first column of the first row, so the select must produce at least one row.
  long long Number(const std::string& select) {
    LedgerDatabase database;
    database.Open(ledger_);
    QueryDataset row = database.OpenQuery(select, {});
    return row.Integer(row.FieldNames().front());
  }

  test::TempFolder folder_;
  // folder_ is declared first, so it exists before this path is built from it.
  std::string ledger_ = (folder_ / "money.mdb").string();
};

TEST_F(MoneyLedgerTest, NewCreatesALedgerAndNeverOverwritesOne) {
  const ToolRun made = Run({"new", ledger_});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_THAT(made.out, HasSubstr(ledger_));
  EXPECT_EQ(Number("select count(*) from B_KM where id in ('1','2','3')"), 3);

  {
    LedgerDatabase database;
    database.Open(ledger_);
    ASSERT_EQ(InsertSubject(database, NewChildRow(*FindSubject(database, "2"), "001", "食品", "")),
              StoreOutcome::kStored);
  }
  // A subject was added, so a freshly made ledger would not match these bytes.
  const std::string before = Contents(ledger_);
  const ToolRun again = Run({"new", ledger_});
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr("exists"));
  EXPECT_EQ(Contents(ledger_), before);
}

// Help exits 0 on standard output, usage errors exit 2, and a ledger that cannot be used exits 1.
TEST_F(MoneyLedgerTest, HelpAndUsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string shown;  // in standard output for help, in standard error otherwise
  };
  const std::string missing = (folder_ / "none.mdb").string();
  const std::vector<Case> cases = {
      {{"--help"}, 0, "money-ledger sample FILE --entries N"},
      {{"new", "--help"}, 0, "usage: money-ledger new FILE"},
      {{"check", "--help"}, 0, "usage: money-ledger check FILE"},
      {{"--trace", "post", "--help"}, 0, "usage: money-ledger [--trace] post FILE KIND"},
      {{"reset-password", "--help"}, 0, "usage: money-ledger reset-password FILE CODE"},
      {{"sample", "--help"}, 0, "usage: money-ledger sample FILE --entries N"},
      {{}, 2, "no command given"},
      {{"--trace"}, 2, "no command given"},
      {{"frobnicate", ledger_}, 2, "unknown command 'frobnicate'"},
      {{"new"}, 2, "'new' takes 1 to 2 arguments"},
      {{"new", ledger_, "--chart"}, 2, "unknown option '--chart'"},
      {{"import", "--help"}, 0, "usage: money-ledger import FILE BILL --rules RULES"},
      {{"import", ledger_, "bill.csv"}, 2, "'import' takes 4 to 7 arguments"},
      {{"import", ledger_, "bill.csv", "--rulez", "r.txt"}, 2, "expects --rules RULES"},
      {{"import", ledger_, "bill.csv", "--rules", "r.txt", "--wet-run"}, 2, "unknown option '--wet-run'"},
      {{"check", ledger_, "extra"}, 2, "'check' takes 1 argument(s)"},
      {{"post", ledger_, "income"}, 2, "'post' takes 8 argument(s)"},
      {{"post", ledger_, "gift", "2005.03.07", "1001001", "3001", "1", "", "0001"}, 2, "unknown entry kind 'gift'"},
      {{"reset-password", ledger_}, 2, "'reset-password' takes 2 argument(s)"},
      {{"sample", ledger_, "--count", "5"}, 2, "expects --entries N"},
      {{"sample", ledger_, "--entries", "many"}, 2, "not 'many'"},
      {{"sample", ledger_, "--entries", "-5"}, 2, "not '-5'"},
      {{"check", missing}, 1, "does not exist"},
      {{"reset-password", missing, "9999"}, 1, "does not exist"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status) << ::testing::PrintToString(c.arguments);
    EXPECT_THAT(c.status == 0 ? run.out : run.err, HasSubstr(c.shown)) << ::testing::PrintToString(c.arguments);
  }
  // No help or refused command may create a file.
  EXPECT_FALSE(std::filesystem::exists(ledger_));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Each refused entry must exit 1, quote the offending value on standard error, print nothing on
// standard output and leave the file byte for byte unchanged.
TEST_F(MoneyLedgerTest, RefusedEntryLeavesTheLedgerUntouched) {
  MakeBooks();
  const std::string before = Contents(ledger_);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {Post("income", "2005.02.30", "1001001", "3001", "1", "", "0001"), "'2005.02.30'"},
      {Post("income", "2005.03.07", "1009", "3001", "1", "", "0001"), "'1009'"},
      {Post("income", "2005.03.07", "1", "3001", "1", "", "0001"), "'1'"},
      {Post("expense", "2005.03.07", "1001001", "2001", "1", "", "0001"), "'1001001'"},
      {Post("expense", "2005.03.07", "3001", "1001", "1", "", "0001"), "'1001'"},
      {Post("income", "2005.03.07", "1001001", "3001", "0", "", "0001"), "'0'"},
      {Post("income", "2005.03.07", "1001001", "3001", "12元", "", "0001"), "'12元'"},
      {Post("income", "2005.03.07", "1001001", "3001", "1", "", "0002"), "'0002'"},
      {Post("income", "2005.03.07", "1001001", "3001", "6222021234567890123", "", "0001"), "'6222021234567890123'"},
      {Post("income", "2005.03.07", "1001001", "3001", "-1e11", "", "0001"), "'-1e11'"},
  };
  for (const auto& [arguments, named] : cases) {
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 1) << named;
    EXPECT_THAT(run.err, HasSubstr(named));
    EXPECT_THAT(run.out, IsEmpty());
  }
  EXPECT_EQ(Contents(ledger_), before);
}

// Spaces around " 1001001 " are dropped, and a negative amount is accepted. Operator 9999 is not
// added by MakeBooks, yet it is recorded under the name 系统管理员.
TEST_F(MoneyLedgerTest, PostedEntryKeepsTheBooksSound) {
  MakeBooks();
  const ToolRun income = Run(Post("income", "2005.03.07", " 1001001 ", "3001", "120.50", "工资", "0001"));
  ASSERT_EQ(income.status, 0) << income.err;
  EXPECT_EQ(income.out, "posted entry 1\n");
  const ToolRun expense = Run(Post("expense", "2005.03.08", "3001", "2001", "-5", "退款", "9999"));
  ASSERT_EQ(expense.status, 0) << expense.err;
  EXPECT_EQ(expense.out, "posted entry 2\n");

  // The counts fit one posting line per subject on each named code's path to its top-level
  // subject: 1001001, 1001, 1 and 3001, 3 give 5 for entry 1. 3001, 3, 2001, 2 give 4 for entry 2,
  // which makes 9 in all. The 7 subjects are the 3 starters plus the 4 from MakeBooks.
  EXPECT_EQ(Number("select count(*) from B_MX where lsh=1"), 5);
  EXPECT_EQ(Number("select count(*) from B_SZ where lsh=2 and UNAME='系统管理员' and je=-5"), 1);
  const ToolRun check = Run({"check", ledger_});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "the books are sound: 7 subjects, 2 entries, 9 posting lines\n");
}

// A change and a delete as the dialogs and journals make them: the books stay sound, a refused change or an
// unknown serial number writes nothing.
TEST_F(MoneyLedgerTest, ModifyAndDeleteKeepTheBooksSound) {
  MakeBooks();
  ASSERT_EQ(Run(Post("income", "2005.03.07", "1001001", "3001", "120.50", "工资", "0001")).status, 0);
  ASSERT_EQ(Run(Post("expense", "2005.03.08", "3001", "2001", "20", "午饭", "0001")).status, 0);

  const ToolRun changed = Run({"modify", ledger_, "1", "2005.03.09", "1001", "3001", "100", "奖金", "9999"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.out, "changed entry 1\n");
  EXPECT_EQ(Number("select count(*) from B_SZ where lsh=1 and lb=1 and kmbhs='1001' and je=100 and "
                   "ymd='2005.03.09' and zy='奖金' and UNAME='系统管理员'"),
            1);
  const ToolRun deleted = Run({"delete", ledger_, "2"});
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(deleted.out, "deleted entry 2\n");
  // Cash holds the changed income of 100 once the 20 spent is deleted.
  EXPECT_EQ(Number("select ye from B_KM where id='3001'"), 100);
  EXPECT_EQ(Number("select count(*) from B_MX where lsh=2"), 0);
  const ToolRun check = Run({"check", ledger_});
  // With source 1001 the entry has one level less: 1001, 1, 3001, 3 give 4 lines.
  EXPECT_EQ(check.out, "the books are sound: 7 subjects, 1 entries, 4 posting lines\n");

  const std::string before = Contents(ledger_);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string said;
  } refused[] = {
      {{"delete", ledger_, "2"}, 1, "no entry has the serial number 2"},
      {{"delete", ledger_, "x1"}, 2, "not 'x1'"},
      {{"modify", ledger_, "0", "2005.03.09", "1001", "3001", "1", "", "9999"}, 2, "not '0'"},
      {{"modify", ledger_, "7", "2005.03.09", "1001", "3001", "1", "", "9999"}, 1, "no entry has the serial number 7"},
      {{"modify", ledger_, "1", "2005.03.09", "2001", "3001", "1", "", "9999"}, 1, "2001"},
      {{"modify", ledger_, "1", "2005.03.09", "1001", "3001", "1e11", "", "9999"}, 1, "1e11"},
  };
  // A malformed serial number is a usage error (2); a well-formed one that is refused exits 1.
  for (const auto& [arguments, status, said] : refused) {
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, status) << said;
    EXPECT_THAT(run.err, HasSubstr(said));
    EXPECT_THAT(run.out, IsEmpty());
  }
  EXPECT_EQ(Contents(ledger_), before);
}

// The starter chart is laid before the ledger takes its name: whenever the file is there, so is the chart.
TEST_F(MoneyLedgerTest, ANewLedgerWithTheHouseholdChartNeverShowsWithoutIt) {
  // Start returns without waiting, so the ledger can be read while the tool is still running.
  const pid_t made = Start({"new", ledger_, "--household-chart"});
  ASSERT_NE(made, 0);
  int status = 0;
  // Polls until the file appears or the tool has ended; WNOHANG keeps waitpid from blocking.
  while (!std::filesystem::exists(ledger_) && waitpid(made, &status, WNOHANG) == 0) {
  }
  ASSERT_TRUE(std::filesystem::exists(ledger_));
  sqlite3* seen = nullptr;
  // The ledger is read through sqlite3 directly, read-only, while the tool may still be writing.
  ASSERT_EQ(sqlite3_open_v2(ledger_.c_str(), &seen, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // A busy ledger is waited on for up to 15 seconds instead of failing at once.
  sqlite3_busy_timeout(seen, 15000);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(seen, "select count(*) from B_KM", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  // More than the three top-level subjects means the starter chart was already in the file when it
  // appeared.
  EXPECT_GT(sqlite3_column_int(count, 0), 3);
  sqlite3_finalize(count);
  sqlite3_close(seen);
  // The tool is reaped only after its file has been read.
  waitpid(made, &status, 0);
  EXPECT_EQ(Run({"check", ledger_}).status, 0);
}

TEST_F(MoneyLedgerTest, FailedSaveWritesNothingButUsesUpItsSerialNumber) {
  MakeBooks();
  // The store holds memos of at most 200 characters; the entry checks, like the dialogs, do not.
  const ToolRun failed = Run(Post("income", "2005.03.07", "1001001", "3001", "7", std::string(201, 'x'), "0001"));
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.err, HasSubstr("serial number 1 is used up"));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 0);
  EXPECT_EQ(Number("select count(*) from B_MX"), 0);
  EXPECT_EQ(Number("select count(*) from B_KM where ye<>0"), 0);

  // Serial number 1 was spent by the failed save, so the next entry gets 2.
  const ToolRun next = Run(Post("income", "2005.03.07", "1001001", "3001", "7", "", "0001"));
  EXPECT_EQ(next.out, "posted entry 2\n");
  EXPECT_EQ(Run({"check", ledger_}).status, 0);
}

TEST_F(MoneyLedgerTest, TracePrintsEveryStatementOfAnIncomeInOrder) {
  MakeBooks();
  {
    LedgerDatabase database;
    database.Open(ledger_);
    // The counter now holds 56, so the posted entry must be number 57.
    database.ExecuteOwn("update B_LSH set lsh=56 where id=1", {});
  }
  const ToolRun run =
      Run({"--trace", "post", ledger_, "income", "2005.03.07", "1001001", "3001", "120.5", "工资", "0001"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The look-ups of the input checks and the counter's own transaction come first.
  std::vector<std::string> expected = {"select * from B_KM where id=?",     "select * from B_KM where id=?",
                                       "select UNAME from B_USER where UID=?", "begin immediate",
                                       "select lsh from B_LSH where id=?",    "update B_LSH set lsh=? where id=?",
                                       "commit",                              "begin immediate"};
  // The entry's own statements come from the shared worked example and sit between "begin
  // immediate" and "commit".
  expected.insert(expected.end(), test::kWorkedExampleStatements.begin(), test::kWorkedExampleStatements.end());
  expected.insert(expected.end(), {"commit", "posted entry 57"});
  EXPECT_EQ(LinesOf(run.out), expected);

  const ToolRun reset = Run({"--trace", "reset-password", ledger_, "0001"});
  EXPECT_EQ(reset.status, 0);
  // Statements are traced with '?' placeholders, not with their values.
  EXPECT_THAT(reset.out, HasSubstr("update B_USER set UPSW=? where UID=?\n"));
  const ToolRun check = Run({"--trace", "check", ledger_});
  EXPECT_EQ(check.status, 0);
  EXPECT_THAT(check.out, StartsWith("select "));
  EXPECT_THAT(check.out, HasSubstr("the books are sound"));
}

TEST_F(MoneyLedgerTest, ResetPasswordGivesTheDigestOfTheCodeAlone) {
  MakeBooks();
  {
    LedgerDatabase database;
    database.Open(ledger_);
    // Every password is overwritten first, so a reset is visible as a change.
    database.ExecuteOwn("update B_USER set UPSW='forgotten' where UID in ('9999','0001')", {});
    database.ExecuteOwn("insert into B_USER(UID,UNAME,UPSW,bmbh) values('ab01','旧账员','forgotten','')", {});
  }
  for (const char* code : {"9999", "AB01"}) {
    const ToolRun run = Run({"reset-password", ledger_, code});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  LedgerDatabase database;
  database.Open(ledger_);
  // Sorting by UID gives 0001, 9999, ab01, because digits sort before letters.
  QueryDataset users = database.OpenQuery("select UID,UPSW from B_USER order by UID", {});
  EXPECT_EQ(users.Text("UPSW"), "forgotten");  // 0001 keeps its own
  users.Next();
  EXPECT_EQ(users.Text("UPSW"), PasswordDigest("9999"));
  users.Next();
  // Found ignoring letter case, as the operator window finds it; the digest is that of the stored code.
  EXPECT_EQ(users.Text("UID"), "ab01");
  EXPECT_EQ(users.Text("UPSW"), PasswordDigest("ab01"));
  // The reset digest lets the operator log in with an empty password.
  EXPECT_EQ(CheckLogin(database, "ab01", "").outcome, LoginOutcome::kAccepted);

  const ToolRun unknown = Run({"reset-password", ledger_, "0002"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_THAT(unknown.err, HasSubstr("'0002'"));
}

TEST_F(MoneyLedgerTest, SampleMakesSoundBooksAndCheckNamesTheDamagedSubject) {
  // The sample starts from no file and builds a ledger of 300 entries.
  const ToolRun sample = Run({"sample", ledger_, "--entries", "300"});
  ASSERT_EQ(sample.status, 0) << sample.err;
  EXPECT_THAT(sample.out, HasSubstr("300 entries"));
  const ToolRun sound = Run({"check", ledger_});
  EXPECT_EQ(sound.status, 0) << sound.out;
  EXPECT_THAT(sound.out, StartsWith("the books are sound: "));

  const std::string before = Contents(ledger_);
  // Like `new`, `sample` refuses an existing file and leaves its bytes as they were.
  const ToolRun again = Run({"sample", ledger_, "--entries", "10"});
  EXPECT_EQ(again.status, 1);
  EXPECT_THAT(again.err, HasSubstr("exists"));
  EXPECT_EQ(Contents(ledger_), before);

  {
    LedgerDatabase database;
    database.Open(ledger_);
    // A balance pushed out by 1 must make the check fail and name exactly this subject on its one
    // output line.
    database.ExecuteOwn("update B_KM set ye=ye+1 where id='2001001'", {});
  }
  const ToolRun damaged = Run({"check", ledger_});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_THAT(LinesOf(damaged.out), ::testing::ElementsAre(HasSubstr("subject '2001001'")));
}

// A household's first import: a new ledger with the starter chart and its rules, a dry run that posts
// nothing, the import, and the same bill again.
TEST_F(MoneyLedgerTest, ImportPrintsWhatItPostsAndNeverPostsALineTwice) {
  const ToolRun made = Run({"new", ledger_, "--household-chart"});
  ASSERT_EQ(made.status, 0) << made.err;
  // `new --household-chart` also writes a rules file beside the ledger and prints its path.
  const std::string rules = (folder_ / kRulesFileName).string();
  EXPECT_THAT(made.out, HasSubstr(rules));
  const std::string bill = (folder_ / "alipay.csv").string();
  // The Alipay text is converted to GBK before it is written.
  test::WriteFile(bill, test::Gbk(test::AlipayText({
      {"2024-03-01 08:00:00", "餐饮美食", "早点铺", "豆浆, 油条", "支出", "8.50", "余额", "交易成功", "A1"},
      {"2024-03-02 08:00:00", "餐饮美食", "早点铺", "包子", "支出", "6.00", "余额", "交易关闭", "A2"},
      {"2024-03-03 08:00:00", "交通出行", "地铁", "单程票", "支出", "4.00", "余额", "交易成功", "A3"},
  })));

  const ToolRun dry = Run({"import", ledger_, bill, "--rules", rules, "--dry-run"});
  ASSERT_EQ(dry.status, 0) << dry.err << dry.out;
  EXPECT_THAT(dry.out, HasSubstr(": 2024.03.01 expense 3003 -> 2001 8.5 早点铺 豆浆, 油条"));
  EXPECT_THAT(dry.out, HasSubstr("交易关闭"));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 0);

  const ToolRun posted = Run({"import", ledger_, bill, "--rules", rules});
  ASSERT_EQ(posted.status, 0) << posted.err << posted.out;
  // The four summary fields, read across this file's runs: posted, skipped as closed, already
  // posted, refused. Here 2 are posted and the 交易关闭 line is skipped.
  EXPECT_THAT(posted.out, HasSubstr(FillPattern(kImportSummary, {"2", "1", "0", "0"})));
  // Imported entries are recorded under operator 9999.
  EXPECT_EQ(Number("select count(*) from B_SZ where UID='9999'"), 2);
  EXPECT_EQ(Run({"check", ledger_}).status, 0);

  const ToolRun again = Run({"import", ledger_, bill, "--rules", rules});
  // A second import of the same bill finds both lines already posted and adds none.
  EXPECT_THAT(again.out, HasSubstr(FillPattern(kImportSummary, {"0", "1", "2", "0"})));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 2);
}

// Closed and refunded trades are left out unless --include-closed asks for them; then each is posted
// and its status said beside it, in the dry run as in the import.
TEST_F(MoneyLedgerTest, ImportTakesClosedTradesOnlyWhenAsked) {
  ASSERT_EQ(Run({"new", ledger_, "--household-chart"}).status, 0);
  const std::string rules = (folder_ / kRulesFileName).string();
  const std::string bill = (folder_ / "alipay.csv").string();
  // The bill lines are lines 12 to 14 of the file.
  test::WriteFile(bill, test::Gbk(test::AlipayText({
      {"2024-03-01 08:00:00", "餐饮美食", "早点铺", "豆浆", "支出", "8.50", "余额", "交易成功", "A1"},
      {"2024-03-02 08:00:00", "餐饮美食", "早点铺", "包子", "支出", "6.00", "余额", "交易关闭", "A2"},
      {"2024-03-03 08:00:00", "餐饮美食", "早点铺", "油条", "支出", "3.00", "余额", "退款成功，已全额退款", "A3"},
  })));
  const std::string closed_note = FillPattern(kIncludedStatus, {"13", "交易关闭"});

  const ToolRun by_default = Run({"import", ledger_, bill, "--rules", rules, "--dry-run"});
  EXPECT_THAT(by_default.out, HasSubstr(FillPattern(kSkippedStatus, {"13", "交易关闭"})));
  // By default only the successful trade is counted, and the closed and refunded ones are both
  // skipped.
  EXPECT_THAT(by_default.out, HasSubstr(FillPattern(kImportSummary, {"1", "2", "0", "0"})));

  const ToolRun dry = Run({"import", ledger_, bill, "--rules", rules, "--dry-run", "--include-closed"});
  ASSERT_EQ(dry.status, 0) << dry.err << dry.out;
  EXPECT_THAT(dry.out, HasSubstr("would post line 13: 2024.03.02 expense 3003 -> 2001 6 早点铺 包子\n" + closed_note));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 0);

  const ToolRun posted = Run({"import", ledger_, bill, "--rules", rules, "--include-closed"});
  ASSERT_EQ(posted.status, 0) << posted.err << posted.out;
  EXPECT_THAT(posted.out, HasSubstr(FillPattern(kImportSummary, {"3", "0", "0", "0"})));
  EXPECT_THAT(posted.out, HasSubstr(FillPattern(kIncludedStatus, {"14", "退款成功，已全额退款"})));
  EXPECT_EQ(Number("select count(*) from B_SZ where UID='9999'"), 3);
  EXPECT_EQ(Run({"check", ledger_}).status, 0);
}

// A line that does not read is named and refused (status 1); the others are posted; a file that is no
// bill posts nothing.
TEST_F(MoneyLedgerTest, ImportNamesRefusedLinesAndPostsTheRest) {
  ASSERT_EQ(Run({"new", ledger_, "--household-chart"}).status, 0);
  const std::string rules = (folder_ / kRulesFileName).string();
  const std::string bill = (folder_ / "wechat.csv").string();
  // The WeChat text is written as given, with no GBK conversion.
  test::WriteFile(bill, test::WeChatText({
      {"2024-02-30 08:00:00", "商户消费", "滴滴出行", "快车", "支出", "¥8.50", "零钱", "支付成功", "W1"},
      {"2024-03-01 08:00:00", "商户消费", "滴滴出行", "快车", "支出", "¥8.50", "零钱", "支付成功", "W2"},
  }));
  const ToolRun run = Run({"import", ledger_, bill, "--rules", rules});
  EXPECT_EQ(run.status, 1);
  // 2024-02-30 is not a day, so that line is named in full-width quotes and refused, while W2 is
  // still posted.
  EXPECT_THAT(run.out, HasSubstr("“2024-02-30 08:00:00”"));
  EXPECT_THAT(run.out, HasSubstr(FillPattern(kImportSummary, {"1", "0", "0", "1"})));
  EXPECT_EQ(Run({"check", ledger_}).status, 0);

  // Refused as a whole, the file posts nothing, and the one earlier entry stays the only one.
  test::WriteFile(bill, "not a bill\n");
  const ToolRun refused = Run({"import", ledger_, bill, "--rules", rules});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr(kNotABill));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 1);
}

// A killed run of `new` or `sample` leaves no ledger under the name: the file is built beside and moved
// into place at the end. A new ledger gets the permissions the user's umask leaves.
TEST_F(MoneyLedgerTest, KilledSampleLeavesNoLedgerAndNewOnesFollowTheUmask) {
  // A million entries keep the tool busy well past the pause before the kill.
  const pid_t sample = Start({"sample", ledger_, "--entries", "1000000"});
  ASSERT_NE(sample, 0);
  usleep(300'000);
  // SIGKILL cannot be caught, so the tool runs no cleanup of its own.
  kill(sample, SIGKILL);
  waitpid(sample, nullptr, 0);
  EXPECT_FALSE(std::filesystem::exists(ledger_));

  // umask is process-wide and inherited at spawn: 0666 masked by 027 gives 0640, that is owner
  // read and write plus group read. It is restored right after the run.
  const mode_t before = umask(027);
  const ToolRun made = Run({"new", ledger_});
  umask(before);
  ASSERT_EQ(made.status, 0) << made.err;
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(ledger_).permissions(), perms::owner_read | perms::owner_write | perms::group_read);
}

// A backup holds what was saved when it was taken, also while another connection is in the middle of a
// save; a restore checks the backup, refuses while a program has the ledger open, and keeps what it
// replaced.
TEST_F(MoneyLedgerTest, BackupAndRestore) {
  MakeBooks();
  ASSERT_EQ(Run(Post("income", "2005.03.07", "1001001", "3001", "100", "", "0001")).status, 0);
  const std::string backup = (folder_ / "copy.mdb").string();
  {
    LedgerDatabase saving;
    saving.Open(ledger_);
    saving.BeginTrans();
    // This connection holds an uncommitted counter change while the backup runs.
    saving.ExecuteOwn("update B_LSH set lsh=lsh+1 where id=1", {});
    const ToolRun copied = Run({"backup", ledger_, backup});
    ASSERT_EQ(copied.status, 0) << copied.err;
    // The backup counts 1 entry, the one saved before the open transaction.
    EXPECT_EQ(copied.out, "backed up " + ledger_ + " to " + backup + ": 1 entries\n");
  }
  ASSERT_EQ(Run(Post("income", "2005.03.08", "1001001", "3001", "7", "", "0001")).status, 0);
  EXPECT_EQ(Run({"backup", ledger_, backup}).status, 1);  // never over an existing file

  {
    LedgerDatabase running;
    running.Open(ledger_);
    // An open connection makes the restore refuse, and the ledger keeps both entries.
    const ToolRun refused = Run({"restore", backup, ledger_});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("in use"));
    EXPECT_EQ(Number("select count(*) from B_SZ"), 2);
  }

  const std::string damaged = (folder_ / "damaged.mdb").string();
  // A backup of the backup gives a copy that can be damaged without touching either file.
  ASSERT_EQ(Run({"backup", backup, damaged}).status, 0);
  {
    LedgerDatabase database;
    database.Open(damaged);
    database.ExecuteOwn("update B_KM set ye=ye+1 where id='3001'", {});
  }
  const ToolRun not_sound = Run({"restore", damaged, ledger_});
  EXPECT_EQ(not_sound.status, 1);
  // A restore checks the books first and refuses a source whose subject 3001 balance is wrong.
  EXPECT_THAT(not_sound.err, HasSubstr("subject '3001'"));
  EXPECT_EQ(Number("select count(*) from B_SZ"), 2);

  const ToolRun restored = Run({"restore", backup, ledger_});
  ASSERT_EQ(restored.status, 0) << restored.err;
  // The ledger now holds the backup's single entry.
  EXPECT_EQ(Number("select count(*) from B_SZ"), 1);
  EXPECT_EQ(Run({"check", ledger_}).status, 0);
  // The replaced ledger, with its 2 entries, is kept beside it under this name.
  const std::string before = ledger_ + ".before-restore";
  LedgerDatabase replaced;
  replaced.Open(before);
  EXPECT_EQ(replaced.OpenQuery("select count(*) as n from B_SZ", {}).Integer("n"), 2);
}

}  // namespace
}  // namespace money
