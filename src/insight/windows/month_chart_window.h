#pragma once

#include <QWidget>

#include "insight/month_series.h"
#include "insight/windows/chart_services.h"

class QComboBox;
class QDateEdit;

namespace money {

class ChartPanel;

// "月度图表", a child window of the main frame: for a chosen subject (first the expense root) and a span
// of months (first the twelve up to the working month), a bar per month with the subject's children
// stacked, and the subject's total per month under each bar and as a line. Clicking a part of a bar
// opens the period detail ledger of that child (or of the subject) for that month. The chart can be
// saved as a PNG picture and printed.
class MonthChartWindow : public QWidget {
  Q_OBJECT

 public:
  // Reads the subjects and shows the first chart; a DatabaseError passes through (no window).
  explicit MonthChartWindow(ChartServices services, QWidget* parent = nullptr);
  // The size it opens at in the frame.
  QSize sizeHint() const override { return {960, 600}; }

  ChartPanel& Panel() const { return *panel_; }
  const MonthSeries& Series() const { return series_; }
  // Reads and shows the chart the controls describe.
  void ShowChart();
  // The detail ledger of a part of a month's bar.
  void OpenDetail(size_t part, size_t month);

 private:
  void BuildControls();

  ChartServices services_;
  MonthSeries series_;
  QComboBox* subject_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  ChartPanel* panel_ = nullptr;
};

}  // namespace money
