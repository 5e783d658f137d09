/*
 * Tests DetailLookups, which finds an entry's memo and operator name from its serial and a
 * subject's full name from its code, but only while it is open on a ledger. When closed, and for
 * anything it cannot match, it returns an empty string. The fixture posts one income entry and
 * keeps its serial as text. Further cases cover entries posted after opening, the batched reads
 * made for the rows of a RowCache list, and a failed open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/detail_fields.h"
#include "storage/row_cache.h"
#include "storage/row_view.h"
#include "support/ledger_fixture.h"

namespace money {
namespace {

class DetailLookupsTest : public test::LedgerFixture {
 protected:
  DetailLookupsTest() {
    AddSubject("1001", "工资");
    AddSubject("3001", "中行");
    AddSubject("3001001", "活期");
    // PostAs returns the serial of the posted entry, kept here in the string form the lookups
    // take.
    serial_ = std::to_string(PostAs(EntryKind::Income, "2005.03.07", "1001", "3001001", 1200.5, "三月工资", "0001",
                                    "记账员"));
  }

  std::string serial_;
};

TEST_F(DetailLookupsTest, LookUpWhileOpenAndNothingWhileClosed) {
  DetailLookups lookups;
  EXPECT_EQ(lookups.Memo(serial_), "");
  EXPECT_EQ(lookups.SubjectName("3001001"), "");

  lookups.Open(db_);
  EXPECT_EQ(lookups.Memo(serial_), "三月工资");
  EXPECT_EQ(lookups.OperatorName(serial_), "记账员");
  EXPECT_EQ(lookups.SubjectName("3001001"), "节余\\中行\\活期");
  // An unknown subject code gives an empty name rather than an error.
  EXPECT_EQ(lookups.SubjectName("3009"), "");

  lookups.Close();
  EXPECT_EQ(lookups.Memo(serial_), "");
  EXPECT_EQ(lookups.OperatorName(serial_), "");
  EXPECT_EQ(lookups.SubjectName("3001001"), "");

  lookups.Open(db_);
  EXPECT_EQ(lookups.OperatorName(serial_), "记账员");
}

TEST_F(DetailLookupsTest, ASerialOfNoEntryLooksUpNothing) {
  DetailLookups lookups;
  lookups.Open(db_);
  // None of these matches the serial exactly, including the real serial with a fraction or
  // surrounding spaces, so none may resolve.
  const std::vector<std::string> serials = {"999", "0", "-1", "", "abc", serial_ + ".5", " " + serial_,
                                            serial_ + " ", "99999999999999999999"};
  for (const std::string& serial : serials) {
    EXPECT_EQ(lookups.Memo(serial), "") << serial;
    EXPECT_EQ(lookups.OperatorName(serial), "") << serial;
  }
  EXPECT_EQ(lookups.Memo(serial_), "三月工资");
}

// An entry is read when its line is first looked at, so an opening costs the same on any journal.
TEST_F(DetailLookupsTest, AnEntryIsReadWhenFirstLookedUp) {
  DetailLookups lookups;
  lookups.Open(db_);
  const std::string later =
      std::to_string(PostAs(EntryKind::Income, "2005.03.08", "1001", "3001001", 1, "奖金", "0002", "出纳"));
  EXPECT_EQ(lookups.Memo(later), "奖金");
  EXPECT_EQ(lookups.OperatorName(later), "出纳");
}

// A line of a list is looked up with the other lines of its batch, in one read: changes after it are not
// seen for them; a line of the next batch is read anew.
TEST_F(DetailLookupsTest, TheLinesOfABatchAreLookedUpInOneRead) {
  // One full batch plus three more lines. The fixture's entry plus the lines - 1 posted here give
  // `lines` rows, listed newest first, so row 3 holds memo m(lines - 4).
  const size_t lines = RowsByKey::kKeysPerRead + 3;
  for (size_t i = 1; i < lines; ++i) {
    PostAs(EntryKind::Income, "2005.03.09", "1001", "3001001", 1, "m" + std::to_string(i), "0001", "记账员");
  }
  RowCache list(db_, ListByKey("select * from B_MX where mx=1 and kmbh='3001001' order by lsh desc", "lsh", true), 50);
  list.LoadAll();
  ASSERT_EQ(list.LoadedCount(), lines);
  DetailLookups lookups;
  lookups.Open(db_);
  const auto memo_of_row = [&](size_t row) { return lookups.Memo(RowView(list, row)); };
  const std::string first = memo_of_row(3);
  // The rows of the first batch were read together when row 3 was looked up, so they keep the old
  // memos. Row kKeysPerRead starts the next batch and sees the update.
  db_.Execute("update B_SZ set zy='改'");
  EXPECT_EQ(first, "m" + std::to_string(lines - 4));
  EXPECT_EQ(memo_of_row(0), "m" + std::to_string(lines - 1));
  EXPECT_EQ(lookups.OperatorName(RowView(list, RowsByKey::kKeysPerRead - 1)), "记账员");
  EXPECT_EQ(memo_of_row(RowsByKey::kKeysPerRead), "改");
}

TEST_F(DetailLookupsTest, OpeningWithoutALedgerFailsAndLeavesThemClosed) {
  DetailLookups lookups;
  lookups.Open(db_);
  LedgerDatabase closed;
  // A LedgerDatabase that was never opened makes Open throw DatabaseError, which leaves the
  // lookups closed even though they had been open before.
  EXPECT_THROW(lookups.Open(closed), DatabaseError);
  EXPECT_EQ(lookups.Memo(serial_), "");
  EXPECT_EQ(lookups.SubjectName("3001001"), "");
}

}  // namespace
}  // namespace money
