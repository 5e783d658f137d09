/*
 * Lists the journal entries of one kind in a group grid and routes the toolbar to the shared entry
 * and edit dialogs and to DeleteEntry. The constructor reads a chart snapshot into a shared lookup
 * table, sets the grid's columns, totals, group footers and key, and only then opens the entry
 * list. Modify and delete both rebuild the entry from the focused row through FocusedRow. Window
 * state and bounds are restored from the settings file on the first show and written on close, and
 * a failed write keeps the window open.
 */
#include "transactions/windows/journal_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "storage/lookup_table.h"
#include "storage/settings_file.h"
#include "subjects/chart_queries.h"
#include "transactions/windows/edit_dialog.h"
#include "transactions/windows/entry_dialog.h"
#include "transactions/entry_messages.h"
#include "transactions/journal_window_kinds.h"
#include "transactions/posting_engine.h"
#include "ui/error_guard.h"
#include "ui/group_grid.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// Display format of the amount column, given the same two-decimal pattern for positive and
// negative values.
constexpr const char* kAmountFormat = "0.00;-0.00";
// Handed to RestoreStateAndBounds as the state to use when the section keeps none.
constexpr int kOpenMaximized = 1;
constexpr int kButtonHeight = 31;

// The grid's columns in their order, then the short names handed to the edit dialog (not shown).
std::vector<GridColumn> EntryColumns(const JournalWindowKind& traits, const std::shared_ptr<const LookupTable>& chart) {
  // The four lookup columns share one chart table and look up by the code columns kmbhs and kmbhd.
  // The shown ones take lmc and the hidden ones take mc, which FocusedRow reads as the short
  // names.
  return {PlainColumn("lsh", "流水号", 65),
          PlainColumn("ymd", "时间", 74),
          PlainColumn("zy", "摘要", 146),
          PlainColumn("je", "金额", 96, kAmountFormat),
          PlainColumn("kmbhs", traits.source_code_label, 78),
          LookupColumn("kmmcs", traits.source_name_label, 136, chart, "kmbhs", "lmc"),
          PlainColumn("kmbhd", traits.destination_code_label, 74),
          LookupColumn("kmmcd", traits.destination_name_label, 128, chart, "kmbhd", "lmc"),
          YearColumn(),
          YearMonthColumn(),
          PlainColumn("UID", "用户编号", 54),
          PlainColumn("UNAME", "用户名称", 134),
          HiddenColumn(LookupColumn("skmmcs", "", 0, chart, "kmbhs", "mc")),
          HiddenColumn(LookupColumn("skmmcd", "", 0, chart, "kmbhd", "mc"))};
}

JournalRow FocusedRow(const GroupGrid& grid) {
  // The values follow JournalRow's member order, as aggregate initialization requires; the key lsh
  // is read as a number and cast to the serial.
  return {static_cast<long long>(grid.CurrentNumber("lsh")),
          grid.CurrentText("ymd"),
          grid.CurrentText("kmbhs"),
          grid.CurrentText("kmbhd"),
          grid.CurrentText("zy"),
          grid.CurrentNumber("je"),
          grid.CurrentText("skmmcs"),
          grid.CurrentText("skmmcd")};
}

QPushButton* ToolButton(const char* name, const char* caption, QWidget* parent) {
  QPushButton* button = NamedButton(name, QString::fromUtf8(caption), parent);
  button->setFixedHeight(kButtonHeight);
  return button;
}

}  // namespace

