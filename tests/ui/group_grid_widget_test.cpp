/*
 * Exercises a grouping grid widget over an income journal: batched and background reading,
 * sorting, grouping, filtering, navigation, refresh, applying saves, and painting of its header,
 * panel, footer and indicator. The fixture posts entries through the posting engine, then opens
 * the grid over kIncomeList with the journal's columns and an amount total; tests drive it through
 * its methods, synthesized mouse and key events, and QApplication::processEvents. ModelCheck and
 * WarningCatcher each install a Qt message handler for their lifetime and gather what it sees into
 * a function-static vector, which a test checks at its end.
 */
#include "ui/group_grid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/lookup_table.h"
#include "subjects/subject_codes.h"
#include "support/ledger_fixture.h"
#include "transactions/posting_engine.h"
#include "ui/column_fit.h"
#include "ui/grid_column_drag.h"
#include "ui/grid_filter_list.h"
#include "ui/grid_footer.h"
#include "ui/grid_header.h"
#include "ui/grid_indicator.h"
#include "ui/grid_model.h"
#include "ui/grid_print_source.h"
#include "ui/grid_view.h"
#include "ui/group_panel.h"

namespace money {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Income entries only (lb=1), newest serial first; every expected order below, such as 6,5,4,3,2,1
// for the small journal, follows from this descending order.
constexpr const char* kIncomeList = "select * from B_SZ where lb=1 order by lsh desc";

// Everything QAbstractItemModelTester finds wrong with a model while it watches it.
class ModelCheck {
 public:
  // Reports are cleared before the handler goes in, so a test sees only its own; the tester is
  // built after the handler is installed, so the checks it runs on construction are already
  // collected.
  explicit ModelCheck(QAbstractItemModel* model) {
    Reports().clear();
    previous_ = qInstallMessageHandler(&Collect);
    // Warning mode makes the tester report through qWarning in the "qt.modeltest" category instead
    // of aborting, so Collect can gather every failure and the test can assert the list is empty.
    tester_ = std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
  }
  // The tester is destroyed while Collect is still installed, so anything it reports on the way
  // out is still gathered; only then does the earlier handler return.
  ~ModelCheck() {
    tester_.reset();
    qInstallMessageHandler(previous_);
  }
  // A function-local static, because the static Collect has no instance to write to; it is shared
  // by every ModelCheck, so a second check constructed in the same test would clear the first's
  // reports.
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

 private:
  // Keeps non-debug messages of the model tester's category; all other messages are dropped here
  // and never passed on to previous_.
  static void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtDebugMsg && context.category != nullptr && std::string(context.category) == "qt.modeltest") {
      Reports().push_back(text.toStdString());
    }
  }

  // The handler that was in place at construction, put back by the destructor.
  QtMessageHandler previous_ = nullptr;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

// An income journal as its window shows it, over a ledger whose entries are posted through the engine.
class GroupGridTest : public test::LedgerFixture {
 protected:
  // The Chinese locale is set for every test because the expected sort orders (pinyin, Latin after
  // Chinese) come from its collation; the destructor restores the saved default.
  GroupGridTest() : previous_locale_(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    db_.RelaxDurabilityForBulkLoad();
    AddSubject("1001", "工资");
    AddSubject("1002", "奖金");
    AddSubject("1003", "利息");
    AddSubject("1004", "Bonus");
    AddSubject("3001", "现金");
    AddSubject("3002", "银行");
    AddSubject("3002001", "活期");
  }
  // Restores the locale saved at construction, so later suites are not affected.
  ~GroupGridTest() override { QLocale::setDefault(previous_locale_); }

  // Builds an income entry whose subject levels come from LevelOfCode, always under operator 9999,
  // and returns the serial the engine assigns: 1, 2, 3, … in posting order on a fresh ledger.
  long long Post(const std::string& date, const std::string& source, const std::string& destination, double amount,
                 const std::string& memo = "") {
    NewEntry entry;
    entry.kind = EntryKind::Income;
    entry.date = date;
    entry.source = {source, LevelOfCode(source)};
    entry.destination = {destination, LevelOfCode(destination)};
    entry.amount = amount;
    entry.memo = memo;
    entry.operator_code = "9999";
    entry.operator_name = "系统管理员";
    const PostingResult result = PostEntry(db_, entry);
    // A failed post throws, so a test never continues over a journal missing an entry.
    if (!result.ok) throw std::runtime_error(result.detail);
    return result.serial;
  }

  // Six entries over three months (serial numbers 1 to 6).
  void PostSmallJournal() {
    // Amounts chosen to exercise the "0.00;-0.00" format and the totals: 1234.567 shows as
    // 1234.57, 0.433 as 0.43, -20 as -20.00; month totals are 100+20.5 = 120.5, -20+3.25 = -16.75
    // and 1234.567+0.433 = 1235.
    Post("2005.01.03", "1001", "3001", 100, "一月工资");
    Post("2005.01.20", "1002", "3002001", 20.5, "奖金");
    Post("2005.02.01", "1004", "3001", -20, "冲回");
    Post("2005.02.14", "1003", "3002001", 3.25, "利息");
    Post("2005.03.01", "1001", "3001", 1234.567, "三月工资");
    Post("2005.03.09", "1002", "3001", 0.433, "零钱");
  }

  // `count` entries, one a day from 2004.01.01 on, of amounts 1, 2, 3, ...
  void PostLargeJournal(int count) {
    for (int i = 0; i < count; ++i) {
      // Every month gets exactly 28 entries, so no invalid day occurs: i = 29 gives month 1, i %
      // 28 + 1 = 2, date 2004.02.02; 250 entries span months 0 to 8, nine groups, and month 0
      // totals 1+…+28 = 406.
      const int month = i / 28;
      char date[11];
      // Eleven bytes hold "yyyy.mm.dd" plus the terminating NUL.
      std::snprintf(date, sizeof date, "%04d.%02d.%02d", 2004 + month / 12, month % 12 + 1, i % 28 + 1);
      Post(date, i % 2 == 0 ? "1001" : "1003", "3001", i + 1.0, "第" + std::to_string(i + 1) + "笔");
    }
  }

  // The income window's columns, with the hidden short names for the edit dialog.
  std::vector<GridColumn> JournalColumns() {
    // One table shared by the four lookup columns; the tests show "lmc" yields the path such as
    // 收入\工资 and "mc" the short name such as 工资.
    const auto subjects = std::make_shared<LookupTable>(db_, "select * from B_KM order by id", "id");
    return {
        PlainColumn("lsh", "流水号", 65),
        PlainColumn("ymd", "时间", 74),
        PlainColumn("zy", "摘要", 146),
        PlainColumn("je", "金额", 96, "0.00;-0.00"),
        PlainColumn("kmbhs", "源(收入)科目编号", 78),
        LookupColumn("kmmcs", "源(收入)科目名称", 136, subjects, "kmbhs", "lmc"),
        PlainColumn("kmbhd", "目的(节余)科目编号", 74),
        LookupColumn("kmmcd", "目的(节余)科目名称", 128, subjects, "kmbhd", "lmc"),
        YearColumn(),
        YearMonthColumn(),
        PlainColumn("UID", "用户编号", 54),
        PlainColumn("UNAME", "用户名称", 134),
        HiddenColumn(LookupColumn("skmmcs", "", 0, subjects, "kmbhs", "mc")),
        HiddenColumn(LookupColumn("skmmcd", "", 0, subjects, "kmbhd", "mc")),
    };
  }

  // Columns, summaries and batch size are set before Open, so the first read uses them; showing
  // the grid and processing events lets the view lay out and ask for rows as an operator's window
  // would.
  void OpenJournal(size_t batch = GridModel::kDefaultBatchSize) {
    grid_.SetColumns(JournalColumns());
    grid_.SetSummaries({AmountTotal("je")});
    grid_.SetBatchSize(batch);
    grid_.Open(db_, kIncomeList);
    grid_.resize(900, 400);
    grid_.show();
    QApplication::processEvents();
  }

  GridModel& Model() { return *grid_.Model(); }

