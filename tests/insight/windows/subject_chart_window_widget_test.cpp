/*
 * Widget tests for the subject chart window, driven from a subject tree query window as in the
 * program. OpenQuery builds the query window and points its show_chart hook at requests_, so every
 * press of the chart button records a SubjectChartRequest built from the tree. ChartOf depends on
 * OpenQuery having run first: it focuses a row of query_ and returns requests_.back(). Open builds
 * the chart window from a request. Reassigning query_ or chart_ through their unique_ptrs destroys
 * the previous window, so a test can reopen either one inside a loop.
 */
#include "insight/windows/subject_chart_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>

#include <memory>
#include <string>
#include <vector>

#include "insight/insight_texts.h"
#include "insight/windows/chart_panel.h"
#include "insight/windows/chart_windows_fixture.h"
#include "insight/windows/tree_chart_request.h"
#include "reports/balance_queries.h"
#include "reports/period_queries.h"
#include "reports/windows/subject_tree_query_window.h"
#include "support/axis_labels.h"
#include "support/control_of.h"
#include "support/tree_query_reads.h"
#include "ui/tree_list.h"

namespace money {
namespace {

using test::ControlOf;

// The whole month, passed both to the period texts and to ChartRequestOfTree, so the chart title
// ends in "2005.03.01-2005.03.31".
const DateRange kMarch{"2005.03.01", "2005.03.31"};

class SubjectChartWindowTest : public test::ChartWindowsFixture {
 protected:
  // A query window whose "图表" hands its tree over as the program's does.
  SubjectTreeQueryWindow& OpenQuery(const SubjectTreeQueryKind& kind, TreeQueryTexts texts,
                                    std::optional<DateRange> range) {
    // The detail and modal callbacks do nothing; only show_chart is replaced below.
    TreeQueryServices services{db_, messages_, saves_, folder_.Path(), folder_ / "money.INI",
                               [](const DetailRequest&) {}, [](QDialog&) {}};
    // The range is captured by value, so the hook stays valid after OpenQuery returns; each click
    // appends exactly one request.
    services.show_chart = [this, range](const TreeList& tree, std::string_view key_field) {
      requests_.push_back(ChartRequestOfTree(tree, key_field, range));
    };
    query_ = std::make_unique<SubjectTreeQueryWindow>(kind, std::move(texts), services);
    query_->resize(1000, 400);
    query_->show();
    // FocusKey in ChartOf can only find rows once the tree has been read.
    test::WaitForTreeRead(*query_);
    return *query_;
  }
  // Focuses the subject in the query window and presses "图表".
  SubjectChartRequest ChartOf(const std::string& code) {
    // The returned request is the last one recorded, so the click below has to reach the
    // show_chart hook.
    EXPECT_TRUE(query_->Tree().FocusKey(code));
    auto* button = ControlOf<QPushButton>(*query_, "ChartButton");
    EXPECT_EQ(button->text(), QString::fromUtf8(kChartButton));
    button->click();
    return requests_.back();
  }
  // Replacing chart_ destroys any chart window that an earlier Open left behind.
  SubjectChartWindow& Open(SubjectChartRequest request) {
    chart_ = std::make_unique<SubjectChartWindow>(std::move(request), Services());
    chart_->show();
    return *chart_;
  }
  // Valid only after Open, since it reaches through chart_.
  QChart& Chart() { return chart_->Panel().Chart(); }

