/*
 * Drives the operator window through its real widgets against the ledger fixture's database, and
 * checks both what the window shows and what it stores. The fixture adds operator 0001 with a
 * password digest and two grant rows. The administrator 9999 is listed without being inserted
 * here. The window is built on first use, so a test can change the database before the lists load.
 * Helpers find controls by object name, type into the masked code box, select operator rows and
 * toggle command checks. Results are read back from the list rows, the message recorder, table
 * counts and the login check's per-button grant decisions.
 */
#include "access/windows/operator_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <string>

#include "access/grants.h"
#include "access/login_check.h"
#include "access/operator_messages.h"
#include "access/operator_store.h"
#include "access/password_digest.h"
#include "shell/child_window_registry.h"
#include "support/control_of.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"

namespace money {
namespace {

using test::ControlOf;

// Flattens each top-level row to "code|name" from columns 0 and 1, so a whole list compares as one
// QStringList; the starting operator list reads {"0001|张三", "9999|系统管理员"}.
QStringList Rows(QTreeWidget& list) {
  QStringList rows;
  for (int row = 0; row < list.topLevelItemCount(); ++row) {
    rows.append(list.topLevelItem(row)->text(0) + "|" + list.topLevelItem(row)->text(1));
  }
  return rows;
}

class OperatorWindowTest : public test::LedgerFixture {
 protected:
  // The digest covers "0001" followed by "secret", the password the rename test later logs in
  // with.
  OperatorWindowTest() {
    db_.ExecuteOwn("insert into B_USER (UID, UNAME, UPSW, bmbh) values ('0001', '张三', ?, '')",
                   {PasswordDigest("0001secret")});
    // 0101 gets a granting row and 0102 a refusing row, so selecting 0001 checks only 0101;
    // commands such as 0103 have no row at all.
    Grant("0001", "0101", true);
    Grant("0001", "0102", false);
  }