  // Waits in slices of at most 50 ms while the model reads in the background, then handles the
  // events its end queued, such as a deferred move or a failure signal.
  void WaitForReading() {
    while (Model().Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();
  }

  // The texts of a column over the rows in grid order.
  std::vector<std::string> Column(const std::string& field) {
    // Walks the grid order, so sorting, grouping (collapsed groups included) and filters all show
    // in the result; each entry is a model row of the loaded list.
    std::vector<std::string> texts;
    for (size_t row : grid_.RowsInGridOrder()) texts.push_back(Model().CellText(row, Model().ColumnOf(field)));
    return texts;
  }

  // Column 0 of each top-level row: when grouped, these are the group captions such as "年月 :
  // 2005.01  合计 = 120.5".
  std::vector<std::string> TopLevelTexts() {
    std::vector<std::string> texts;
    for (int row = 0; row < Model().rowCount(); ++row) texts.push_back(Model().index(row, 0).data().toString().toStdString());
    return texts;
  }

  QLocale previous_locale_;
  // Declared after the saved locale; the destructor body restores the locale before the grid is
  // destroyed.
  GroupGrid grid_;
};

// 250 entries with batches of 100: opening reads one batch and stands on the newest entry, serial
// 250.
TEST_F(GroupGridTest, OpeningReadsOneBatchAndScrollingReadsMore) {
  PostLargeJournal(250);
  OpenJournal(100);
  EXPECT_EQ(Model().LoadedRowCount(), 100u);
  EXPECT_EQ(Model().rowCount(), 100);
  EXPECT_TRUE(Model().canFetchMore({}));
  EXPECT_EQ(grid_.CurrentText("lsh"), "250");

  QScrollBar* scroll = grid_.View()->verticalScrollBar();
  // Reaching the bottom of the scroll range makes the view fetch one more batch, so two scrolls
  // take the count from 100 to 200 and then to the remaining 250.
  scroll->setValue(scroll->maximum());
  EXPECT_EQ(Model().LoadedRowCount(), 200u);
  QApplication::processEvents();
  scroll->setValue(scroll->maximum());
  EXPECT_EQ(Model().LoadedRowCount(), 250u);
  EXPECT_FALSE(Model().canFetchMore({}));
  EXPECT_EQ(Model().rowCount(), 250);
  // The tester fetches more whenever the model changes, even amid a reset, so it watches only once
  // every row is read.
  grid_.Last();
  ModelCheck check(grid_.Model());
  // Descending by amount puts amount 1, serial 1 (the current row after Last), at the end:
  // position 249; the current row follows its entry through the sort.
  grid_.SortBy("je", Qt::DescendingOrder);
  EXPECT_EQ(grid_.CurrentPosition(), 249u);
  // Dropping the sort brings back the query's order, still on serial 1.
  grid_.ClearSort();
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

// The view alone knows only the rows read so far: Ctrl+End goes to the real last row, Ctrl+Home back.
TEST_F(GroupGridTest, CtrlEndAndCtrlHomeGoToTheRealLastAndFirstRow) {
  PostLargeJournal(250);
  OpenJournal(100);
  // Only 100 rows are loaded, so Ctrl+End starts a background read; after it the current row is
  // model row 249, serial 1.
  QTest::keyClick(grid_.View(), Qt::Key_End, Qt::ControlModifier);
  WaitForReading();
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  EXPECT_EQ(grid_.View()->currentIndex(), Model().index(249, 0));
  QTest::keyClick(grid_.View(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid_.CurrentText("lsh"), "250");

  // Grouped by month, the last row is the oldest entry of the newest month, its group opened.
  grid_.GroupBy("ym");
  // The last month, 2004.09, holds entries i = 224 to 249, serials 225 to 250, newest first, so
  // its last row is serial 225 even with every group collapsed.
  grid_.CollapseAll();
  QTest::keyClick(grid_.View(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid_.CurrentText("lsh"), "225");
  EXPECT_TRUE(grid_.CurrentIsDataRow());
  EXPECT_TRUE(grid_.View()->isExpanded(grid_.View()->currentIndex().parent()));
}

TEST_F(GroupGridTest, ColumnsTakeCaptionsWidthsFormatsCalculationsAndLookups) {
  PostSmallJournal();
  OpenJournal();
  const GridHeader& header = *grid_.Header();
  const int je = Model().ColumnOf("je");
  EXPECT_EQ(Model().headerData(je, Qt::Horizontal).toString(), QString("金额"));
  EXPECT_EQ(header.sectionSize(je), 96);
  EXPECT_EQ(header.sectionSize(Model().ColumnOf("kmmcs")), 136);
  // ym is built without a width, so its section keeps the header's default size.
  EXPECT_EQ(header.sectionSize(Model().ColumnOf("ym")), header.defaultSectionSize());
  EXPECT_TRUE(header.isSectionHidden(Model().ColumnOf("skmmcs")));
  EXPECT_FALSE(header.isSectionHidden(Model().ColumnOf("ym")));

  // Newest first; the fifth entry carries the long amount, the third the negative one.
  EXPECT_THAT(Column("lsh"), ElementsAre("6", "5", "4", "3", "2", "1"));
  // The amount format rounds to two decimals and writes negatives through its second section:
  // 0.433 → 0.43, 1234.567 → 1234.57, -20 → -20.00.
  EXPECT_THAT(Column("je"), ElementsAre("0.43", "1234.57", "3.25", "-20.00", "20.50", "100.00"));
  EXPECT_THAT(Column("ym"), ElementsAre("2005.03", "2005.03", "2005.02", "2005.02", "2005.01", "2005.01"));
  EXPECT_THAT(Column("yy"), ElementsAre("2005", "2005", "2005", "2005", "2005", "2005"));
  // Lookups go through the row's kmbhs code to the subject table's full path; serial 3's subject
  // 1004 reads 收入\Bonus.
  EXPECT_THAT(Column("kmmcs"), ElementsAre("收入\\奖金", "收入\\工资", "收入\\利息", "收入\\Bonus", "收入\\奖金", "收入\\工资"));
  EXPECT_THAT(Column("kmmcd"), ElementsAre("节余\\现金", "节余\\现金", "节余\\银行\\活期", "节余\\现金", "节余\\银行\\活期", "节余\\现金"));

  const QModelIndex amount = Model().index(0, je);
  EXPECT_EQ(amount.data().toString(), QString("0.43"));
  // Amounts are right-aligned and read-only; the view selects whole rows and the header sections
  // can be moved and resized by hand.
  EXPECT_TRUE(amount.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_FALSE(amount.flags() & Qt::ItemIsEditable);
  EXPECT_EQ(grid_.View()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(header.sectionsMovable());
  EXPECT_EQ(header.sectionResizeMode(je), QHeaderView::Interactive);
}

TEST_F(GroupGridTest, CurrentRowIsReadByAnyFieldName) {
  PostSmallJournal();
  OpenJournal();
  // Position 2 of the newest-first list is serial 4; fields can be read by column name, lookup
  // name, hidden column or a query field without a column.
  grid_.SetCurrentPosition(2);
  EXPECT_EQ(grid_.CurrentValue("lsh"), FieldValue(4LL));
  EXPECT_EQ(grid_.CurrentText("ymd"), "2005.02.14");
  EXPECT_EQ(grid_.CurrentNumber("je"), 3.25);
  EXPECT_EQ(grid_.CurrentText("kmbhd"), "3002001");
  EXPECT_EQ(grid_.CurrentText("kmmcd"), "节余\\银行\\活期");
  EXPECT_EQ(grid_.CurrentText("skmmcd"), "活期");
  EXPECT_EQ(grid_.CurrentText("skmmcs"), "利息");
  EXPECT_EQ(grid_.CurrentText("ym"), "2005.02");
  EXPECT_EQ(grid_.CurrentText("lb"), "1");  // a field of the query without a column
  EXPECT_EQ(grid_.CurrentText("UNAME"), "系统管理员");
  // An unknown field name reads as an empty text.
  EXPECT_EQ(grid_.CurrentText("no such field"), "");
}

TEST_F(GroupGridTest, LookupOfASubjectAddedAfterOpeningIsEmpty) {
  PostSmallJournal();
  OpenJournal();
  // The subject is added after the grid's lookup table was built at opening.
  AddSubject("1005", "租金");
  Post("2005.04.01", "1005", "3001", 50);
  // Refresh reads the new entry, serial 7, which as the newest becomes the current row; its code
  // shows, but the lookup still lacks subject 1005, so the name is empty.
  grid_.Refresh();
  EXPECT_EQ(grid_.CurrentText("lsh"), "7");
  EXPECT_EQ(grid_.CurrentText("kmbhs"), "1005");
  EXPECT_EQ(grid_.CurrentText("kmmcs"), "");
}

TEST_F(GroupGridTest, HeaderClickSortsTextsByTheLocalesCollationAndNumbersByValue) {
  PostSmallJournal();
  OpenJournal();
  const GridHeader& header = *grid_.Header();
  // Clicks a third of the way into the section, away from its right edge where the value-filter
  // button sits.
  const auto click = [&](const std::string& field) {
    const int column = Model().ColumnOf(field);
    const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 3, header.height() / 2);
    QTest::mouseClick(grid_.Header()->viewport(), Qt::LeftButton, {}, centre);
  };

  click("kmmcs");
  EXPECT_EQ(header.sortIndicatorSection(), Model().ColumnOf("kmmcs"));
  // Pinyin order, Latin after Chinese; equal names keep the query's order (newest first).
  EXPECT_THAT(Column("kmmcs"), ElementsAre("收入\\工资", "收入\\工资", "收入\\奖金", "收入\\奖金", "收入\\利息", "收入\\Bonus"));
  // The two 工资 entries are serials 1 and 5; equal keys keep the query's newest-first order, giving
  // 5 before 1, then 6 before 2 for 奖金.
  EXPECT_THAT(Column("lsh"), ElementsAre("5", "1", "6", "2", "4", "3"));
  click("kmmcs");
  // A second click on the same header reverses the order.
  EXPECT_THAT(Column("kmmcs"), ElementsAre("收入\\Bonus", "收入\\利息", "收入\\奖金", "收入\\奖金", "收入\\工资", "收入\\工资"));

  click("je");
  // Amounts sort by value, so -20.00 comes first, which a text sort would not give.
  EXPECT_THAT(Column("je"), ElementsAre("-20.00", "0.43", "3.25", "20.50", "100.00", "1234.57"));
  grid_.SortBy("lsh", Qt::AscendingOrder);
  EXPECT_THAT(Column("lsh"), ElementsAre("1", "2", "3", "4", "5", "6"));
  // Clearing the sort restores the query's order.
  grid_.ClearSort();
  EXPECT_THAT(Column("lsh"), ElementsAre("6", "5", "4", "3", "2", "1"));
}

TEST_F(GroupGridTest, SortingKeepsTheCurrentRowAndReadsEveryRow) {
  PostLargeJournal(250);
  OpenJournal(100);
  // Position 10 of 250 newest-first rows is serial 250 − 10 = 240.
  grid_.SetCurrentPosition(10);
  EXPECT_EQ(grid_.CurrentText("lsh"), "240");
  // Sorting needs every row, so all 250 are read; serial 240 stays current and is at position 239
  // of the ascending order.
  grid_.SortBy("lsh", Qt::AscendingOrder);
  EXPECT_EQ(Model().LoadedRowCount(), 250u);
  EXPECT_EQ(grid_.CurrentText("lsh"), "240");
  EXPECT_EQ(grid_.CurrentPosition(), 239u);
}

TEST_F(GroupGridTest, GroupingByMonthShowsOneGroupPerMonthWithItsTotal) {
  PostSmallJournal();
  // The check watches from before opening, so the open, each grouping and each ungrouping are all
  // checked.
  ModelCheck check(grid_.Model());
  OpenJournal();
  grid_.GroupBy("ym");
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("ym"));
  EXPECT_TRUE(grid_.Header()->isSectionHidden(Model().ColumnOf("ym")));
  // A group caption is the column's caption, the value and each summary; the grouped month column
  // is hidden from the header.
  EXPECT_THAT(TopLevelTexts(), ElementsAre("年月 : 2005.01  合计 = 120.5", "年月 : 2005.02  合计 = -16.75",
                                           "年月 : 2005.03  合计 = 1235"));
  const QModelIndex march = Model().index(2, 0);
  EXPECT_EQ(Model().KindOf(march), GridModel::RowKind::kGroup);
  ASSERT_EQ(Model().rowCount(march), 2);
  // Inside a group, rows keep the list's order: March holds serial 6, then 5.
  EXPECT_EQ(Model().index(0, Model().ColumnOf("lsh"), march).data().toString(), QString("6"));
  EXPECT_EQ(Model().index(1, Model().ColumnOf("lsh"), march).data().toString(), QString("5"));

  // Years outside months: each level totals its own rows.
  grid_.GroupBy("yy", 0);
  // Level 0 puts the year outside the months; its total is 120.5 − 16.75 + 1235 = 1338.75, and it
  // holds the three months.
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("yy", "ym"));
  EXPECT_THAT(TopLevelTexts(), ElementsAre("年 : 2005  合计 = 1338.75"));
  EXPECT_EQ(Model().rowCount(Model().index(0, 0)), 3);

  // Ungrouping both fields shows the month column again and returns the six rows to the top level.
  grid_.Ungroup("yy");
  grid_.Ungroup("ym");
  EXPECT_THAT(grid_.GroupedFields(), IsEmpty());
  EXPECT_FALSE(grid_.Header()->isSectionHidden(Model().ColumnOf("ym")));
  EXPECT_EQ(Model().rowCount(), 6);
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

// The columns fit the first rows of the list and the ends of every group: an oldest entry dated in the last
// month, past the first rows both ungrouped (it is read last) and grouped by month (its group comes last).
TEST_F(GroupGridTest, GroupedColumnsFitTheEndsOfEveryGroupBeyondTheFirstRows) {
  const QString memo = QStringLiteral("一笔记在最后一个月的旧帐，摘要写得很长很长，长到默认的列宽放不下它");
  // Posted first, this entry gets serial 1 and is read last, but its month 2007.06 is after the
  // large journal's last month (1010 entries reach month 36, 2007.01), so its group also comes
  // last.
  Post("2007.06.05", "1001", "3001", 1, memo.toStdString());
  PostLargeJournal(1010);
  OpenJournal();
  const int memo_column = Model().ColumnOf("zy");
  const int memo_width = TextWidthIn(*grid_.View(), memo);
  // Ungrouped, the column widths were fitted before the long memo was read, so it does not fit
  // yet.
  ASSERT_LT(grid_.Header()->sectionSize(memo_column), memo_width);
  // Grouping reads every row and fits the columns again over each group's ends, which now take in
  // the long memo.
  grid_.GroupBy("ym");
  WaitForReading();
  EXPECT_GE(grid_.Header()->sectionSize(memo_column), memo_width);
}

TEST_F(GroupGridTest, SeveralSummariesAreJoinedAndFootersCloseEachGroup) {
  PostSmallJournal();
  ModelCheck check(grid_.Model());
  OpenJournal();
  // Summaries in a caption are joined by ", "; the count summary carries its own text "个数=0" as a
  // template.
  grid_.SetSummaries({AmountTotal("je"), GridSummary{"lsh", SummaryKind::kCount, "个数=0"}});
  // With footers on, each group ends with a footer row holding its summaries under their columns.
  grid_.SetGroupFooters(true);
  grid_.GroupBy("kmmcs");
  // Wages are 100 + 1234.567 = 1334.57 over two entries and bonuses 20.5 + 0.433 = 20.93; groups
  // follow the name collation, as the header sort does.
  EXPECT_THAT(TopLevelTexts(), ElementsAre("源(收入)科目名称 : 收入\\工资  合计 = 1334.57, 个数=2",
                                           "源(收入)科目名称 : 收入\\奖金  合计 = 20.93, 个数=2",
                                           "源(收入)科目名称 : 收入\\利息  合计 = 3.25, 个数=1",
                                           "源(收入)科目名称 : 收入\\Bonus  合计 = -20, 个数=1"));
  const QModelIndex wages = Model().index(0, 0);
  // Two entries plus the footer row.
  ASSERT_EQ(Model().rowCount(wages), 3);
  const QModelIndex footer = Model().index(2, Model().ColumnOf("je"), wages);
  EXPECT_EQ(Model().KindOf(footer), GridModel::RowKind::kFooter);
  EXPECT_EQ(footer.data().toString(), QString("合计 = 1334.57"));
  // Each summary sits in its own field's column of the footer row; columns without a summary are
  // empty.
  EXPECT_EQ(footer.siblingAtColumn(Model().ColumnOf("lsh")).data().toString(), QString("个数=2"));
  EXPECT_EQ(footer.siblingAtColumn(Model().ColumnOf("zy")).data().toString(), QString());
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

TEST_F(GroupGridTest, GroupingReadsEveryRowAndGridOrderTakesInCollapsedGroups) {
  PostLargeJournal(250);
  OpenJournal(100);
  grid_.GroupBy("ym");
  EXPECT_EQ(Model().LoadedRowCount(), 250u);
  EXPECT_EQ(Model().rowCount(), 9);  // 28 entries a month
  // Rows of collapsed groups belong to the grid order too: months ascending, newest first inside.
  const std::vector<size_t> order = grid_.RowsInGridOrder();
  ASSERT_EQ(order.size(), 250u);
  // Groups run in ascending months and each group newest first: the first group holds serials 1 to
  // 28, so it starts at 28; the last ends at its oldest, 225.
  EXPECT_EQ(Model().CellText(order.front(), Model().ColumnOf("lsh")), "28");
  EXPECT_EQ(Model().CellText(order.back(), Model().ColumnOf("lsh")), "225");
  EXPECT_EQ(TopLevelTexts().front(), "年月 : 2004.01  合计 = 406");
}

TEST_F(GroupGridTest, ExpandAndCollapseAllGroups) {
  PostSmallJournal();
  OpenJournal();
  grid_.GroupBy("yy");
  grid_.GroupBy("ym");
  const QModelIndex year = Model().index(0, 0);
  // Collects the expanded state of the year row, then of each of its three months.
  const auto expanded = [&] {
    std::vector<bool> states{grid_.View()->isExpanded(year)};
    for (int month = 0; month < Model().rowCount(year); ++month) {
      states.push_back(grid_.View()->isExpanded(Model().index(month, 0, year)));
    }
    return states;
  };
  grid_.ExpandAll();
  EXPECT_THAT(expanded(), ElementsAre(true, true, true, true));
  grid_.SetCurrentPosition(3);
  // Collapsing everything moves the current row from a hidden data row to its outermost group row,
  // the year.
  grid_.CollapseAll();
  EXPECT_THAT(expanded(), ElementsAre(false, false, false, false));
  EXPECT_EQ(grid_.View()->currentIndex(), year);
  // Moving to a row opens the groups around it.
  grid_.Last();
  // Last opens just the groups around the last row: the year and March; the last row is March's
  // older entry, serial 5.
  EXPECT_THAT(expanded(), ElementsAre(true, false, false, true));
  EXPECT_EQ(grid_.CurrentText("lsh"), "5");
}

TEST_F(GroupGridTest, ValueFilterFromTheHeaderKeepsTheChosenValue) {
  PostSmallJournal();
  ModelCheck check(grid_.Model());
  OpenJournal();
  const int column = Model().ColumnOf("kmmcs");
  // Clicking the section's filter button opens the value list, a child widget named "FilterList".
  QTest::mouseClick(grid_.Header()->viewport(), Qt::LeftButton, {}, grid_.Header()->FilterButtonRect(column).center());
  auto* list = grid_.findChild<GridFilterList*>("FilterList");
  ASSERT_NE(list, nullptr);
  QStringList shown;
  for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
  // The choices are the all-values entry, then the distinct names in collation order, not in the
  // order the rows first show them (奖金 first).
  EXPECT_EQ(shown, QStringList({kFilterAll, "收入\\工资", "收入\\奖金", "收入\\利息", "收入\\Bonus"}));

  // The filter button of a filtered column turns blue.
  const auto blue_button = [&](int section) {
    // Looks for any strongly blue pixel inside the button, the colour a filtered column's button
    // turns.
    const QImage header = grid_.Header()->grab().toImage();
    const QRect button = grid_.Header()->FilterButtonRect(section);
    for (int y = button.top(); y <= button.bottom(); ++y) {
      for (int x = button.left(); x <= button.right(); ++x) {
        const QColor pixel(header.pixel(x, y));
        if (pixel.blue() > 200 && pixel.red() < 80 && pixel.green() < 80) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(blue_button(column));

  list->Choose("收入\\奖金");
  EXPECT_TRUE(blue_button(column));
  EXPECT_FALSE(blue_button(Model().ColumnOf("je")));
  // Only the two 奖金 entries, serials 6 and 2, remain.
  EXPECT_THAT(Column("lsh"), ElementsAre("6", "2"));
  EXPECT_THAT(Model().Filters().at("kmmcs"), ElementsAre("收入\\奖金"));
  EXPECT_FALSE(grid_.IsEmpty());

  // Filters on several columns hold together: of the 奖金 rows only serial 2 has an amount among the
  // chosen ones.
  grid_.SetFilter("je", {"20.50", "-20.00"});
  EXPECT_THAT(Column("lsh"), ElementsAre("2"));
  // No 奖金 entry has -20.00, so nothing shows: no current position and empty texts.
  grid_.SetFilter("je", {"-20.00"});
  EXPECT_TRUE(grid_.IsEmpty());
  EXPECT_FALSE(grid_.CurrentPosition().has_value());
  EXPECT_EQ(grid_.CurrentText("lsh"), "");

  // An empty value set drops the amount filter, and choosing no value drops the name filter, so
  // all six rows come back.
  grid_.SetFilter("je", {});
  grid_.ShowFilterList("kmmcs")->Choose(std::nullopt);
  EXPECT_EQ(Column("lsh").size(), 6u);
  EXPECT_THAT(Model().Filters(), IsEmpty());
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

// A grid that offers no value filter: no button, and a click at the header's right edge opens nothing.
TEST_F(GroupGridTest, ValueFilterCanBeWithheld) {
  PostSmallJournal();
  // Withheld before opening, so the header gets no filter buttons at all.
  grid_.SetValueFilterOffered(false);
  OpenJournal();
  const int column = Model().ColumnOf("kmmcs");
  EXPECT_TRUE(grid_.Header()->FilterButtonRect(column).isEmpty());
  // Clicks three pixels inside the section's right edge, where a filter button would otherwise be.
  const int right = grid_.Header()->sectionViewportPosition(column) + grid_.Header()->sectionSize(column) - 3;
  QTest::mouseClick(grid_.Header()->viewport(), Qt::LeftButton, {}, QPoint(right, grid_.Header()->height() / 2));
  const auto* list = grid_.findChild<GridFilterList*>("FilterList");
  EXPECT_TRUE(list == nullptr || !list->isVisible());
  EXPECT_THAT(Model().Filters(), IsEmpty());
}

TEST_F(GroupGridTest, NavigatorMovesOverDataRowsAndReadsOnPastTheBatch) {
  PostLargeJournal(250);
  OpenJournal(100);
  // Position 99 is the last row of the first batch, serial 151.
  grid_.SetCurrentPosition(99);
  // Moving past the loaded rows reads the next batch (200 rows) and lands on serial 150.
  grid_.Next();
  EXPECT_EQ(grid_.CurrentText("lsh"), "150");
  EXPECT_EQ(Model().LoadedRowCount(), 200u);
  grid_.Prior();
  EXPECT_EQ(grid_.CurrentText("lsh"), "151");
  // The rest is read in the background; the move comes once it is read.
  grid_.Last();
  // Last starts a background read and returns at once; the move happens only when the reading
  // ends.
  EXPECT_TRUE(Model().Loading());
  WaitForReading();
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  // Next on the last row and Prior on the first stay where they are.
  grid_.Next();
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  grid_.First();
  EXPECT_EQ(grid_.CurrentText("lsh"), "250");
  grid_.Prior();
  EXPECT_EQ(grid_.CurrentText("lsh"), "250");

  // From a group row, Next goes to the group's first row.
  grid_.GroupBy("ym");
  grid_.CollapseAll();
  // Row 1 at the top level is 2004.02, serials 29 to 56 newest first, so Next from its group row
  // goes to 56.
  grid_.View()->setCurrentIndex(Model().index(1, 0));
  grid_.Next();
  EXPECT_EQ(grid_.CurrentText("lsh"), "56");
}

TEST_F(GroupGridTest, RefreshReadsTheListAgainAndKeepsTheArrangement) {
  PostSmallJournal();
  ModelCheck check(grid_.Model());
  OpenJournal();
  // The key field lets a refresh find the focused entry again in the rows read afresh.
  grid_.SetKeyField("lsh");
  grid_.GroupBy("yy");
  grid_.GroupBy("ym");
  const auto month = [&](int row) { return Model().index(row, 0, Model().index(0, 0)); };
  grid_.SetCurrentPosition(2);  // serial 4, in February
  grid_.View()->collapse(month(2));
  const auto opened = [&] {
    std::vector<bool> states{grid_.View()->isExpanded(Model().index(0, 0))};
    for (int row = 0; row < Model().rowCount(Model().index(0, 0)); ++row) {
      states.push_back(grid_.View()->isExpanded(month(row)));
    }
    return states;
  };
  // Only the groups around the current row, the year and February, are open; March was closed by
  // hand.
  ASSERT_THAT(opened(), ElementsAre(true, false, true, false));

  // A new entry in closed January, one in a new month.
  Post("2005.01.25", "1001", "3001", 10);
  // Serial 7 falls in closed January and serial 8 starts a new month, April.
  Post("2005.04.01", "1001", "3001", 5);
  grid_.Refresh();
  EXPECT_THAT(TopLevelTexts(), ElementsAre("年 : 2005  合计 = 1353.75"));
  // January's total grows from 120.5 by 10 to 130.5; the year's to 1338.75 + 10 + 5 = 1353.75.
  EXPECT_EQ(month(0).data().toString(), QString("年月 : 2005.01  合计 = 130.5"));
  // Open states are kept group by group, and the new April group comes in closed.
  EXPECT_THAT(opened(), ElementsAre(true, false, true, false, false));
  EXPECT_TRUE(grid_.CurrentIsDataRow());
  EXPECT_EQ(grid_.CurrentText("lsh"), "4");
  // Positions count in grid order: January now holds 7, 2, 1 and February 4, 3, so serial 4 is at
  // position 3.
  EXPECT_EQ(grid_.CurrentPosition(), 3u);

  // Ungrouped, a refresh stands on the first row.
  grid_.Ungroup("ym");
  grid_.Ungroup("yy");
  grid_.Refresh();
  EXPECT_EQ(grid_.View()->currentIndex(), Model().index(0, 0));
  EXPECT_EQ(grid_.CurrentText("lsh"), "8");
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

TEST_F(GroupGridTest, GroupedRefreshWithoutTheFocusedEntryTakesTheRowNowAtItsPlace) {
  PostSmallJournal();
  OpenJournal();
  grid_.SetKeyField("lsh");
  grid_.GroupBy("ym");
  // Deletes one entry from the ledger, then refreshes the grid over it.
  const auto remove = [&](long long serial, const char* source, const char* destination, double amount) {
    ASSERT_TRUE(DeleteEntry(db_, StoredEntry{EntryKind::Income, serial, source, destination, amount}).ok);
    grid_.Refresh();
  };
  // Serial 3 closes February; March is closed: the row after it is March's first, and March opens.
  grid_.SetCurrentPosition(3);
  // Grid order is 2,1 | 4,3 | 6,5, so position 3 is serial 3, the last row of February; March is
  // then closed by hand.
  grid_.View()->collapse(Model().index(2, 0));
  remove(3, "1004", "3001", -20);
  // With serial 3 gone the grid order is 2,1,4,6,5; position 3 now holds serial 6, and March opens
  // to show it.
  EXPECT_EQ(grid_.CurrentText("lsh"), "6");
  EXPECT_TRUE(grid_.View()->isExpanded(Model().index(2, 0)));

  // The last row gone: the new last row.
  grid_.Last();
  remove(5, "1001", "3001", 1234.567);
  // Serial 5 was last; without it the order is 2,1,4,6, so the current row becomes serial 6 at
  // position 3.
  EXPECT_EQ(grid_.CurrentText("lsh"), "6");
  EXPECT_EQ(grid_.CurrentPosition(), 3u);

  // A focused group row stays focused, with its group closed as it was.
  grid_.CollapseAll();
  // Collapsing moved the current row to March's group row; a new March entry does not move it, and
  // March stays closed with two rows.
  Post("2005.03.20", "1001", "3001", 1);
  grid_.Refresh();
  EXPECT_FALSE(grid_.CurrentIsDataRow());
  EXPECT_EQ(grid_.View()->currentIndex(), Model().index(2, 0));
  EXPECT_FALSE(grid_.View()->isExpanded(Model().index(2, 0)));
  EXPECT_EQ(Model().rowCount(Model().index(2, 0)), 2);
}

TEST_F(GroupGridTest, EmptyJournalHasNoCurrentRow) {
  OpenJournal();
  EXPECT_TRUE(grid_.IsEmpty());
  EXPECT_FALSE(grid_.CurrentPosition().has_value());
  // First, Next and Last on an empty list do nothing and leave no current row.
  grid_.First();
  grid_.Next();
  grid_.Last();
  EXPECT_EQ(grid_.CurrentText("lsh"), "");
  grid_.GroupBy("ym");
  EXPECT_EQ(Model().rowCount(), 0);
}

// Row 150 of this query cannot be read.
constexpr const char* kFailingList =
    "with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
    "select i as lsh, case when i = 150 then abs(i - i - 9223372036854775807 - 1) else i end as je from n";

// A batch the view asks for that cannot be read stops at the model: the rows read stay, the fetching
// ends, and the grid tells the failure once, after the view's own work. Arranging on request throws.
TEST_F(GroupGridTest, ReadFailuresShowTheRowsReadAndLeaveTheModelWhole) {
  // No batch size is set, so the grid's default applies; the first read shows 100 rows.
  grid_.SetColumns({PlainColumn("lsh", "流水号"), PlainColumn("je", "金额")});
  grid_.Open(db_, kFailingList);
  QSignalSpy failures(&grid_, &GroupGrid::ReadFailed);
  EXPECT_EQ(Model().rowCount(), 100);
  // The second batch would hold rows 101 to 200 and fails at row 150; the failure does not leave
  // fetchMore, and none of that batch's rows are added.
  EXPECT_NO_THROW(Model().fetchMore({}));
  EXPECT_EQ(Model().rowCount(), 100);
  EXPECT_EQ(Model().index(99, 0).data().toString(), QString("100"));
  // After a failed batch the model offers no further fetching.
  EXPECT_FALSE(Model().canFetchMore({}));
  // The failure is not signalled from within fetchMore but once the event loop runs again.
  EXPECT_EQ(failures.count(), 0);
  QApplication::processEvents();
  EXPECT_EQ(failures.count(), 1);

  grid_.Open(db_, kFailingList);
  // Grouping needs every row, so it reaches row 150 and throws; the model is closed and the grid
  // left empty.
  EXPECT_THROW(grid_.GroupBy("je"), DatabaseError);
  EXPECT_FALSE(Model().IsOpen());
  EXPECT_EQ(Model().rowCount(), 0);
  EXPECT_TRUE(grid_.IsEmpty());
}

// A journal read by key shows its last row at once, read from the other end of the index; the rows
// between are read in the background, and the list is then the one read from the front. Closing the grid
// while they are read leaves nothing behind.
TEST_F(GroupGridTest, LastReadsTheOldestEntriesFirstAndTheRowsBetweenInTheBackground) {
  PostLargeJournal(250);
  grid_.SetColumns(JournalColumns());
  // Small batches of 20, so most of the 250 rows are unread when Last is asked for.
  grid_.SetBatchSize(20);
  grid_.Open(db_, ListByKey(kIncomeList, "lsh", true));
  grid_.resize(900, 400);
  grid_.show();
  QApplication::processEvents();
  ModelCheck check(grid_.Model());
  // Last reads the last 20 rows at once from the far end of the key order, and sets a row count of
  // 250 with the middle still unread.
  grid_.Last();
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  EXPECT_EQ(grid_.CurrentPosition(), 249u);
  EXPECT_EQ(Model().rowCount(), 250);
  EXPECT_FALSE(Model().AllRowsRead());
  // Rows 20 to 229 are unread and show empty texts; row 230 holds serial 250 − 230 = 20.
  EXPECT_EQ(Model().index(100, 0).data().toString(), QString());
  EXPECT_EQ(Model().index(230, 0).data().toString(), QString("20"));
  WaitForReading();
  EXPECT_TRUE(Model().AllRowsRead());
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  EXPECT_EQ(grid_.CurrentPosition(), 249u);
  // Once the middle is read, row 100 holds serial 150, as a read from the front would give.
  EXPECT_EQ(Model().index(100, 0).data().toString(), QString("150"));
  std::vector<std::string> newest_first;
  for (int serial = 250; serial >= 1; --serial) newest_first.push_back(std::to_string(serial));
  EXPECT_EQ(Column("lsh"), newest_first);
  QTest::keyClick(grid_.View(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid_.CurrentText("lsh"), "250");
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());

  // Closes a grid after zero, one and two event-loop passes, so it is destroyed at different
  // stages of its background reading.
  for (int closing = 0; closing < 3; ++closing) {
    auto grid = std::make_unique<GroupGrid>();
    grid->SetColumns(JournalColumns());
    grid->SetBatchSize(20);
    grid->Open(db_, ListByKey(kIncomeList, "lsh", true));
    grid->show();
    grid->Last();
    EXPECT_EQ(grid->CurrentText("lsh"), "1");
    for (int i = 0; i < closing; ++i) QApplication::processEvents();
    grid.reset();
  }
  // Runs any events still queued after the grids are gone.
  QApplication::processEvents();
}

// After a save, a grouped and sorted journal takes in only the saved entry and the new ones: its groups,
// totals and rows in order are those of the journal read afresh, and the focus stays on its entry.
TEST_F(GroupGridTest, ASaveIsAppliedToAnArrangedJournalAsAFreshReadShowsIt) {
  PostSmallJournal();
  const auto arrange = [&](GroupGrid& grid) {
    grid.SetColumns(JournalColumns());
    grid.SetSummaries({AmountTotal("je")});
    grid.SetKeyField("lsh");
    grid.Open(db_, ListByKey(kIncomeList, "lsh", true));
    grid.GroupBy("ym");
    grid.SortBy("zy");
  };
  // Lists each group's caption, then column 0 (lsh) and column 2 (zy) of each of its rows.
  const auto shown = [&](GroupGrid& grid) {
    std::vector<std::string> texts;
    GridModel& model = *grid.Model();
    for (int group = 0; group < model.rowCount(); ++group) {
      const QModelIndex group_index = model.index(group, 0);
      texts.push_back(group_index.data().toString().toStdString());
      for (int row = 0; row < model.rowCount(group_index); ++row) {
        texts.push_back(model.index(row, 0, group_index).data().toString().toStdString() + " " +
                        model.index(row, 2, group_index).data().toString().toStdString());
      }
    }
    return texts;
  };
  arrange(grid_);
  ModelCheck check(grid_.Model());
  struct Save {
    const char* what;
    long long focused;  // the entry the window stands on while saving
    std::function<void()> save;
  };
  const std::vector<Save> saves = {
      {"added", 4, [&] { Post("2005.02.20", "1001", "3001", 7, "补贴"); }},
      {"changed to another month", 2,
       [&] {
         ASSERT_TRUE(ModifyEntry(db_, StoredEntry{EntryKind::Income, 2, "1002", "3002001", 20.5},
                                 EntryChange{"2005.04.02", "1003", "3001", 8, "改过", "9999", "系统管理员"})
                         .ok);
       }},
      {"deleted", 5, [&] { ASSERT_TRUE(DeleteEntry(db_, StoredEntry{EntryKind::Income, 5, "1001", "3001", 1234.567}).ok); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    // Stands on the focused entry, found through its key value, before the ledger changes.
    grid_.SetCurrentPosition(*Model().PositionOfValue("lsh", FieldValue(save.focused)));
    save.save();
    // Only the focused entry's key is passed; the added case must take in serial 7 as well, a new
    // entry the grid learns of without being told its key.
    grid_.ApplySave(grid_.CurrentValue("lsh"));
    GroupGrid fresh;
    arrange(fresh);
    EXPECT_EQ(shown(grid_), shown(fresh));
    // A deleted entry cannot keep the focus, so only the other cases check it.
    if (std::string(save.what) != "deleted") {
      EXPECT_EQ(grid_.CurrentText("lsh"), std::to_string(save.focused));
    }
  }
  EXPECT_THAT(ModelCheck::Reports(), IsEmpty());
}

// Three million numbered rows: reading them all takes long enough to stop or close the window meanwhile.
constexpr const char* kLongList =
    "with recursive n(i) as (select 1 union all select i+1 from n where i<3000000) "
    "select i as lsh, 'x' || i as zy from n";

// The operator's Last reads the rest on a thread of its own: the window answers meanwhile, and 取消 stops
// the reading with the rows read so far kept and the focus where it was.
TEST_F(GroupGridTest, ReadingTheRestInTheBackgroundCanBeStopped) {
  grid_.SetColumns({PlainColumn("lsh", "流水号"), PlainColumn("zy", "摘要")});
  grid_.Open(db_, kLongList);
  grid_.show();
  // Stands on position 5, serial 6, before the long read starts.
  grid_.SetCurrentPosition(5);
  grid_.Last();
  // Last on three million rows starts reading them in the background.
  ASSERT_TRUE(Model().Loading());
  QApplication::processEvents();
  auto* progress = grid_.findChild<QProgressDialog*>();
  ASSERT_NE(progress, nullptr);
  QPushButton* stop = nullptr;
  // Finds the progress dialog's stop button by its text.
  for (QPushButton* button : progress->findChildren<QPushButton*>()) {
    if (button->text() == QString::fromUtf8(kStopReadingText)) stop = button;
  }
  ASSERT_NE(stop, nullptr);
  // Stopping ends the reading at once, within the click.
  stop->click();
  EXPECT_FALSE(Model().Loading());
  WaitForReading();
  // The move that was waiting for the reading is dropped: the focus stays on serial 6, and at
  // least the first batch of 100 rows stays loaded.
  EXPECT_EQ(grid_.CurrentText("lsh"), "6");
  EXPECT_FALSE(Model().AllRowsRead());
  EXPECT_GE(Model().LoadedRowCount(), 100u);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(grid_.cursor().shape(), Qt::ArrowCursor);
}

// A read in the background that fails is told once, and the move waiting for it is dropped.
TEST_F(GroupGridTest, AFailingReadInTheBackgroundIsToldOnce) {
  grid_.SetColumns({PlainColumn("lsh", "流水号"), PlainColumn("je", "金额")});
  grid_.Open(db_, kFailingList);
  QSignalSpy failures(&grid_, &GroupGrid::ReadFailed);
  // Last starts a background read that fails at row 150.
  grid_.Last();
  WaitForReading();
  QApplication::processEvents();
  EXPECT_EQ(failures.count(), 1);
  // The dropped move leaves the focus on the first row, serial 1, and no rows are added past the
  // first batch.
  EXPECT_EQ(grid_.CurrentText("lsh"), "1");
  EXPECT_EQ(Model().LoadedRowCount(), 100u);
  // A second Last gives no second failure signal.
  grid_.Last();
  WaitForReading();
  QApplication::processEvents();
  EXPECT_EQ(failures.count(), 1);
}

// Closing a window while its rows are read in the background stops the reading and leaves nothing behind.
TEST_F(GroupGridTest, AGridClosedWhileReadingInTheBackgroundLeavesNothing) {
  for (int closing = 0; closing < 3; ++closing) {
    auto grid = std::make_unique<GroupGrid>();
    grid->SetColumns({PlainColumn("lsh", "流水号"), PlainColumn("zy", "摘要")});
    grid->Open(db_, kLongList);
    grid->show();
    grid->Last();
    ASSERT_TRUE(grid->Model()->Loading());
    // Destroys each grid after zero, one or two event-loop passes of its background reading.
    for (int i = 0; i < closing; ++i) QApplication::processEvents();
    grid.reset();
  }
  QApplication::processEvents();
}

// Qt's painter warnings while the grid paints; a failure unwinding through a paint leaves its painter active.
class WarningCatcher {
 public:
  WarningCatcher() {
    Warnings().clear();
    previous_ = qInstallMessageHandler(&Collect);
  }
  ~WarningCatcher() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& Warnings() {
    static std::vector<std::string> warnings;
    return warnings;
  }

 private:
  // Keeps warnings and errors whose text contains "ainter", which matches both "Painter" and
  // "painter".
  static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QStringLiteral("ainter"))) {
      Warnings().push_back(text.toStdString());
    }
  }
  QtMessageHandler previous_ = nullptr;
};

TEST_F(GroupGridTest, AColumnFailingOnEveryReadIsToldOnceWhileScrollingSortingAndGrouping) {
  PostLargeJournal(250);
  std::vector<GridColumn> columns = JournalColumns();
  // A calculated column that throws on every read of every row, including during paints, sorts and
  // groupings.
  columns.push_back(CalculatedColumn("bad", "坏列", 60, [](const RowView&) -> std::string {
    throw DatabaseError("disk I/O error", 10, 10, "select zy from B_SZ where lsh=?");
  }));
  grid_.SetColumns(columns);
  grid_.SetSummaries({AmountTotal("je")});
  grid_.SetBatchSize(100);
  QSignalSpy failures(&grid_, &GroupGrid::ReadFailed);
  WarningCatcher catcher;
  grid_.Open(db_, ListByKey(kIncomeList, "lsh", true));
  grid_.resize(900, 400);
  grid_.show();
  const int bad = Model().ColumnOf("bad");
  // Brings the failing column into view so each grab paints its cells and reads them.
  grid_.View()->scrollTo(Model().index(0, bad));
  grid_.grab();
  QScrollBar* scroll = grid_.View()->verticalScrollBar();
  scroll->setValue(scroll->maximum());
  grid_.grab();
  QTest::keyClick(grid_.View(), Qt::Key_End, Qt::ControlModifier);
  WaitForReading();
  grid_.grab();
  grid_.Header()->setSortIndicator(bad, Qt::DescendingOrder);
  grid_.grab();
  // Groups by the failing column at level 0 through the panel's signal, as a drop on the panel
  // would.
  emit grid_.Panel()->GroupRequested(QStringLiteral("bad"), 0);
  grid_.ExpandAll();
  grid_.grab();
  emit grid_.Panel()->GroupRequested(QStringLiteral("ym"), 1);
  grid_.grab();
  QApplication::processEvents();

  // Scrolling, reading to the end, sorting and two groupings give one failure signal in all,
  // carrying the error's text.
  ASSERT_EQ(failures.count(), 1);
  EXPECT_THAT(failures.front().front().toString().toStdString(), ::testing::HasSubstr("disk I/O error"));
  EXPECT_THAT(catcher.Warnings(), IsEmpty());
  EXPECT_EQ(grid_.GroupedFields(), (std::vector<std::string>{"bad", "ym"}));
  EXPECT_EQ(grid_.RowsInGridOrder().size(), 250u);
  // All rows stay in the grid order with both groupings kept, and the failing cell reads as empty.
  EXPECT_EQ(Model().CellText(0, bad), "");
}

// A double-click as the platform delivers it: press, release, double-click, release.
void DoubleClick(QWidget* widget, QPoint position) {
  // The press and release before the double-click event match the sequence a real double-click
  // produces, so the view's press handling runs as it would there.
  QTest::mousePress(widget, Qt::LeftButton, {}, position);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

TEST_F(GroupGridTest, DoubleClickReportsRowsButOpensGroups) {
  PostSmallJournal();
  OpenJournal();
  QSignalSpy double_clicks(&grid_, &GroupGrid::RowDoubleClicked);
  QWidget* rows = grid_.View()->viewport();
  // A double-click on a data row is reported once.
  DoubleClick(rows, grid_.View()->visualRect(Model().index(1, 1)).center());
  EXPECT_EQ(double_clicks.count(), 1);

  grid_.GroupBy("ym");
  grid_.CollapseAll();
  const QModelIndex january = Model().index(0, 0);
  // On a group row a double-click opens the group and reports nothing.
  DoubleClick(rows, grid_.View()->visualRect(january).center());
  EXPECT_EQ(double_clicks.count(), 1);
  EXPECT_TRUE(grid_.View()->isExpanded(january));

  // Below the last row, too: the journal window answers it when the list is empty.
  DoubleClick(rows, QPoint(20, rows->height() - 5));
  EXPECT_EQ(double_clicks.count(), 2);
}

// The panel's colours and the hint's place, as painted.
TEST_F(GroupGridTest, GroupPanelPaintsItsBackgroundAndTheHintAtTenSix) {
  PostSmallJournal();
  OpenJournal();
  GroupPanel& panel = *grid_.Panel();
  // The panel's background colour; any other pixel is taken as painted text.
  const QColor background(192, 220, 192);
  const auto is_text = [&](QRgb pixel) { return QColor(pixel) != background; };
  const auto blue_text = [&](QRgb pixel) { return is_text(pixel) && qBlue(pixel) > qGreen(pixel) && qBlue(pixel) > qRed(pixel); };

  // Ungrouped, the panel shows only its hint: every text pixel lies at or after the hint's origin,
  // and some are blue.
  QImage empty = panel.grab().toImage();
  EXPECT_EQ(QColor(empty.pixel(2, 2)), background);
  EXPECT_EQ(QColor(empty.pixel(empty.width() - 3, empty.height() - 3)), background);
  bool hint = false;
  for (int y = 0; y < empty.height(); ++y) {
    for (int x = 0; x < empty.width(); ++x) {
      if (!is_text(empty.pixel(x, y))) continue;
      EXPECT_GE(x, GroupPanel::kHintLeft);
      EXPECT_GE(y, GroupPanel::kHintTop);
      hint = hint || blue_text(empty.pixel(x, y));
    }
  }
  EXPECT_TRUE(hint);

  grid_.GroupBy("ym");
  QImage grouped = panel.grab().toImage();
  EXPECT_EQ(QColor(grouped.pixel(2, 2)), background);
  // The first group's box starts where the hint did.
  const QRect box = panel.GroupRect(0);
  EXPECT_EQ(box.topLeft(), QPoint(GroupPanel::kHintLeft, GroupPanel::kHintTop));
  // Past the box's right edge plus a margin of four pixels, the centre line is background only:
  // the hint is gone.
  EXPECT_NE(QColor(grouped.pixel(box.center())), background);
  // No hint beyond the group's box.
  for (int x = box.right() + 4; x < grouped.width(); ++x) EXPECT_EQ(QColor(grouped.pixel(x, box.center().y())), background);
}

TEST_F(GroupGridTest, HeadersDroppedOnThePanelGroupAndDroppedBackUngroup) {
  PostSmallJournal();
  OpenJournal();
  GroupPanel& panel = *grid_.Panel();
  // Sends a drag-enter and then a drop carrying a column drag for the field, and reports whether
  // both were accepted; owner marks the grid the column was dragged from.
  const auto drop = [&](QWidget* target, const std::string& field, QPoint where, const QObject* owner) {
    std::unique_ptr<QMimeData> data(ColumnDragData(owner, field));
    QDragEnterEvent enter(where, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(where, Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  };

  // Dropping a header on the panel groups by it.
  EXPECT_TRUE(drop(&panel, "ym", QPoint(30, 10), &grid_));
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("ym"));
  // Left of the month's box: the year becomes the outer level.
  EXPECT_TRUE(drop(&panel, "yy", QPoint(panel.GroupRect(0).left() + 1, 10), &grid_));
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("yy", "ym"));
  // A header of another grid is refused.
  GroupGrid other;
  // A column dragged from another grid is refused and the grouping is unchanged.
  EXPECT_FALSE(drop(&panel, "zy", QPoint(30, 10), &other));
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("yy", "ym"));

  // Dropping a grouped field back on the header or on the rows ungroups it.
  EXPECT_TRUE(drop(grid_.Header()->viewport(), "yy", QPoint(40, 5), &grid_));
  EXPECT_THAT(grid_.GroupedFields(), ElementsAre("ym"));
  EXPECT_TRUE(drop(grid_.View()->viewport(), "ym", QPoint(40, 40), &grid_));
  EXPECT_THAT(grid_.GroupedFields(), IsEmpty());
}

TEST_F(GroupGridTest, DraggingAHeaderUpwardStartsAGroupDragAndSidewaysMovesIt) {
  PostSmallJournal();
  OpenJournal();
  GridHeader& header = *grid_.Header();
  QSignalSpy group_drags(&header, &GridHeader::GroupDragStarted);
  const int zy = Model().ColumnOf("zy");
  // Presses 30 pixels into the memo's section, at mid-height.
  const QPoint start(header.sectionViewportPosition(zy) + 30, header.height() / 2);
  QTest::mousePress(header.viewport(), Qt::LeftButton, {}, start);
  // An upward move of 30 pixels with the button held starts a group drag for the section.
  QMouseEvent upward(QEvent::MouseMove, start - QPoint(0, 30), header.viewport()->mapToGlobal(start - QPoint(0, 30)),
                     Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(header.viewport(), &upward);
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, start - QPoint(0, 30));
  ASSERT_EQ(group_drags.count(), 1);
  EXPECT_EQ(group_drags.front().front().toInt(), zy);
  // The press and release that began the drag do not count as a click, so no sort is set.
  EXPECT_EQ(header.sortIndicatorSection(), -1);

  const int lsh = Model().ColumnOf("lsh");
  EXPECT_EQ(header.visualIndex(zy), 2);
  QTest::mousePress(header.viewport(), Qt::LeftButton, {}, start);
  // Moves left in steps, the way a drag arrives, to 130 pixels from the start.
  for (const int step : {10, 40, 90, 130}) {
    const QPoint to = start + QPoint(-step, 0);
    QMouseEvent sideways(QEvent::MouseMove, to, header.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(header.viewport(), &sideways);
  }
  QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, start + QPoint(-130, 0));
  EXPECT_EQ(group_drags.count(), 1);
  // The memo moves from visual index 2 to 1, ahead of the date; lsh stays first, and no group drag
  // or sort comes of it.
  EXPECT_EQ(header.visualIndex(zy), 1);
  EXPECT_EQ(header.visualIndex(lsh), 0);
  EXPECT_EQ(header.sortIndicatorSection(), -1);
}

TEST_F(GroupGridTest, SummaryFooterAndRowIndicatorFollowTheColumnsAndTheCurrentRow) {
  PostSmallJournal();
  OpenJournal();
  grid_.SetFooterVisible(true);
  // Footer texts are set per field with their own alignment.
  grid_.SetFooterText("lsh", "个数=6", Qt::AlignLeft);
  grid_.SetFooterText("je", "1338.75", Qt::AlignRight);
  QApplication::processEvents();
  GridFooter& footer = *grid_.Footer();
  const GridHeader& header = *grid_.Header();
  const int je = Model().ColumnOf("je");
  const int header_left = grid_.View()->viewport()->geometry().left();
  EXPECT_EQ(footer.Text(je), QString("1338.75"));
  // A footer cell starts at the viewport's left plus its section's position and takes the
  // section's width, 96 for the amount.
  EXPECT_EQ(footer.CellRect(je).left(), header_left + header.sectionViewportPosition(je));
  EXPECT_EQ(footer.CellRect(je).width(), 96);
  // Moving the amount to the front moves its footer cell to the viewport's left.
  grid_.Header()->moveSection(header.visualIndex(je), 0);
  EXPECT_EQ(footer.CellRect(je).left(), header_left);
  grid_.ClearFooter();
  EXPECT_EQ(footer.Text(je), QString());

  // The indicator's triangle lies in the current row's band, and moves with it.
  GridIndicator& indicator = *grid_.Indicator();
  // Finds the top and bottom rows of dark pixels (grey below 80) in the indicator, starting at the
  // view's viewport top.
  const auto marked_band = [&] {
    const QImage image = indicator.grab().toImage();
    int top = image.height();
    int bottom = -1;
    for (int y = grid_.View()->viewport()->geometry().top(); y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 80) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return std::make_pair(top, bottom);
  };
  for (const size_t position : {0u, 3u}) {
    grid_.SetCurrentPosition(position);
    // The row's rectangle is shifted by the viewport's top into the indicator's coordinates before
    // comparing.
    const QRect row = grid_.View()->visualRect(Model().IndexOfPosition(position))
                          .translated(0, grid_.View()->viewport()->geometry().top());
    const auto [top, bottom] = marked_band();
    EXPECT_GE(top, row.top()) << position;
    EXPECT_LE(bottom, row.bottom()) << position;
    EXPECT_LT(top, bottom) << position;
  }
}

// The footer listens to the header the grid shows: widening a column repaints it; a text wider than its
// column widens the column, so the whole number shows.
TEST_F(GroupGridTest, SummaryFooterRepaintsWithItsColumnsAndShowsTheWholeNumber) {
  PostSmallJournal();
  OpenJournal();
  grid_.SetFooterVisible(true);
  grid_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid_));
  GridFooter& footer = *grid_.Footer();
  const int lsh = Model().ColumnOf("lsh");
  const QString count = QStringLiteral("个数=109414");
  grid_.SetFooterText("lsh", count, Qt::AlignLeft);
  // The count is wider than lsh's width of 65, so its column widens until the text plus a margin
  // on each side fits.
  EXPECT_LE(footer.fontMetrics().horizontalAdvance(count) + 2 * GridFooter::kTextMargin, footer.CellRect(lsh).width());

  // An event filter that counts paint events reaching the footer and lets each through.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  // Pending paints run before the counter goes in, so only paints caused by the resize count.
  QApplication::processEvents();
  footer.installEventFilter(&counter);
  // Resizing another column must repaint the footer, since its cells follow the header's sections.
  grid_.Header()->resizeSection(Model().ColumnOf("je"), 150);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
  footer.removeEventFilter(&counter);
}

TEST_F(GroupGridTest, ExportAndPrintTakeTheColumnsInDisplayOrderAndEveryRow) {
  PostSmallJournal();
  OpenJournal();
  grid_.Header()->moveSection(grid_.Header()->visualIndex(Model().ColumnOf("je")), 0);
  const std::vector<int> columns = grid_.DisplayedColumns();
  // Fourteen columns less the two hidden short names; with the amount moved, display order starts
  // with je, then lsh.
  ASSERT_EQ(columns.size(), 12u);
  EXPECT_EQ(columns[0], Model().ColumnOf("je"));
  EXPECT_EQ(columns[1], Model().ColumnOf("lsh"));

  grid_.GroupBy("ym");
  grid_.CollapseAll();
  grid_.View()->expand(Model().index(2, 0));
  // Grouped by month, with only March open.
  const PrintTable table = GridPrintTable(grid_);
  ASSERT_EQ(table.columns.size(), 11u);  // the grouped month is in the panel
  EXPECT_EQ(table.columns[0].caption, QString("金额"));
  EXPECT_TRUE(table.tree_lines);
  // Three group lines and March's two rows: Jan, Feb, Mar, then serials 6 and 5.
  ASSERT_EQ(table.lines->LineCount(), 5u);
  // Group rows: the grouped value and the amount total, across the line.
  EXPECT_EQ(table.lines->Line(0).spanning, QString("年月 : 2005.01  合计 = 120.5"));
  EXPECT_EQ(table.lines->Line(2).spanning, QString("年月 : 2005.03  合计 = 1235"));
  EXPECT_TRUE(table.lines->Line(2).expanded);
  // March is the last group, so it has no later sibling and its row's ancestor line does not
  // continue.
  EXPECT_FALSE(table.lines->Line(2).later_sibling);
  EXPECT_EQ(table.lines->Line(3).cells[0], QString("0.43"));
  EXPECT_EQ(table.lines->Line(3).level, 1);
  EXPECT_EQ(table.lines->Line(3).ancestor_continues, std::vector<bool>{false});
  // Model rows are the newest-first list 6,5,4,3,2,1 as rows 0 to 5; months ascending give
  // January's 2,1 (rows 4,5), February's 4,3 (rows 2,3) and March's 6,5 (rows 0,1).
  EXPECT_THAT(grid_.RowsInGridOrder(), ElementsAreArray({4u, 5u, 2u, 3u, 0u, 1u}));
}

}  // namespace
}  // namespace money
