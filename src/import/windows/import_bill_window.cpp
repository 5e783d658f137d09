/*
 * A Qt window that opens a payment bill, shows one grid row per proposal, lets the user untick
 * lines and pick subjects, then posts the ticked lines. The grid rows and proposals_ share one
 * index order. FillGrid rebuilds every row from proposals_, and each subject cell carries its code
 * and wanted class as item data. Propose rebuilds the proposals from the bill and the rules file,
 * carrying the user's subjects and ticks over by line number. PostTicked turns unticked lines into
 * skipped ones, posts the rest with a progress dialog and redraws the grid. Button and key
 * handlers run through RunGuarded with the message service.
 */
#include "import/windows/import_bill_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <tuple>

#include "access/login_state.h"
#include "import/import_rules.h"
#include "import/proposal_posting.h"
#include "storage/text_helpers.h"
#include "subjects/subject_codes.h"
#include "text/display_format.h"
#include "transactions/entry_kind.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// The captions and widths are indexed by column number, in step with kColumnCount and the column
// constants used below.
constexpr const char* kColumnCaptions[] = {"导入", "行号", "日期", "类别", "金额", "摘要", "来源科目", "去向科目", "说明"};
constexpr int kColumnWidths[] = {40, 44, 80, 44, 104, 196, 150, 150, 400};
// Read at KindNumber(kind) - 1.
constexpr const char* kKindNames[] = {"收入", "支出", "转帐"};
constexpr const char* kAmountFormat = "0.00";
constexpr const char* kRulesFileLabel = "规则文件：";
// Wide enough for the reasons in the last column; the registry keeps it inside the client area.
constexpr QSize kOpeningSize(1270, 560);
// The progress dialog appears only when posting takes longer than this.
constexpr int kProgressDelayMs = 500;
// Item data of a subject cell: the code, and the class of the subjects it may take.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kClassRole = Qt::UserRole + 1;

// These are the lines whose tick and subjects the user may still change: ready ones, and ones
// still waiting for a subject.
bool Actionable(const Proposal& proposal) {
  return proposal.state == ProposalState::kReady || proposal.state == ProposalState::kNeedsSubject;
}

// Shows the code with its long name when the code is among the loaded choices, and the bare code
// otherwise.
QString SubjectText(const std::string& code, const std::vector<SubjectChoice>& choices) {
  for (const SubjectChoice& choice : choices) {
    if (choice.code == code) return QString::fromStdString(code + " " + choice.long_name);
  }
  return QString::fromStdString(code);
}

SubjectClass ClassOfCell(const QTableWidgetItem& cell) {
  // The class is stored in the cell as the int value of its char and is cast back here.
  return static_cast<SubjectClass>(static_cast<char>(cell.data(kClassRole).toInt()));
}

// What the user gave a line that may still be posted: its subjects and its tick.
struct LineChoice {
  // The kind is kept so that a choice is reused only if the line keeps the same kind after
  // re-proposing, for example after the transfers box is toggled.
  EntryKind kind;
  std::string source;
  std::string destination;
  bool ticked;
};

}  // namespace

ImportBillWindow::ImportBillWindow(LedgerDatabase& database, MessageService& messages, const LoginState& login,
                                   std::filesystem::path rules_file, BillChooser choose_bill,
                                   SubjectChooser choose_subject, QWidget* parent)
    : QWidget(parent),
      database_(database),
      messages_(messages),
      login_(login),
      rules_file_(std::move(rules_file)),
      choose_bill_(std::move(choose_bill)),
      choose_subject_(std::move(choose_subject)) {
  setObjectName(QStringLiteral("ImportBillWindow"));
  setWindowTitle(QString::fromUtf8(kImportWindowCaption));
  // The widget deletes itself once closed.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
}

