/*
 * Drives the detail ledger window through its real widgets against a small ledger to check its
 * columns, buttons, footer totals, grouping, print preview, Excel export and stored placement, for
 * both the period and the subject kind. DetailLedgerTest builds the chart and posts lines, and
 * Make creates a window whose modal showing is routed to ShowModal. Show stores a script, so the
 * window's own Show blocks while ShowModal runs that script and then closes the window. Child
 * dialogs such as the print preview are only recorded and handed to on_preview_. DetailExportTest
 * adds helpers that read a written sheet back and rebuild the expected serial order straight from
 * the database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/windows/detail_ledger_window.h"
#include "reports/windows/grid_xls_export.h"
#include "reports/balance_queries.h"
#include "reports/detail_messages.h"
#include "reports/period_queries.h"
#include "support/xls_reader.h"
#include "storage/ledger_file.h"
#include "storage/settings_file.h"
#include "subjects/subject_codes.h"
#include "support/ledger_fixture.h"
#include "support/whole_texts.h"
#include "support/message_recorder.h"
#include "support/progress_operator.h"
#include "support/report_pages.h"
#include "support/save_file_recorder.h"
#include "transactions/posting_engine.h"
#include "ui/grid_footer.h"
#include "ui/grid_header.h"
#include "ui/grid_model.h"
#include "ui/grid_print_source.h"
#include "ui/grid_view.h"
#include "ui/group_grid.h"
#include "ui/print_preview.h"
#include "ui/print_table.h"
#include "ui/report_painter.h"

namespace money {
namespace {

using ::testing::ElementsAre;

// The requests as the balance query and the period activity windows hand them over.
DetailRequest SubjectRequest(const std::string& code, const std::string& long_name) {
  return SubjectDetailRequest(code, long_name);
}

DetailRequest PeriodRequest(const std::string& code, const std::string& long_name, const std::string& from,
                            const std::string& to) {
  // The range goes first as a pair, so its order differs from the code-first order this helper
  // takes.
  return PeriodDetailRequest({from, to}, code, long_name);
}

// A ledger with a small chart, and a detail ledger window over it whose modal showing runs `script_` (the
// operator's work in it) and then closes the window.
class DetailLedgerTest : public test::LedgerFixture {
 protected:
  // The five subjects give 中行 a child 活期, so a request for 3001 also collects the lines posted to
  // 3001001.
  DetailLedgerTest() {
    db_.RelaxDurabilityForBulkLoad();
    AddSubject("1001", "工资");
    AddSubject("2001", "餐饮");
    AddSubject("3001", "中行");
    AddSubject("3001001", "活期");
    AddSubject("3002", "现金");
  }

  std::filesystem::path SettingsPath() const { return folder_ / "money.INI"; }

  // Each call replaces the previous window. The lambda routes the window's modal showing, and that
  // of its dialogs, into ShowModal, which is how Show gets its script to run while the window is
  // up.
  DetailLedgerWindow& Make(DetailLedgerKind kind) {
    window_ = std::make_unique<DetailLedgerWindow>(kind, db_, messages_, save_files_, SettingsPath(), folder_.Path(),
                                                   [this](QDialog& dialog) { ShowModal(dialog); });
    return *window_;
  }
  // The window itself runs the script; a dialog it shows (its print preview) is only recorded.
  void ShowModal(QDialog& dialog) {
    // Any dialog other than the window must be parented to it. Its class name is kept in shown_ so
    // that a test can check what popped up, and it returns at once without really being shown.
    if (&dialog != window_.get()) {
      EXPECT_EQ(dialog.parentWidget(), window_.get());
      shown_.push_back(dialog.metaObject()->className());
      if (auto* preview = qobject_cast<PrintPreview*>(&dialog); preview && on_preview_) on_preview_(*preview);
      return;
    }
    // showings_ counts only real showings of the window, so a Show that throws before showing
    // leaves it at zero.
    ++showings_;
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The script runs while the window is exposed, so its clicks and checks see a live grid.
    if (script_) script_();
    // A script that already closed the window, for example by clicking BitBtn2, is not rejected a
    // second time.
    if (dialog.isVisible()) dialog.reject();
  }
  // Shows the window for the request with the script run inside.
  void Show(const DetailRequest& request, std::function<void()> script) {
    // The script is cleared after the blocking Show returns, so a later showing or dialog cannot
    // run a stale script.
    script_ = std::move(script);
    window_->Show(request);
    script_ = nullptr;
  }

  long long Post(EntryKind kind, const std::string& date, const std::string& source, const std::string& destination,
                 double amount, const std::string& memo = "") {
    return PostAs(kind, date, source, destination, amount, memo, "0001", "记账员");
  }
  // Incomes into 活期 of 1, 2, … `count`, on the days of 2005 in turn, and one expense of 12.25 from 中行.
  void PostLines(int count) {
    for (int i = 1; i <= count; ++i) {
      // The month is 01 for i up to 31, 02 up to 59, then 03. The day is zero-padded by cutting
      // the leading 1 off 100+day. Worked example: i=40 gives day 9 and "2005.02.09". From i=90
      // onward the day is capped at 31, so i=150 lands on 2005.03.31.
      const std::string date = "2005." +
                               std::string(i <= 31   ? "01"
                                           : i <= 59 ? "02"
                                                     : "03") +
                               "." +
                               (std::to_string(100 + (i <= 31   ? i
                                                      : i <= 59 ? i - 31
                                                                : std::min(i - 59, 31))))
                                   .substr(1);
      // The amounts are 1..count, so any month total is an arithmetic sum: January holds 1..31,
      // which is 496.
      Post(EntryKind::Income, date, "1001", "3001001", i, "工资" + std::to_string(i));
    }
    // The expense gets the last serial, count+1, so newest-first lists start with it and its
    // -12.25.
    Post(EntryKind::Expense, "2005.02.14", "3001", "2001", 12.25, "晚餐");
  }

  // `count` incomes into 活期 from 工资 of 1, 2, … `count`, written straight into the tables: enough lines
  // for a progress box.
  void InsertLines(int count) {
    // The recursive CTE writes `count` rows in one statement. Dates cycle 2005.03.01 to .09 by i %
    // 9 + 1, and each line carries kind 1.
    db_.ExecuteOwn("with recursive n(i) as (select 1 union all select i + 1 from n where i < ?) "
                   "insert into B_SZ select i, '2005.03.0' || (i % 9 + 1), '1001', '3001001', i, '工资' || i, "
                   "'0001', '记账员', 1 from n",
                   {static_cast<long long>(count)});
    // Each B_SZ row gets its B_MX line under 3001 with mx 1, the form the detail queries read.
    db_.ExecuteOwn("insert into B_MX select lsh, ymd, kmbhd, '3001', je, UID, lb, 1 from B_SZ", {});
  }

  // The counts a progress box showed as it was painted: its own texts, at least two, rising, and stopped
  // before the end.
  static void ExpectCountsRisingAndStoppedBefore(const std::vector<long long>& counts, long long end) {
    // Fewer than two painted counts could not show the box repainting while it worked.
    ASSERT_GE(counts.size(), 2u);
    EXPECT_GE(counts.front(), 0) << "a text of the box";
    // std::is_sorted accepts equal neighbours, so a count painted twice still passes.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    // A last count below `end` shows the cancel stopped the work before all rows were done.
    EXPECT_LT(counts.back(), end);
  }

  GroupGrid& Grid() const { return window_->Grid(); }
  GridModel& Model() const { return *Grid().Model(); }
  QString FooterUnder(const std::string& field) const { return Grid().Footer()->Text(Model().ColumnOf(field)); }
  // The texts of a column over the rows read so far, in grid order.
  std::vector<std::string> Column(const std::string& field) const {
    std::vector<std::string> texts;
    for (size_t position = 0; position < Model().DataRowCount(); ++position) {
      texts.push_back(Model().CellText(Model().RowAtPosition(position), Model().ColumnOf(field)));
    }
    return texts;
  }
  void Click(const char* button) const {
    // Buttons are found by object name, so the names the tests use must match the window's
    // widgets.
    auto* control = window_->findChild<QPushButton*>(QString::fromUtf8(button));
    ASSERT_NE(control, nullptr) << button;
    QTest::mouseClick(control, Qt::LeftButton);
    // Processing events lets the work queued by the click finish before the script's next check.
    QApplication::processEvents();
  }

  // Records the message boxes the window reports, so errors can be asserted without a real dialog.
  test::MessageRecorder messages_;
  // Answers the window's save-file dialogs from `answers`, in order, and keeps each request it was
  // given.
  test::SaveFileRecorder save_files_;
  std::unique_ptr<DetailLedgerWindow> window_;
  std::function<void()> script_;
  // Without it, a preview opened by BitBtn6 is just recorded and dismissed.
  std::function<void(PrintPreview&)> on_preview_;  // checks the preview while it is shown
  int showings_ = 0;
  // Class names of the dialogs the window showed, in order.
  std::vector<std::string> shown_;
};

// One column's expected field, caption, width and visibility, as compared against
// Model().Columns().
struct ColumnLooks {
  std::string field;
  std::string caption;
  int width;
  bool visible;
};

TEST_F(DetailLedgerTest, EachKindShowsItsColumnsAndButtonsAndReadsItsLinesInBatchesUnderTheTotals) {
  // 150 incomes plus one expense, 151 lines, which is more than either kind reads in its first
  // batch.
  PostLines(150);
  const struct {
    DetailLedgerKind kind;
    const char* form;
    const char* caption;
    DetailRequest request;
    int serial_width;
    int amount_width;
    size_t first_batch;
  } kinds[] = {
      {DetailLedgerKind::kPeriod, "TForm18", "科目发生额明细",
       PeriodRequest("3001", "节余\\中行", "2005.01.01", "2005.12.31"), 67, 107, 70},
      {DetailLedgerKind::kSubject, "TForm28", "科目明细", SubjectRequest("3001", "节余\\中行"), 66, 98, 100},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.form);
    // A fresh window per kind, so the checks after closing see that kind's model.
    DetailLedgerWindow& window = Make(kind.kind);
    EXPECT_EQ(window.objectName(), kind.form);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(kind.caption));
    EXPECT_EQ(Grid().objectName(), QStringLiteral("dxDBGrid2"));
    const std::vector<ColumnLooks> expected = {
        {"lb1", "类别", 32, true},
        {"lsh", "流水号", kind.serial_width, true},
        {"ymd", "日期", 74, true},
        {"zy", "摘要", 140, true},
        {"je", "金额", kind.amount_width, true},
        {"kmbh", "科目编号", 80, true},
        {"kmmc", "科目名称", 195, true},
        {"ym", "年月", 53, true},
        {"yy", "年", 32, true},
        {"UID", "用户编号", 54, true},
        {"UNAME", "用户名称", 144, true},
        {"parentid", "上级编号", 0, false},
        {"lb", "类别", 0, false},
        {"mx", "", 0, false},
    };
    // The list includes the hidden columns (parentid, lb, mx), which keep width 0.
    const std::vector<GridColumn>& columns = Model().Columns();
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t c = 0; c < columns.size(); ++c) {
      EXPECT_EQ(columns[c].field, expected[c].field);
      EXPECT_EQ(columns[c].caption, expected[c].caption) << expected[c].field;
      EXPECT_EQ(columns[c].width, expected[c].width) << expected[c].field;
      EXPECT_EQ(columns[c].visible, expected[c].visible) << expected[c].field;
    }
    const std::pair<const char*, const char*> buttons[] = {{"BitBtn6", "打印预览"},
                                                           {"BitBtn4", "全部展开"},
                                                           {"BitBtn3", "全部收缩"},
                                                           {"BitBtn1", "另存为Excel"},
                                                           {"BitBtn2", "退出"}};
    for (const auto& [name, caption] : buttons) {
      const auto* button = window.findChild<QPushButton*>(name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    }

    // Inside the script the caption has switched to the request's own caption.
    Show(kind.request, [&] {
      EXPECT_EQ(window.windowTitle(), QString::fromStdString(kind.request.caption));
      EXPECT_EQ(Model().LoadedRowCount(), kind.first_batch);
      // All 151 lines counted and summed by the totals query, not only those read.
      EXPECT_EQ(FooterUnder("lsh"), QString("个数=151"));
      EXPECT_EQ(FooterUnder("je"), QString("11312.75"));
      // Newest first: serial 151 is the expense, hence the -12.25 on the next line. Footer totals
      // are 1+…+150 = 11325 less 12.25, which is 11312.75.
      EXPECT_EQ(Column("lsh").front(), "151");
      EXPECT_EQ(Column("je").front(), "-12.25");
      Click("BitBtn2");
      EXPECT_FALSE(window.isVisible());
    });
    // Closed: the lines and the totals are let go.
    EXPECT_FALSE(Model().IsOpen());
    EXPECT_EQ(FooterUnder("je"), QString());
  }
}

TEST_F(DetailLedgerTest, AnEmptyLedgerShowsNoRowsACountOfZeroAndAZeroSum) {
  // The three lines touch only 1001, 3001001, 3001 and 2001, so 3002 has none.
  PostLines(3);
  Make(DetailLedgerKind::kSubject);
  Show(SubjectRequest("3002", "节余\\现金"), [&] {
    EXPECT_TRUE(Grid().IsEmpty());
    EXPECT_EQ(FooterUnder("lsh"), QString("个数=0"));
    EXPECT_EQ(FooterUnder("je"), QString("0.00"));
  });
}

TEST_F(DetailLedgerTest, ADatabaseErrorPassesThroughWithoutShowingTheWindow) {
  PostLines(3);
  Make(DetailLedgerKind::kSubject);
  DetailRequest broken = SubjectRequest("3001", "节余\\中行");
  // A query on a table that does not exist makes the window's opening fail inside Show.
  broken.detail_query = "select * from B_MXX";
  EXPECT_THROW(window_->Show(broken), DatabaseError);
  // The error escapes before any showing, so ShowModal was never reached and nothing stays open.
  EXPECT_EQ(showings_, 0);
  EXPECT_FALSE(Model().IsOpen());
  EXPECT_EQ(FooterUnder("lsh"), QString());
}

TEST_F(DetailLedgerTest, LinesShowTheirKindMemoOperatorAndLongNameAndWhatIsMissingShowsEmpty) {
  Post(EntryKind::Income, "2005.03.07", "1001", "3001001", 1200.5, "三月工资");
  Post(EntryKind::Transfer, "2005.03.08", "3001001", "3002", -40, "");
  // A line of another origin: its entry is not in the journal, its subject not in the chart, and its kind
  // is none of the three.
  sqlite3* raw = nullptr;
  // A second connection writes straight to the ledger file, outside the window's code, to plant a
  // line the posting code would not make.
  ASSERT_EQ(sqlite3_open(LedgerPath(folder_.Path()).c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw,
                         "pragma ignore_check_constraints=on;"
                         "insert into B_MX values (999, '2004.12.31', '3009', '3', 5, '0002', 7, 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);

  Make(DetailLedgerKind::kSubject);
  Show(SubjectRequest("3", "节余"), [&] {
    // Serial 2 appears twice because the transfer yields one line on each side, both under subject
    // 3.
    EXPECT_THAT(Column("lsh"), ElementsAre("999", "2", "2", "1"));
    // Kind 7 matches no label, so its cell is empty rather than an error.
    EXPECT_THAT(Column("lb1"), ElementsAre("", "转帐", "转帐", "收入"));
    EXPECT_THAT(Column("zy"), ElementsAre("", "", "", "三月工资"));
    EXPECT_THAT(Column("UNAME"), ElementsAre("", "记账员", "记账员", "记账员"));
    EXPECT_THAT(Column("UID"), ElementsAre("0002", "0001", "0001", "0001"));
    // The lines sharing serial 2 have no set order between them, so the names and amounts are
    // checked without order.
    EXPECT_THAT(Column("kmmc"),
                ::testing::UnorderedElementsAre("", "节余\\中行\\活期", "节余\\现金", "节余\\中行\\活期"));
    EXPECT_THAT(Column("ym"), ElementsAre("2004.12", "2005.03", "2005.03", "2005.03"));
    EXPECT_THAT(Column("yy"), ElementsAre("2004", "2005", "2005", "2005"));
    EXPECT_THAT(Column("je"), ::testing::UnorderedElementsAre("5.00", "40.00", "-40.00", "1200.50"));
  });
}

TEST_F(DetailLedgerTest, GroupingByMonthTotalsEachMonthWhileTheFooterKeepsAllLines) {
  PostLines(62);
  Make(DetailLedgerKind::kPeriod);
  Show(PeriodRequest("3001", "节余\\中行", "2005.01.01", "2005.12.31"), [&] {
    Grid().GroupBy("ym");
    ASSERT_EQ(Model().rowCount(), 3);
    // 1+…+31 = 496.
    EXPECT_EQ(Model().GroupText(Model().index(0, 0)), "年月 : 2005.01  合计 = 496");
    // 32+…+59 = 1274, less the 12.25 expense, gives 1261.75. The group holds 28 incomes and the
    // expense, hence the 29 children below.
    EXPECT_EQ(Model().GroupText(Model().index(1, 0)), "年月 : 2005.02  合计 = 1261.75");
    EXPECT_EQ(Model().GroupText(Model().index(2, 0)), "年月 : 2005.03  合计 = 183");
    EXPECT_EQ(Model().rowCount(Model().index(1, 0)), 29);
    // Grouping changes only the rows shown; the footer still counts all 63 lines and sums
    // 496+1261.75+183.
    EXPECT_EQ(FooterUnder("lsh"), QString("个数=63"));
    EXPECT_EQ(FooterUnder("je"), QString("1940.75"));
    Click("BitBtn4");
    EXPECT_TRUE(Grid().View()->isExpanded(Model().index(2, 0)));
    Click("BitBtn3");
    EXPECT_FALSE(Grid().View()->isExpanded(Model().index(2, 0)));
  });
}

TEST_F(DetailLedgerTest, ThePrintPreviewShowsTheGroupRowsAsShownAndTheSummaryFooter) {
  PostLines(62);
  Make(DetailLedgerKind::kPeriod);
  std::vector<std::vector<QString>> pages;
  // Copies the texts of every laid-out page while the preview is shown, since the preview is gone
  // once the script ends.
  on_preview_ = [&](PrintPreview& preview) {
    const ReportPainter& report = preview.Report();
    for (int page = 0; page < report.PageCount(); ++page) {
      std::vector<QString>& texts = pages.emplace_back();
      for (const ReportPainter::PlacedText& text : report.PageTexts(page)) texts.push_back(text.value);
    }
  };
  Show(PeriodRequest("3001", "节余\\中行", "2005.01.01", "2005.12.31"), [&] {
    // Collapse all, then open only March, so the preview must follow the view's expanded state.
    Grid().GroupBy("ym");
    Click("BitBtn3");
    Grid().View()->expand(Model().index(2, 0));
    Click("BitBtn6");
  });
  EXPECT_THAT(shown_, ElementsAre("money::PrintPreview"));
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<QString>& texts = pages[0];
  // Ten captions (the month is grouped), two closed months, March open with its three lines, the footer.
  ASSERT_EQ(texts.size(), 10u + 1 + 1 + 1 + 3 * 10 + 10);
  EXPECT_EQ(texts[0], "类别");
  // Index 10 is the first text after the ten captions, and index 12 is March.
  EXPECT_EQ(texts[10], "年月 : 2005.01  合计 = 496");
  EXPECT_EQ(texts[12], "年月 : 2005.03  合计 = 183");
  EXPECT_EQ(texts[13], "收入");
  // The footer starts at 13+30 = 43. Its second text (lsh) holds the count and its fifth (je) the
  // sum, since ym is grouped out of the printed columns.
  EXPECT_EQ(texts[13 + 30 + 1], "个数=63");
  EXPECT_EQ(texts[13 + 30 + 4], "1940.75");
}

// A ledger made to be hard to print: codes of seven levels, names and memos of 40 characters, and
// 100,000 lines, so that the count in the footer has six digits and the amounts seven.
TEST_F(DetailLedgerTest, PrintedPagesShowEveryValueWhole) {
  const std::vector<std::string> names = {"层三", "层四", "层五", "家庭日常生活开支明细分类账目记录附加说明文字描述内容甲乙丙丁戊己庚辛壬癸子丑寅卯",
                                           "孩子教育培训兴趣班学费与课外辅导资料购置费用及往返交通餐饮住宿杂项支出共计金额总"};
  // The code grows by "001" per name, ending at 2002001001001001, 16 characters, which the substr
  // in the B_MX insert keeps whole.
  std::string code = "2002";
  AddSubject(code, "层二");
  for (const std::string& name : names) AddSubject(code += "001", name);
  const std::string memo = "购买家用电器冰箱洗衣机空调电视机热水器及安装调试运输费用合计金额含税发票已开具";
  // The amounts are 1234567.89 − i. Dates have month i % 9 + 1 and day "1" followed by i % 10; all
  // lines are kind 2 under subject 2.
  db_.ExecuteOwn(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
      "insert into B_SZ select i, '2005.0' || (i % 9 + 1) || '.1' || (i % 10), '3001', ?, 1234567.89 - i, ?, '0001', "
      "'王大明', 2 from n",
      {code, memo});
  db_.ExecuteOwn("insert into B_MX select lsh, ymd, kmbhd, substr(kmbhd, 1, 16), je, UID, lb, 1 from B_SZ", {});
  // The long name is read from the chart so that the check matches however the chart joins its
  // levels.
  const std::string long_name = Chart().at(code).long_name;

  Make(DetailLedgerKind::kSubject);
  int checked = 0;
  on_preview_ = [&](PrintPreview& preview) {
    // Going to the last page forces the full lay-out, which the Complete assertion below depends
    // on.
    preview.ShowLastPage();
    const ReportPainter& report = preview.Report();
    ASSERT_TRUE(report.Complete());
    const int last = report.PageCount() - 1;
    for (const int page : {0, last}) {
      SCOPED_TRACE(page);
      test::ExpectEveryTextWhole(report, page);
    }
    std::vector<QString> first;
    for (const ReportPainter::PlacedText& text : report.PageTexts(0)) first.push_back(text.value);
    std::vector<QString> end;
    for (const ReportPainter::PlacedText& text : report.PageTexts(last)) end.push_back(text.value);
    // The first preview is ungrouped, and the second comes after grouping by lb1 with everything
    // expanded.
    if (Model().GroupedFields().empty()) {
      // Serial 100000 is newest and printed first. Its amount is 1234567.89 − 100000 = 1134567.89;
      // 100000 % 9 + 1 = 2 and 100000 % 10 = 0 give 2005.02.10.
      for (const std::string& value : {code, long_name, memo, std::string("1134567.89"), std::string("2005.02.10")}) {
        EXPECT_THAT(first, ::testing::Contains(QString::fromStdString(value)));
      }
    } else {
      EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                              [](const QString& text) { return text.startsWith("类别 : 支出  合计 = "); }));
    }
    // The footer on the last page carries the six-digit count.
    EXPECT_THAT(end, ::testing::Contains(QString("个数=100000")));
    ++checked;
  };
  Show(SubjectRequest("2", "支出"), [&] {
    Click("BitBtn6");
    Grid().GroupBy("lb1");
    Click("BitBtn4");
    Click("BitBtn6");
  });
  // The callback ran once per BitBtn6 click.
  EXPECT_EQ(checked, 2);
}

TEST_F(DetailLedgerTest, ReopeningForAnotherSubjectShowsOnlyItsLinesAndTotalsReadAfresh) {
  PostLines(3);
  // Serial 5 leaves 中行 via 活期 for 现金, so it shows under both subjects.
  Post(EntryKind::Transfer, "2005.04.01", "3001001", "3002", 7.5);
  Make(DetailLedgerKind::kSubject);
  Show(SubjectRequest("3001", "节余\\中行"), [&] {
    EXPECT_THAT(Column("lsh"), ElementsAre("5", "4", "3", "2", "1"));
    EXPECT_EQ(FooterUnder("lsh"), QString("个数=5"));
    // The sort is set here so that the next showing can prove it was dropped.
    Grid().SortBy("je");
  });
  Post(EntryKind::Income, "2005.04.02", "1001", "3002", 100);
  Show(SubjectRequest("3002", "节余\\现金"), [&] {
    EXPECT_EQ(window_->windowTitle(), QString("科目明细 _ 节余\\现金"));
    // An earlier showing's sort does not stay: every opening lists the lines newest first.
    EXPECT_THAT(Column("lsh"), ElementsAre("6", "5"));
    EXPECT_EQ(Grid().Header()->sortIndicatorSection(), -1);
    EXPECT_THAT(Column("kmbh"), ElementsAre("3002", "3002"));
    EXPECT_EQ(FooterUnder("lsh"), QString("个数=2"));
    // 100 + 7.5.
    EXPECT_EQ(FooterUnder("je"), QString("107.50"));
  });
  EXPECT_EQ(showings_, 2);
}

// The sheet of the grid: the captions of the shown columns in display order, then every line as the
// grid orders it, read back from the file.
class DetailExportTest : public DetailLedgerTest {
 protected:
  // Row 0 of a written sheet is its caption row, all text cells.
  std::vector<std::string> HeaderOf(const test::ReadSheet& sheet) const {
    std::vector<std::string> captions;
    for (const test::ReadCell& cell : sheet.rows.at(0)) captions.push_back(std::get<std::string>(cell.value));
    return captions;
  }
  // One column of the sheet below its header.
  std::vector<XlsCell> SheetColumn(const test::ReadSheet& sheet, const std::string& caption) const {
    const std::vector<std::string> header = HeaderOf(sheet);
    // A caption that is missing gives the index one past the header, and Value then reads from
    // that position.
    const size_t column = static_cast<size_t>(std::find(header.begin(), header.end(), caption) - header.begin());
    std::vector<XlsCell> cells;
    for (size_t row = 1; row < sheet.rows.size(); ++row) cells.push_back(sheet.Value(row, column));
    return cells;
  }
  // The serial numbers of the lines of 中行 and its descendants, ordered by serial number and amount.
  std::vector<XlsCell> Serials(
      const std::function<bool(const std::pair<double, double>&, const std::pair<double, double>&)>& before) {
    std::vector<std::pair<double, double>> lines;
    // The expected order is rebuilt from the database, independent of the grid: mx=1 lines under
    // 3001 and its descendants.
    for (QueryDataset rows = db_.OpenQuery("select lsh, je from B_MX where mx=1 and kmbh like '3001%'"); !rows.Eof();
         rows.Next()) {
      lines.emplace_back(rows.Double("lsh"), rows.Double("je"));
    }
    // The stable sort keeps the query's order between lines that compare equal, such as two lines
    // with the same amount in one month.
    std::stable_sort(lines.begin(), lines.end(), before);
    std::vector<XlsCell> serials;
    for (const auto& line : lines) serials.emplace_back(line.first);
    return serials;
  }
};

TEST_F(DetailExportTest, EveryLineInGridOrderAlsoUnreadOnesAndThoseOfCollapsedGroups) {
  PostLines(150);
  Make(DetailLedgerKind::kSubject);
  const std::filesystem::path first = folder_ / "first.xls";
  const std::filesystem::path second = folder_ / "second.xls";
  // The two answers serve the two clicks of BitBtn1 in turn.
  save_files_.answers = {QString::fromStdString(first.string()), QString::fromStdString(second.string())};
  Show(SubjectRequest("3001", "节余\\中行"), [&] {
    // Part way down the lines read so far.
    Grid().SetCurrentPosition(60);
    GridView& view = *Grid().View();
    const int scrolled = view.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    // Fewer lines are loaded than exist, so a sheet with all 151 proves the export read beyond the
    // grid.
    ASSERT_LT(Model().LoadedRowCount(), 151u);
    const size_t loaded = Model().LoadedRowCount();
    Click("BitBtn1");
    // The export restores the focused row and the scroll position it found.
    EXPECT_EQ(Grid().CurrentPosition(), 60u);
    EXPECT_EQ(view.verticalScrollBar()->value(), scrolled);
    // The lines were read again from the list for the file, not into the grid.
    EXPECT_EQ(Model().LoadedRowCount(), loaded);

    // Moved, sorted and grouped, the groups collapsed.
    Grid().Header()->moveSection(Grid().Header()->visualIndex(Model().ColumnOf("je")), 0);
    Grid().SortBy("je", Qt::DescendingOrder);
    Grid().GroupBy("ym");
    Click("BitBtn3");
    Grid().SetCurrentPosition(100);
    // Position 100 inside collapsed groups may have no row, so whatever CurrentPosition reports is
    // kept and compared as it is.
    const std::optional<size_t> focused = Grid().CurrentPosition();
    Click("BitBtn1");
    EXPECT_EQ(Grid().CurrentPosition(), focused);
    EXPECT_FALSE(Grid().View()->isExpanded(Model().index(0, 0)));
  });
  EXPECT_TRUE(messages_.errors.isEmpty()) << messages_.errors.join("\n").toStdString();

  const test::ReadSheet unarranged = test::ReadXls(first).sheets.at(0);
  EXPECT_THAT(HeaderOf(unarranged), ElementsAre("类别", "流水号", "日期", "摘要", "金额", "科目编号", "科目名称",
                                                "年月", "年", "用户编号", "用户名称"));
  ASSERT_EQ(unarranged.rows.size(), 152u);
  // The unarranged sheet follows the grid's default: newest serial first.
  EXPECT_EQ(SheetColumn(unarranged, "流水号"), Serials([](const auto& a, const auto& b) { return a.first > b.first; }));
  const std::vector<XlsCell> first_line = {std::string("支出"),
                                           151.0,
                                           std::string("2005.02.14"),
                                           std::string("晚餐"),
                                           -12.25,
                                           std::string("3001"),
                                           std::string("节余\\中行"),
                                           std::string("2005.02"),
                                           std::string("2005"),
                                           std::string("0001"),
                                           std::string("记账员")};
  for (size_t column = 0; column < first_line.size(); ++column) {
    EXPECT_EQ(unarranged.Value(1, column), first_line[column]) << column;
  }
  // The amount cell carries a two-decimal number format rather than text.
  EXPECT_EQ(unarranged.rows[1][4].format, "0.00;-0.00");

  const test::ReadSheet arranged = test::ReadXls(second).sheets.at(0);
  EXPECT_THAT(HeaderOf(arranged), ElementsAre("金额", "类别", "流水号", "日期", "摘要", "科目编号", "科目名称", "年月",
                                              "年", "用户编号", "用户名称"));
  ASSERT_EQ(arranged.rows.size(), 152u);
  // By month, and within a month by amount, largest first.
  const auto month = [](double serial) { return serial <= 31 ? 1 : serial <= 59 || serial == 151 ? 2 : 3; };
  // Collapsed groups are still written out whole, month by month, with the descending amount sort
  // inside each month.
  EXPECT_EQ(SheetColumn(arranged, "流水号"), Serials([&](const auto& a, const auto& b) {
              return month(a.first) != month(b.first) ? month(a.first) < month(b.first) : a.second > b.second;
            }));
}

TEST_F(DetailExportTest, ProposedNamesDialogTextsAndTheDefaultExtension) {
  PostLines(2);
  const DetailRequest period = PeriodRequest("3001", "节余\\中行", "2005.01.01", "2005.03.31");
  const DetailRequest subject = SubjectRequest("3001001", "节余\\中行\\活期");
  const struct {
    DetailLedgerKind kind;
    DetailRequest request;
    std::string proposed;
    std::string typed;    // the name chosen in the dialog
    std::string written;  // the file that name gives
    size_t lines;
  } cases[] = {
      // The range dates' full stops are no extension; the long name's "\\" is refused by FAT and Windows shares.
      {DetailLedgerKind::kPeriod, period, "期间发生数明细_节余-中行_2005.01.01-2005.03.31.xls",
       "期间发生数明细_节余-中行_2005.01.01-2005.03.31.xls", "期间发生数明细_节余-中行_2005.01.01-2005.03.31.xls", 3},
      {DetailLedgerKind::kSubject, subject, "科目明细_节余-中行-活期.xls", "科目明细_节余-中行-活期.xls",
       "科目明细_节余-中行-活期.xls", 2},
      // A typed name is kept; one without an extension gets it.
      {DetailLedgerKind::kSubject, subject, "科目明细_节余-中行-活期.xls", "家用", "家用.xls", 2},
      {DetailLedgerKind::kSubject, subject, "科目明细_节余-中行-活期.xls", "家用.2005", "家用.2005", 2},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.proposed);
    Make(each.kind);
    save_files_.requests.clear();
    // The typed name is returned as a full path in the test folder, so `written` is looked up
    // there.
    save_files_.answers = {QString::fromStdString((folder_ / each.typed).string())};
    Show(each.request, [&] { Click("BitBtn1"); });
    ASSERT_EQ(save_files_.requests.size(), 1);
    EXPECT_EQ(save_files_.requests[0],
              (SaveFileRequest{QString::fromUtf8(kExcelDialogTitle), QString::fromStdString(folder_.Path().string()),
                               QString::fromStdString(each.proposed), QString::fromUtf8(kExcelFileFilter),
                               QStringLiteral("xls")}));
    // One caption row plus the request's lines: the period case has 2 incomes and the expense, the
    // 活期 case only the 2 incomes.
    EXPECT_EQ(test::ReadXls(folder_ / each.written).sheets.at(0).rows.size(), 1 + each.lines);
  }
}

TEST_F(DetailExportTest, ACancelWritesNothingAndAnUnwritableFileIsReportedWithTheGridUnchanged) {
  PostLines(5);
  Make(DetailLedgerKind::kSubject);
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  const std::filesystem::path nowhere = folder_ / "no such folder" / "明细.xls";
  // nullopt stands for the user cancelling the first dialog. The second answer points into a
  // folder that does not exist, so the file cannot be created.
  save_files_.answers = {std::nullopt, QString::fromStdString(nowhere.string())};
  Show(SubjectRequest("3001", "节余\\中行"), [&] {
    Grid().SetCurrentPosition(3);
    Click("BitBtn1");
    Click("BitBtn1");
    EXPECT_EQ(Grid().CurrentPosition(), 3u);
    // 5 incomes and the expense, all in the first batch; failed or cancelled exports neither
    // reload nor move the grid.
    EXPECT_EQ(Model().DataRowCount(), 6u);
  });
  EXPECT_EQ(save_files_.requests.size(), 2);
  EXPECT_EQ(files(), before);
  ASSERT_EQ(messages_.errors.size(), 1);
  // Only the start of the message is fixed, so the text after the path is left open.
  EXPECT_TRUE(
      messages_.errors[0].startsWith(QString::fromStdString("Cannot create file \"" + nowhere.string() + "\". ")))
      << messages_.errors[0].toStdString();
}

// 取消 in the progress box of a long export: the box repaints its count while the rows are written, and
// the cancelled export leaves the file that was there and nothing beside it.
TEST_F(DetailExportTest, TheProgressBoxRepaintsAndItsCancelLeavesTheEarlierFile) {
  // 20000 lines, written by SQL to keep setup short, enough for the export to show a progress box.
  InsertLines(20000);
  const std::filesystem::path file = folder_ / "明细.xls";
  {
    // A file already at the target lets the test show a cancelled export leaves it untouched.
    std::ofstream earlier(file, std::ios::binary);
    earlier << "the earlier file";
  }
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  Make(DetailLedgerKind::kSubject);
  std::optional<bool> written;
  std::vector<long long> counts;
  Show(SubjectRequest("3001", "节余\\中行"), [&] {
    const test::ProgressOperator progress;
    // Called directly rather than via BitBtn1, so the file is given without a save dialog. The
    // operator is in scope to press 取消 in the box.
    written = SaveGridAsXls(Grid(), window_->List(), file, window_.get(), 0);
    EXPECT_TRUE(progress.Cancelled());
    // The pattern picks the written-row number out of each painted text of the box.
    counts = progress.PaintedCounts(QStringLiteral("已写 (\\d+) 行，共 20000 行"));
  });

  ASSERT_TRUE(written.has_value());
  // The cancel makes the export report that nothing was written.
  EXPECT_FALSE(*written);
  ExpectCountsRisingAndStoppedBefore(counts, 20000);
  EXPECT_EQ(files(), before);
  // Neither the old file is replaced nor a leftover file created, as files() equal to `before`
  // confirms.
  EXPECT_TRUE(test::ReadWholeFile(file) == "the earlier file") << "the file was replaced";
  EXPECT_TRUE(messages_.errors.isEmpty()) << messages_.errors.join("\n").toStdString();
}

// The preview of the lines read again from the list shows its first page at once. 末页 waits for the
// other pages in a progress box that repaints the lines laid out so far and whose 取消 keeps the page
// shown; the lay-out then goes on while the preview is shown, and painting the second page midway (reading
// the list's first chunk again) changes no page break: the pages are those laid out at once.
TEST_F(DetailLedgerTest, ThePreviewLaysOutAsItGoesWithTheBreaksOfTheWholeReport) {
  InsertLines(20000);
  Make(DetailLedgerKind::kSubject);
  std::vector<long long> counts;
  Show(SubjectRequest("3001", "节余\\中行"), [&] {
    // A painter laid out in one go gives the reference page breaks.
    ReportPainter at_once(GridPrintTable(Grid(), window_->List()));
    ASSERT_TRUE(at_once.LayOut());
    PrintPreview preview(GridPrintTable(Grid(), window_->List()), window_.get(), 0);
    preview.LayOut();
    const ReportPainter& report = preview.Report();
    // The preview's first lay-out stops after one page so that it can show at once.
    EXPECT_EQ(report.PageCount(), 1);
    {
      const test::ProgressOperator progress;
      // The progress operator cancels the wait for the last page.
      preview.ShowLastPage();
      EXPECT_TRUE(progress.Cancelled());
      counts = progress.PaintedCounts(QStringLiteral("已排 (\\d+) 行"));
    }
    // After the cancel the preview stays on its first page with the lay-out unfinished.
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_FALSE(report.Complete());

    // Non-modal, so the lay-out continues through the event loop while the test waits.
    preview.open();
    // More than two chunks laid out means painting page 1 below must read the first chunk again,
    // out of step with the lay-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.LinesLaidOut() > 2 * GridSheetRows::kChunkRows; }));
    preview.ShowPage(1);
    preview.grab();
    // A whole report of 20000 lines may take long, hence the 60 s wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.Complete(); }, 60000));
    // The breaks are unchanged by the mid-way painting.
    EXPECT_EQ(test::PagesOf(report), test::PagesOf(at_once));
    preview.reject();
  });
  ExpectCountsRisingAndStoppedBefore(counts, 20000);
}

TEST_F(DetailLedgerTest, PlacementIsReadAtCreationAndWrittenAtProgramEnd) {
  const struct {
    DetailLedgerKind kind;
    const char* section;
  } kinds[] = {{DetailLedgerKind::kPeriod, "FSSMXFrm"}, {DetailLedgerKind::kSubject, "YEMXFrm"}};
  for (const auto& [kind, section] : kinds) {
    SCOPED_TRACE(section);
    // Removing the settings file makes each kind start from the built-in placement.
    std::filesystem::remove(SettingsPath());
    // Nothing stored: normal, at 2, 2, 707 by 457.
    EXPECT_FALSE(Make(kind).isMaximized());
    EXPECT_EQ(window_->geometry(), QRect(2, 2, 707, 457));

    SettingsFile settings(SettingsPath());
    // Left -500 is off-screen, and the next line shows it is applied as stored without being moved
    // on-screen.
    settings.WriteIntegers(section, {{"Windows", 2}, {"Top", 30}, {"Left", -500}, {"Width", 640}, {"Height", 300}});
    EXPECT_EQ(Make(kind).geometry(), QRect(-500, 30, 640, 300));
    window_->setGeometry(40, 50, 600, 400);
    // A normal, non-maximized window is stored with Windows 0 and its current geometry.
    window_->StorePlacement();
    for (const auto& [key, value] :
         {std::pair{"Windows", 0}, {"Top", 50}, {"Left", 40}, {"Width", 600}, {"Height", 400}}) {
      EXPECT_EQ(settings.ReadInteger(section, key, -1), value) << key;
    }

    // With Windows 1 the window opens maximized, and storing keeps 1.
    settings.WriteInteger(section, "Windows", 1);
    Make(kind);
    Show(SubjectRequest("3", "节余"), [&] { EXPECT_TRUE(window_->isMaximized()); });
    window_->StorePlacement();
    EXPECT_EQ(settings.ReadInteger(section, "Windows", -1), 1);
  }
}

}  // namespace
}  // namespace money
