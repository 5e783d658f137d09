#include "import/windows/import_bill_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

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

constexpr const char* kColumnCaptions[] = {"导入", "行号", "日期", "类别", "金额", "摘要", "来源科目", "去向科目", "说明"};
constexpr int kColumnWidths[] = {40, 48, 84, 44, 110, 220, 150, 150, 480};
constexpr const char* kKindNames[] = {"收入", "支出", "转帐"};
constexpr const char* kAmountFormat = "0.00";
constexpr QSize kOpeningSize(900, 520);
constexpr int kProgressDelayMs = 500;
// Item data of a subject cell: the code, and the class of the subjects it may take.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kClassRole = Qt::UserRole + 1;

bool Actionable(const Proposal& proposal) {
  return proposal.state == ProposalState::kReady || proposal.state == ProposalState::kNeedsSubject;
}

QString SubjectText(const std::string& code, const std::vector<SubjectChoice>& choices) {
  for (const SubjectChoice& choice : choices) {
    if (choice.code == code) return QString::fromStdString(code + " " + choice.long_name);
  }
  return QString::fromStdString(code);
}

// Edits a subject cell with a list of the subjects of the cell's class.
class SubjectDelegate : public QStyledItemDelegate {
 public:
  SubjectDelegate(const std::map<char, std::vector<SubjectChoice>>& choices, QObject* parent)
      : QStyledItemDelegate(parent), choices_(choices) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* editor = new QComboBox(parent);
    editor->addItem(QString(), QString());
    const auto found = choices_.find(static_cast<char>(index.data(kClassRole).toInt()));
    if (found == choices_.end()) return editor;
    for (const SubjectChoice& choice : found->second) {
      editor->addItem(QString::fromStdString(choice.code + " " + choice.long_name), QString::fromStdString(choice.code));
    }
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* list = static_cast<QComboBox*>(editor);
    list->setCurrentIndex(std::max(0, list->findData(index.data(kCodeRole).toString())));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* list = static_cast<QComboBox*>(editor);
    model->setData(index, list->currentData(), kCodeRole);
    model->setData(index, list->currentIndex() > 0 ? list->currentText() : QString(), Qt::DisplayRole);
  }

 private:
  const std::map<char, std::vector<SubjectChoice>>& choices_;
};

}  // namespace

ImportBillWindow::ImportBillWindow(LedgerDatabase& database, MessageService& messages, const LoginState& login,
                                   std::filesystem::path rules_file, BillChooser choose_bill, QWidget* parent)
    : QWidget(parent),
      database_(database),
      messages_(messages),
      login_(login),
      rules_file_(std::move(rules_file)),
      choose_bill_(std::move(choose_bill)) {
  setObjectName(QStringLiteral("ImportBillWindow"));
  setWindowTitle(QString::fromUtf8(kImportWindowCaption));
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
  transfers_box_ = new QCheckBox(QStringLiteral("“不计收支”的记录记为转帐"), this);
  transfers_box_->setObjectName(QStringLiteral("CheckBox1"));
  file_label_ = new QLabel(this);
  file_label_->setObjectName(QStringLiteral("Label1"));
  rules_label_ = new QLabel(QStringLiteral("规则文件：") + QString::fromStdString(rules_file_.string()), this);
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
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  grid_->setWordWrap(false);
  auto* delegate = new SubjectDelegate(choices_, grid_);
  grid_->setItemDelegateForColumn(kSource, delegate);
  grid_->setItemDelegateForColumn(kDestination, delegate);

  auto* top = new QHBoxLayout;
  top->addWidget(open_button_);
  top->addWidget(file_label_, 1);
  top->addWidget(transfers_box_);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(rules_label_, 1);
  bottom->addWidget(post_button_);
  bottom->addWidget(exit_button_);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(grid_, 1);
  page->addLayout(bottom);

  const auto guarded = [this](void (ImportBillWindow::*handler)()) {
    return [this, handler] { RunGuarded(messages_, this, [this, handler] { (this->*handler)(); }); };
  };
  connect(open_button_, &QPushButton::clicked, this, guarded(&ImportBillWindow::ChooseBill));
  connect(post_button_, &QPushButton::clicked, this, guarded(&ImportBillWindow::PostTicked));
  connect(transfers_box_, &QCheckBox::toggled, this, guarded(&ImportBillWindow::Propose));
  connect(exit_button_, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
}

QString AskForBill(QWidget* owner) {
  return QFileDialog::getOpenFileName(owner, QString::fromUtf8(kChooseBillCaption), QDir::homePath(),
                                      QString::fromUtf8(kBillFileFilter));
}

// Sized when first shown, by then inside its frame.
void ImportBillWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  FrameOf(*this).resize(kOpeningSize);
}

