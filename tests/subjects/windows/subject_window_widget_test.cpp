/*
 * Tests the subject maintenance window over a seeded ledger: the tree layout, adding, modifying
 * and deleting through its buttons, note editing, and storing its position. The fixture hands the
 * window a show hook in place of the modal loop, so each shown dialog's object name goes into
 * shown_ and on_show_ fills and accepts it synchronously. That way the outcome can be checked as
 * soon as Press returns. SubjectWindowPlacementTest opens the window through a ChildWindowRegistry
 * inside a QMdiArea instead, to check where it opens and what it writes on close.
 */
#include "subjects/windows/subject_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/child_window_registry.h"
#include "storage/database_messages.h"
#include "storage/settings_file.h"
#include "subjects/windows/add_subject_dialog.h"
#include "subjects/windows/modify_subject_dialog.h"
#include "subjects/subject_messages.h"
#include "subjects/subject_store.h"
#include "support/control_of.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "transactions/posting_engine.h"
#include "ui/tree_list.h"

namespace money {
namespace {

using test::ControlOf;

class SubjectWindowTest : public test::LedgerFixture {
 protected:
  // The dialogs are members built from the fixture's database and message recorder. The SQL update
  // gives 1001 the text that later tests read back as its note.
  SubjectWindowTest() : add_dialog_(db_, messages_), modify_dialog_(db_, messages_) {
    AddSubject("1001", "工资");
    AddSubject("1001001", "基本");
    AddSubject("1001001001", "岗位");
    AddSubject("1002", "奖金");
    AddSubject("3001", "中行");
    db_.Execute("update B_KM set bz='月薪' where id='1001'");
  }

  // Returns the member itself, so a test can change settings_path_ before the first window is
  // created, as the refused-write test does.
  const std::filesystem::path& SettingsPath() const { return settings_path_; }

  // The window as the main window's command creates it; a dialog it shows runs `on_show` in place of
  // the modal loop.
  SubjectMaintenanceWindow& Window() {
    // Built on first use and shown at once; later calls return the same window, so focus and note
    // state carry over within a test.
    if (!window_) {
      window_ = std::make_unique<SubjectMaintenanceWindow>(
          db_, messages_, add_dialog_, modify_dialog_, SettingsPath(), [this](QDialog& dialog) {
            shown_.append(dialog.objectName());
            // With on_show_ empty, a dialog is only recorded and left unanswered, which is enough
            // for tests that check what it was given.
            if (on_show_) on_show_(dialog);
          });
      window_->show();
    }
    return *window_;
  }
  TreeList& Tree() { return *ControlOf<TreeList>(Window(), "dxDBTreeList1"); }
  QPlainTextEdit& Note() { return *ControlOf<QPlainTextEdit>(Window(), "dxDBMemo1"); }
  void Press(const char* button) { ControlOf<QPushButton>(Window(), button)->click(); }
  void Focus(const std::string& code) { ASSERT_TRUE(Tree().FocusKey(code)) << code; }
  std::string Focused() { return Tree().CurrentText("id"); }

  // folder_ belongs to the base fixture, which is constructed before this initializer runs.
  std::filesystem::path settings_path_ = folder_ / "money.INI";
  test::MessageRecorder messages_;
  AddSubjectDialog add_dialog_;
  ModifySubjectDialog modify_dialog_;
  std::unique_ptr<SubjectMaintenanceWindow> window_;
  QStringList shown_;
  std::function<void(QDialog&)> on_show_;
};

TEST_F(SubjectWindowTest, ShowsTheWholeChartWithTheClassRootsOnTop) {
  EXPECT_EQ(Window().objectName(), "TForm6");
  EXPECT_EQ(Window().windowTitle(), "科目维护");
  const QAbstractItemModel& model = *Tree().model();
  // Only the three class roots are at the top level, and their codes are 1, 2 and 3 in that order.
  ASSERT_EQ(model.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(model.index(row, 0).data().toString(), QString::number(row + 1));
  }
  // Eight rows: three roots plus the five seeded subjects.
  EXPECT_EQ(Tree().RowCount(), 8u);
  const QStringList captions = {"科目编号", "科目名称", "上级编号", "级数"};
  const int widths[] = {172, 129, 66, 37};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), captions[column]);
    EXPECT_GE(Tree().columnWidth(column), widths[column]);  // wider where the caption or a value needs it
  }
  const char* buttons[][2] = {{"BitBtn2", "填加下级"}, {"BitBtn3", "删除"}, {"BitBtn1", "修改"}, {"BitBtn4", "退出"}};
  // Each button must lie further right than the one before it, in the order listed.
  int left = -1;
  for (const auto& [name, caption] : buttons) {
    QPushButton* button = ControlOf<QPushButton>(Window(), name);
    EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_EQ(button->size(), QSize(89, 33));
    EXPECT_GT(button->x(), left) << name;  // from left to right in this order
    left = button->x();
  }
}

