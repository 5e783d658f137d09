/*
 * Builds one chart as soon as the window is made. A balance request reads its balance series right
 * away and draws it as a line. Any other request draws the children from the request, as a pie
 * when PieFits accepts them and as bars otherwise. The pie and bar buttons redraw the children's
 * chart from that same request, with no new read. Each drawing builds a new QChart and passes it
 * to the ChartPanel, and the export and print-preview buttons then act on whatever the panel
 * holds.
 */
#include "insight/windows/subject_chart_window.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QCursor>

#include "access/login_state.h"
#include "insight/insight_texts.h"
#include "insight/windows/chart_panel.h"
#include "text/display_format.h"
#include "ui/error_guard.h"
#include "ui/kept_placement.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// Every amount in the slice labels, bar categories and tooltips goes through this one format.
constexpr const char* kAmountFormat = "0.00;-0.00";

QString Amount(double value) { return QString::fromStdString(FormatNumber(value, kAmountFormat)); }

// Today's date as counted from the system clock's epoch, with the time of day dropped by the floor
// to whole days. It is used only when the login has no valid working date.
std::chrono::year_month_day Today() {
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

// A line of text in the middle of the plot area, wherever the area goes as the window is resized.
void ShowNote(QChart& chart, const QString& text) {
  // The chart is the item's graphics parent, so the note goes away together with the chart.
  auto* note = new QGraphicsSimpleTextItem(text, &chart);
  QFont font = QApplication::font();
  font.setPointSizeF(font.pointSizeF() * 1.3);
  note->setFont(font);
  // Centres the text's box on the plot area's centre. For example, a plot area centred at (400,
  // 300) and a text 120×20 put the item at (340, 290).
  const auto centre = [&chart, note] { note->setPos(chart.plotArea().center() - note->boundingRect().center()); };
  // The chart is the context object, so this connection ends with the chart. plotAreaChanged only
  // reports later changes, which is why centre also runs once at once.
  QObject::connect(&chart, &QChart::plotAreaChanged, &chart, centre);
  centre();
}

}  // namespace

SubjectChartWindow::SubjectChartWindow(SubjectChartRequest request, ChartServices services, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), services_(std::move(services)) {
  setObjectName(QStringLiteral("SubjectChartWindow"));
  setWindowTitle(QString::fromUtf8(kSubjectChartCaption) + QString::fromStdString(SubjectChartTitle(request_)));
  new KeptPlacement(*this, services_.messages, services_.settings_file, kSubjectChartPlacementSection);
  BuildControls();
  if (ChartKindOf(request_) == SubjectChartKind::kBalance) {
    // BalanceSpan places the range from this date: the login's working date when it is valid,
    // otherwise today.
    const std::chrono::year_month_day working = services_.login.working_date.ok() ? services_.login.working_date : Today();
    balances_ = ReadBalanceSeries(services_.database, request_.code, BalanceSpan(request_, working));
    ShowBalances();
  } else {
    // The first children's chart is a pie only if PieFits accepts the children; otherwise it
    // starts as bars.
    ShowSlices(PieFits(request_.children));
  }
}

