/*
 * Hosts a Qt chart in a panel that restyles each new chart with the main window's look and the
 * application font. The panel swaps that chart into its single view and deletes the chart it
 * replaces. The same view serves two outputs: the PNG export grabs its pixels, and the print
 * preview renders it onto a landscape Letter page. Free helpers give bar and line charts their
 * category and value axes and widen a value range that has no height. They also turn category
 * labels upright while the plot is too narrow for them.
 */
#include "insight/windows/chart_panel.h"

#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPixmap>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "insight/insight_texts.h"
#include "ui/message_service.h"
#include "ui/save_file_service.h"

namespace money {
namespace {

// The paper of the program's reports: Letter with 12.7 mm margins.
constexpr double kMarginMm = 12.7;

// Maps the look number from ChartServices to a Qt theme. Look 1 and any other unlisted value fall
// to the light theme.
QChart::ChartTheme ThemeOfLook(int look) {
  switch (look) {
    case 2:
      return QChart::ChartThemeBlueIcy;
    case 3:
      return QChart::ChartThemeQt;
    default:
      return QChart::ChartThemeLight;
  }
}

// After the theme, which brings fonts of its own: every text in the program's font.
void ApplyProgramFont(QChart& chart) {
  const QFont font = QApplication::font();
  QFont title = font;
  title.setBold(true);
  // The title is bold and 1.3 times the body size: a 9 pt font gives an 11.7 pt title.
  title.setPointSizeF(font.pointSizeF() * 1.3);
  chart.setTitleFont(title);
  chart.legend()->setFont(font);
  for (QAbstractAxis* axis : chart.axes()) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
  // Pie slices and bar sets carry their own label fonts, so each is reached through its series
  // kind. Series of any other kind are left as they are.
  for (QAbstractSeries* series : chart.series()) {
    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
      for (QPieSlice* slice : pie->slices()) slice->setLabelFont(font);
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
      for (QBarSet* set : bars->barSets()) set->setLabelFont(font);
    }
  }
}

}  // namespace

ChartPanel::ChartPanel(ChartServices& services, QWidget* parent)
    : QWidget(parent), services_(services), view_(new QChartView(this)) {
  view_->setObjectName(QStringLiteral("ChartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(view_);
}

QChart& ChartPanel::Chart() const { return *view_->chart(); }

void ChartPanel::Show(QChart* chart) {
  // Without a look callback, look 1 is assumed, which gives the light theme.
  chart->setTheme(ThemeOfLook(services_.look ? services_.look() : 1));
  ApplyProgramFont(*chart);
  // setChart hands the previous chart back to its caller, so it is deleted here, after the view
  // already shows the new one.
  QChart* old = view_->chart();
  view_->setChart(chart);
  delete old;
}

void ChartPanel::ExportPicture(const QString& proposed_name) {
  const SaveFileRequest request{QString::fromUtf8(kPictureExportTitle),
                                QString::fromStdString(services_.program_folder.string()), proposed_name,
                                QString::fromUtf8(kPictureExportFilter), QString::fromUtf8(kPictureExportExtension)};
  const std::optional<QString> chosen = services_.save_files.ChooseFile(this, request);
  if (!chosen) return;
  // grab() captures the view at its current on-screen size. Only a failed save is reported; a
  // cancelled dialog returns silently above.
  if (!view_->grab().save(*chosen, "PNG")) services_.messages.Inform(this, QString::fromUtf8(kPictureNotWritten));
}

void ChartPanel::ShowPrintPreview() {
  ChartPrintPreview preview(*view_, window());
  services_.show_modal(preview);
}

void AddCategoryAxes(QChart& chart, const QStringList& categories, std::initializer_list<QAbstractSeries*> series,
                     const QString& label_format) {
  auto* x = new QBarCategoryAxis(&chart);
  x->append(categories);
  chart.addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis(&chart);
  y->setLabelFormat(label_format);
  chart.addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* one : series) {
    one->attachAxis(x);
    one->attachAxis(y);
  }
  // Values that are all the same (a balance that did not move, months without entries) give the axis no
  // range, and the chart would draw neither the line nor a label: the value gets two whole steps above
  // and below, so that even whole-number labels differ.
  if (y->min() >= y->max()) {
    const double value = y->min();
    // The step grows with the size of the value. A flat 500 gives step 25 and a range of 450 to
    // 550 with ticks every 25. A flat 0 gives step 1 and a range of -2 to 2.
    const double step = std::max(1.0, std::ceil(std::abs(value) / 20));
    y->setRange(value - 2 * step, value + 2 * step);
    y->setTickCount(5);
  }
}

void TurnCategoryLabelsWhenNarrow(QChart& chart) {
  const QList<QAbstractAxis*> axes = chart.axes(Qt::Horizontal);
  // Only the first horizontal axis is looked at, and only when it is a category axis. A chart
  // without one, or with no categories, gets no handler, which also keeps the division by the
  // count below from being by zero.
  auto* categories = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis*>(axes.front());
  if (categories == nullptr || categories->count() == 0) return;
  // The handler is connected with the axis as its context, so it stops when the axis goes. It runs
  // on every plot area change, which is how labels turn back once the window widens.
  QObject::connect(&chart, &QChart::plotAreaChanged, categories, [categories](const QRectF& plot) {
    const QFontMetricsF metrics(categories->labelsFont());
    qreal widest = 0;
    for (const QString& label : categories->categories()) widest = std::max(widest, metrics.horizontalAdvance(label));
    // A label is drawn inside a text frame, with room on either side of its text.
    const int angle = widest + 2 * metrics.averageCharWidth() > plot.width() / categories->count() ? -90 : 0;
    // The angle is set only when it differs, because a new angle can change the plot area and
    // raise this signal again.
    if (categories->labelsAngle() != angle) categories->setLabelsAngle(angle);
  });
}

ChartPrintPreview::ChartPrintPreview(QChartView& view, QWidget* parent) : QPrintPreviewDialog(parent), view_(view) {
  printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
  connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) { PaintOn(*printer); });
}

void ChartPrintPreview::PaintOn(QPrinter& printer) {
  QPainter painter(&printer);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // paintRectPixels gives the area inside the margins in printer pixels. The whole viewport is
  // scaled into a rectangle of that size at the painter's origin.
  view_.render(&painter, QRectF(0, 0, page.width(), page.height()), view_.viewport()->rect());
}

}  // namespace money
