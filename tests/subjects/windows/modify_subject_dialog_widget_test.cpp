/*
 * Drives the modify dialog over a fixed income branch: the fixture adds 1001 with children and a
 * grandchild plus the sibling 1002 with its child, and gives some of them balances and a note.
 * PrepareFor loads a subject into the name and note editors and shows the dialog; Enter types both
 * and clicks BitBtn1. A successful save closes with Accepted and rebuilds the long names below the
 * subject, while an empty name or a failed rebuild keeps the dialog open with the typed text and
 * leaves the stored chart as it was.
 */
#include "subjects/windows/modify_subject_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <optional>
#include <string>

#include "subjects/subject_messages.h"
#include "subjects/subject_store.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "storage/database_messages.h"

namespace money {
namespace {

class ModifySubjectDialogTest : public test::LedgerFixture {
 protected:
  ModifySubjectDialogTest() : dialog_(db_, messages_) {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本");
    AddSubject("1001001001", "岗位");
    AddSubject("1001002", "津贴");
    AddSubject("1002", "工资外");
    AddSubject("1002001", "稿费");
    // Balances and a note are set so later checks can show that a rename keeps them.
    db_.Execute("update B_KM set ye=10, bz='月薪' where id='1001'");
    db_.Execute("update B_KM set ye=7 where id='1001001'");
    db_.Execute("update B_KM set ye=3 where id='1001001001'");
  }

  template <typename Widget>
  Widget* Control(const char* name) {
    Widget* control = dialog_.findChild<Widget*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void PrepareFor(const std::string& code) {
    const std::optional<Subject> subject = FindSubject(db_, code);
    ASSERT_TRUE(subject);
    dialog_.Prepare(*subject);
    dialog_.show();
  }
  void Enter(const char* name, const char* note) {
    Control<QLineEdit>("dxEdit2")->setText(QString::fromUtf8(name));
    Control<QLineEdit>("dxEdit1")->setText(QString::fromUtf8(note));
    Control<QPushButton>("BitBtn1")->click();
  }

  // Declared before dialog_ so it is built first and can be handed to the dialog's constructor.
  test::MessageRecorder messages_;
  ModifySubjectDialog dialog_;
};

TEST_F(ModifySubjectDialogTest, ShowsTheSubjectToChange) {
  PrepareFor("1001");
  EXPECT_EQ(dialog_.objectName(), "TForm5");
  EXPECT_EQ(dialog_.windowTitle(), "修改科目");
  EXPECT_EQ(dialog_.size(), QSize(330, 243));
  EXPECT_EQ(Control<QLabel>("Label3")->text(), "1001");
  EXPECT_TRUE(Control<QLabel>("Label3")->font().underline());
  EXPECT_EQ(Control<QLineEdit>("dxEdit2")->text(), "工资");
  EXPECT_EQ(Control<QLineEdit>("dxEdit1")->text(), "月薪");
  EXPECT_EQ(Control<QLineEdit>("dxEdit2")->maxLength(), 40);
  EXPECT_EQ(Control<QLineEdit>("dxEdit1")->maxLength(), 240);
}

// The subject, its children and grandchildren get new long names; no code, parent or balance changes,
// and the neighbouring branch is left alone.
TEST_F(ModifySubjectDialogTest, RenameRebuildsEveryLongNameBelowTheSubject) {
  // A snapshot of the whole chart before the save; only the fields changed below are expected to
  // differ.
  std::map<std::string, Subject> expected = Chart();
  PrepareFor("1001");
  Enter(" 薪水  ", " 每月十日 ");
  EXPECT_TRUE(messages_.informed.isEmpty()) << messages_.informed.join("|").toStdString();
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog_.isVisible());