void ImportBillWindow::BuildControls() {
  open_button_ = new QPushButton(QStringLiteral("打开账单..."), this);
  open_button_->setObjectName(QStringLiteral("BitBtn1"));
  post_button_ = new QPushButton(QStringLiteral("导入勾选的记录"), this);
  post_button_->setObjectName(QStringLiteral("BitBtn2"));
  exit_button_ = new QPushButton(QStringLiteral("退出"), this);
  exit_button_->setObjectName(QStringLiteral("BitBtn3"));
  pick_button_ = new QPushButton(QString::fromUtf8(kPickSubjectButton), this);
  pick_button_->setObjectName(QStringLiteral("BitBtn4"));
  transfers_box_ = new QCheckBox(QStringLiteral("“不计收支”的记录记为转帐"), this);
  transfers_box_->setObjectName(QStringLiteral("CheckBox1"));
  closed_box_ = new QCheckBox(QString::fromUtf8(kIncludeClosedBox), this);
  closed_box_->setObjectName(QStringLiteral("CheckBox2"));
  file_label_ = new QLabel(this);
  file_label_->setObjectName(QStringLiteral("Label1"));
  rules_label_ = new QLabel(QString::fromUtf8(kRulesFileLabel) + QString::fromStdString(rules_file_.string()), this);
  rules_label_->setObjectName(QStringLiteral("Label2"));

  grid_ = new QTableWidget(0, kColumnCount, this);
  grid_->setObjectName(QStringLiteral("Grid1"));
  for (int column = 0; column < kColumnCount; ++column) {
    grid_->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(kColumnCaptions[column])));
    grid_->setColumnWidth(column, kColumnWidths[column]);
  }
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->installEventFilter(this);

  auto* top = new QHBoxLayout;
  top->addWidget(open_button_);
  top->addWidget(file_label_, 1);
  top->addWidget(transfers_box_);
  top->addWidget(closed_box_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(rules_label_, 1);
  bottom->addWidget(pick_button_);
  bottom->addWidget(post_button_);
  bottom->addWidget(exit_button_);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(grid_, 1);
  page->addLayout(bottom);

  // Wraps a handler so that, as a slot, it runs under RunGuarded.
  const auto guarded = [this](auto handler) {
    return [this, handler] { RunGuarded(messages_, this, handler); };
  };
  connect(open_button_, &QPushButton::clicked, this, guarded([this] { ChooseBill(); }));
  connect(post_button_, &QPushButton::clicked, this, guarded([this] { PostTicked(); }));
  connect(pick_button_, &QPushButton::clicked, this, guarded([this] { PickCurrent(); }));
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this, guarded](int row, int column) {
    // Only the two subject columns react to a double click.
    if (column == kSource || column == kDestination) guarded([this, row, column] { PickSubject(row, column); })();
  });
  // Either box changes how lines are proposed, so the proposals are rebuilt while keeping the
  // user's choices.
  connect(transfers_box_, &QCheckBox::toggled, this, guarded([this] { Propose(true); }));
  connect(closed_box_, &QCheckBox::toggled, this, guarded([this] { Propose(true); }));
  // Closes the frame that holds this widget, not only the widget.
  connect(exit_button_, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
}

QString AskForBill(QWidget* owner) {
  return QFileDialog::getOpenFileName(owner, QString::fromUtf8(kChooseBillCaption), QDir::homePath(),
                                      QString::fromUtf8(kBillFileFilter));
}

// F2 or Enter on the grid picks the current cell's subject.
bool ImportBillWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Other keys return false so the grid handles them as usual.
  if (key != Qt::Key_F2 && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  RunGuarded(messages_, this, [this] { PickCurrent(); });
  return true;
}

// Sized when first shown, by then inside its frame.
void ImportBillWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first showing sets the size; later showings keep whatever size the user gave.
  if (placed_) return;
  placed_ = true;
  FrameOf(*this).resize(kOpeningSize);
}

void ImportBillWindow::ChooseBill() {
  const QString file = choose_bill_(this);
  // An empty name means the dialog was cancelled.
  if (!file.isEmpty()) OpenBill(std::filesystem::path(file.toStdString()));
}

void ImportBillWindow::OpenBill(const std::filesystem::path& file) {
  Bill bill = ReadBill(file);
  // A refused bill leaves the previous bill and grid as they were.
  if (!bill.refusal.empty()) {
    messages_.Inform(this, QString::fromStdString(bill.refusal));
    return;
  }
  bill_ = std::move(bill);
  file_label_->setText(QString::fromStdString(file.string()));
  // A new bill keeps no choices, since they were keyed by line numbers of the old file.
  Propose(false);
}

