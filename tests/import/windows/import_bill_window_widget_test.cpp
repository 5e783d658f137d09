/*
 * Drives ImportBillWindow through its widgets against a real ledger. Opening a bill fills the grid
 * with one proposal per line. Subject cells are filled through SubjectPicker dialogs, and tick
 * boxes and two check boxes decide which lines are proposed. The post button writes entries and
 * reports a summary, which messages_ records. The fixture supplies the file choice through chosen_
 * and the subject choice through ChooseSubject, which scripts the modal picker so no user is
 * needed.
 */
#include "import/windows/import_bill_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "access/login_state.h"
#include "import/bill_files.h"
#include "import/import_messages.h"
#include "import/import_rules.h"
#include "import/proposal_posting.h"
#include "import/starter_chart.h"
#include "storage/text_helpers.h"
#include "subjects/windows/picker_callers.h"
#include "subjects/windows/subject_picker.h"
#include "support/control_of.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "transactions/ledger_check.h"
#include "ui/tree_list.h"

namespace money {
namespace {

using test::ControlOf;

// Lines: 交易时间, 交易类型, 交易对方, 商品, 收/支, 金额(元), 支付方式, 当前状态, 交易单号.
const test::BillLines kBill = {
    {"2024-03-01 08:00:00", "商户消费", "早餐店", "豆浆", "支出", "¥8.00", "零钱", "支付成功", "W1"},
    {"2024-03-02 12:00:00", "商户消费", "数码店", "数据线", "支出", "¥30.00", "零钱", "支付成功", "W2"},
    {"2024-03-03 18:00:00", "商户消费", "早餐店", "包子", "支出", "¥5.00", "零钱", "支付成功", "W3"},
    {"2024-03-04 18:00:00", "商户消费", "早餐店", "油条", "支出", "¥3.00", "零钱", "已全额退款", "W4"},
};

// The window with the three subject pickers as start-up makes them. A pick is scripted: the picker
// asked for opens modally and picks `next_pick_`, or is cancelled when that is empty.
class ImportBillWindowTest : public test::LedgerFixture {
 protected:
  // The chart is laid before the pickers and the window are made. The window has to be active so
  // that the scripted mouse clicks and key presses reach the grid.
  ImportBillWindowTest() {
    LayStarterChart(db_);
    for (const SubjectClass subject_class : {SubjectClass::kSavings, SubjectClass::kIncome, SubjectClass::kExpense}) {
      pickers_[subject_class] =
          std::make_unique<SubjectPicker>(subject_class, db_, messages_, loaded_, callers_, folder_ / "money.INI");
    }
    test::WriteFile(rules_, "钱包:微信=3004\n交易对方:早餐店=2001\n");
    test::WriteWeChatWorkbook(folder_ / "bill.xlsx", kBill);
    window_ = std::make_unique<ImportBillWindow>(
        db_, messages_, login_, rules_, [this](QWidget*) { return chosen_; },
        [this](SubjectClass subject_class) { return ChooseSubject(subject_class); });
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Records the class asked for. It then queues a zero-delay single shot that runs once the
  // picker's modal loop inside Choose is spinning. An empty next_pick_ cancels with BitBtn3;
  // otherwise the shot focuses that code in dxDBTreeList1 and clicks BitBtn2. The shot must be
  // queued before Choose, which returns only when the picker closes.
  std::optional<ListedSubject> ChooseSubject(SubjectClass subject_class) {
    asked_.push_back(subject_class);
    SubjectPicker& picker = *pickers_.at(subject_class);
    QTimer::singleShot(0, &picker, [this, &picker] {
      if (next_pick_.empty()) {
        picker.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        return;
      }
      EXPECT_TRUE(picker.findChild<TreeList*>(QStringLiteral("dxDBTreeList1"))->FocusKey(next_pick_)) << next_pick_;
      picker.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
    });
    return picker.Choose();
  }

  QTableWidget& Grid() { return *ControlOf<QTableWidget>(*window_, "Grid1"); }
  // Sets the path the file callback will return, then clicks BitBtn1, which opens that file.
  void Open(const std::filesystem::path& file) {
    chosen_ = QString::fromStdString(file.string());
    ControlOf<QPushButton>(*window_, "BitBtn1")->click();
  }
  void Post() { ControlOf<QPushButton>(*window_, "BitBtn2")->click(); }
  QString Cell(int row, int column) { return Grid().item(row, column)->text(); }
  // Fills a message pattern with the row's own line number read from the kLine column, giving the
  // note expected for that row.
  QString Note(int row, const char* pattern) {
    return QString::fromStdString(FillPattern(pattern, {Cell(row, ImportBillWindow::kLine).toStdString()}));
  }
  // Picks a subject as the user does: a double-click on the subject cell opens the picker.
  void Pick(int row, int column, const std::string& code) {
    // The single click makes the cell current, and the double click then opens the picker.
    // scrollToItem keeps the cell's rectangle inside the viewport.
    next_pick_ = code;
    Grid().scrollToItem(Grid().item(row, column));
    const QPoint point = Grid().visualItemRect(Grid().item(row, column)).center();
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, point);
  }