TEST_F(SubjectWindowTest, AddUnderARootReturnsTheFocusToTheParentWithTheNewChildShown) {
  // Root 2 has no children yet, so this adds the first expense subject.
  Focus("2");
  on_show_ = [this](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "部颁编码录入—下级");
    EXPECT_EQ(ControlOf<QLabel>(dialog, "Label3")->text(), "2");
    // The three typed characters are appended to the parent code shown in Label3, which gives the
    // code 2001.
    QTest::keyClicks(ControlOf<QLineEdit>(dialog, "dxMaskEdit1"), QStringLiteral("001"));
    ControlOf<QLineEdit>(dialog, "dxEdit2")->setText(QStringLiteral("餐饮"));
    ControlOf<QPushButton>(dialog, "BitBtn1")->click();
  };
  Press("BitBtn2");
  EXPECT_EQ(shown_, QStringList{"TForm7"});
  EXPECT_TRUE(messages_.informed.isEmpty());
  // After the add the focus returns to the parent, which is expanded and shows its single new
  // child.
  EXPECT_EQ(Focused(), "2");
  ASSERT_TRUE(Tree().FindRow("2001"));
  // The lmc text is the root's name, a backslash and the new name.
  EXPECT_EQ(Tree().FindRow("2001")->Text("lmc"), "支出\\餐饮");
  EXPECT_TRUE(Tree().isExpanded(Tree().currentIndex()));
  EXPECT_EQ(Tree().model()->rowCount(Tree().currentIndex()), 1);
}

// A level-6 subject opens the dialog for level 7; a level-7 subject gets no children and no dialog.
TEST_F(SubjectWindowTest, AddChildStopsAtTheSeventhLevel) {
  std::string code = "3001";
  // Each step appends "001", so the codes go from 3001 (level 2) to a level-7 code of 4 + 3×5 = 19
  // characters; AddSubject returns the code it created.
  for (int level = 3; level <= 7; ++level) code = AddSubject(code + "001", "层");
  // The first 16 characters, 4 + 3×4, form the level-6 ancestor.
  const std::string level_six = code.substr(0, 16);

  Focus(level_six);
  Press("BitBtn2");
  EXPECT_EQ(shown_, QStringList{"TForm7"});
  // Even with no on_show_ answer, the dialog was prepared for level 7 under the level-6 parent.
  EXPECT_EQ(add_dialog_.NewLevel(), 7);
  EXPECT_EQ(add_dialog_.Parent().code, level_six);
  EXPECT_TRUE(messages_.informed.isEmpty());

  shown_.clear();
  Focus(code);
  Press("BitBtn2");
  EXPECT_TRUE(shown_.isEmpty());
  // For a level-7 subject no dialog opens; only the message is shown, and the focus stays put.
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kSevenLevelsAtMost)});
  EXPECT_EQ(Focused(), code);
}

struct DeleteCase {
  const char* code;
  // The message expected when deletion is refused.
  const char* message;  // nullptr: deleted without a word
};

