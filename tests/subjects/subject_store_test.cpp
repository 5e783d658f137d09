/*
 * Exercises the subject store functions against a ledger fixture: building and checking a new
 * child row before inserting it, renaming with the rebuild of every long name below, storing
 * notes, and deleting. Get unwraps FindSubject's optional with value(), so asking for a missing
 * code throws instead of yielding an empty subject.
 */
#include "subjects/subject_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "storage/sql_text.h"
#include "support/ledger_fixture.h"
#include "transactions/posting_engine.h"

namespace money {
namespace {

class SubjectStoreTest : public test::LedgerFixture {
 protected:
  Subject Get(const std::string& code) { return FindSubject(db_, code).value(); }
};

TEST_F(SubjectStoreTest, NewChildRowTakesItsPlaceUnderTheParent) {
  const Subject root = Get("2");
  EXPECT_EQ(CheckNewChild(root, " 001 ", " 食品 "), NewChildProblem::kNone);
  // Segment, name and note are trimmed; the code is the parent code plus the trimmed segment, 2 +
  // 001 = 2001, and the long name is the parent's long name, a backslash and the name.
  const Subject food = NewChildRow(root, " 001 ", " 食品 ", " 每日 ");
  EXPECT_EQ(food.code, "2001");
  EXPECT_EQ(food.parent_code, "2");
  EXPECT_EQ(food.name, "食品");
  EXPECT_EQ(food.long_name, "支出\\食品");
  EXPECT_EQ(food.level, 2);
  EXPECT_EQ(food.note, "每日");
  EXPECT_EQ(InsertSubject(db_, food), StoreOutcome::kStored);
  EXPECT_EQ(InsertSubject(db_, food), StoreOutcome::kDuplicateCode);
  EXPECT_EQ(Get("2001").long_name, "支出\\食品");
  // A child code is the parent code plus three digits: 1 + 3 = 4 under the root, 4 + 3 = 7 under
  // 2001.
  EXPECT_EQ(RequiredChildCodeLength(root), 4);
  EXPECT_EQ(RequiredChildCodeLength(food), 7);
}

TEST_F(SubjectStoreTest, NewChildProblemsComeInTheWindowsOrder) {
  AddSubject("3001", "银行");
  const Subject bank = Get("3001");
  Subject deepest = bank;
  deepest.level = 7;
  // A level-7 parent is refused even with a good segment, an empty name is reported before a bad
  // segment, and a name of spaces counts as empty.
  const struct {
    const Subject& parent;
    const char* segment;
    const char* name;
    NewChildProblem problem;
  } cases[] = {
      {deepest, "001", "x", NewChildProblem::kParentTooDeep}, {bank, "", "", NewChildProblem::kEmptyName},
      {bank, "", "工行", NewChildProblem::kSegmentLength},      {bank, "01", "工行", NewChildProblem::kSegmentLength},
      {bank, "  ", "  ", NewChildProblem::kEmptyName},        {bank, "001", "工行", NewChildProblem::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckNewChild(c.parent, c.segment, c.name), c.problem) << c.segment;
}

TEST_F(SubjectStoreTest, RenameRebuildsEveryLongNameBelowAndNothingElse) {
  AddSubject("3001", "B");
  AddSubject("3001001", "C");
  AddSubject("3001001001", "D");
  AddSubject("3002", "BB");
  // A balance on a descendant shows that the rebuild touches long names only.
  db_.Execute("update B_KM set ye=9 where id='3001001'");
  RenameSubject(db_, Get("3001"), "储蓄", "新备注");
  EXPECT_EQ(Get("3001").long_name, "节余\\储蓄");
  EXPECT_EQ(Get("3001").name, "储蓄");
  EXPECT_EQ(Get("3001").note, "新备注");
  EXPECT_EQ(Get("3001001").long_name, "节余\\储蓄\\C");
  EXPECT_EQ(Get("3001001001").long_name, "节余\\储蓄\\C\\D");
  EXPECT_EQ(Get("3001001").name, "C");
  EXPECT_EQ(Get("3001001").balance, 9);
  // 3002 shares the prefix 300 with 3001 but is not below it, so its long name stays.
  EXPECT_EQ(Get("3002").long_name, "节余\\BB");
  RenameSubject(db_, Get("3001001"), "it's", "");
  EXPECT_EQ(Get("3001001001").long_name, "节余\\储蓄\\it's\\D");
}

TEST_F(SubjectStoreTest, RenameWritesTheSubjectsOwnRowInTheLedgersDialect) {
  AddSubject("3001", "B");
  Record();
  // The expected text is built with QuoteSql, so the rename must quote lmc, mc and bz that way and
  // keep this exact spacing, including "where id ="; quotes and comment marks then reach the row
  // as typed.
  RenameSubject(db_, Get("3001"), "it's \"x\"", "--'; drop");
  EXPECT_THAT(recorded_, ::testing::Contains("update B_KM set lmc=" + QuoteSql("节余\\it's \"x\"") +
                                             ",mc=" + QuoteSql("it's \"x\"") + ",bz=" + QuoteSql("--'; drop") +
                                             " where id =" + QuoteSql("3001")));
  EXPECT_EQ(Get("3001").name, "it's \"x\"");
  EXPECT_EQ(Get("3001").note, "--'; drop");
}

TEST_F(SubjectStoreTest, RenameThatDoesNotFitChangesNothing) {
  AddSubject("3001", "B");
  AddSubject("3001001", "C");
  // The child's long name is made 240 characters (238 x's, a backslash and C) so that rebuilding
  // it under the longer parent name fails; the failure must leave no transaction open and undo the
  // parent's row too.
  db_.Execute("update B_KM set lmc='" + std::string(238, 'x') + "\\C' where id='3001001'");
  const Subject before = Get("3001");
  EXPECT_THROW(RenameSubject(db_, before, "longer", ""), DatabaseError);
  EXPECT_FALSE(db_.InTransaction());
  EXPECT_EQ(Get("3001").name, "B");
  EXPECT_EQ(Get("3001001").long_name, std::string(238, 'x') + "\\C");
}

TEST_F(SubjectStoreTest, UpdateNoteStoresTheTextAsTypedOnThatSubjectOnly) {
  AddSubject("3001", "银行");
  AddSubject("3002", "现金");
  UpdateNote(db_, "3002", "零用");
  UpdateNote(db_, "3001", " it's \"工行\" --5 ");
  EXPECT_EQ(Get("3001").note, " it's \"工行\" --5 ");
  EXPECT_EQ(Get("3002").note, "零用");
  UpdateNote(db_, "3001", std::string(80, 'x') + [] {
    std::string chinese;
    for (int i = 0; i < 160; ++i) chinese += "备";
    return chinese;
  }());
  // 80 ASCII characters plus 160 Chinese ones make 240 characters and are accepted, though UTF-8
  // stores them in 80 + 160 × 3 = 560 bytes, so the limit counts characters; 241 characters are
  // refused.
  EXPECT_EQ(Get("3001").note.size(), 80u + 160u * 3u);
  EXPECT_THROW(UpdateNote(db_, "3002", std::string(241, 'n')), DatabaseError);
  EXPECT_EQ(Get("3002").note, "零用");
}

TEST_F(SubjectStoreTest, DeleteKeepsRootsParentsAndUsedSubjects) {
  AddSubject("3001", "银行");
  AddSubject("3001001", "工行");
  AddSubject("3002", "现金");
  AddSubject("1001", "工资");
  AddSubject("3003", "空");
  // Posting an entry that uses 1001 and 3002 is what makes 3002 count as in use.
  ASSERT_TRUE(PostEntry(db_, NewEntry{EntryKind::Income, "2005.03.07", {"1001", 2}, {"3002", 2}, 10, "", "9999", "管理员"}).ok);
  EXPECT_EQ(DeleteSubject(db_, "3"), DeleteOutcome::kClassRoot);
  EXPECT_EQ(DeleteSubject(db_, "3001"), DeleteOutcome::kHasChildren);
  EXPECT_EQ(DeleteSubject(db_, "3002"), DeleteOutcome::kInUse);
  EXPECT_EQ(DeleteSubject(db_, "3003"), DeleteOutcome::kDeleted);
  EXPECT_FALSE(FindSubject(db_, "3003"));
  EXPECT_TRUE(FindSubject(db_, "3002"));
  std::vector<std::string> savings;
  // Chart() is keyed by code, so the savings codes come out in code order and show only 3003 gone.
  for (const auto& [code, subject] : Chart()) {
    if (code[0] == '3') savings.push_back(code);
  }
  EXPECT_EQ(savings, (std::vector<std::string>{"3", "3001", "3001001", "3002"}));
}

}  // namespace
}  // namespace money