JournalWindow::JournalWindow(EntryKind kind, LedgerDatabase& database, MessageService& messages,
                             EntryDialog& entry_dialog, EditDialog& edit_dialog, std::filesystem::path settings_file,
                             ShowModal show_dialog, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      database_(database),
      messages_(messages),
      entry_dialog_(entry_dialog),
      edit_dialog_(edit_dialog),
      settings_file_(std::move(settings_file)),
      show_dialog_(std::move(show_dialog)) {
  const JournalWindowKind& traits = JournalWindowOf(kind_);
  setObjectName(QString::fromUtf8(traits.form_name));
  setWindowTitle(QString::fromUtf8(traits.caption));
  BuildControls();
  // Made once per window and shared by the four lookup columns, which keep it alive through the
  // shared pointer.
  const auto chart = std::make_shared<const LookupTable>(database_, kChartQuery, "id");
  grid_->SetColumns(EntryColumns(traits, chart));
  grid_->SetSummaries({AmountTotal("je")});
  grid_->SetGroupFooters(traits.group_footers);
  grid_->SetKeyField("lsh");
  // Columns, summaries, footers and the key field are all set before Open reads the list.
  grid_->Open(database_, ListByKey(traits.entry_list, "lsh", true));
}

void JournalWindow::BuildControls() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  QPushButton* add_button = ToolButton("BitBtn1", "添加", bar);
  QPushButton* modify_button = ToolButton("BitBtn2", "修改", bar);
  QPushButton* delete_button = ToolButton("BitBtn3", "删除", bar);
  QPushButton* refresh_button = ToolButton("BitBtn4", "刷新", bar);
  QPushButton* exit_button = ToolButton("BitBtn5", "退出", bar);
  auto* buttons = new QHBoxLayout(bar);
  buttons->setContentsMargins(2, 2, 2, 2);
  for (QPushButton* button : {add_button, modify_button, delete_button, refresh_button, exit_button}) {
    buttons->addWidget(button);
  }
  buttons->addStretch();

  grid_ = new GroupGrid(this);
  grid_->setObjectName(QStringLiteral("dxDBGrid2"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(2);
  page->addWidget(bar);
  page->addWidget(grid_, 1);

  // Turns a member handler into a slot that runs it under RunGuarded, so an exception from any
  // toolbar action or double-click is shown to the user.
  const auto guarded = [this](void (JournalWindow::*handler)()) {
    return [this, handler] { RunGuarded(messages_, this, [this, handler] { (this->*handler)(); }); };
  };
  connect(add_button, &QPushButton::clicked, this, guarded(&JournalWindow::AddEntry));
  connect(modify_button, &QPushButton::clicked, this, guarded(&JournalWindow::ModifyFocused));
  connect(grid_, &GroupGrid::RowDoubleClicked, this, guarded(&JournalWindow::ModifyFocused));
  connect(delete_button, &QPushButton::clicked, this, guarded(&JournalWindow::DeleteFocused));
  connect(refresh_button, &QPushButton::clicked, this, guarded(&JournalWindow::RereadEntries));
  // Exit closes the frame that holds this widget, not the widget itself.
  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
  // Read failures that the grid reports are shown as errors instead of passing silently.
  connect(grid_, &GroupGrid::ReadFailed, this, [this](const QString& message) { messages_.ShowError(this, message); });
}

void JournalWindow::RereadEntries() { grid_->Refresh(); }

// The saved entry is the focused one (changed or deleted), or a new one, newer than every entry listed.
void JournalWindow::ReloadEntries() { grid_->ApplySave(grid_->CurrentValue("lsh")); }

void JournalWindow::AddEntry() { show_dialog_(entry_dialog_); }

void JournalWindow::ModifyFocused() {
  // A focused group row stands for no single entry: the operator has chosen none.
  if (grid_->IsEmpty() || !grid_->CurrentIsDataRow()) {
    messages_.Inform(this, QString::fromUtf8(kSelectEntryToModify));
    return;
  }
  // Fill throws for a date text that names no date; the dialog is then not shown, and the guard
  // reports the error.
  edit_dialog_.Fill(FocusedRow(*grid_));
  show_dialog_(edit_dialog_);
}

void JournalWindow::DeleteFocused() {
  if (grid_->IsEmpty() || !grid_->CurrentIsDataRow()) {
    messages_.Inform(this, QString::fromUtf8(kSelectEntryToDelete));
    return;
  }
  // The question is parented to the top-level window, and any answer other than yes ends the
  // delete.
  if (messages_.Ask(window(), QString::fromUtf8(kConfirmDelete)) != Answer::kYes) return;
  const JournalRow row = FocusedRow(*grid_);
  // Built from the focused row's serial, codes and amount, just as the edit dialog builds its
  // stored entry.
  const StoredEntry stored{kind_, row.serial, row.source, row.destination, row.amount};
  const PostingResult result = DeleteEntry(database_, stored);
  if (!result.ok) {
    messages_.Inform(this, QString::fromStdString(result.message));
    return;
  }
  // The list is re-read only after a delete that succeeded.
  ReloadEntries();
}

// Placed when first shown, by then inside its frame.
void JournalWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed_ limits restoring to the first show, so later shows keep any bounds the user has
  // changed.
  if (placed_) return;
  placed_ = true;
  RestoreStateAndBounds(FrameOf(*this), SettingsFile(settings_file_), JournalWindowOf(kind_).settings_section,
                        kOpenMaximized);
}

// A state the settings file refuses keeps the window open.
void JournalWindow::closeEvent(QCloseEvent* event) {
  const bool saved = RunGuarded(messages_, this, [this] {
    SettingsFile settings(settings_file_);
    SaveStateAndBounds(FrameOf(*this), settings, JournalWindowOf(kind_).settings_section);
  });
  if (!saved) {
    // Ignoring the event keeps the window open with its grid still open, so the close can be tried
    // again.
    event->ignore();
    return;
  }
  // The grid is closed only after the settings are written.
  grid_->Close();
  event->accept();
}

}  // namespace money