TEST_F(SubjectWindowTest, DeleteRefusesRootsParentsAndUsedSubjectsAndRemovesAnUnusedLeafAtOnce) {
  AddSubject("3002", "现金");
  const NewEntry income{EntryKind::Income, "2024.05.01", {"1002", 2}, {"3001", 2}, 50, "", "9999", ""};
  // Posting an entry that uses 1002 and 3001 marks both as used.
  ASSERT_TRUE(PostEntry(db_, income).ok);
  // Order matters: 1001001001 is deleted only after 1001001 has been refused, and that deletion is
  // what later lets 1001001 go.
  const DeleteCase cases[] = {
      {"1", kCannotDeleteClassRoot},      {"3", kCannotDeleteClassRoot},    {"1001", kDeleteLowestLevelFirst},
      {"1001001", kDeleteLowestLevelFirst}, {"1002", kSubjectAlreadyUsed}, {"3001", kSubjectAlreadyUsed},
      {"3002", nullptr},                    {"1001001001", nullptr},
  };
  for (const DeleteCase& deleted : cases) {
    SCOPED_TRACE(deleted.code);
    messages_.informed.clear();
    Focus(deleted.code);
    Press("BitBtn3");
    // No case asks for confirmation; an unused leaf is removed at once.
    EXPECT_TRUE(messages_.asked.isEmpty());
    if (deleted.message != nullptr) {
      EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(deleted.message)});
      EXPECT_TRUE(FindSubject(db_, deleted.code));
      EXPECT_EQ(Focused(), deleted.code);
    } else {
      EXPECT_TRUE(messages_.informed.isEmpty());
      EXPECT_FALSE(FindSubject(db_, deleted.code));
      EXPECT_FALSE(Tree().FindRow(deleted.code));
    }
  }
  // With its last child gone, the parent can go too.
  Focus("1001001");
  Press("BitBtn3");
  EXPECT_FALSE(FindSubject(db_, "1001001"));
}

TEST_F(SubjectWindowTest, ModifyRenamesThroughTheDialogAndKeepsTheFocus) {
  Focus("1001");
  on_show_ = [](QDialog& dialog) {
    EXPECT_EQ(ControlOf<QLabel>(dialog, "Label3")->text(), "1001");
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, "dxEdit2")->text(), "工资");
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, "dxEdit1")->text(), "月薪");
    ControlOf<QLineEdit>(dialog, "dxEdit2")->setText(QStringLiteral("薪水"));
    ControlOf<QPushButton>(dialog, "BitBtn1")->click();
  };
  Press("BitBtn1");
  EXPECT_EQ(shown_, QStringList{"TForm5"});
  EXPECT_EQ(Focused(), "1001");
  EXPECT_EQ(Tree().CurrentText("mc"), "薪水");
  // Renaming 1001 changes the lmc path of its grandchild as well.
  EXPECT_EQ(Tree().FindRow("1001001001")->Text("lmc"), "收入\\薪水\\基本\\岗位");
}

TEST_F(SubjectWindowTest, ModifyRefusesAClassRoot) {
  for (const char* root : {"1", "2", "3"}) {
    messages_.informed.clear();
    Focus(root);
    Press("BitBtn1");
    EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kCannotModifyClassRoot)});
  }
  EXPECT_TRUE(shown_.isEmpty());
  // The root keeps its name because no dialog was ever shown.
  EXPECT_EQ(FindSubject(db_, "1")->name, "收入");
}