  // Built lazily so rows and triggers a test adds first are seen when the lists load; it is shown
  // and activated because the focus test needs an active window, and a timed-out activation fails
  // the test but still returns the window.
  OperatorWindow& Window() {
    if (!window_) {
      window_ = std::make_unique<OperatorWindow>(db_, messages_);
      window_->show();
      window_->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    return *window_;
  }
  QTreeWidget& Operators() { return *ControlOf<QTreeWidget>(Window(), "ListView1"); }
  QTreeWidget& Commands() { return *ControlOf<QTreeWidget>(Window(), "ListView2"); }
  QLineEdit& CodeBox() { return *ControlOf<QLineEdit>(Window(), "MaskEdit1"); }
  QLineEdit& NameBox() { return *ControlOf<QLineEdit>(Window(), "Edit1"); }
  QString Label() { return ControlOf<QLabel>(Window(), "Label1")->text(); }
  void Press(const char* button) { ControlOf<QPushButton>(Window(), button)->click(); }
  // Focusing and moving the cursor to 0 before keyClicks sends real key events that fill the code
  // mask from its first place; the name is set directly without key events.
  void Type(const QString& code, const QString& name) {
    CodeBox().setFocus();
    CodeBox().setCursorPosition(0);
    QTest::keyClicks(&CodeBox(), code);
    NameBox().setText(name);
  }
  // The ASSERT returns only from this helper, not the test; findItems searches column 0, the code.
  void Select(const QString& code) {
    const QList<QTreeWidgetItem*> found = Operators().findItems(code, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << code.toStdString();
    Operators().setCurrentItem(found.front());
  }
  // The codes of the checked commands.
  QStringList Checked() {
    QStringList checked;
    for (int row = 0; row < Commands().topLevelItemCount(); ++row) {
      const QTreeWidgetItem* item = Commands().topLevelItem(row);
      if (item->checkState(0) == Qt::Checked) checked.append(item->text(0));
    }
    return checked;
  }
  void SetChecked(const QString& code, bool checked) {
    const QList<QTreeWidgetItem*> found = Commands().findItems(code, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << code.toStdString();
    found.front()->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
  void Grant(const std::string& operator_code, const std::string& command_code, bool granted) {
    db_.ExecuteOwn("insert or replace into B_USRGN (usrbh, gnbh, istrue) values (?, ?, ?)",
                   {operator_code, command_code, static_cast<long long>(granted)});
  }
  // Maps each button name to whether the login check would enable it, so saved marks are judged by
  // their effect at login rather than by the raw grant rows.
  std::map<std::string, bool> LoginButtons(const std::string& operator_code) {
    std::map<std::string, bool> buttons;
    ForEachGrantDecision(db_, operator_code, [&](const GrantDecision& d) { buttons[d.button_name] = d.enabled; });
    return buttons;
  }

  // Records informed, asked and error messages instead of showing dialogs, so tests can assert on
  // them.
  test::MessageRecorder messages_;
  std::unique_ptr<OperatorWindow> window_;
};

TEST_F(OperatorWindowTest, ListsTheOperatorsAndTheGrantableCommands) {
  EXPECT_EQ(Window().objectName(), "TForm10");
  EXPECT_EQ(Window().windowTitle(), "工作人员功能定义");
  EXPECT_EQ(Rows(Operators()), (QStringList{"0001|张三", "9999|系统管理员"}));
  EXPECT_EQ(Operators().headerItem()->text(0), "编号");
  EXPECT_EQ(Operators().headerItem()->text(1), "姓名");
  EXPECT_EQ(Operators().columnWidth(0), 36);
  EXPECT_EQ(Operators().columnWidth(1), 100);
  EXPECT_TRUE(Operators().selectedItems().isEmpty());
  // 用户管理 (0402) is reserved to the administrator and never listed.
  EXPECT_EQ(Rows(Commands()), (QStringList{"0101|收入", "0102|支出", "0103|转帐", "0104|导入账单", "0201|科目余额查询",
                                           "0301|期间发生数查询", "0401|修改口令", "0403|科目维护",
                                           "0404|调用计算器", "0501|查找", "0502|月度图表"}));
  EXPECT_EQ(Commands().headerItem()->text(1), "功能");
  EXPECT_EQ(Commands().columnWidth(1), 130);
  EXPECT_TRUE(Checked().isEmpty());
  EXPECT_TRUE(Label().isEmpty());
  // The empty code box shows its four-place mask.
  EXPECT_EQ(CodeBox().displayText(), "____");
  EXPECT_EQ(NameBox().maxLength(), 20);  // the operator name's width in the journal too
  const char* buttons[][2] = {{"BitBtn1", "添加/修改"}, {"BitBtn2", "删除"},     {"BitBtn3", "清除口令"},
                              {"BitBtn4", "退出"},      {"BitBtn5", "取消修改"}, {"BitBtn6", "保存修改"}};
  for (const auto& [name, caption] : buttons) {
    EXPECT_EQ(ControlOf<QPushButton>(Window(), name)->text(), QString::fromUtf8(caption));
  }
}

// 0001 is selected first so 0101 is checked; adding 0005 must then leave no command checked.
TEST_F(OperatorWindowTest, NewOperatorIsListedInOrderAndChosenWithEveryCommandRefused) {
  Select("0001");
  ASSERT_EQ(Checked(), QStringList{"0101"});
  Type("0005", "李四");
  Press("BitBtn1");
  EXPECT_TRUE(messages_.informed.isEmpty());
  EXPECT_EQ(Rows(Operators()), (QStringList{"0001|张三", "0005|李四", "9999|系统管理员"}));
  EXPECT_EQ(Operators().selectedItems().front()->text(0), "0005");
  EXPECT_EQ(Label(), "0005   李四");
  EXPECT_EQ(Window().CurrentOperator(), "0005");
  EXPECT_TRUE(Checked().isEmpty());
  EXPECT_EQ(CodeBox().displayText(), "____");
  EXPECT_TRUE(NameBox().text().isEmpty());
  // Adding writes a refusing row (istrue=0) for each of the 11 listed commands.
  EXPECT_EQ(Count("select count(*) from B_USRGN where usrbh='0005' and istrue=0"), 11);
  // A new operator starts with an empty password.
  EXPECT_EQ(CheckLogin(db_, "0005", "").outcome, LoginOutcome::kAccepted);
}

// Typing a code that already exists changes only the name: the 0101 grant and the password
// "secret" remain.
TEST_F(OperatorWindowTest, TypedExistingCodeRenamesKeepingPasswordAndGrants) {
  Type("0001", "张三丰");
  Press("BitBtn1");
  EXPECT_EQ(Rows(Operators()), (QStringList{"0001|张三丰", "9999|系统管理员"}));
  EXPECT_EQ(Label(), "0001   张三丰");
  EXPECT_EQ(Checked(), QStringList{"0101"});
  EXPECT_EQ(CheckLogin(db_, "0001", "secret").operator_name, "张三丰");
}

TEST_F(OperatorWindowTest, MissingOrIncompleteInputIsRefused) {
  const struct {
    const char* code;
    const char* name;
    const char* message;
  } cases[] = {
      {"", "李四", kOperatorInputMissing},
      {"0005", "", kOperatorInputMissing},
      {"12", "李四", kInvalidCodeInput},
  };
  for (const auto& c : cases) {
    // Cleared first so each case starts from the empty mask rather than the previous case's
    // digits.
    CodeBox().clear();
    Type(QString::fromUtf8(c.code), QString::fromUtf8(c.name));
    // Cleared after typing so only the messages from this press are compared.
    messages_.informed.clear();
    Press("BitBtn1");
    EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(c.message)}) << c.code << "/" << c.name;
  }
  // Still only 0001 and 9999.
  EXPECT_EQ(Count("select count(*) from B_USER"), 2);
  // The last case typed 李四, and the refusal left it in place.
  EXPECT_EQ(NameBox().text(), "李四");  // a refusal keeps what was typed
}

TEST_F(OperatorWindowTest, CodeBoxLeftHalfTypedTakesTheFocusBackAndEscAbandonsTheChange) {
  Type("12", "");
  // Moving focus by Tab, then processing events, lets the code box's leave handling run and report
  // the two-digit code.
  NameBox().setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(messages_.informed, QStringList{kInvalidCodeInput});
  EXPECT_TRUE(CodeBox().hasFocus());

  // Esc empties the mask; afterwards leaving raises no new message, so the count stays at one.
  QTest::keyClick(&CodeBox(), Qt::Key_Escape);
  EXPECT_EQ(CodeBox().displayText(), "____");
  NameBox().setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(messages_.informed.size(), 1);
  EXPECT_TRUE(NameBox().hasFocus());

  // After Esc the mask is empty, so typing 1234 fills all four places.
  Type("1234", "");  // a whole code leaves freely
  NameBox().setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(messages_.informed.size(), 1);
}

TEST_F(OperatorWindowTest, CancelBringsBackTheStoredMarksAndSaveStoresWhatTheLoginApplies) {
  Select("0001");
  SetChecked("0102", true);
  SetChecked("0103", true);
  // Cancel reloads 0001's stored marks, discarding the unsaved 0102 and 0103.
  Press("BitBtn5");
  EXPECT_EQ(Checked(), QStringList{"0101"});  // 0103 has no grant row: unmarked, as the login has it

  SetChecked("0101", false);
  SetChecked("0103", true);
  SetChecked("0301", true);
  Press("BitBtn6");
  EXPECT_TRUE(messages_.informed.isEmpty());
  // After the save, exactly m0103 and m0301 are enabled; unchecking 0101 turned its grant off.
  for (const auto& [button, enabled] : LoginButtons("0001")) {
    EXPECT_EQ(enabled, button == "m0103" || button == "m0301") << button;
  }
}

// The marks shown are the selected operator's own: another operator's mark never carries over, so a
// save cannot grant it by mistake.
TEST_F(OperatorWindowTest, NextOperatorWithoutAGrantRowShowsThatCommandUnmarked) {
  // The digest of "0002" alone means the password is empty.
  db_.ExecuteOwn("insert into B_USER (UID, UNAME, UPSW) values ('0002', '李四', ?)", {PasswordDigest("0002")});
  Grant("0002", "0102", true);
  Select("0001");
  // 0001 has 0101 checked but 0002 has no row for 0101, so switching must clear that check.
  Select("0002");
  EXPECT_EQ(Label(), "0002   李四");
  EXPECT_EQ(Checked(), QStringList{"0102"});
}

TEST_F(OperatorWindowTest, DeleteRefusesTheAdministratorAndRemovesAnOperatorAtOnce) {
  // With nothing selected, delete only asks for a selection.
  Press("BitBtn2");
  EXPECT_EQ(messages_.informed, QStringList{kSelectOperatorToDelete});

  Select("9999");
  messages_.informed.clear();
  Press("BitBtn2");
  EXPECT_EQ(messages_.informed, QStringList{kAdministratorNotDeleted});
  EXPECT_EQ(Operators().topLevelItemCount(), 2);

  // The administrator's grants are noted before the deletion, to prove the later save leaves them
  // unchanged.
  const auto administrator_buttons = LoginButtons("9999");
  const int administrator_grants = Count("select count(*) from B_USRGN where usrbh='9999'");
  Select("0001");
  messages_.informed.clear();
  Press("BitBtn2");
  EXPECT_EQ(Window().CurrentOperator(), "");
  EXPECT_TRUE(messages_.informed.isEmpty());
  // No question is asked: the operator and its grant rows are removed at once.
  EXPECT_TRUE(messages_.asked.isEmpty());
  EXPECT_EQ(Rows(Operators()), QStringList{"9999|系统管理员"});
  EXPECT_TRUE(Operators().selectedItems().isEmpty());
  EXPECT_TRUE(Label().isEmpty());
  EXPECT_TRUE(Checked().isEmpty());
  EXPECT_EQ(Count("select count(*) from B_USER where UID='0001'"), 0);
  EXPECT_EQ(Count("select count(*) from B_USRGN where usrbh='0001'"), 0);

  // No operator is chosen any more: saving writes no grant, neither under the deleted code nor onto the
  // operator that followed it in the list.
  SetChecked("0101", true);
  // Saving with no current operator must write nothing.
  Press("BitBtn6");
  EXPECT_EQ(Count("select count(*) from B_USRGN where usrbh='0001'"), 0);
  EXPECT_EQ(Count("select count(*) from B_USRGN where usrbh='9999'"), administrator_grants);
  EXPECT_EQ(LoginButtons("9999"), administrator_buttons);
}

TEST_F(OperatorWindowTest, ClearPasswordLetsTheOperatorLogInEmpty) {
  // With nothing selected, clearing asks for a selection first.
  Press("BitBtn3");
  EXPECT_EQ(messages_.informed, QStringList{kSelectOperatorToClear});
  Select("0001");
  messages_.informed.clear();
  Press("BitBtn3");
  EXPECT_EQ(messages_.informed, QStringList{kPasswordCleared});
  // After clearing, 0001 logs in with an empty password.
  EXPECT_EQ(CheckLogin(db_, "0001", "").outcome, LoginOutcome::kAccepted);
}

TEST_F(OperatorWindowTest, RefusedRowIsShownAsAnErrorAndAddsNothing) {
  // The trigger aborts every insert into B_USRGN, so adding an operator fails when it writes the
  // grant rows.
  db_.Execute("create trigger refuse before insert on B_USRGN begin select raise(abort, 'refused'); end");
  Type("0005", "李四");
  Press("BitBtn1");
  ASSERT_EQ(messages_.errors.size(), 1);
  // The error carries the database's abort text.
  EXPECT_TRUE(messages_.errors.front().contains("refused")) << messages_.errors.front().toStdString();
  EXPECT_EQ(Operators().topLevelItemCount(), 2);
  // The operator row is not left behind once its grant rows fail.
  EXPECT_FALSE(FindOperator(db_, "0005"));
  EXPECT_EQ(NameBox().text(), "李四");
}

TEST_F(OperatorWindowTest, OpensCentredInTheFrameAndCloses) {
  QMdiArea frame;
  frame.resize(1000, 800);
  frame.show();
  ChildWindowRegistry registry(frame);
  registry.RegisterFactory("TForm10", [this] { return new OperatorWindow(db_, messages_); });
  QWidget* window = registry.Open("TForm10");
  ASSERT_NE(window, nullptr);
  auto* sub_window = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(sub_window, nullptr);
  const QSize area = frame.viewport()->size();
  // The sub-window is 554×478 and centred, each offset being half the spare viewport space,
  // rounded down by integer division.
  EXPECT_EQ(sub_window->size(), QSize(554, 478));
  EXPECT_EQ(sub_window->pos(), QPoint((area.width() - 554) / 2, (area.height() - 478) / 2));

  ControlOf<QPushButton>(*window, "BitBtn4")->click();
  // Processing the deferred deletion lets the closed window be destroyed, after which the registry
  // no longer finds it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(registry.Find("TForm10"), nullptr);
}

}  // namespace
}  // namespace money
