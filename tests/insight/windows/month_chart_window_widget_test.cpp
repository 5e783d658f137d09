/*
 * Widget tests of the month chart window on the chart fixture's ledger. It opens on expense root 2
 * for the twelve months ending at the working month, and draws a stacked bar set per part plus a
 * line of totals. When every total is zero it keeps a readable axis, and month labels are never
 * cut while it is resized. A click on a part turns into a period detail request for that part's
 * subject and month.
 */
#include "insight/windows/month_chart_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "insight/insight_texts.h"
#include "insight/windows/chart_panel.h"
#include "insight/windows/chart_windows_fixture.h"
#include "reports/period_queries.h"
#include "support/axis_labels.h"
#include "support/control_of.h"

namespace money {
namespace {

using test::ControlOf;

class MonthChartWindowTest : public test::ChartWindowsFixture {
 protected:
  MonthChartWindow& Open() {
    window_ = std::make_unique<MonthChartWindow>(Services());
    window_->show();
    return *window_;
  }
  // Returns the first stacked bar series the chart holds, or null when it has none; Totals below
  // does the same for the line series.
  QStackedBarSeries* Bars() {
    for (QAbstractSeries* series : window_->Panel().Chart().series()) {
      if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) return bars;
    }
    return nullptr;
  }
  QLineSeries* Totals() {
    for (QAbstractSeries* series : window_->Panel().Chart().series()) {
      if (auto* line = qobject_cast<QLineSeries*>(series)) return line;
    }
    return nullptr;
  }

  std::unique_ptr<MonthChartWindow> window_;
};

TEST_F(MonthChartWindowTest, OpensOnTheExpensesOfTheTwelveMonthsUpToTheWorkingMonth) {
  Open();
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8(kMonthChartCaption));
  EXPECT_EQ(ControlOf<QComboBox>(*window_, "MonthSubject")->currentData().toString(), "2");
  const MonthSeries& series = window_->Series();
  ASSERT_EQ(series.months.size(), 12u);
  // The working date is 2005.03.31, so the twelve months run from 2004.04 to 2005.03.
  EXPECT_EQ(series.months.front(), "2004.04");
  EXPECT_EQ(series.months.back(), "2005.03");
  // February holds only the 10 for 2001001. March adds 12.5, the 10 posted on 2001 itself and the
  // 3 for 2002 to make 25.5, and the 100 transfer counts as no expense.
  EXPECT_EQ(series.totals[10], 10);
  EXPECT_EQ(series.totals[11], 25.5);

  QStackedBarSeries* bars = Bars();
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 2);
  EXPECT_EQ(bars->barSets()[0]->label(), "餐饮");
  // Part 2001 in March is 12.5 plus 10, which is 22.5.
  EXPECT_EQ(bars->barSets()[0]->at(11), 22.5);
  EXPECT_EQ(bars->barSets()[1]->label(), "交通");
  EXPECT_EQ(bars->barSets()[1]->at(11), 3);
  ASSERT_NE(Totals(), nullptr);
  EXPECT_EQ(Totals()->at(11).y(), 25.5);
  auto* months = qobject_cast<QBarCategoryAxis*>(window_->Panel().Chart().axes(Qt::Horizontal).front());
  ASSERT_NE(months, nullptr);
  EXPECT_EQ(months->at(11), "2005.03");
}

// Twelve months without an entry: the zero line lies on an axis whose whole-number labels differ.
TEST_F(MonthChartWindowTest, MonthsWithoutEntriesShowTheZeroLineOnAReadableAxis) {
  // Moves the working month far past every entry, so all twelve totals are zero.
  login_.working_date = std::chrono::year{2026} / std::chrono::month{12} / std::chrono::day{31};
  Open();
  ASSERT_EQ(window_->Series().totals.size(), 12u);
  for (double total : window_->Series().totals) ASSERT_EQ(total, 0);
  const auto* axis = qobject_cast<QValueAxis*>(window_->Panel().Chart().axes(Qt::Vertical).front());
  ASSERT_NE(axis, nullptr);
  // The zero line then lies inside the axis, between its minimum and its maximum.
  EXPECT_LT(axis->min(), 0);
  EXPECT_GT(axis->max(), 0);
  EXPECT_TRUE(test::LabelsDiffer(*axis));
}