void ImportBillWindow::ChooseBill() {
  const QString file = choose_bill_(this);
  if (!file.isEmpty()) OpenBill(std::filesystem::path(file.toStdString()));
}

void ImportBillWindow::OpenBill(const std::filesystem::path& file) {
  Bill bill = ReadBill(file);
  if (!bill.refusal.empty()) {
    messages_.Inform(this, QString::fromStdString(bill.refusal));
    return;
  }
  bill_ = std::move(bill);
  file_label_->setText(QString::fromStdString(file.string()));
  Propose();
}

// The proposals for the open bill, from the rules as the file now says and the ledger's imported keys.
void ImportBillWindow::Propose() {
  if (!bill_) return;
  const ImportRules rules = ReadRulesFile(rules_file_);
  QString rules_text = QStringLiteral("规则文件：") + QString::fromStdString(rules_file_.string());
  if (!rules.problems.empty()) {
    rules_text += QStringLiteral("  ") +
                  QString::fromStdString(FillPattern(kRulesProblemsNote, {std::to_string(rules.problems.size())}));
  }
  rules_label_->setText(rules_text);
  for (const SubjectClass subject_class : {SubjectClass::kIncome, SubjectClass::kExpense, SubjectClass::kSavings}) {
    choices_[static_cast<char>(subject_class)] = SubjectChoices(database_, static_cast<char>(subject_class));
  }
  proposals_ = ProposeEntries(database_, *bill_, rules, ImportOptions{transfers_box_->isChecked()});
  FillGrid();
}

void ImportBillWindow::FillGrid() {
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(proposals_.size()));
  for (int row = 0; row < static_cast<int>(proposals_.size()); ++row) {
    const Proposal& proposal = proposals_[row];
    const bool actionable = Actionable(proposal);
    const bool has_entry = actionable || proposal.state == ProposalState::kPosted;
    const auto put = [&](int column, const QString& text, Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable) {
      auto* item = new QTableWidgetItem(text);
      item->setFlags(flags);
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
    put(kAmount, proposal.date.empty() ? QString() : QString::fromStdString(FormatNumber(proposal.amount, kAmountFormat)))
        ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    put(kMemo, QString::fromStdString(proposal.memo));
    const std::pair<int, std::pair<const std::string*, char>> sides[] = {
        {kSource, {&proposal.source, SourceClass(proposal.kind)}},
        {kDestination, {&proposal.destination, DestinationClass(proposal.kind)}}};
    for (const auto& [column, side] : sides) {
      const std::string& code = *side.first;
      QTableWidgetItem* item = put(column, has_entry ? SubjectText(code, choices_[side.second]) : QString(),
                                   actionable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setData(kCodeRole, QString::fromStdString(code));
      item->setData(kClassRole, static_cast<int>(side.second));
    }
    put(kNote, QString::fromStdString(proposal.reason))->setToolTip(QString::fromStdString(proposal.reason));
  }
}

// The ticks and the subjects picked on the grid, into the proposals.
void ImportBillWindow::TakeChoices() {
  for (int row = 0; row < grid_->rowCount(); ++row) {
    Proposal& proposal = proposals_[row];
    if (!Actionable(proposal)) continue;
    if (grid_->item(row, kTick)->checkState() != Qt::Checked) {
      TickOff(proposal);
      continue;
    }
    ChooseSubjects(proposal, grid_->item(row, kSource)->data(kCodeRole).toString().toStdString(),
                   grid_->item(row, kDestination)->data(kCodeRole).toString().toStdString());
  }
}

void ImportBillWindow::PostTicked() {
  if (!bill_) {
    messages_.Inform(this, QString::fromUtf8(kNothingToImport));
    return;
  }
  TakeChoices();
  // Every entry is a transaction of its own that waits for the disk: a long bill shows its progress and
  // may be stopped; the lines not reached stay ticked for a later import.
  QProgressDialog progress(QString::fromUtf8(kPostingProgress), QString::fromUtf8(kStopPosting), 0, 1, this);
  progress.setObjectName(QStringLiteral("ProgressDialog1"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(kProgressDelayMs);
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
  progress.reset();
  FillGrid();
  messages_.Inform(this, QString::fromStdString(SummaryText(tally)));
}

}  // namespace money
