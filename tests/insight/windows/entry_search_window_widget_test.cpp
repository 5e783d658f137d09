/*
 * Widget tests of the entry search window over a ledger of three entries. The tests fill its
 * controls, found by object name, run the search by Return or by the button, and read the grid
 * column by column in grid order along with the found label. The edit callback records the kind
 * and row it is given and then runs change_, which a test sets to alter the entry the way a
 * confirmed edit would; after that the window must search again.
 */
#include "insight/windows/entry_search_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "access/login_state.h"
#include "insight/insight_texts.h"
#include "support/control_of.h"
#include "support/ledger_fixture.h"
#include "support/message_recorder.h"
#include "transactions/posting_engine.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"

namespace money {
namespace {

using test::ControlOf;

class EntrySearchWindowTest : public test::LedgerFixture {
 protected:
  EntrySearchWindowTest() {
    AddSubject("1001", "工资");
    AddSubject("2001", "餐饮");
    AddSubject("2001001", "早餐");
    AddSubject("3001", "中行");
    PostAs(EntryKind::Income, "2005.03.01", "1001", "3001", 5000, "三月工资", "9999", "系统管理员");
    PostAs(EntryKind::Expense, "2005.03.02", "3001", "2001001", 12.5, "早餐", "9999", "系统管理员");
    PostAs(EntryKind::Expense, "2005.03.03", "3001", "2001", 30, "午餐", "9999", "系统管理员");
    // The window gets the ledger, the message recorder, the login, the edit callback and the
    // settings path.
    window_ = std::make_unique<EntrySearchWindow>(EntrySearchServices{
        db_, messages_, login_, [this](EntryKind kind, const JournalRow& row) {
          edited_.push_back({kind, row});
          if (change_) change_(row);
        },
        folder_ / "money.INI"});
    window_->resize(900, 500);
    window_->show();
  }

  void SearchFor(const char* memo) {
    auto* box = ControlOf<QLineEdit>(*window_, "SearchMemo");
    box->setText(QString::fromUtf8(memo));  // typed through the input method
    QTest::keyClick(box, Qt::Key_Return);
  }
  std::vector<std::string> Column(const std::string& field) {
    GridModel& model = *window_->Grid().Model();
    std::vector<std::string> texts;
    // Walks the rows in the order the grid shows them, so the expected lists follow the window's
    // sort, not storage order.
    for (const size_t row : model.RowsInGridOrder()) texts.push_back(model.CellText(row, model.ColumnOf(field)));
    return texts;
  }
  QString Found() { return ControlOf<QLabel>(*window_, "SearchFound")->text(); }
  // The found label reads as the two texts placed around the count.
  static QString FoundText(int count) {
    return QString::fromUtf8(kSearchFoundBefore) + QString::number(count) + QString::fromUtf8(kSearchFoundAfter);
  }
  void DoubleClickRow(size_t position) {
    GridView& view = *window_->Grid().View();
    const QModelIndex index = window_->Grid().Model()->IndexOfPosition(position);
    ASSERT_TRUE(index.isValid());
    const QPoint center = view.visualRect(index).center();
    // A single click comes first, then the double click, both at the centre of that row's cell.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, center);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, center);
  }

