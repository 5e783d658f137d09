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
#include <QVBoxLayout>
#include <algorithm>

#include "ui/print_preview_texts.h"

namespace money {

namespace {

constexpr double kScreenDpi = 96;
constexpr double kSmallestDpi = 36;
constexpr double kLargestDpi = 288;
constexpr double kZoomStep = 1.25;
constexpr int kPageGap = 12;

// The paper at the preview's zoom: the page painted when it is shown.
class Sheet : public QWidget {
 public:
  Sheet(const PrintPreview& preview, QWidget* parent) : QWidget(parent), preview_(preview) {}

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
    painter.translate(paper.topLeft() + layout.paintRect(QPageLayout::Inch).topLeft() * dpi);
    preview_.Report().PaintPage(painter, preview_.CurrentPage(), dpi);
  }

 private:
  const PrintPreview& preview_;
};

QPushButton* BarButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

PrintPreview::PrintPreview(PrintTable table, QWidget* parent)
    : QDialog(parent), report_(std::move(table)), dots_per_inch_(kScreenDpi) {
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
  connect(last, &QPushButton::clicked, this, [this] { ShowPage(report_.PageCount() - 1); });
  connect(zoom_in, &QPushButton::clicked, this, [this] { Zoom(kZoomStep); });
  connect(zoom_out, &QPushButton::clicked, this, [this] { Zoom(1 / kZoomStep); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 760);
}

bool PrintPreview::LayOut(int progress_delay_ms) {
  QProgressDialog progress(QString::fromUtf8(kLayingOutPages).arg(0), QString::fromUtf8(kCancel), 0,
                           static_cast<int>(std::min<size_t>(report_.LineCount(), INT_MAX)), parentWidget());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(progress_delay_ms);
  const bool done = report_.LayOut([&](size_t lines) {
    progress.setLabelText(QString::fromUtf8(kLayingOutPages).arg(lines));
    progress.setValue(static_cast<int>(std::min<size_t>(lines, INT_MAX)));
    return !progress.wasCanceled();
  });
  if (!done) return false;
  static_cast<Sheet*>(sheet_)->Fit();
  ShowPage(0);
  return true;
}

void PrintPreview::ShowPage(int page) {
  page_ = std::clamp(page, 0, std::max(0, report_.PageCount() - 1));
  PageChanged();
}

void PrintPreview::PageChanged() {
  page_label_->setText(QString::fromUtf8(kPreviewPageOf).arg(page_ + 1).arg(report_.PageCount()));
  sheet_->update();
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
      ShowPage(report_.PageCount() - 1);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void PrintPreview::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(report_.PageLayout());
  QPrintDialog dialog(&printer, this);
  dialog.setMinMax(1, report_.PageCount());
  if (dialog.exec() != QDialog::Accepted) return;
  const int pages = report_.PageCount();
  QProgressDialog progress(QString::fromUtf8(kPrintingPages).arg(1).arg(pages), QString::fromUtf8(kCancel), 0, pages,
                           this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kProgressDelayMs);
  PrintReportOn(printer, report_, [&](int page) {
    progress.setLabelText(QString::fromUtf8(kPrintingPages).arg(page + 1).arg(pages));
    progress.setValue(page);
    return !progress.wasCanceled();
  });
}

}  // namespace money
