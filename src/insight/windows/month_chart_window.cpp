/*
 * Draws a subject's month-by-month activity as stacked bars, one bar set per part, beneath a line
 * of the monthly totals. The window fills its subject box from the chart of subjects and starts
 * with the default subject over the twelve months ending with the working month. Show redraws the
 * chart by reading a MonthSeries into series_. The bar and line tooltips and the bar clicks later
 * index series_ by part and month, so it must match the chart on screen. Export and print preview
 * go through the ChartPanel, which takes ownership of each new chart.
 */
#include "insight/windows/month_chart_window.h"

#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>

#include "insight/insight_texts.h"
#include "insight/windows/chart_panel.h"
#include "insight/windows/working_date.h"
#include "reports/period_queries.h"
#include "storage/ledger_database.h"
#include "subjects/chart_queries.h"
#include "text/display_format.h"
#include "ui/error_guard.h"
#include "ui/kept_placement.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

constexpr const char* kDefaultSubject = "2";
constexpr const char* kMonthFormat = "yyyy.MM";
constexpr int kDefaultMonths = 12;

QDateEdit* MonthEditor(const char* name, const QDate& date, QWidget* parent) {
  auto* editor = new QDateEdit(date, parent);
  editor->setObjectName(QString::fromUtf8(name));
  editor->setDisplayFormat(QString::fromUtf8(kMonthFormat));
  return editor;
}

// Only the year and month are kept, so the day the editor holds makes no difference.
std::string MonthOf(const QDateEdit& editor) {
  return editor.date().toString(QString::fromUtf8(kMonthFormat)).toStdString();
}

}  // namespace

MonthChartWindow::MonthChartWindow(ChartServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("MonthChartWindow"));
  setWindowTitle(QString::fromUtf8(kMonthChartCaption));
  new KeptPlacement(*this, services_.messages, services_.settings_file, kMonthChartPlacementSection);
  BuildControls();
  for (QueryDataset rows = services_.database.OpenQuery(kLongNamesQuery); !rows.Eof(); rows.Next()) {
    subject_->addItem(QString::fromStdString(rows.Text("id") + "  " + rows.Text("lmc")),
                      QString::fromStdString(rows.Text("id")));
  }
  // findData gives -1 when the default subject is not listed, and max then falls back to the first
  // item.
  subject_->setCurrentIndex(std::max(0, subject_->findData(QString::fromUtf8(kDefaultSubject))));
  ShowChart();
}

void MonthChartWindow::BuildControls() {
  subject_ = new QComboBox(this);
  subject_->setObjectName(QStringLiteral("MonthSubject"));
  const QDate working = WorkingDateOf(services_.login);
  // With a working date in 2024.03, from starts at 2023.04 and to at 2024.03: twelve months with
  // both ends included.
  from_ = MonthEditor("MonthFrom", working.addMonths(1 - kDefaultMonths), this);
  to_ = MonthEditor("MonthTo", working, this);
  QPushButton* show_button = NamedButton("ShowButton", QString::fromUtf8(kShowButton), this);
  panel_ = new ChartPanel(services_, this);
  QPushButton* export_button = NamedButton("ExportButton", QString::fromUtf8(kExportPictureButton), this);
  QPushButton* preview_button = NamedButton("PreviewButton", QString::fromUtf8(kPrintPreviewButton), this);
  QPushButton* exit_button = NamedButton("ExitButton", QString::fromUtf8(kExitButton), this);

  auto* choices = new QHBoxLayout;
  choices->addWidget(new QLabel(QString::fromUtf8(kMonthSubjectLabel), this));
  choices->addWidget(subject_, 1);
  choices->addWidget(new QLabel(QString::fromUtf8(kMonthFromLabel), this));
  choices->addWidget(from_);
  choices->addWidget(new QLabel(QString::fromUtf8(kMonthToLabel), this));
  choices->addWidget(to_);
  choices->addWidget(show_button);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {preview_button, export_button, exit_button}) buttons->addWidget(button);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->addLayout(choices);
  page->addWidget(panel_, 1);
  page->addLayout(buttons);

  const auto guarded = [this](const std::function<void()>& handler) {
    return [this, handler] { RunGuarded(services_.messages, this, handler); };
  };
  connect(show_button, &QPushButton::clicked, this, guarded([this] { ShowChart(); }));
  connect(export_button, &QPushButton::clicked, this,
          guarded([this] { panel_->ExportPicture(QString::fromUtf8(kMonthChartCaption) + QStringLiteral("_ ") +
                                                 panel_->Chart().title()); }));
  connect(preview_button, &QPushButton::clicked, this, guarded([this] { panel_->ShowPrintPreview(); }));
  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
}