  std::vector<SubjectChartRequest> requests_;
  std::unique_ptr<SubjectTreeQueryWindow> query_;
  std::unique_ptr<SubjectChartWindow> chart_;
};

TEST_F(SubjectChartWindowTest, PeriodChartShowsTheChildrenWithTheWindowsOwnNumbers) {
  OpenQuery(kPeriodQueryKind, PeriodQueryTexts(db_, kMarch), kMarch);
  const SubjectChartRequest request = ChartOf("2");
  EXPECT_EQ(request.code, "2");
  EXPECT_EQ(request.long_name, "支出");
  ASSERT_EQ(request.children.size(), 2u);
  for (const ChartSlice& child : request.children) {
    // The chart takes each child's value from the query window's own "ye" column and reads nothing
    // from the ledger again.
    EXPECT_EQ(child.value, query_->Tree().FindRow(child.code)->Number("ye")) << child.code;
  }
  EXPECT_EQ(request.children[0].long_name, "支出\\餐饮");
  EXPECT_EQ(request.children[0].value, 22.5);

  Open(request);
  EXPECT_EQ(chart_->windowTitle(), QString::fromUtf8(kSubjectChartCaption) + "支出 2005.03.01-2005.03.31");
  ASSERT_TRUE(chart_->ShowsPie());
  auto* pie = qobject_cast<QPieSeries*>(Chart().series().front());
  ASSERT_NE(pie, nullptr);
  ASSERT_EQ(pie->count(), 2);
  EXPECT_EQ(pie->slices()[0]->value(), 22.5);
  // Each label is the short name, the value to two decimals and its share of the total: 22.5 /
  // (22.5 + 3) = 88.2%, and 3 / 25.5 = 11.8%.
  EXPECT_EQ(pie->slices()[0]->label(), "餐饮 22.50 (88.2%)");
  EXPECT_EQ(pie->slices()[1]->label(), "交通 3.00 (11.8%)");
  EXPECT_EQ(pie->slices()[0]->labelFont().family(), QApplication::font().family());

  // Bars replace the pie as the front series, with one bar set and one value per child in request
  // order.
  ControlOf<QPushButton>(*chart_, "BarButton")->click();
  EXPECT_FALSE(chart_->ShowsPie());
  auto* bars = qobject_cast<QBarSeries*>(Chart().series().front());
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->barSets().front()->count(), 2);
  EXPECT_EQ(bars->barSets().front()->at(0), 22.5);
  EXPECT_EQ(bars->barSets().front()->at(1), 3);
}

TEST_F(SubjectChartWindowTest, NegativeValuesGoToBarsOnly) {
  // The -8 expense line takes the second child's period sum from 3 to -5. A pie cannot show a
  // negative slice, so the window opens on bars.
  PostAs(EntryKind::Expense, "2005.03.25", "3001", "2002", -8, "", "9999", "");
  OpenQuery(kPeriodQueryKind, PeriodQueryTexts(db_, kMarch), kMarch);
  Open(ChartOf("2"));
  EXPECT_FALSE(chart_->ShowsPie());
  EXPECT_FALSE(ControlOf<QPushButton>(*chart_, "PieButton")->isEnabled());
  // QAbstractButton::click does nothing on a disabled button, so the bars must still be there
  // afterwards.
  ControlOf<QPushButton>(*chart_, "PieButton")->click();
  auto* bars = qobject_cast<QBarSeries*>(Chart().series().front());
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->barSets().front()->at(1), -5);
}

// The texts written over the chart's plot by the window itself.
QStringList NotesOf(const QChart& chart) {
  QStringList notes;
  // Only direct child items of the chart that are simple text items count as notes; every other
  // item is skipped.
  for (const QGraphicsItem* item : chart.childItems()) {
    const auto* note = dynamic_cast<const QGraphicsSimpleTextItem*>(item);
    if (note == nullptr) continue;
    notes << note->text();
    // Whole inside the plot, as the chart stands on screen.
    EXPECT_TRUE(note->isVisible());
    // The note's bounding rect is mapped into the chart's coordinates and must lie entirely within
    // the plot area; on failure its x position is printed.
    EXPECT_TRUE(chart.plotArea().contains(note->mapRectToParent(note->boundingRect()))) << note->pos().x();
  }
  return notes;
}

