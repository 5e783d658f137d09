/*
 * Shows a subject tree query of the balance or period kind as a tree list above a panel of buttons
 * anchored to its right edge. A kind read in the foreground opens its query in the constructor. A
 * kind read in the background starts a GridModelLoader, copies each batch into read_rows_ and
 * shows a waiting box with a seconds clock. When the read finishes, it opens or reloads the tree
 * and enables the buttons the first time. Cancelling or failing before any rows were shown closes
 * the window's frame. The placement is restored at the first showing and saved on close; if saving
 * fails, the close is refused.
 */
#include "reports/windows/subject_tree_query_window.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "reports/query_messages.h"
#include "text/file_names.h"
#include "text/tree_text_export.h"
#include "storage/ledger_database.h"
#include "storage/settings_file.h"
#include "ui/error_guard.h"
#include "ui/grid_model_loader.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/print_preview.h"
#include "ui/read_waiting.h"
#include "ui/save_file_service.h"
#include "ui/tree_list.h"
#include "ui/window_placement.h"

namespace money {
namespace {

constexpr const char* kParentField = "parentid";
constexpr const char* kLongNameField = "lmc";
constexpr int kPanelHeight = 41;
constexpr int kButtonTop = 4;
constexpr int kButtonWidth = 97;
constexpr int kExportButtonWidth = 108;
// "图表" sits left of the six buttons and still inside a period window at its opening width.
constexpr int kChartButtonWidth = 48;
constexpr int kChartButtonDistance = 695;
constexpr int kButtonHeight = 33;
constexpr int kClockMs = 1000;

// Amount columns are right-aligned with the kind's format; text columns get an empty format and
// the default alignment.
TreeColumns ColumnsOf(const SubjectTreeQueryKind& kind) {
  TreeColumns columns;
  for (const QueryColumn& column : kind.columns) {
    if (column.amount_format == nullptr) {
      columns.push_back({column.field, column.caption, column.width, ""});
    } else {
      columns.push_back(
          {column.field, column.caption, column.width, column.amount_format, Qt::AlignRight | Qt::AlignVCenter});
    }
  }
  return columns;
}

}  // namespace

SubjectTreeQueryWindow::SubjectTreeQueryWindow(const SubjectTreeQueryKind& kind, TreeQueryTexts texts,
                                               TreeQueryServices services, QWidget* parent)
    : QWidget(parent), kind_(kind), texts_(std::move(texts)), services_(std::move(services)) {
  setObjectName(QString::fromUtf8(kind_.form_name));
  setWindowTitle(QString::fromStdString(texts_.caption));
  BuildControls();
  // On this path, waiting_, clock_ and loader_ are never created, and the tree gets no reload
  // callback. The methods that use them are reached only from the background path.
  if (!kind_.reads_in_background) {
    tree_->Open(services_.database.OpenQuery(texts_.select_text), kind_.key_field, kParentField);
    return;
  }
  waiting_ = new ReadWaiting(*this);
  clock_ = new QTimer(this);
  clock_->setInterval(kClockMs);
  connect(clock_, &QTimer::timeout, this, [this] {
    // Shows whole seconds since elapsed_ started: after 3500 ms the label shows 3.
    waiting_->SetLabel(QString::fromUtf8(kSummingText).arg(elapsed_.elapsed() / kClockMs));
  });
  // Cancel destroys the loader and ends the wait. It closes only a window that has never shown
  // rows; on a reload, the earlier rows stay.
  connect(waiting_, &ReadWaiting::Canceled, this, [this] {
    loader_.reset();
    EndWaiting();
    CloseUnlessShown();
  });
  // Until the first rows arrive, only the exit button BitBtn2 is enabled.
  for (const auto& [button, distance] : anchored_) button->setEnabled(button->objectName() == "BitBtn2");
  ReadInBackground();
}

SubjectTreeQueryWindow::~SubjectTreeQueryWindow() = default;

void SubjectTreeQueryWindow::ReadInBackground() {
  // Any earlier loader is destroyed and read_rows_ emptied, so a reload never appends to the rows
  // of a previous read.
  loader_.reset();
  read_rows_ = {};
  GridModelLoader::Handlers handlers;
  handlers.opened = [this](std::vector<std::string> field_names) { read_rows_.field_names = std::move(field_names); };
  handlers.batch_read = [this](RowBatch batch) {
    // Each batch row is copied field by field into its own vector, in the order of the field names
    // received by the opened handler.
    const size_t fields = read_rows_.field_names.size();
    for (size_t row = 0; row < batch.rows; ++row) {
      std::vector<FieldValue>& values = read_rows_.rows.emplace_back();
      for (size_t field = 0; field < fields; ++field) values.push_back(batch.Value(row, field));
    }
  };
  handlers.finished = [this] { ShowReadRows(); };
  handlers.failed = [this](const QString& message) { ReadFailed(message); };
  loader_ = std::make_unique<GridModelLoader>(services_.database.File(), ListByPosition(texts_.select_text),
                                              ReadPosition{}, std::move(handlers), this);
  elapsed_.start();
  // First seen when the progress shows, a second from now; the clock counts on from there.
  waiting_->Start(QString::fromUtf8(kSummingText).arg(1));
  clock_->start();
}

// Runs inside the loader's call: it goes once that call has returned.
void SubjectTreeQueryWindow::ShowReadRows() {
  loader_.release()->deleteLater();
  TreeRows rows = std::exchange(read_rows_, {});
  EndWaiting();
  // The first result opens the tree, giving it ReadInBackground as its reload callback; later
  // results reload the same tree in place.
  const bool shown = RunGuarded(services_.messages, this, [this, &rows] {
    if (rows_shown_) {
      tree_->Reload(std::move(rows));
      return;
    }
    tree_->Open(std::move(rows), kind_.key_field, kParentField, [this] { ReadInBackground(); });
  });
  // A tree that rejects the rows has had its error shown by RunGuarded, and a window that has
  // shown nothing yet closes.
  if (!shown) {
    CloseUnlessShown();
    return;
  }
  // rows_shown_ is set and the buttons enabled only after the first success, so a failed first
  // read still counts as nothing shown.
  if (!rows_shown_) {
    rows_shown_ = true;
    for (const auto& [button, distance] : anchored_) button->setEnabled(true);
  }
  emit RowsShown();
}

void SubjectTreeQueryWindow::ReadFailed(const QString& message) {
  // Follows the same order as a success: the loader is released for later deletion, the wait ends,
  // and the message is shown before any close.
  loader_.release()->deleteLater();
  EndWaiting();
  services_.messages.ShowError(this, message);
  CloseUnlessShown();
}

void SubjectTreeQueryWindow::EndWaiting() {
  clock_->stop();
  waiting_->End();
  read_rows_ = {};
}

void SubjectTreeQueryWindow::CloseUnlessShown() {
  // Once rows have been shown, a failed or cancelled reload leaves the window open with its
  // earlier rows.
  if (!rows_shown_) FrameOf(*this).close();
}

void SubjectTreeQueryWindow::BuildControls() {
  tree_ = new TreeList(ColumnsOf(kind_), this);
  tree_->setObjectName(QStringLiteral("dxDBTreeList1"));
  panel_ = new QWidget(this);
  panel_->setFixedHeight(kPanelHeight);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(tree_, 1);
  page->addWidget(panel_);

  // Takes a member function pointer so that each button's handler runs under RunGuarded and its
  // failure is shown in the error box.
  const auto guarded = [this](void (SubjectTreeQueryWindow::*handler)()) {
    return [this, handler] { RunGuarded(services_.messages, this, [this, handler] { (this->*handler)(); }); };
  };
  // Each button is kept with its distance from the panel's right edge, which PlaceButtons
  // subtracts from the panel width.
  const auto add = [this](const char* name, const char* caption, int width, int distance) {
    QPushButton* button = NamedButton(name, QString::fromUtf8(caption), panel_);
    button->setFixedSize(width, kButtonHeight);
    anchored_.emplace_back(button, distance);
    return button;
  };
  // With a panel 800 wide, the exit button sits at x 679 and the preview button at x 158.
  QPushButton* exit_button = add("BitBtn2", "退   出", kButtonWidth, 121);
  QPushButton* export_button = add(kind_.export_button, "存为文本文件", kExportButtonWidth, 234);
  QPushButton* detail_button = add("BitBtn5", "查看明细", kButtonWidth, 336);
  QPushButton* collapse_button = add(kind_.collapse_button, "全部收缩", kButtonWidth, 438);
  QPushButton* expand_button = add(kind_.expand_button, "全部展开", kButtonWidth, 540);
  QPushButton* preview_button = add("BitBtn6", "打印预览", kButtonWidth, 642);
  // The chart button exists only when a chart service was given.
  if (services_.show_chart) {
    QPushButton* chart_button = add("ChartButton", "图表", kChartButtonWidth, kChartButtonDistance);
    connect(chart_button, &QPushButton::clicked, this,
            [this] { RunGuarded(services_.messages, this, [this] { services_.show_chart(*tree_, kind_.key_field); }); });
  }
  // Watching the panel's resizes lets every anchored button follow the right edge whenever the
  // width changes.
  panel_->installEventFilter(this);

  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
  connect(export_button, &QPushButton::clicked, this, guarded(&SubjectTreeQueryWindow::ExportText));
  connect(detail_button, &QPushButton::clicked, this, guarded(&SubjectTreeQueryWindow::ShowDetail));
  connect(collapse_button, &QPushButton::clicked, tree_, &TreeList::CollapseAll);
  connect(expand_button, &QPushButton::clicked, tree_, &TreeList::expandAll);
  connect(preview_button, &QPushButton::clicked, this, guarded(&SubjectTreeQueryWindow::ShowPreview));
}

bool SubjectTreeQueryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Resize) PlaceButtons();
  // The base result is returned, so the resize still reaches the panel itself.
  return QWidget::eventFilter(watched, event);
}

