/*
 * Tests MakeSampleLedger, which writes a generated ledger file from SampleOptions: an entry count,
 * an optional seed and an observer that receives each SQL statement issued. Helpers build the
 * options, read one value from the first column of a query, and dump B_KM, B_SZ and B_MX as
 * ordered text so that two files can be compared. The tests check four things: the generated books
 * pass CheckLedger and have plausible proportions, the load runs as one transaction with
 * synchronous writes off, equal seeds give equal books, and an existing file is refused and left
 * untouched.
 */
#include "transactions/sample_ledger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ledger_database.h"
#include "support/ledger_file_mode.h"
#include "support/temp_folder.h"
#include "transactions/ledger_check.h"

namespace money {
namespace {

using ::testing::AllOf;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Le;

// Only entries is set; every other field keeps whatever SampleOptions initialises it to.
SampleOptions Options(long long entries) {
  SampleOptions options;
  options.entries = entries;
  return options;
}

SampleOptions Options(long long entries, unsigned seed) {
  SampleOptions options = Options(entries);
  options.seed = seed;
  return options;
}

// Reads the first column of the first row only. The select must yield at least one column, because
// front() on an empty field list is undefined.
long long Number(LedgerDatabase& database, const std::string& select) {
  QueryDataset row = database.OpenQuery(select, {});
  return row.Integer(row.FieldNames().front());
}

// Text counterpart of Number, used for the ymd dates.
std::string Text(LedgerDatabase& database, const std::string& select) {
  QueryDataset row = database.OpenQuery(select, {});
  return row.Text(row.FieldNames().front());
}

// Everything a reader of the books sees, as one text.
std::string Books(const std::filesystem::path& file) {
  LedgerDatabase database;
  database.Open(file);
  std::string books;
  // Each table is ordered by explicit columns so that row order, not storage order, decides the
  // text. B_MX is ordered by four columns because several of its lines share one lsh.
  for (const char* select : {"select * from B_KM order by id", "select * from B_SZ order by lsh",
                             "select * from B_MX order by lsh,kmbh,mx,je"}) {
    for (QueryDataset rows = database.OpenQuery(select, {}); !rows.Eof(); rows.Next()) {
      // A '|' after every field and a newline after every row keep adjacent values from running
      // together, so a value cannot shift into its neighbour unnoticed.
      for (const FieldValue& value : rows.Row()) books += FieldText(value) + "|";
      books += "\n";
    }
  }
  return books;
}

TEST(SampleLedgerTest, MakesSoundBooksWithEveryKindOfEntryOverSeveralYears) {
  test::TempFolder folder;
  const std::filesystem::path file = folder / "money.mdb";
  MakeSampleLedger(file, Options(3000));
  LedgerDatabase database;
  database.Open(file);
  EXPECT_THAT(CheckLedger(database), IsEmpty());

  // The pattern 'like 1_%' needs at least one character after the class digit. The bare root is
  // therefore not counted, and each class must have 18 or more subjects below it.
  for (const char* subject_class : {"1", "2", "3"}) {
    EXPECT_GE(Number(database, std::string("select count(*) from B_KM where id like '") + subject_class + "_%'"), 18)
        << subject_class;
  }
  // Levels below the class root: income three, expense four, savings three.
  EXPECT_EQ(Number(database, "select max(js) from B_KM where id like '1%'"), 4);
  EXPECT_EQ(Number(database, "select max(js) from B_KM where id like '2%'"), 5);
  EXPECT_EQ(Number(database, "select max(js) from B_KM where id like '3%'"), 4);

  // The counter reaches the requested 3000 even though some rows are deleted afterwards, so the
  // gap between 3000 and the row count measures the deletions.
  EXPECT_EQ(Number(database, "select lsh from B_LSH"), 3000);
  const long long entries = Number(database, "select count(*) from B_SZ");
  EXPECT_THAT(3000 - entries, AllOf(Ge(3), Le(35))) << "deleted entries";
  EXPECT_THAT(Number(database, "select count(*) from B_SZ where zy like '%（更正）'"), AllOf(Ge(10), Le(60)));
  // Shares are integer percentages. The multiplication comes first so that division does not
  // truncate to zero: with 2970 rows of which 594 are of kind 1, 594*100/2970 = 20, inside 15..25.
  EXPECT_THAT(Number(database, "select count(*) from B_SZ where lb=1") * 100 / entries, AllOf(Ge(15), Le(25)));
  EXPECT_THAT(Number(database, "select count(*) from B_SZ where lb=2") * 100 / entries, AllOf(Ge(63), Le(77)));
  EXPECT_THAT(Number(database, "select count(*) from B_SZ where lb=3") * 100 / entries, AllOf(Ge(6), Le(14)));
  EXPECT_THAT(Number(database, "select count(*) from B_SZ where je<0"), AllOf(Ge(5), Le(90)));
  // At least one entry must be posted to a subject that is itself some other subject's parentid.
  EXPECT_GT(
      Number(database, "select count(*) from B_SZ s where exists (select 1 from B_KM k where k.parentid=s.kmbhd)"), 0)
      << "entries posted to a subject with children";

  EXPECT_EQ(Text(database, "select min(ymd) from B_SZ"), "2018.01.01");
  EXPECT_EQ(Text(database, "select max(ymd) from B_SZ").substr(0, 4), "2023");
  // lag gives each row the date of the row with the previous lsh, and any row dated earlier than
  // its predecessor makes the count nonzero. Text comparison works here because the dates are
  // zero-padded yyyy.MM.dd.
  EXPECT_EQ(Number(database,
                   "select count(*) from (select ymd,lag(ymd) over (order by lsh) as previous from B_SZ) "
                   "where ymd<previous"),
            0)
      << "dates grow with the serial numbers";
}

// The bulk load commits without waiting for the disk, once told so; the ledger it makes is one file.
TEST(SampleLedgerTest, LoadsWithoutSyncingEachCommitIntoASingleFile) {
  test::TempFolder folder;
  std::vector<std::string> statements;
  SampleOptions options = Options(50);
  // Records every statement the generator issues, in order.
  options.observer = [&](std::string_view statement) { statements.emplace_back(statement); };
  MakeSampleLedger(folder / "money.mdb", options);
  ASSERT_GE(statements.size(), 4u);
  // Exactly one 'synchronous=off', and a commit as the final statement.
  EXPECT_EQ(std::count(statements.begin(), statements.end(), "pragma synchronous=off"), 1);
  EXPECT_EQ(statements.back(), "commit");
  EXPECT_FALSE(test::KeptWithWriteAheadLog(folder / "money.mdb"));
  // The ledger is the only file left in the folder; nothing else is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(SampleLedgerTest, TheSeedDecidesTheBooks) {
  test::TempFolder folder;
  MakeSampleLedger(folder / "a.mdb", Options(300, 7));
  MakeSampleLedger(folder / "b.mdb", Options(300, 7));
  MakeSampleLedger(folder / "c.mdb", Options(300, 8));
  EXPECT_EQ(Books(folder / "a.mdb"), Books(folder / "b.mdb"));
  // A different seed must change at least one field somewhere in the three tables.
  EXPECT_NE(Books(folder / "a.mdb"), Books(folder / "c.mdb"));
}

TEST(SampleLedgerTest, RefusesAnExistingFile) {
  test::TempFolder folder;
  const std::filesystem::path file = folder / "money.mdb";
  { std::ofstream(file) << "a household's own file"; }
  EXPECT_ANY_THROW(MakeSampleLedger(file, Options(10)));
  // The file is read back to show that the refusal left the existing content unchanged.
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "a household's own file");
}

}  // namespace
}  // namespace money