void SubjectChartWindow::BuildControls() {
  panel_ = new ChartPanel(services_, this);
  pie_button_ = NamedButton("PieButton", QString::fromUtf8(kPieButton), this);
  bar_button_ = NamedButton("BarButton", QString::fromUtf8(kBarButton), this);
  QPushButton* export_button = NamedButton("ExportButton", QString::fromUtf8(kExportPictureButton), this);
  QPushButton* preview_button = NamedButton("PreviewButton", QString::fromUtf8(kPrintPreviewButton), this);
  QPushButton* exit_button = NamedButton("ExitButton", QString::fromUtf8(kExitButton), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Added after the stretch, so the row sits at the right edge. Preview comes before export here,
  // though export's button is created first.
  for (QPushButton* button : {pie_button_, bar_button_, preview_button, export_button, exit_button}) {
    buttons->addWidget(button);
  }
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  // Stretch factor 1 gives the chart all the height the button row does not need.
  page->addWidget(panel_, 1);
  page->addLayout(buttons);

  // Pie and bar buttons only mean something for the children's chart. Pie is disabled when the
  // children do not fit a pie, and bars are disabled when there are no children.
  const bool slices = ChartKindOf(request_) == SubjectChartKind::kSlices;
  pie_button_->setVisible(slices);
  bar_button_->setVisible(slices);
  pie_button_->setEnabled(PieFits(request_.children));
  bar_button_->setEnabled(!request_.children.empty());
  // BuildControls runs after the constructor sets the caption, so the exported picture's proposed
  // name is the full window title.
  const QString picture_name = windowTitle();
  connect(pie_button_, &QPushButton::clicked, this, [this] { ShowSlices(true); });
  connect(bar_button_, &QPushButton::clicked, this, [this] { ShowSlices(false); });
  connect(export_button, &QPushButton::clicked, this, [this, picture_name] {
    RunGuarded(services_.messages, this, [this, picture_name] { panel_->ExportPicture(picture_name); });
  });
  connect(preview_button, &QPushButton::clicked, this,
          [this] { RunGuarded(services_.messages, this, [this] { panel_->ShowPrintPreview(); }); });
  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
}

// A pie of the children's shares, or a bar per child; each named with its value to the cent. Without
// children the plot says that there is nothing to share out.
void SubjectChartWindow::ShowSlices(bool pie) {
  // A pie that is asked for falls back to bars when PieFits rejects the children. This way pie_,
  // which ShowsPie returns, tells what was really drawn.
  pie_ = pie && PieFits(request_.children);
  auto* chart = new QChart;
  chart->setTitle(QString::fromStdString(SubjectChartTitle(request_)));
  if (request_.children.empty()) {
    ShowNote(*chart, QString::fromUtf8(kNoChildrenToChart));
  } else if (pie_) {
    auto* series = new QPieSeries(chart);
    // The percentage is each child's share of the sum over all children, with one decimal. For
    // example, children of 30 and 90 give a sum of 120, so the 30 slice reads 25.0%.
    double sum = 0;
    for (const ChartSlice& child : request_.children) sum += child.value;
    for (const ChartSlice& child : request_.children) {
      // A child with a zero or negative value gets no slice.
      if (child.value <= 0) continue;
      QPieSlice* slice = series->append(QString::fromStdString(ShortNameOf(child.long_name)) + QLatin1Char(' ') +
                                            Amount(child.value) +
                                            QStringLiteral(" (%1%)").arg(100 * child.value / sum, 0, 'f', 1),
                                        child.value);
      slice->setLabelVisible(true);
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
  } else {
    // One set holds one bar per child, in the request's order, and each category carries that
    // child's name and amount.
    auto* set = new QBarSet(QString::fromStdString(request_.long_name));
    QStringList categories;
    for (const ChartSlice& child : request_.children) {
      set->append(child.value);
      categories << QString::fromStdString(ShortNameOf(child.long_name)) + QLatin1Char(' ') + Amount(child.value);
    }
    auto* series = new QBarSeries(chart);
    series->append(set);
    chart->addSeries(series);
    AddCategoryAxes(*chart, categories, {series}, QStringLiteral("%.2f"));
    // Turned, each name with its amount keeps to one line that no neighbour cuts.
    chart->axes(Qt::Horizontal).front()->setLabelsAngle(-45);
    // With only one set, a legend would just repeat the subject's name.
    chart->legend()->setVisible(false);
  }
  panel_->Show(chart);
}

// The balance line over the range's days or months; hovering a point tells its value to the cent.
void SubjectChartWindow::ShowBalances() {
  auto* chart = new QChart;
  chart->setTitle(QString::fromStdString(SubjectChartTitle(request_)));
  auto* series = new QLineSeries(chart);
  series->setName(QString::fromStdString(request_.long_name));
  series->setPointsVisible(true);
  QStringList categories;
  // Point i sits at x = i, so it lines up with the i-th category label; points and balances are
  // read with the same index.
  for (size_t i = 0; i < balances_.points.size(); ++i) {
    series->append(static_cast<qreal>(i), balances_.balances[i]);
    categories << QString::fromStdString(balances_.points[i]);
  }
  chart->addSeries(series);
  AddCategoryAxes(*chart, categories, {series}, QStringLiteral("%.2f"));
  chart->axes(Qt::Horizontal).front()->setLabelsAngle(-60);
  chart->legend()->setVisible(false);
  connect(series, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
    // Rounds the hovered x to the nearest point index: 2.7 gives 3 and 2.4 gives 2.
    const auto index = static_cast<size_t>(point.x() + 0.5);
    // Leaving a point (state false) or an index past the last point shows no tooltip.
    if (!state || index >= balances_.points.size()) return;
    QToolTip::showText(QCursor::pos(), QString::fromStdString(balances_.points[index]) + QLatin1Char(' ') +
                                           Amount(balances_.balances[index]));
  });
  panel_->Show(chart);
}

}  // namespace money