  struct Edited {
    EntryKind kind;
    JournalRow row;
  };
  test::MessageRecorder messages_;
  // The working date falls in March 2005, which the date range starts from.
  LoginState login_{"9999", "系统管理员", std::chrono::year_month_day{std::chrono::year{2005}, std::chrono::month{3},
                                                                       std::chrono::day{15}}};
  std::vector<Edited> edited_;
  std::function<void(const JournalRow&)> change_;
  std::unique_ptr<EntrySearchWindow> window_;
};

TEST_F(EntrySearchWindowTest, MemoSearchListsEveryKindNewestFirstWithNamesAndCount) {
  SearchFor("餐");
  // Memo 餐 matches 早餐 and 午餐 but not 三月工资; entry 3 is the newest, so it comes first.
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(Column("lb1"), (std::vector<std::string>{"支出", "支出"}));
  EXPECT_EQ(Column("kmmcd"), (std::vector<std::string>{"支出\\餐饮", "支出\\餐饮\\早餐"}));
  EXPECT_EQ(Column("je"), (std::vector<std::string>{"30.00", "12.50"}));
  EXPECT_EQ(Found(), FoundText(2));

  // An empty memo filters nothing and lists all three entries.
  SearchFor("");
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(Found(), FoundText(3));
  EXPECT_TRUE(messages_.informed.isEmpty());
}

TEST_F(EntrySearchWindowTest, FiltersFromTheControls) {
  auto* subject = ControlOf<QComboBox>(*window_, "SearchSubject");
  // Subject 2001 covers entries 2 and 3, and the lower amount of 20 drops the 12.50 of entry 2.
  subject->setCurrentIndex(subject->findData(QStringLiteral("2001")));
  ControlOf<QLineEdit>(*window_, "SearchAmountFrom")->setText(QStringLiteral("20"));
  ControlOf<QPushButton>(*window_, "SearchButton")->click();
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"3"}));

  ControlOf<QLineEdit>(*window_, "SearchAmountFrom")->clear();
  auto* kind = ControlOf<QComboBox>(*window_, "SearchKind");
  kind->setCurrentIndex(kind->findText(QStringLiteral("收入")));
  subject->setCurrentIndex(0);
  ControlOf<QPushButton>(*window_, "SearchButton")->click();
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"1"}));

  // The date range counts only while it is switched on; it starts at the working month.
  kind->setCurrentIndex(0);
  EXPECT_EQ(ControlOf<QDateEdit>(*window_, "SearchDateFrom")->date(), QDate(2005, 3, 1));
  ControlOf<QDateEdit>(*window_, "SearchDateFrom")->setDate(QDate(2005, 3, 2));
  ControlOf<QDateEdit>(*window_, "SearchDateTo")->setDate(QDate(2005, 3, 2));
  ControlOf<QPushButton>(*window_, "SearchButton")->click();
  // Setting From and To to 2 March changes nothing yet, because the switch is off.
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"3", "2", "1"}));
  ControlOf<QCheckBox>(*window_, "SearchDatesOn")->setChecked(true);
  ControlOf<QPushButton>(*window_, "SearchButton")->click();
  // With the switch on, the single day 2005.03.02 leaves only entry 2.
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"2"}));
}

TEST_F(EntrySearchWindowTest, AnAmountThatIsNoNumberIsRefusedAndTheListStays) {
  SearchFor("餐");
  // The comma and the currency sign make the upper amount no number, so the next search is refused
  // with one message, and the grid and the count keep the result for 餐.
  ControlOf<QLineEdit>(*window_, "SearchAmountTo")->setText(QStringLiteral("12,5元"));
  SearchFor("工资");
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kAmountNotNumber)});
  EXPECT_EQ(Column("lsh"), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(Found(), FoundText(2));
}

TEST_F(EntrySearchWindowTest, DoubleClickEditsTheEntryAndTheSearchRunsAgain) {
  // The edit dialog's stand-in changes the memo, as confirming the real one does.
  change_ = [this](const JournalRow& row) {
    // The entry as stored is rebuilt from the row the window handed over, so ModifyEntry can find
    // and replace it; only the memo changes, to 早饭, which still contains 早.
    const StoredEntry stored{EntryKind::Expense, row.serial, row.source, row.destination, row.amount};
    ASSERT_TRUE(ModifyEntry(db_, stored, {row.date, row.source, row.destination, row.amount, "早饭", "9999", "系统管理员"}).ok);
  };
  SearchFor("早");
  ASSERT_EQ(Column("lsh"), (std::vector<std::string>{"2"}));
  DoubleClickRow(0);
  ASSERT_EQ(edited_.size(), 1u);
  EXPECT_EQ(edited_[0].kind, EntryKind::Expense);
  EXPECT_EQ(edited_[0].row.serial, 2);
  EXPECT_EQ(edited_[0].row.date, "2005.03.02");
  EXPECT_EQ(edited_[0].row.destination, "2001001");
  EXPECT_EQ(edited_[0].row.destination_name, "早餐");
  EXPECT_EQ(edited_[0].row.amount, 12.5);
  // The grid shows the new memo, so the search ran again after the edit.
  EXPECT_EQ(Column("zy"), (std::vector<std::string>{"早饭"}));

  // Changed so that it no longer matches, it leaves the list.
  change_ = [this](const JournalRow& row) {
    const StoredEntry stored{EntryKind::Expense, row.serial, row.source, row.destination, row.amount};
    ASSERT_TRUE(ModifyEntry(db_, stored, {row.date, row.source, row.destination, row.amount, "晚饭", "9999", "系统管理员"}).ok);
  };
  // The row is at position 0 again; the new memo 晚饭 lacks 早, so the search that runs again finds
  // nothing and the count drops to 0.
  DoubleClickRow(0);
  EXPECT_TRUE(window_->Grid().IsEmpty());
  EXPECT_EQ(Found(), FoundText(0));
}

}  // namespace
}  // namespace money