  test::MessageRecorder messages_;
  LoadedSubjects loaded_;
  PickerCallers callers_;
  std::map<SubjectClass, std::unique_ptr<SubjectPicker>> pickers_;
  std::string next_pick_;
  std::vector<SubjectClass> asked_;
  // Entries are posted under this user id and name, which the first test checks in B_SZ.
  LoginState login_{"9999", "系统管理员", {}};
  // The window reads its rules from this file in the temporary folder, and the constructor writes
  // it.
  std::filesystem::path rules_ = folder_ / kRulesFileName;
  QString chosen_;
  std::unique_ptr<ImportBillWindow> window_;
};

TEST_F(ImportBillWindowTest, ShowsProposalsPicksSubjectsAndPostsTheTickedLines) {
  Open(folder_ / "bill.xlsx");
  ASSERT_EQ(Grid().rowCount(), 4);
  EXPECT_EQ(Grid().horizontalHeaderItem(ImportBillWindow::kSource)->text(), "来源科目");
  EXPECT_EQ(Cell(0, ImportBillWindow::kDate), "2024.03.01");
  EXPECT_EQ(Cell(0, ImportBillWindow::kKind), "支出");
  EXPECT_EQ(Cell(0, ImportBillWindow::kAmount), "8.00");
  EXPECT_EQ(Cell(0, ImportBillWindow::kMemo), "早餐店 豆浆");
  // 零钱 fits no method rule, so the wallet rule 微信 gives 3004, shown as code plus long name.
  EXPECT_EQ(Cell(0, ImportBillWindow::kSource), "3004 节余\\微信钱包");
  EXPECT_EQ(Cell(0, ImportBillWindow::kDestination), "2001 支出\\餐饮");
  // Line numbers are read from the grid, so expected notes do not depend on where rows start in
  // the file.
  const int line_2 = Grid().item(1, ImportBillWindow::kLine)->text().toInt();
  EXPECT_EQ(Cell(1, ImportBillWindow::kNote), QString::fromStdString(FillPattern(kMissingSubject, {std::to_string(line_2)})));
  EXPECT_FALSE(Grid().item(3, ImportBillWindow::kTick)->flags().testFlag(Qt::ItemIsUserCheckable));

  Pick(1, ImportBillWindow::kDestination, "2009");
  EXPECT_EQ(asked_, std::vector<SubjectClass>{SubjectClass::kExpense});
  EXPECT_EQ(Cell(1, ImportBillWindow::kDestination), "2009 支出\\日用品");
  EXPECT_EQ(Cell(1, ImportBillWindow::kNote), "");
  Grid().item(2, ImportBillWindow::kTick)->setCheckState(Qt::Unchecked);
  Post();

  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SummaryText(ImportTally{2, 2, 0, 0}))});
  EXPECT_DOUBLE_EQ(Balance("2001"), 8.0);
  EXPECT_DOUBLE_EQ(Balance("2009"), 30.0);
  EXPECT_DOUBLE_EQ(Balance("3004"), -38.0);
  EXPECT_EQ(Count("select count(*) from B_SZ where UID='9999' and UNAME='系统管理员'"), 2);
  const int line_3 = Grid().item(2, ImportBillWindow::kLine)->text().toInt();
  EXPECT_EQ(Cell(2, ImportBillWindow::kNote), QString::fromStdString(FillPattern(kSkippedUnticked, {std::to_string(line_3)})));
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});

  // The same bill again: the posted lines are duplicates, the unticked one can be imported now.
  messages_.informed.clear();
  Open(folder_ / "bill.xlsx");
  EXPECT_EQ(window_->Proposals()[0].state, ProposalState::kDuplicate);
  EXPECT_EQ(window_->Proposals()[1].state, ProposalState::kDuplicate);
  EXPECT_EQ(window_->Proposals()[2].state, ProposalState::kReady);
  Post();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SummaryText(ImportTally{1, 1, 2, 0}))});
  EXPECT_DOUBLE_EQ(Balance("2001"), 13.0);
}