  // Name and note are stored trimmed.
  expected["1001"].name = "薪水";
  expected["1001"].note = "每月十日";
  expected["1001"].long_name = "收入\\薪水";
  expected["1001001"].long_name = "收入\\薪水\\基本";
  expected["1001001001"].long_name = "收入\\薪水\\基本\\岗位";
  expected["1001002"].long_name = "收入\\薪水\\津贴";
  const std::map<std::string, Subject> chart = Chart();
  // Same size: the rename added and removed no subjects.
  ASSERT_EQ(chart.size(), expected.size());
  for (const auto& [code, subject] : expected) {
    SCOPED_TRACE(code);
    const Subject& stored = chart.at(code);
    EXPECT_EQ(stored.parent_code, subject.parent_code);
    EXPECT_EQ(stored.name, subject.name);
    EXPECT_EQ(stored.level, subject.level);
    EXPECT_EQ(stored.balance, subject.balance);
    EXPECT_EQ(stored.long_name, subject.long_name);
    EXPECT_EQ(stored.note, subject.note);
  }
}

TEST_F(ModifySubjectDialogTest, NoteOnlyChangeLeavesNamesAlone) {
  const std::map<std::string, Subject> before = Chart();
  PrepareFor("1001001");
  // The note is trimmed, "按月 " becoming "按月", and the unchanged name rebuilds no long name.
  Enter("基本", "按月 ");
  const std::map<std::string, Subject> after = Chart();
  for (const auto& [code, subject] : before) {
    SCOPED_TRACE(code);
    EXPECT_EQ(after.at(code).name, subject.name);
    EXPECT_EQ(after.at(code).long_name, subject.long_name);
    EXPECT_EQ(after.at(code).note, code == "1001001" ? "按月" : subject.note);
  }
}

TEST_F(ModifySubjectDialogTest, EmptyNameKeepsTheDialogOpen) {
  // A name of spaces counts as empty.
  for (const char* name : {"", "   "}) {
    messages_.informed.clear();
    PrepareFor("1002");
    Enter(name, "新备注");
    EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kFillAllFields)});
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(Control<QLineEdit>("dxEdit1")->text(), "新备注");
    EXPECT_EQ(FindSubject(db_, "1002")->name, "工资外");
    // The note typed with the empty name is not saved either.
    EXPECT_EQ(FindSubject(db_, "1002")->note, "");
  }
}

// A long name that would outgrow its column fails the rebuild: nothing has changed and the dialog stays
// open with the typed name.
TEST_F(ModifySubjectDialogTest, FailedRenameRollsBackAndKeepsTheDialogOpen) {
  const std::string forty(40, 'x');
  std::string code = AddSubject("2001", "甲");
  // Five 40-character names at levels 3 to 7 give the deepest long name 4 + 5 × 41 = 209
  // characters (支出\甲, then a backslash and 40 x's per level); renaming 甲 to 40 y's would make it
  // 248.
  for (int level = 3; level <= 7; ++level) code = AddSubject(code + "001", forty);
  const std::map<std::string, Subject> before = Chart();

  PrepareFor("2001");
  Enter(std::string(40, 'y').c_str(), "备注");
  // The database failure is reported with the general save-failed message.
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kSaveFailedMessage)});
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(Control<QLineEdit>("dxEdit2")->text(), QString::fromStdString(std::string(40, 'y')));
  const std::map<std::string, Subject> after = Chart();
  for (const auto& [stored_code, subject] : before) {
    SCOPED_TRACE(stored_code);
    EXPECT_EQ(after.at(stored_code).name, subject.name);
    EXPECT_EQ(after.at(stored_code).long_name, subject.long_name);
    EXPECT_EQ(after.at(stored_code).note, subject.note);
  }
  // The rollback leaves no transaction open.
  EXPECT_FALSE(db_.InTransaction());
}

TEST_F(ModifySubjectDialogTest, CancelChangesNothing) {
  PrepareFor("1001");
  Control<QLineEdit>("dxEdit2")->setText(QStringLiteral("别的"));
  Control<QPushButton>("BitBtn2")->click();
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog_.isVisible());
  // Cancelling discards the typed name.
  EXPECT_EQ(FindSubject(db_, "1001")->name, "工资");
}

}  // namespace
}  // namespace money
