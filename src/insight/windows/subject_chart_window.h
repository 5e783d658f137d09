#pragma once

#include <QWidget>

#include "insight/month_series.h"
#include "insight/subject_chart.h"
#include "insight/windows/chart_services.h"

class QPushButton;

namespace money {

class ChartPanel;

// "图表" of a subject tree query window, a child window of the main frame: for the focused subject's
// children their values as the window shows them (activity of its range, or balances), as a pie or as
// bars; for a savings subject its balance at the end of each day or month of the range (without a
// range, of the last twelve months). The chart can be saved as a PNG picture and printed.
class SubjectChartWindow : public QWidget {
  Q_OBJECT

 public:
  // A balance chart reads the balances at once; a DatabaseError passes through (no window).
  SubjectChartWindow(SubjectChartRequest request, ChartServices services, QWidget* parent = nullptr);
  // The size it opens at in the frame.
  QSize sizeHint() const override { return {800, 560}; }

  ChartPanel& Panel() const { return *panel_; }
  const SubjectChartRequest& Request() const { return request_; }
  // The balance chart's points, empty for the children's chart.
  const BalanceSeries& Balances() const { return balances_; }
  bool ShowsPie() const { return pie_; }

 private:
  void BuildControls();
  void ShowSlices(bool pie);
  void ShowBalances();

  SubjectChartRequest request_;
  ChartServices services_;
  BalanceSeries balances_;
  bool pie_ = false;
  ChartPanel* panel_ = nullptr;
  QPushButton* pie_button_ = nullptr;
  QPushButton* bar_button_ = nullptr;
};

}  // namespace money