// When the ledger file refuses the save, adding, modifying and deleting each tell the save-failed text and
// then why; the chart stays as it was.
TEST_F(SubjectWindowTest, ALedgerThatRefusesWritesIsNamedAfterTheSaveFailedText) {
  db_.ExecuteOwn("pragma query_only=on", {});
  // The expected message is the save-failed text, the read-only sentence, and then the SQLite
  // error, one line each.
  const QString refused = QString::fromUtf8(kSaveFailedMessage) + "\n" + QString::fromUtf8(kReadOnlySentence) +
                          "\nattempt to write a readonly database";
  const struct {
    const char* code;
    const char* button;
    std::function<void(QDialog&)> fill;
  } cases[] = {
      {"2", "BitBtn2",
       [](QDialog& dialog) {
         QTest::keyClicks(ControlOf<QLineEdit>(dialog, "dxMaskEdit1"), QStringLiteral("001"));
         ControlOf<QLineEdit>(dialog, "dxEdit2")->setText(QStringLiteral("餐饮"));
         ControlOf<QPushButton>(dialog, "BitBtn1")->click();
       }},
      {"1001", "BitBtn1",
       [](QDialog& dialog) {
         ControlOf<QLineEdit>(dialog, "dxEdit2")->setText(QStringLiteral("薪水"));
         ControlOf<QPushButton>(dialog, "BitBtn1")->click();
       }},
      {"1001001001", "BitBtn3", nullptr},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.button);
    messages_.informed.clear();
    Focus(each.code);
    // on_show_ is replaced for each case; the delete case sets it to empty because deleting opens
    // no dialog.
    on_show_ = each.fill;
    Press(each.button);
    EXPECT_EQ(messages_.informed, QStringList{refused});
  }
  // Writes are allowed again before the checks that the chart is unchanged.
  db_.ExecuteOwn("pragma query_only=off", {});
  EXPECT_FALSE(FindSubject(db_, "2001"));
  EXPECT_EQ(FindSubject(db_, "1001")->name, "工资");
  EXPECT_TRUE(FindSubject(db_, "1001001001"));
}

// Typed text becomes the note of the subject it was typed for once the focus moves on, not before.
TEST_F(SubjectWindowTest, NoteViewFollowsTheFocusAndStoresTypedTextWhenTheFocusMoves) {
  Focus("1001");
  EXPECT_EQ(Note().toPlainText(), "月薪");
  Note().moveCursor(QTextCursor::End);
  QTest::keyClicks(&Note(), QStringLiteral(", day 10"));
  // Typing alone has not stored anything yet.
  EXPECT_EQ(FindSubject(db_, "1001")->note, "月薪");

  Focus("1002");
  // Moving the focus to 1002 stores the typed text for 1001, not for 1002, and clears the view for
  // 1002's empty note.
  EXPECT_EQ(FindSubject(db_, "1001")->note, "月薪, day 10");
  EXPECT_EQ(FindSubject(db_, "1002")->note, "");
  EXPECT_EQ(Note().toPlainText(), "");
  EXPECT_EQ(Focused(), "1002");

  Focus("1001");
  EXPECT_EQ(Note().toPlainText(), "月薪, day 10");
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(SubjectWindowTest, NoteViewHoldsNoMoreThanTheColumn) {
  Focus("1002");
  Note().insertPlainText(QString(250, QChar('n')));
  // Of the 250 characters inserted, the view keeps 240, and that is what is stored when the focus
  // moves.
  EXPECT_EQ(Note().toPlainText().size(), 240);
  Focus("1001");
  EXPECT_EQ(FindSubject(db_, "1002")->note, std::string(240, 'n'));
  EXPECT_TRUE(messages_.errors.isEmpty());
}

TEST_F(SubjectWindowTest, AddAndModifyNeedARow) {
  // With every row deleted there is nothing to focus.
  db_.Execute("delete from B_KM");
  Press("BitBtn2");
  Press("BitBtn1");
  Press("BitBtn3");
  // Three presses give only two messages: adding and modifying each report kSelectRecordFirst,
  // while deleting reports nothing.
  EXPECT_EQ(messages_.informed,
            QStringList({QString::fromUtf8(kSelectRecordFirst), QString::fromUtf8(kSelectRecordFirst)}));
  EXPECT_TRUE(shown_.isEmpty());
  EXPECT_TRUE(messages_.errors.isEmpty());
}

class SubjectWindowPlacementTest : public SubjectWindowTest {
 protected:
  SubjectWindowPlacementTest() {
    frame_.resize(1200, 900);
    frame_.show();
    // The registry's factory builds the window without a show hook, as the main window's command
    // would.
    registry_.RegisterFactory("TForm6", [this] {
      return new SubjectMaintenanceWindow(db_, messages_, add_dialog_, modify_dialog_, SettingsPath());
    });
  }
  QMdiSubWindow* OpenFrame() {
    QWidget* window = registry_.Open("TForm6");
    return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
  }
  SettingsFile Settings() const { return SettingsFile(SettingsPath()); }

  QMdiArea frame_;
  ChildWindowRegistry registry_{frame_};
};

TEST_F(SubjectWindowPlacementTest, OpensAtTheDefaultPositionWithItsSizeAndWritesThePositionWhenClosed) {
  QMdiSubWindow* opened = OpenFrame();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->pos(), QPoint(128, 120));
  EXPECT_EQ(opened->size(), QSize(619, 442));
  // Nothing is written to KMFrm by opening the window.
  EXPECT_EQ(Settings().ReadString("KMFrm", "Top", "none"), "none");

  opened->move(40, 30);
  QPointer<QMdiSubWindow> closing = opened;
  ControlOf<QPushButton>(*opened->widget(), "BitBtn4")->click();
  // BitBtn4 closes the window through deferred deletion; flushing it makes the QPointer null and
  // removes the registry entry.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(registry_.Find("TForm6"), nullptr);
  // Top gets the y and Left the x of the position the window was moved to.
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Top", 0), 30);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Left", 0), 40);

  QMdiSubWindow* reopened = OpenFrame();
  ASSERT_NE(reopened, nullptr);
  // Reopening reads the stored position back and keeps the fixed size.
  EXPECT_EQ(reopened->pos(), QPoint(40, 30));
  EXPECT_EQ(reopened->size(), QSize(619, 442));
}

