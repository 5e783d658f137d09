/*
 * Shows a ReportPainter's pages one at a time in a dialog at an adjustable zoom, and prints them.
 * LayOut lays out the first page, then a zero-interval timer lays out kLinesPerStep lines per tick
 * until the report is complete. Jumping to a page not yet laid out, or printing, stops the timer,
 * lays out synchronously under a cancellable progress box, and restarts the timer if lines remain.
 * Sheet reads the page and zoom from the dialog on every paint.
 */
#include "ui/print_preview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "ui/print_preview_texts.h"

namespace money {

namespace {

// Zoom limits in dots per inch: the preview opens at kScreenDpi, and each step multiplies or
// divides by kZoomStep, e.g. 96, 120, 150, 187.5, 234.4, then 288 (292.97 clamped).
constexpr double kScreenDpi = 96;
constexpr double kSmallestDpi = 36;
constexpr double kLargestDpi = 288;
constexpr double kZoomStep = 1.25;
constexpr int kPageGap = 12;

// The paper at the preview's zoom: the page painted when it is shown.
class Sheet : public QWidget {
 public:
  Sheet(const PrintPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

  // Sizes the sheet to the full paper at the current zoom plus the gap on each side, so the scroll
  // area scrolls over it; e.g. 8.5 × 11 in at 96 dpi gives 816 × 1056, plus 24 each way.
  void Fit() {
    const QSizeF inches = preview_.Report().PageLayout().fullRect(QPageLayout::Inch).size();
    setFixedSize((inches * preview_.DotsPerInch()).toSize() + QSize(2 * kPageGap, 2 * kPageGap));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    const double dpi = preview_.DotsPerInch();
    const QPageLayout layout = preview_.Report().PageLayout();
    const QRectF paper(kPageGap, kPageGap, layout.fullRect(QPageLayout::Inch).width() * dpi,
                       layout.fullRect(QPageLayout::Inch).height() * dpi);
    painter.fillRect(paper, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moves the origin to the top-left of the layout's paint rectangle, so PaintPage paints
    // relative to the margins, not the paper edge.
    painter.translate(paper.topLeft() + layout.paintRect(QPageLayout::Inch).topLeft() * dpi);
    preview_.Report().PaintPage(painter, preview_.CurrentPage(), dpi);
  }

 private:
  const PrintPreview& preview_;
};

// A count of lines as a progress box takes it.
int ToInt(size_t lines) { return static_cast<int>(std::min<size_t>(lines, INT_MAX)); }

QPushButton* BarButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // Not auto-default, so a focused bar button does not become the dialog's default button.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PrintPreview::PrintPreview(PrintTable table, QWidget* parent, int progress_delay_ms)
    : QDialog(parent),
      report_(std::move(table)),
      progress_delay_ms_(progress_delay_ms),
      lay_out_(new QTimer(this)),
      dots_per_inch_(kScreenDpi) {
  setWindowTitle(QString::fromUtf8(kPreviewTitle));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  auto* bar = new QHBoxLayout;
  QPushButton* print = BarButton("print", kPreviewPrint, this);
  QPushButton* first = BarButton("first", kPreviewFirst, this);
  QPushButton* previous = BarButton("previous", kPreviewPrevious, this);
  QPushButton* next = BarButton("next", kPreviewNext, this);
  QPushButton* last = BarButton("last", kPreviewLast, this);
  QPushButton* zoom_in = BarButton("zoomIn", kPreviewZoomIn, this);
  QPushButton* zoom_out = BarButton("zoomOut", kPreviewZoomOut, this);
  QPushButton* close = BarButton("close", kPreviewClose, this);
  page_label_ = new QLabel(this);
  page_label_->setObjectName(QStringLiteral("page"));
  for (QWidget* widget : std::initializer_list<QWidget*>{print, first, previous, page_label_, next, last, zoom_out, zoom_in}) {
    bar->addWidget(widget);
  }
  bar->addStretch();
  bar->addWidget(close);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  auto* sheet = new Sheet(*this, scroll_);
  sheet_ = sheet;
  scroll_->setWidget(sheet_);
  auto* page = new QVBoxLayout(this);
  page->addLayout(bar);
  page->addWidget(scroll_, 1);

  connect(print, &QPushButton::clicked, this, &PrintPreview::Print);
  connect(first, &QPushButton::clicked, this, [this] { ShowPage(0); });
  connect(previous, &QPushButton::clicked, this, [this] { ShowPage(page_ - 1); });
  connect(next, &QPushButton::clicked, this, [this] { ShowPage(page_ + 1); });
  connect(last, &QPushButton::clicked, this, &PrintPreview::ShowLastPage);
  connect(zoom_in, &QPushButton::clicked, this, [this] { Zoom(kZoomStep); });
  connect(zoom_out, &QPushButton::clicked, this, [this] { Zoom(1 / kZoomStep); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Each timeout runs one lay-out step; started with interval 0, the steps run whenever the event
  // loop is otherwise idle.
  connect(lay_out_, &QTimer::timeout, this, &PrintPreview::LayOutStep);
  resize(900, 760);
}

void PrintPreview::LayOut() {
  // At least the first page is laid out synchronously, with no progress box, before it is shown.
  report_.Start();
  report_.LayOutThrough(0);
  // As wide as the count can grow (a page holds a line at least), so that the buttons beside it stay put.
  const QString most(static_cast<qsizetype>(QString::number(std::max<size_t>(report_.LineCount(), 1)).size()), u'8');
  page_label_->setMinimumWidth(page_label_->fontMetrics().horizontalAdvance(QString::fromUtf8(kPreviewPageOfSoFar).arg(most, most)));
  static_cast<Sheet*>(sheet_)->Fit();
  ShowPage(0);
  if (!report_.Complete()) lay_out_->start(0);
}

void PrintPreview::LayOutStep() {
  report_.LayOutLines(kLinesPerStep);
  // Once the last line is laid out the timer stops, and ShowCount switches from the so-far text to
  // the final count.
  if (report_.Complete()) lay_out_->stop();
  ShowCount();
}

// The pages up to `page`, at once with a progress box; the steps wait meanwhile, as the box lets events in.
bool PrintPreview::LayOutThrough(int page) {
  // Nothing to wait for when the page already exists or the lay-out is finished; a page past the
  // end is clamped by ShowPage.
  if (report_.Complete() || page < report_.PageCount()) return true;
  // The progress box processes events, which would otherwise run LayOutStep in the middle of this
  // lay-out.
  lay_out_->stop();
  QProgressDialog progress(QString::fromUtf8(kLayingOutPages).arg(report_.LinesLaidOut()), QString::fromUtf8(kCancel),
                           ToInt(report_.LinesLaidOut()), ToInt(report_.LineCount()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(progress_delay_ms_);
  progress.setValue(progress.minimum());
  // Returning false on cancel stops the lay-out; done then tells ShowPage to keep the current
  // page.
  const bool done = report_.LayOutThrough(page, [&](size_t lines) {
    progress.setLabelText(QString::fromUtf8(kLayingOutPages).arg(lines));
    progress.setValue(ToInt(lines));
    return !progress.wasCanceled();
  });
  if (!report_.Complete()) lay_out_->start(0);
  return done;
}

void PrintPreview::ShowPage(int page) {
  if (!LayOutThrough(page)) return;
  // Clamps into the existing pages: INT_MAX from ShowLastPage becomes the last page, page_ - 1 on
  // the first page stays 0, and an empty report stays on page 0.
  page_ = std::clamp(page, 0, std::max(0, report_.PageCount() - 1));
  PageChanged();
}

// INT_MAX is never below PageCount, so the whole report is laid out before the last page is
// chosen.
void PrintPreview::ShowLastPage() { ShowPage(INT_MAX); }

void PrintPreview::PageChanged() {
  ShowCount();
  sheet_->update();
}

void PrintPreview::ShowCount() {
  const char* text = report_.Complete() ? kPreviewPageOf : kPreviewPageOfSoFar;
  page_label_->setText(QString::fromUtf8(text).arg(page_ + 1).arg(report_.PageCount()));
}

void PrintPreview::Zoom(double factor) {
  dots_per_inch_ = std::clamp(dots_per_inch_ * factor, kSmallestDpi, kLargestDpi);
  static_cast<Sheet*>(sheet_)->Fit();
}

void PrintPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown:
      ShowPage(page_ + 1);
      return;
    case Qt::Key_PageUp:
      ShowPage(page_ - 1);
      return;
    case Qt::Key_Home:
      ShowPage(0);
      return;
    case Qt::Key_End:
      ShowLastPage();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The dialog offers every page there may be while they are still being laid out (a page holds a line at
// least); the pages are laid out as they are printed.
void PrintPreview::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(report_.PageLayout());
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, report_.Complete() ? report_.PageCount() : ToInt(std::max<size_t>(report_.LineCount(), 1)));
  if (dialog.exec() != QDialog::Accepted) return;
  lay_out_->stop();
  QProgressDialog progress(QString::fromUtf8(kPrintingPage).arg(1), QString::fromUtf8(kCancel), 0,
                           ToInt(report_.LineCount()), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(progress_delay_ms_);
  progress.setValue(0);
  PrintReportOn(printer, report_, [&](int page) {
    progress.setLabelText(report_.Complete()
                              ? QString::fromUtf8(kPrintingPages).arg(page + 1).arg(report_.PageCount())
                              : QString::fromUtf8(kPrintingPage).arg(page + 1));
    // Progress counts lines, not pages: the bar stands at the first line of the page being
    // printed, over a range of every line of the report.
    progress.setValue(ToInt(report_.FirstLineOf(page)));
    return !progress.wasCanceled();
  });
  // Printing may have laid out more pages, so lay-out resumes if lines remain and the count label
  // is refreshed.
  if (!report_.Complete()) lay_out_->start(0);
  ShowCount();
}

}  // namespace money