// The proposals for the open bill, from the rules as the file now says and the ledger's imported keys.
void ImportBillWindow::Propose(bool keep_choices) {
  if (!bill_) return;
  std::map<int, LineChoice> kept;
  // Reads the ticks from the grid before it is rebuilt, indexing proposals_ by grid row.
  for (int row = 0; keep_choices && row < grid_->rowCount(); ++row) {
    const Proposal& proposal = proposals_[row];
    if (!Actionable(proposal)) continue;
    kept[proposal.line] = {proposal.kind, proposal.source, proposal.destination,
                           grid_->item(row, kTick)->checkState() == Qt::Checked};
  }
  // The rules file is read again each time, so edits to it take effect on the next re-propose.
  const ImportRules rules = ReadRulesFile(rules_file_);
  QString rules_text = QString::fromUtf8(kRulesFileLabel) + QString::fromStdString(rules_file_.string());
  if (!rules.problems.empty()) {
    rules_text += QStringLiteral("  ") +
                  QString::fromStdString(FillPattern(kRulesProblemsNote, {std::to_string(rules.problems.size())}));
  }
  rules_label_->setText(rules_text);
  // The subject lists are reloaded so subject cells show current names.
  for (const SubjectClass subject_class : {SubjectClass::kIncome, SubjectClass::kExpense, SubjectClass::kSavings}) {
    choices_[static_cast<char>(subject_class)] = SubjectChoices(database_, static_cast<char>(subject_class));
  }
  proposals_ = ProposeEntries(database_, *bill_, rules,
                              ImportOptions{.transfers = transfers_box_->isChecked(),
                                            .include_closed = closed_box_->isChecked()});
  std::set<int> unticked;
  for (Proposal& proposal : proposals_) {
    const auto choice = kept.find(proposal.line);
    // A kept choice is applied only when the same line is still actionable with the same kind. An
    // empty kept side takes the new proposal's subject, so a subject picked by hand and a side
    // newly filled by a rule both survive.
    if (!Actionable(proposal) || choice == kept.end() || choice->second.kind != proposal.kind) continue;
    const LineChoice& given = choice->second;
    ChooseSubjects(proposal, given.source.empty() ? proposal.source : given.source,
                   given.destination.empty() ? proposal.destination : given.destination);
    // FillGrid ticks every actionable row, so only the unticked lines need restoring afterwards.
    if (!given.ticked) unticked.insert(proposal.line);
  }
  FillGrid();
  for (int row = 0; row < grid_->rowCount(); ++row) {
    if (unticked.contains(proposals_[row].line)) grid_->item(row, kTick)->setCheckState(Qt::Unchecked);
  }
}

void ImportBillWindow::FillGrid() {
  // Clearing to zero rows first drops every old item, so each row is built fresh.
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(proposals_.size()));
  for (int row = 0; row < static_cast<int>(proposals_.size()); ++row) {
    const Proposal& proposal = proposals_[row];
    const bool actionable = Actionable(proposal);
    // Posted lines still show their kind and subjects; other lines that are not actionable show
    // them blank.
    const bool has_entry = actionable || proposal.state == ProposalState::kPosted;
    const auto put = [&](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // Rows that can no longer be changed are drawn in the palette's disabled text colour.
      if (!actionable) item->setForeground(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
      grid_->setItem(row, column, item);
      return item;
    };
    QTableWidgetItem* tick = put(kTick, QString());
    if (actionable) {
      tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      tick->setCheckState(Qt::Checked);
    }
    put(kLine, QString::number(proposal.line));
    put(kDate, QString::fromStdString(proposal.date));
    put(kKind, has_entry ? QString::fromUtf8(kKindNames[KindNumber(proposal.kind) - 1]) : QString());
    // A proposal without a date shows no amount.
    put(kAmount, proposal.date.empty() ? QString() : QString::fromStdString(FormatNumber(proposal.amount, kAmountFormat)))
        ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    put(kMemo, QString::fromStdString(proposal.memo))->setToolTip(QString::fromStdString(proposal.memo));
    // The code and wanted class are stored even when the text is left blank, so PickColumn and
    // PickSubject can read them back from the cell.
    const std::tuple<int, const std::string&, char> sides[] = {
        {kSource, proposal.source, SourceClass(proposal.kind)},
        {kDestination, proposal.destination, DestinationClass(proposal.kind)}};
    for (const auto& [column, code, subject_class] : sides) {
      QTableWidgetItem* item = put(column, has_entry ? SubjectText(code, choices_[subject_class]) : QString());
      item->setData(kCodeRole, QString::fromStdString(code));
      item->setData(kClassRole, static_cast<int>(subject_class));
    }
    put(kNote, QString::fromStdString(proposal.reason))->setToolTip(QString::fromStdString(proposal.reason));
  }
}

int ImportBillWindow::PickColumn(int row, int column) const {
  // Off the subject columns, the first empty side is chosen; when both sides are filled, the
  // choice goes by kind. For example, with the cursor on the memo of a non-income line with both
  // sides filled, the destination is picked.
  if (column == kSource || column == kDestination) return column;
  for (const int side : {kSource, kDestination}) {
    if (grid_->item(row, side)->data(kCodeRole).toString().isEmpty()) return side;
  }
  return proposals_[row].kind == EntryKind::Income ? kSource : kDestination;
}