// A subject cell opens the picker of the class its side takes, by a double-click, F2 or Enter, or
// 选择科目... for the line's side without a subject; the pick fills that side of every selected line whose
// side takes the same class; a cancelled pick changes nothing.
TEST_F(ImportBillWindowTest, PicksGoThroughThePickerOfTheCellsClass) {
  // P1 maps to 2001 by 早餐店, P2 and P3 fit no counterparty rule, and P4 is an income line.
  test::WriteWeChatWorkbook(folder_ / "pick.xlsx", {
      {"2024-03-01 08:00:00", "商户消费", "早餐店", "豆浆", "支出", "¥8.00", "零钱", "支付成功", "P1"},
      {"2024-03-02 12:00:00", "商户消费", "数码店", "数据线", "支出", "¥30.00", "零钱", "支付成功", "P2"},
      {"2024-03-03 18:00:00", "商户消费", "超市", "牛奶", "支出", "¥12.00", "零钱", "支付成功", "P3"},
      {"2024-03-04 18:00:00", "转账", "张三", "/", "收入", "¥200.00", "/", "已存入零钱", "P4"},
  });
  Open(folder_ / "pick.xlsx");
  ASSERT_EQ(Grid().rowCount(), 4);
  const auto click = [this](int row, int column, Qt::KeyboardModifiers keys) {
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, keys, Grid().visualItemRect(Grid().item(row, column)).center());
  };
  // Lines 2 to 4 selected, the memo of line 2 current: its side without a subject is the expense.
  click(3, ImportBillWindow::kMemo, {});
  click(2, ImportBillWindow::kMemo, Qt::ControlModifier);
  click(1, ImportBillWindow::kMemo, Qt::ControlModifier);
  next_pick_ = "2009";
  // BitBtn4 asks for the current line's side without a subject, here the expense side. The pick
  // fills rows 1 and 2, whose destinations take an expense. It leaves income row 3 alone: its
  // destination already holds the wallet, and its empty side is the source.
  ControlOf<QPushButton>(*window_, "BitBtn4")->click();
  for (const int row : {1, 2}) {
    EXPECT_EQ(Cell(row, ImportBillWindow::kDestination), "2009 支出\\日用品") << row;
    EXPECT_EQ(Cell(row, ImportBillWindow::kNote), "") << row;
    EXPECT_EQ(window_->Proposals()[row].state, ProposalState::kReady) << row;
  }
  EXPECT_EQ(Cell(3, ImportBillWindow::kDestination), "3004 节余\\微信钱包");
  EXPECT_EQ(Cell(3, ImportBillWindow::kSource), "");
  EXPECT_EQ(Cell(3, ImportBillWindow::kNote), Note(3, kMissingSubject));

  // The income line's source: cancelled with F2, picked with Enter.
  click(3, ImportBillWindow::kSource, {});
  // With next_pick_ cleared, F2 opens the income picker and the scripted shot cancels it, so the
  // cell stays empty.
  next_pick_.clear();
  QTest::keyClick(&Grid(), Qt::Key_F2);
  EXPECT_EQ(Cell(3, ImportBillWindow::kSource), "");
  next_pick_ = "1004";
  QTest::keyClick(&Grid(), Qt::Key_Return);
  EXPECT_EQ(Cell(3, ImportBillWindow::kSource), "1004 收入\\其他收入");
  EXPECT_EQ(asked_, (std::vector<SubjectClass>{SubjectClass::kExpense, SubjectClass::kIncome, SubjectClass::kIncome}));

  // All four lines post. 2009 gets 30 + 12 = 42. The wallet gets 200 − 8 − 30 − 12 = 150.
  Post();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SummaryText(ImportTally{4, 0, 0, 0}))});
  EXPECT_DOUBLE_EQ(Balance("2009"), 42.0);
  EXPECT_DOUBLE_EQ(Balance("1004"), 200.0);
  EXPECT_DOUBLE_EQ(Balance("3004"), 150.0);
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

