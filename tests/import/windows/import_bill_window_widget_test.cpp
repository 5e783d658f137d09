#include "import/windows/import_bill_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "access/login_state.h"
#include "import/bill_files.h"
#include "import/import_messages.h"
#include "import/import_rules.h"
#include "import/proposal_posting.h"
#include "import/starter_chart.h"
#include "storage/text_helpers.h"
#include "support/control_of.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "transactions/ledger_check.h"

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

class ImportBillWindowTest : public test::LedgerFixture {
 protected:
  ImportBillWindowTest() {
    LayStarterChart(db_);
    test::WriteFile(rules_, "钱包:微信=3004\n交易对方:早餐店=2001\n");
    test::WriteWeChatWorkbook(folder_ / "bill.xlsx", kBill);
    window_ = std::make_unique<ImportBillWindow>(db_, messages_, login_, rules_, [this](QWidget*) { return chosen_; });
    window_->show();
  }

  QTableWidget& Grid() { return *ControlOf<QTableWidget>(*window_, "Grid1"); }
  void Open(const std::filesystem::path& file) {
    chosen_ = QString::fromStdString(file.string());
    ControlOf<QPushButton>(*window_, "BitBtn1")->click();
  }
  void Post() { ControlOf<QPushButton>(*window_, "BitBtn2")->click(); }
  QString Cell(int row, int column) { return Grid().item(row, column)->text(); }
  // Picks a subject in a subject cell as the user does: edit the cell, choose from the list, Enter.
  void Pick(int row, int column, const QString& code) {
    QTableWidgetItem* item = Grid().item(row, column);
    Grid().setCurrentItem(item);
    Grid().editItem(item);
    auto* list = Grid().findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findData(code));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits and closes the editor in a queued call
  }

  test::MessageRecorder messages_;
  LoginState login_{"9999", "系统管理员", {}};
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
  EXPECT_EQ(Cell(0, ImportBillWindow::kSource), "3004 节余\\微信钱包");
  EXPECT_EQ(Cell(0, ImportBillWindow::kDestination), "2001 支出\\餐饮");
  const int line_2 = Grid().item(1, ImportBillWindow::kLine)->text().toInt();
  EXPECT_EQ(Cell(1, ImportBillWindow::kNote), QString::fromStdString(FillPattern(kMissingSubject, {std::to_string(line_2)})));
  EXPECT_FALSE(Grid().item(3, ImportBillWindow::kTick)->flags().testFlag(Qt::ItemIsUserCheckable));

  Pick(1, ImportBillWindow::kDestination, "2009");
  EXPECT_EQ(Cell(1, ImportBillWindow::kDestination), "2009 支出\\日用品");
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

TEST_F(ImportBillWindowTest, RefusedFileAndEmptyWindowAreTold) {
  Post();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kNothingToImport)});
  test::WriteFile(folder_ / "other.csv", "日期,金额\n2024-03-01,5\n");
  Open(folder_ / "other.csv");
  EXPECT_EQ(messages_.informed.last(), QString::fromUtf8(kNotABill));
  EXPECT_EQ(Grid().rowCount(), 0);
  EXPECT_EQ(Count("select count(*) from B_SZ"), 0);
}

// 不计收支 lines: left out, or transfers once the box is ticked.
TEST_F(ImportBillWindowTest, TransfersFollowTheBox) {
  test::WriteWeChatWorkbook(folder_ / "transfer.xlsx",
                            {{"2024-03-01 08:00:00", "零钱提现", "招商银行", "提现", "/", "¥100.00", "零钱", "提现已到账", "T1"}});
  Open(folder_ / "transfer.xlsx");
  EXPECT_EQ(window_->Proposals()[0].state, ProposalState::kSkipped);
  ControlOf<QCheckBox>(*window_, "CheckBox1")->setChecked(true);
  EXPECT_EQ(window_->Proposals()[0].kind, EntryKind::Transfer);
  EXPECT_EQ(window_->Proposals()[0].state, ProposalState::kNeedsSubject);
  Pick(0, ImportBillWindow::kDestination, "3002");
  Post();
  EXPECT_DOUBLE_EQ(Balance("3002"), 100.0);
  EXPECT_DOUBLE_EQ(Balance("3004"), -100.0);
}

}  // namespace
}  // namespace money