// The texts the chart draws along its axes, as they stand in the chart's scene.
QStringList AxisLabels(QChart& chart) {
  QStringList labels;
  for (QGraphicsItem* item : chart.scene()->items()) {
    if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible()) {
      labels << text->toPlainText();
    }
  }
  return labels;
}

// At its opening size, at every width down to a small (tiled) window and back: every month is drawn whole,
// never cut to "20..."; where the months do not fit level they stand upright.
TEST_F(MonthChartWindowTest, MonthsAreNeverCut) {
  Open();
  QChart& chart = window_->Panel().Chart();
  auto* months = qobject_cast<QBarCategoryAxis*>(chart.axes(Qt::Horizontal).front());
  ASSERT_NE(months, nullptr);
  std::vector<QSize> sizes{window_->sizeHint()};
  // The width steps down by 20 from 1200 to 400 at a height of 400, then the window returns to its
  // opening size.
  for (int width = 1200; width >= 400; width -= 20) sizes.emplace_back(width, 400);
  sizes.push_back(window_->sizeHint());
  for (const QSize& size : sizes) {
    window_->resize(size);
    // Lets the resize and the chart's new layout take place before the labels are read.
    QApplication::processEvents();
    const QStringList labels = AxisLabels(chart);
    for (const QString& month : months->categories()) EXPECT_TRUE(labels.contains(month)) << month.toStdString() << " " << size.width();
    for (const QString& label : labels) EXPECT_FALSE(label.endsWith(QStringLiteral("..."))) << label.toStdString();
  }
  // Back at the opening size, the month labels lie level again.
  EXPECT_EQ(months->labelsAngle(), 0);
}

TEST_F(MonthChartWindowTest, ClickingAPartOpensTheDetailLedgerOfThatChildAndMonth) {
  Open();
  // Index 10 is 2005.02 and set 0 is part 2001, so the request covers February 2005, a 28-day
  // month, for 2001 with its long name.
  emit Bars()->barSets()[0]->clicked(10);
  ASSERT_EQ(details_.size(), 1u);
  EXPECT_EQ(details_[0], PeriodDetailRequest({"2005.02.01", "2005.02.28"}, "2001", "支出\\餐饮"));
}

TEST_F(MonthChartWindowTest, AnotherSubjectAndSpanWithTheSubjectsOwnPostings) {
  Open();
  auto* subject = ControlOf<QComboBox>(*window_, "MonthSubject");
  subject->setCurrentIndex(subject->findData(QStringLiteral("2001")));
  ControlOf<QDateEdit>(*window_, "MonthFrom")->setDate(QDate(2005, 2, 1));
  ControlOf<QDateEdit>(*window_, "MonthTo")->setDate(QDate(2005, 3, 1));
  // Subject 2001 from February to March 2005: its parts are its child 早餐 and its own part.
  ControlOf<QPushButton>(*window_, "ShowButton")->click();
  const MonthSeries& series = window_->Series();
  EXPECT_EQ(series.months, (std::vector<MonthText>{"2005.02", "2005.03"}));
  ASSERT_EQ(Bars()->count(), 2);
  EXPECT_EQ(Bars()->barSets()[0]->label(), "早餐");
  EXPECT_EQ(Bars()->barSets()[1]->label(), QString::fromUtf8("餐饮") + QString::fromUtf8(kOwnPartSuffix));
  EXPECT_EQ(Bars()->barSets()[1]->at(1), 10);
  // Clicking the own part in March asks for the details of 2001 itself, the same request a child
  // part gives for its own code.
  emit Bars()->barSets()[1]->clicked(1);
  ASSERT_EQ(details_.size(), 1u);
  EXPECT_EQ(details_[0], PeriodDetailRequest({"2005.03.01", "2005.03.31"}, "2001", "支出\\餐饮"));
}

}  // namespace
}  // namespace money