// A leaf of the balance window, income or expense, has no children to share its balance among: the
// plot says so, and neither pie nor bars can be asked for. A subject with children gets no note.
TEST_F(SubjectChartWindowTest, SubjectWithoutChildrenSaysThereIsNothingToChart) {
  // The balance query has no date range, so the title ends with kBalanceTitle instead of dates.
  OpenQuery(kBalanceQueryKind, BalanceQueryTexts(), std::nullopt);
  struct Case {
    const char* code;
    QStringList notes;
    // The same flag covers having a series and having both buttons enabled.
    bool bars;  // and pie
  };
  const QString nothing = QString::fromUtf8(kNoChildrenToChart);
  // 2002 and 2001001 are leaves and get the note; "2" has children and gets no note.
  for (const Case& c : {Case{"2002", {nothing}, false}, Case{"2001001", {nothing}, false}, Case{"2", {}, true}}) {
    Open(ChartOf(c.code)).resize(700, 500);
    // Processing events lets the resize lay out the plot before the note is measured.
    QApplication::processEvents();
    EXPECT_EQ(NotesOf(Chart()), c.notes) << c.code;
    EXPECT_EQ(Chart().series().isEmpty(), !c.bars) << c.code;
    EXPECT_EQ(ControlOf<QPushButton>(*chart_, "BarButton")->isEnabled(), c.bars) << c.code;
    EXPECT_EQ(ControlOf<QPushButton>(*chart_, "PieButton")->isEnabled(), c.bars) << c.code;
    // The note follows the plot when the window is made smaller.
    chart_->resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(NotesOf(Chart()), c.notes) << c.code;
  }
}

TEST_F(SubjectChartWindowTest, SavingsSubjectShowsItsBalanceOverTime) {
  // From the period window: a point per day of its range; from the balance query: per month of the last
  // twelve up to the working day. The last point is the balance the balance query shows.
  OpenQuery(kPeriodQueryKind, PeriodQueryTexts(db_, kMarch), kMarch);
  Open(ChartOf("3001"));
  // A savings subject shows only the line, so its pie button is hidden.
  EXPECT_FALSE(ControlOf<QPushButton>(*chart_, "PieButton")->isVisibleTo(chart_.get()));
  // One point per day of kMarch, from March 1 to March 31.
  ASSERT_EQ(chart_->Balances().points.size(), 31u);
  EXPECT_EQ(chart_->Balances().balances.front(), -22.5);
  EXPECT_EQ(chart_->Balances().balances.back(), -125.5);
  auto* line = qobject_cast<QLineSeries*>(Chart().series().front());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->count(), 31);
  // Index 19 is March 20, which already holds the closing balance of -125.5.
  EXPECT_EQ(line->at(19).y(), -125.5);

  // Reopening replaces query_, and with it the tree that ChartOf focuses.
  OpenQuery(kBalanceQueryKind, BalanceQueryTexts(), std::nullopt);
  Open(ChartOf("3001"));
  EXPECT_EQ(chart_->windowTitle(), QString::fromUtf8(kSubjectChartCaption) + "节余\\中行 " + kBalanceTitle);
  ASSERT_EQ(chart_->Balances().points.size(), 12u);
  // Twelve months starting at 2004.04 run to 2005.03, so balances[10] is the 2005.02 point.
  EXPECT_EQ(chart_->Balances().points.front(), "2004.04");
  EXPECT_EQ(chart_->Balances().balances[10], -10);
  EXPECT_EQ(chart_->Balances().balances.back(), query_->Tree().FindRow("3001")->Number("ye"));
}