void SubjectTreeQueryWindow::PlaceButtons() {
  for (const auto& [button, distance] : anchored_) button->move(panel_->width() - distance, kButtonTop);
}

// An existing file of the chosen name is replaced; one that cannot be written is reported by the error box.
void SubjectTreeQueryWindow::ExportText() {
  const SaveFileRequest request{QString::fromUtf8(kTextExportTitle),
                                QString::fromStdString(services_.program_folder.string()),
                                QString::fromStdString(ProposedExportName(texts_.export_name, kTextExportExtension)),
                                QString::fromUtf8(kTextExportFilter),
                                QString::fromUtf8(kTextExportExtension)};
  const std::optional<QString> chosen = services_.save_files.ChooseFile(this, request);
  if (!chosen) return;
  WriteTreeText(std::filesystem::path(chosen->toStdString()), tree_->DisplayedText());
}

void SubjectTreeQueryWindow::ShowDetail() {
  // The detail request is built from the key and the long name of the tree's current row.
  services_.show_detail(texts_.detail_request(tree_->CurrentText(kind_.key_field), tree_->CurrentText(kLongNameField)));
}

void SubjectTreeQueryWindow::ShowPreview() {
  PrintPreview preview(tree_->DisplayedTable(), this);
  preview.LayOut();
  services_.show_modal(preview);
}

// Placed when first shown, by then inside its frame.
void SubjectTreeQueryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed_ keeps later showings from restoring the saved placement over where the operator has
  // since moved the window.
  if (placed_) return;
  placed_ = true;
  RestoreStateAndBounds(FrameOf(*this), SettingsFile(services_.settings_file), kind_.settings_section,
                        kind_.maximized_default);
}

// A state the settings file refuses keeps the window open.
void SubjectTreeQueryWindow::closeEvent(QCloseEvent* event) {
  const bool saved = RunGuarded(services_.messages, this, [this] {
    SettingsFile settings(services_.settings_file);
    SaveStateAndBounds(FrameOf(*this), settings, kind_.settings_section);
  });
  if (saved) {
    event->accept();
  } else {
    // Ignoring the event keeps the window open after the error box has shown the settings write
    // failure.
    event->ignore();
  }
}

}  // namespace money