void MonthChartWindow::ShowChart() {
  // series_ is replaced before the new chart is built. If the read throws, series_ and the shown
  // chart stay as they were. A from month after the to month gives no months.
  series_ = ReadMonthSeries(services_.database, subject_->currentData().toString().toStdString(),
                            MonthsBetween(MonthOf(*from_), MonthOf(*to_)));
  auto* chart = new QChart;
  chart->setTitle(QString::fromStdString(series_.long_name + " " + MonthOf(*from_) + "-" + MonthOf(*to_)));
  auto* bars = new QStackedBarSeries(chart);
  for (size_t part = 0; part < series_.parts.size(); ++part) {
    // Bar sets are appended in the order of series_.parts, so the part index each handler captures
    // names its own set.
    auto* set = new QBarSet(QString::fromStdString(series_.parts[part].name));
    for (const double value : series_.parts[part].values) set->append(value);
    // hovered gives the month as the bar's index. That matches the index into months and values,
    // because both were appended in month order.
    connect(set, &QBarSet::hovered, this, [this, part](bool state, int month) {
      if (!state) return;
      const MonthPart& hovered = series_.parts[part];
      QToolTip::showText(QCursor::pos(), QString::fromStdString(series_.months.at(static_cast<size_t>(month)) + " " +
                                                                hovered.name + " " +
                                                                FormatNumber(hovered.values.at(static_cast<size_t>(month)), "0.00;-0.00")));
    });
    connect(set, &QBarSet::clicked, this, [this, part](int month) {
      // A click opens the period detail ledger for that part and month, under the same guard as
      // the buttons.
      RunGuarded(services_.messages, this, [this, part, month] { OpenDetail(part, static_cast<size_t>(month)); });
    });
    bars->append(set);
  }
  chart->addSeries(bars);
  auto* totals = new QLineSeries(chart);
  totals->setName(QString::fromUtf8(kMonthTotalSeries));
  totals->setPointsVisible(true);
  QStringList categories;
  for (size_t month = 0; month < series_.months.size(); ++month) {
    totals->append(static_cast<qreal>(month), series_.totals[month]);
    categories << QString::fromStdString(series_.months[month]);
  }
  chart->addSeries(totals);
  // A category holds one line of text: the amounts to the cent are told where the pointer rests.
  connect(totals, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
    // Points sit at x = 0, 1, 2 and so on, and adding 0.5 before truncating picks the nearest
    // month: x = 2.6 gives month 3. Anything past the last month is ignored.
    const auto month = static_cast<size_t>(point.x() + 0.5);
    if (!state || month >= series_.months.size()) return;
    QToolTip::showText(QCursor::pos(), QString::fromStdString(series_.months[month] + " " + kMonthTotalSeries + " " +
                                                              FormatNumber(series_.totals[month], "0.00;-0.00")));
  });
  AddCategoryAxes(*chart, categories, {bars, totals}, QStringLiteral("%.0f"));
  chart->legend()->setAlignment(Qt::AlignRight);
  panel_->Show(chart);
  // Called after Show, once the theme and program font are set, because the handler measures
  // labels in the axis font.
  TurnCategoryLabelsWhenNarrow(*chart);
}

void MonthChartWindow::OpenDetail(size_t part, size_t month) {
  const MonthPart& chosen = series_.parts.at(part);
  // The range is the whole clicked month as RangeOfMonth gives it. The part's long name becomes
  // the detail ledger's caption.
  services_.show_detail(PeriodDetailRequest(RangeOfMonth(series_.months.at(month)), chosen.code, chosen.long_name));
}

}  // namespace money
