#pragma once

#include <QDialog>

#include "ui/print_table.h"
#include "ui/report_painter.h"

class QLabel;
class QScrollArea;

namespace money {

// The print preview of a control's current state, from which the operator may print: Letter paper with
// 12.7 mm margins on every side (landscape where the columns need it). The header and footer bands
// (6.35 mm from the edges) stay empty, as the report has no title, header or footer text.
//
// One page is shown at a time and painted when it is shown; printing paints one page after the other.
// So previewing or printing a million lines holds no more than a page of them.
class PrintPreview : public QDialog {
  Q_OBJECT

 public:
  explicit PrintPreview(PrintTable table, QWidget* parent = nullptr);

  // How long laying out or printing runs before its progress box shows.
  static constexpr int kProgressDelayMs = 500;

  // Breaks the report into pages, with a progress box and 取消 once that has run `progress_delay_ms`; false
  // when the operator cancelled it (there is then nothing to show).
  bool LayOut(int progress_delay_ms = kProgressDelayMs);

  const ReportPainter& Report() const { return report_; }
  int CurrentPage() const { return page_; }
  void ShowPage(int page);
  // The page at the zoom shown, as on the screen.
  double DotsPerInch() const { return dots_per_inch_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Print();
  void Zoom(double factor);
  void PageChanged();

  ReportPainter report_;
  int page_ = 0;
  double dots_per_inch_;
  QScrollArea* scroll_;
  QWidget* sheet_;
  QLabel* page_label_;
};

}  // namespace money