// A balance that did not move over the span is a flat line in the middle of the plot, its value written on the
// value axis; an unused savings subject's line lies at zero.
TEST_F(SubjectChartWindowTest, BalanceThatDidNotMoveIsAFlatLineOnAReadableAxis) {
  // 3003 has no lines, so its balance is 0 throughout. The 40 moved into 3002 before the span
  // keeps that balance at 40.
  AddSubject("3003", "存折");
  PostAs(EntryKind::Transfer, "2004.01.10", "3001", "3002", 40, "", "9999", "");
  // Moving the working date moves the twelve-month span of the balance query.
  login_.working_date = std::chrono::year{2004} / std::chrono::month{12} / std::chrono::day{31};
  OpenQuery(kBalanceQueryKind, BalanceQueryTexts(), std::nullopt);
  for (const auto& [code, value] : {std::pair{"3003", 0.0}, std::pair{"3002", 40.0}}) {
    Open(ChartOf(code)).resize(700, 500);
    QApplication::processEvents();
    ASSERT_EQ(chart_->Balances().balances.front(), value) << code;
    ASSERT_EQ(chart_->Balances().balances.back(), value) << code;
    const auto* axis = qobject_cast<QValueAxis*>(Chart().axes(Qt::Vertical).front());
    ASSERT_NE(axis, nullptr);
    // The axis must straddle the value so the flat line is not drawn on an edge, and its labels
    // must not all read the same.
    EXPECT_LT(axis->min(), value) << code;
    EXPECT_GT(axis->max(), value) << code;
    EXPECT_TRUE(test::LabelsDiffer(*axis)) << code;
  }
}

TEST_F(SubjectChartWindowTest, PictureExportAndPrintPreview) {
  OpenQuery(kPeriodQueryKind, PeriodQueryTexts(db_, kMarch), kMarch);
  Open(ChartOf("2"));
  const std::filesystem::path picture = folder_ / "chart";
  // saves_ answers the next save dialog with this path, given without an extension.
  saves_.answers.push_back(QString::fromStdString(picture.string()));
  ControlOf<QPushButton>(*chart_, "ExportButton")->click();
  ASSERT_EQ(saves_.requests.size(), 1);
  EXPECT_EQ(saves_.requests[0].title, QString::fromUtf8(kPictureExportTitle));
  EXPECT_EQ(saves_.requests[0].file_name, chart_->windowTitle());
  EXPECT_EQ(saves_.requests[0].default_extension, QString::fromUtf8(kPictureExportExtension));
  // The window appends ".png" to the chosen name and writes the view at its on-screen size.
  const QImage written(QString::fromStdString(picture.string() + ".png"));
  EXPECT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), chart_->Panel().View().size());

  // A folder that does not exist makes the write fail, and the user is informed with
  // kPictureNotWritten.
  saves_.answers.push_back(QString::fromStdString((folder_ / "no such folder" / "chart.png").string()));
  ControlOf<QPushButton>(*chart_, "ExportButton")->click();
  EXPECT_EQ(messages_.informed, QStringList{QString::fromUtf8(kPictureNotWritten)});

  const std::filesystem::path pdf = folder_ / "chart.pdf";
  // The hook runs when the preview is shown as a modal dialog. It checks the page setup, then
  // paints into a PDF file instead of sending the page to a printer.
  on_modal_ = [&pdf](QDialog& dialog) {
    auto* preview = qobject_cast<ChartPrintPreview*>(&dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    preview->PaintOn(printer);
  };
  ControlOf<QPushButton>(*chart_, "PreviewButton")->click();
  ASSERT_EQ(shown_.size(), 1u);
  // More than 1000 bytes shows that the preview actually painted the chart.
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST_F(SubjectChartWindowTest, ChartsFollowTheMainWindowsLook) {
  OpenQuery(kPeriodQueryKind, PeriodQueryTexts(db_, kMarch), kMarch);
  const SubjectChartRequest request = ChartOf("2");
  // look_ values 1 to 3 select these themes in order; index look - 1.
  const QChart::ChartTheme themes[] = {QChart::ChartThemeLight, QChart::ChartThemeBlueIcy, QChart::ChartThemeQt};
  for (int look = 1; look <= 3; ++look) {
    look_ = look;
    Open(request);
    EXPECT_EQ(Chart().theme(), themes[look - 1]) << look;
    // Changing the theme must not replace the application's font family in the title.
    EXPECT_EQ(Chart().titleFont().family(), QApplication::font().family());
  }
}

}  // namespace
}  // namespace money
