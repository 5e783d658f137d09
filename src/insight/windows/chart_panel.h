#pragma once

#include <QPrintPreviewDialog>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <QWidget>

#include "insight/windows/chart_services.h"

class QAbstractSeries;
class QChart;
class QChartView;
class QPrinter;

namespace money {

// The chart of a chart window with what every chart offers: the program's Chinese font, the colours of
// the look chosen in the main window, the export as a PNG picture and the print preview.
class ChartPanel : public QWidget {
  Q_OBJECT

 public:
  ChartPanel(ChartServices& services, QWidget* parent = nullptr);

  QChartView& View() const { return *view_; }
  QChart& Chart() const;
  // Shows a new chart (the panel takes it) in the program's font and the main window's look.
  void Show(QChart* chart);

  // Offers a save dialog with the proposed name and writes the chart as it is shown; a file that cannot
  // be written is reported.
  void ExportPicture(const QString& proposed_name);
  void ShowPrintPreview();

 private:
  ChartServices& services_;
  QChartView* view_;
};

// Puts the categories along the bottom and a value axis with amounts written by `label_format` on the
// left, and attaches the series to both. Values that are all the same lie in the middle of the axis.
void AddCategoryAxes(QChart& chart, const QStringList& categories, std::initializer_list<QAbstractSeries*> series,
                     const QString& label_format);

// Turns the labels of the chart's category axis upright while a category is narrower than its longest
// label (a small or tiled window), so that no month is cut to "20…", and back once the plot is wide enough.
void TurnCategoryLabelsWhenNarrow(QChart& chart);

// The print preview of a chart on the paper of the program's reports (Letter, 12.7 mm margins), turned to
// landscape; the chart fills the page's printable area, keeping its proportions.
class ChartPrintPreview : public QPrintPreviewDialog {
  Q_OBJECT

 public:
  ChartPrintPreview(QChartView& view, QWidget* parent = nullptr);
  void PaintOn(QPrinter& printer);

 private:
  QChartView& view_;
};

}  // namespace money