void ImportBillWindow::PickCurrent() { PickSubject(grid_->currentRow(), grid_->currentColumn()); }

void ImportBillWindow::PickSubject(int row, int column) {
  // currentRow is -1 when there is no current cell; such a row, and rows that are no longer
  // actionable, are ignored.
  if (row < 0 || row >= static_cast<int>(proposals_.size()) || !Actionable(proposals_[row])) return;
  column = PickColumn(row, column);
  const SubjectClass subject_class = ClassOfCell(*grid_->item(row, column));
  const std::optional<ListedSubject> picked = choose_subject_(subject_class);
  // Nothing changes when the chooser is cancelled or returns an empty code.
  if (!picked || picked->code.empty()) return;
  // A subject added since the bill was opened is named too.
  std::vector<SubjectChoice>& choices = choices_[static_cast<char>(subject_class)];
  if (std::none_of(choices.begin(), choices.end(), [&](const SubjectChoice& c) { return c.code == picked->code; })) {
    choices = SubjectChoices(database_, static_cast<char>(subject_class));
  }
  // The pick goes to the current row and to every selected row whose line is actionable and whose
  // cell in that column wants the same class. Other selected rows are left alone.
  std::set<int> rows{row};
  for (const QModelIndex& selected : grid_->selectionModel()->selectedRows()) rows.insert(selected.row());
  for (const int target : rows) {
    if (Actionable(proposals_[target]) && ClassOfCell(*grid_->item(target, column)) == subject_class) {
      SetSubject(target, column, picked->code);
    }
  }
}

// A subject into a cell and its line's proposal: a line that lacked one is ready once both are given.
void ImportBillWindow::SetSubject(int row, int column, const std::string& code) {
  QTableWidgetItem* cell = grid_->item(row, column);
  cell->setData(kCodeRole, QString::fromStdString(code));
  cell->setText(SubjectText(code, choices_[static_cast<char>(ClassOfCell(*cell))]));
  Proposal& proposal = proposals_[row];
  // The other side is passed back unchanged. ChooseSubjects updates the proposal's state and
  // reason, and only the note cell is redrawn here.
  ChooseSubjects(proposal, column == kSource ? code : proposal.source, column == kDestination ? code : proposal.destination);
  QTableWidgetItem* note = grid_->item(row, kNote);
  note->setText(QString::fromStdString(proposal.reason));
  note->setToolTip(note->text());
}

// The lines ticked off on the grid are skipped; the subjects picked are in the proposals already.
void ImportBillWindow::TakeTicks() {
  for (int row = 0; row < grid_->rowCount(); ++row) {
    Proposal& proposal = proposals_[row];
    // This runs just before posting, so PostProposals sees only ticked lines as ready.
    if (Actionable(proposal) && grid_->item(row, kTick)->checkState() != Qt::Checked) TickOff(proposal);
  }
}

void ImportBillWindow::PostTicked() {
  if (!bill_) {
    messages_.Inform(this, QString::fromUtf8(kNothingToImport));
    return;
  }
  // Unticked lines become skipped before posting begins, and stay so even if posting is stopped.
  TakeTicks();
  // Every entry is a transaction of its own that waits for the disk: a long bill shows its progress and
  // may be stopped; the lines not reached stay ticked for a later import.
  QProgressDialog progress(QString::fromUtf8(kPostingProgress), QString::fromUtf8(kStopPosting), 0, 1, this);
  progress.setObjectName(QStringLiteral("ProgressDialog1"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kProgressDelayMs);
  // The maximum is set on each call because the total is known only inside PostProposals. A
  // window-modal dialog processes events in setValue, which lets the stop button be seen.
  const auto go_on = [&progress](size_t done, size_t total) {
    progress.setMaximum(static_cast<int>(total));
    progress.setValue(static_cast<int>(done));
    return !progress.wasCanceled();
  };
  ImportTally tally;
  try {
    tally = PostProposals(database_, bill_->source, proposals_, login_.operator_code, login_.operator_name, go_on);
  } catch (...) {
    FillGrid();
    throw;
  }
  // The dialog is hidden before the summary message appears.
  progress.reset();
  FillGrid();
  messages_.Inform(this, QString::fromStdString(SummaryText(tally)));
}

}  // namespace money