// The box for closed and refunded trades proposes the bill again with them; the subjects picked and the
// ticks taken off stay; what is skipped still says why.
TEST_F(ImportBillWindowTest, ClosedTradesFollowTheBoxAndChoicesStay) {
  Open(folder_ / "bill.xlsx");
  const QString refunded_line = Cell(3, ImportBillWindow::kLine);
  EXPECT_EQ(Cell(3, ImportBillWindow::kNote),
            QString::fromStdString(FillPattern(kSkippedStatus, {refunded_line.toStdString(), "已全额退款"})));
  Pick(1, ImportBillWindow::kDestination, "2009");
  Grid().item(2, ImportBillWindow::kTick)->setCheckState(Qt::Unchecked);

  ControlOf<QCheckBox>(*window_, "CheckBox2")->setChecked(true);
  EXPECT_EQ(window_->Proposals()[3].state, ProposalState::kReady);
  EXPECT_EQ(Cell(3, ImportBillWindow::kNote),
            QString::fromStdString(FillPattern(kIncludedStatus, {refunded_line.toStdString(), "已全额退款"})));
  EXPECT_EQ(Grid().item(3, ImportBillWindow::kTick)->checkState(), Qt::Checked);
  EXPECT_EQ(Cell(1, ImportBillWindow::kDestination), "2009 支出\\日用品");
  EXPECT_EQ(window_->Proposals()[1].state, ProposalState::kReady);
  EXPECT_EQ(Grid().item(2, ImportBillWindow::kTick)->checkState(), Qt::Unchecked);

  Post();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromStdString(SummaryText(ImportTally{3, 1, 0, 0}))});
  EXPECT_EQ(Cell(2, ImportBillWindow::kNote), Note(2, kSkippedUnticked));
  EXPECT_DOUBLE_EQ(Balance("2001"), 11.0);
  EXPECT_DOUBLE_EQ(Balance("2009"), 30.0);
  EXPECT_EQ(CheckLedger(db_), std::vector<std::string>{});
}

TEST_F(ImportBillWindowTest, RefusedFileAndEmptyWindowAreTold) {
  // Posting with no bill opened only informs kNothingToImport.
  Post();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kNothingToImport)});
  // A table with other headers is refused. The grid stays empty and no entry is written.
  test::WriteFile(folder_ / "other.csv", "日期,金额\n2024-03-01,5\n");
  Open(folder_ / "other.csv");
  EXPECT_EQ(messages_.informed.last(), QString::fromUtf8(kNotABill));
  EXPECT_EQ(Grid().rowCount(), 0);
  EXPECT_EQ(Count("select count(*) from B_SZ"), 0);
}

// 不计收支 lines: left out, or transfers once the box is ticked.
TEST_F(ImportBillWindowTest, TransfersFollowTheBox) {
  // The direction "/" makes this a 不计收支 line, which is skipped until CheckBox1 is ticked.
  test::WriteWeChatWorkbook(folder_ / "transfer.xlsx",
                            {{"2024-03-01 08:00:00", "零钱提现", "招商银行", "提现", "/", "¥100.00", "零钱", "提现已到账", "T1"}});
  Open(folder_ / "transfer.xlsx");
  EXPECT_EQ(window_->Proposals()[0].state, ProposalState::kSkipped);
  // Once ticked, the line becomes a transfer that needs a subject. Its destination takes a savings
  // subject, so only the savings picker is asked.
  ControlOf<QCheckBox>(*window_, "CheckBox1")->setChecked(true);
  EXPECT_EQ(window_->Proposals()[0].kind, EntryKind::Transfer);
  EXPECT_EQ(window_->Proposals()[0].state, ProposalState::kNeedsSubject);
  Pick(0, ImportBillWindow::kDestination, "3002");
  EXPECT_EQ(asked_, std::vector<SubjectClass>{SubjectClass::kSavings});
  // 100 moves from the wallet 3004, given by the 微信 rule, to the picked 3002.
  Post();
  EXPECT_DOUBLE_EQ(Balance("3002"), 100.0);
  EXPECT_DOUBLE_EQ(Balance("3004"), -100.0);
}

}  // namespace
}  // namespace money
