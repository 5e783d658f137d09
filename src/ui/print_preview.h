#pragma once

#include <QDialog>

#include "ui/print_table.h"
#include "ui/report_painter.h"

class QLabel;
class QScrollArea;
class QTimer;

namespace money {

// The print preview of a control's current state, from which the operator may print: Letter paper with
// 12.7 mm margins on every side (landscape where the columns need it). The header and footer bands
// (6.35 mm from the edges) stay empty, as the report has no title, header or footer text.
//
// One page is shown at a time and painted when it is shown; printing paints one page after the other.
// So previewing or printing a million lines holds no more than a page of them. The first page shows at
// once: the later pages are laid out while the preview is shown, a step at a time between the operator's
// actions, and a page asked for ahead of them (末页, printing) waits only for the pages before it.
class PrintPreview : public QDialog {
  Q_OBJECT

 public:
  // How long laying out or printing runs before its progress box shows.
  static constexpr int kProgressDelayMs = 500;
  // Lines laid out in one step while the preview is shown.
  static constexpr size_t kLinesPerStep = 2048;

  explicit PrintPreview(PrintTable table, QWidget* parent = nullptr, int progress_delay_ms = kProgressDelayMs);

  // Fits the columns and lays out the first page; the later pages follow while the preview is shown.
  void LayOut();

  const ReportPainter& Report() const { return report_; }
  int CurrentPage() const { return page_; }
  // Shows the page, laying out the pages before it first, with a progress box and 取消 once that has run
  // the delay; cancelled, the page shown stays.
  void ShowPage(int page);
  void ShowLastPage();
  // The page at the zoom shown, as on the screen.
  double DotsPerInch() const { return dots_per_inch_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Print();
  void Zoom(double factor);
  void PageChanged();
  void ShowCount();
  bool LayOutThrough(int page);
  void LayOutStep();

  ReportPainter report_;
  int progress_delay_ms_;
  QTimer* lay_out_;  // the steps of the lay-out while the preview is shown
  int page_ = 0;
  double dots_per_inch_;
  QScrollArea* scroll_;
  QWidget* sheet_;
  QLabel* page_label_;
};

}  // namespace money