TEST_F(SubjectWindowPlacementTest, CloseBoxStoresTheTypedNoteAndThePosition) {
  QMdiSubWindow* opened = OpenFrame();
  ASSERT_NE(opened, nullptr);
  ControlOf<TreeList>(*opened->widget(), "dxDBTreeList1")->FocusKey("1002");
  ControlOf<QPlainTextEdit>(*opened->widget(), "dxDBMemo1")->insertPlainText(QStringLiteral("年终"));
  opened->move(12, 34);
  // Closing through the frame's close() stores the note typed without any focus move, together
  // with the position.
  opened->close();
  EXPECT_EQ(FindSubject(db_, "1002")->note, "年终");
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Top", 0), 34);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Left", 0), 12);
}

// The settings file refuses the write: the error is shown and the window stays open.
TEST_F(SubjectWindowPlacementTest, RefusedPositionWriteKeepsTheWindowOpen) {
  settings_path_ = folder_ / "refused.INI";
  // A directory at the settings path makes the write fail, while reading still gives the default
  // position.
  std::filesystem::create_directory(settings_path_);
  QMdiSubWindow* opened = OpenFrame();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->pos(), QPoint(128, 120));
  ControlOf<QPushButton>(*opened->widget(), "BitBtn4")->click();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(messages_.errors.size(), 1);
  EXPECT_TRUE(messages_.errors.front().startsWith("Unable to write to ")) << messages_.errors.front().toStdString();
  // The window stays registered and visible after the refused write.
  EXPECT_EQ(registry_.Find("TForm6"), opened->widget());
  EXPECT_TRUE(opened->isVisible());
}

// A window still open when the program ends is destroyed without being closed: its section stays.
TEST_F(SubjectWindowPlacementTest, ProgramEndWithTheWindowOpenWritesNothing) {
  Settings().WriteInteger("KMFrm", "Top", 5);
  Settings().WriteInteger("KMFrm", "Left", 6);
  QMdiSubWindow* opened = OpenFrame();
  ASSERT_NE(opened, nullptr);
  // The stored section is read at opening: Left 6 and Top 5 give pos(6, 5).
  EXPECT_EQ(opened->pos(), QPoint(6, 5));
  opened->move(300, 200);
  // Deleting the frame destroys the window without a close, so the move to 300,200 is never
  // written.
  delete opened;
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Top", 0), 5);
  EXPECT_EQ(Settings().ReadInteger("KMFrm", "Left", 0), 6);
}

}  // namespace
}  // namespace money
