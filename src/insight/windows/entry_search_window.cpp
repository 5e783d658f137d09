/*
 * Builds the entry search window: filter controls above a group grid, with the choices filled from
 * the ledger database. A search reads the controls into an EntrySearch and opens the grid on the
 * list query built from it, keyed and ordered by lsh. It keeps that search so the found count uses
 * the same filters. A double-click on a data row rebuilds a journal row from the grid's fields and
 * hands it to the edit callback. The grid and the count are then refreshed. Closing the window
 * closes the grid's query.
 */
#include "insight/windows/entry_search_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "access/operator_store.h"
#include "insight/insight_texts.h"
#include "insight/windows/working_date.h"
#include "reports/detail_fields.h"
#include "storage/ledger_database.h"
#include "storage/lookup_table.h"
#include "subjects/chart_queries.h"
#include "transactions/entry_input.h"
#include "ui/error_guard.h"
#include "ui/group_grid.h"
#include "ui/kept_placement.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/window_placement.h"

namespace money {
namespace {

// Two decimals, with a minus sign for negative amounts.
constexpr const char* kAmountFormat = "0.00;-0.00";
constexpr const char* kDateFormat = "yyyy.MM.dd";

// One chart lookup table is shared by the name columns. The long names are shown, while the short
// names (mc) are hidden but kept in each row, because EditFocused puts them into the journal row.
std::vector<GridColumn> FoundColumns(const std::shared_ptr<const LookupTable>& chart) {
  // The kind is shown as text computed from the row's lb value.
  return {CalculatedColumn("lb1", "类别", 40, [](const RowView& row) { return KindText(row.Value("lb")); }),
          PlainColumn("lsh", "流水号", 65),
          PlainColumn("ymd", "时间", 80),
          PlainColumn("zy", "摘要", 160),
          PlainColumn("je", "金额", 96, kAmountFormat),
          PlainColumn("kmbhs", "源科目编号", 90),
          LookupColumn("kmmcs", "源科目名称", 150, chart, "kmbhs", "lmc"),
          PlainColumn("kmbhd", "目的科目编号", 90),
          LookupColumn("kmmcd", "目的科目名称", 150, chart, "kmbhd", "lmc"),
          YearColumn(),
          YearMonthColumn(),
          PlainColumn("UID", "用户编号", 60),
          PlainColumn("UNAME", "用户名称", 100),
          HiddenColumn(LookupColumn("skmmcs", "", 0, chart, "kmbhs", "mc")),
          HiddenColumn(LookupColumn("skmmcd", "", 0, chart, "kmbhd", "mc"))};
}

QDateEdit* DateEditor(const char* name, const QDate& date, QWidget* parent) {
  auto* editor = new QDateEdit(date, parent);
  editor->setObjectName(QString::fromUtf8(name));
  editor->setDisplayFormat(QString::fromUtf8(kDateFormat));
  editor->setCalendarPopup(true);
  return editor;
}

QComboBox* Choices(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  // The first item's data is an empty string and stands for no filter. For subject and operator,
  // that empty text is passed on as it is; for the kind, ReadControls tests for index 0.
  box->addItem(QString::fromUtf8(kSearchAnyChoice), QString());
  return box;
}

}  // namespace

EntrySearchWindow::EntrySearchWindow(EntrySearchServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("EntrySearchWindow"));
  setWindowTitle(QString::fromUtf8(kSearchCaption));
  new KeptPlacement(*this, services_.messages, services_.settings_file, kSearchPlacementSection);
  BuildControls();
  FillChoices();
  const auto chart = std::make_shared<const LookupTable>(services_.database, kChartQuery, "id");
  grid_->SetColumns(FoundColumns(chart));
  grid_->SetSummaries({AmountTotal("je")});
  // lsh is the same field the list query is ordered by and the one EditFocused reads as the
  // entry's number.
  grid_->SetKeyField("lsh");
}

void EntrySearchWindow::BuildControls() {
  memo_ = NamedEditor("SearchMemo", this, 200);
  dates_on_ = new QCheckBox(QString::fromUtf8(kSearchDatesLabel), this);
  dates_on_->setObjectName(QStringLiteral("SearchDatesOn"));
  const QDate working = WorkingDateOf(services_.login);
  // The dates default to the working month so far, from its first day to the working day. They
  // only filter while the check box is on.
  date_from_ = DateEditor("SearchDateFrom", QDate(working.year(), working.month(), 1), this);
  date_to_ = DateEditor("SearchDateTo", working, this);
  kind_ = Choices("SearchKind", this);
  // Each kind item keeps the kind's number as its data, which ReadControls casts back to
  // EntryKind.
  for (const EntryKind kind : {EntryKind::Income, EntryKind::Expense, EntryKind::Transfer}) {
    kind_->addItem(QString::fromStdString(KindText(static_cast<long long>(KindNumber(kind)))), KindNumber(kind));
  }
  subject_ = Choices("SearchSubject", this);
  amount_from_ = NamedEditor("SearchAmountFrom", this);
  amount_to_ = NamedEditor("SearchAmountTo", this);
  operator_ = Choices("SearchOperator", this);
  QPushButton* search_button = NamedButton("SearchButton", QString::fromUtf8(kSearchButton), this);
  search_button->setDefault(true);
  QPushButton* exit_button = NamedButton("ExitButton", QString::fromUtf8(kExitButton), this);
  found_ = NamedLabel("SearchFound", QString(), this);
  grid_ = new GroupGrid(this);
  grid_->setObjectName(QStringLiteral("SearchGrid"));

  auto* filters = new QGridLayout;
  const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  filters->addWidget(label(kSearchMemoLabel), 0, 0);
  filters->addWidget(memo_, 0, 1, 1, 3);
  filters->addWidget(search_button, 0, 4);
  filters->addWidget(exit_button, 0, 5);
  filters->addWidget(dates_on_, 1, 0);
  filters->addWidget(date_from_, 1, 1);
  filters->addWidget(label(kSearchDatesTo), 1, 2);
  filters->addWidget(date_to_, 1, 3);
  filters->addWidget(label(kSearchKindLabel), 1, 4);
  filters->addWidget(kind_, 1, 5);
  filters->addWidget(label(kSearchAmountLabel), 2, 0);
  filters->addWidget(amount_from_, 2, 1);
  filters->addWidget(label(kSearchAmountTo), 2, 2);
  filters->addWidget(amount_to_, 2, 3);
  filters->addWidget(label(kSearchOperatorLabel), 2, 4);
  filters->addWidget(operator_, 2, 5);
  filters->addWidget(label(kSearchSubjectLabel), 3, 0);
  filters->addWidget(subject_, 3, 1, 1, 5);
  filters->setColumnStretch(1, 1);
  filters->setColumnStretch(3, 1);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->addLayout(filters);
  page->addWidget(found_);
  page->addWidget(grid_, 1);

  // Wraps a member handler in RunGuarded with the window's message service. The exit button is
  // left unwrapped because it only closes the frame.
  const auto guarded = [this](void (EntrySearchWindow::*handler)()) {
    return [this, handler] { RunGuarded(services_.messages, this, [this, handler] { (this->*handler)(); }); };
  };
  connect(search_button, &QPushButton::clicked, this, guarded(&EntrySearchWindow::Search));
  connect(memo_, &QLineEdit::returnPressed, this, guarded(&EntrySearchWindow::Search));
  connect(grid_, &GroupGrid::RowDoubleClicked, this, guarded(&EntrySearchWindow::EditFocused));
  // The frame that holds the window is closed, not just this widget.
  connect(exit_button, &QPushButton::clicked, this, [this] { FrameOf(*this).close(); });
}

void EntrySearchWindow::FillChoices() {
  // Each subject item shows the code and long name two spaces apart and keeps the code as its
  // data, which becomes EntrySearch::subject.
  for (QueryDataset rows = services_.database.OpenQuery(kLongNamesBelowRootsQuery); !rows.Eof(); rows.Next()) {
    subject_->addItem(QString::fromStdString(rows.Text("id") + "  " + rows.Text("lmc")),
                      QString::fromStdString(rows.Text("id")));
  }
  for (const OperatorRow& row : ReadOperators(services_.database)) {
    operator_->addItem(QString::fromStdString(row.code + "  " + row.name), QString::fromStdString(row.code));
  }
}

std::optional<EntrySearch> EntrySearchWindow::ReadControls() {
  EntrySearch search;
  search.memo = memo_->text().toStdString();
  // While the box is unchecked, dates stays empty and no date filter is applied. When checked,
  // both ends are written as yyyy.MM.dd texts.
  if (dates_on_->isChecked()) {
    search.dates = DateRange{date_from_->date().toString(QString::fromUtf8(kDateFormat)).toStdString(),
                             date_to_->date().toString(QString::fromUtf8(kDateFormat)).toStdString()};
  }
  // Index 0 is the any-kind item, so only the later items set a kind.
  if (kind_->currentIndex() > 0) search.kind = static_cast<EntryKind>(kind_->currentData().toInt());
  search.subject = subject_->currentData().toString().toStdString();
  search.operator_code = operator_->currentData().toString().toStdString();
  // Each bound is optional: a blank editor leaves it unset, so 100 in the first editor alone
  // searches from 100 up. Text that ReadNumber rejects stops at that editor, which gets the focus,
  // and nothing is searched.
  for (auto [editor, bound] : {std::pair{amount_from_, &search.amount_from}, std::pair{amount_to_, &search.amount_to}}) {
    const std::string typed = editor->text().trimmed().toStdString();
    if (typed.empty()) continue;
    *bound = ReadNumber(typed);
    if (!*bound) {
      services_.messages.Inform(this, QString::fromUtf8(kAmountNotNumber));
      editor->setFocus();
      return std::nullopt;
    }
  }
  return search;
}

void EntrySearchWindow::Search() {
  const std::optional<EntrySearch> search = ReadControls();
  if (!search) return;
  // ListByKey is given only the query text, so the search's parameters are moved into the
  // resulting query afterwards.
  BoundQuery list = EntrySearchList(*search);
  ListQuery query = ListByKey(std::move(list.text), "lsh", true);
  query.parameters = std::move(list.parameters);
  grid_->Open(services_.database, std::move(query));
  // searched_ is set only after the grid opened. If Open throws, the previous search stays the one
  // the count uses.
  searched_ = search;
  ShowCount();
}

void EntrySearchWindow::ShowCount() {
  // Counts with the same filters as the listed search, in one query whose ct field holds the
  // total. It reads searched_, so it must follow a search.
  const BoundQuery count = EntrySearchCount(*searched_);
  const long long found = services_.database.OpenQuery(count.text, count.parameters).Integer("ct");
  found_->setText(QString::fromUtf8(kSearchFoundBefore) + QString::number(found) +
                  QString::fromUtf8(kSearchFoundAfter));
}

void EntrySearchWindow::EditFocused() {
  // Only a data row is an entry; any other row, or an empty grid, opens nothing.
  if (grid_->IsEmpty() || !grid_->CurrentIsDataRow()) return;
  // Serial number, date, source and target codes, memo, amount, and the two hidden short names of
  // the current row.
  const JournalRow row{static_cast<long long>(grid_->CurrentNumber("lsh")),
                       grid_->CurrentText("ymd"),
                       grid_->CurrentText("kmbhs"),
                       grid_->CurrentText("kmbhd"),
                       grid_->CurrentText("zy"),
                       grid_->CurrentNumber("je"),
                       grid_->CurrentText("skmmcs"),
                       grid_->CurrentText("skmmcd")};
  // edit_entry returns only after the dialog is closed, which is why the refresh below already
  // sees a saved change.
  services_.edit_entry(static_cast<EntryKind>(grid_->CurrentNumber("lb")), row);
  // The same search again: a changed entry shows as changed, or leaves the list when it no longer matches.
  grid_->Refresh();
  ShowCount();
}

void EntrySearchWindow::closeEvent(QCloseEvent* event) {
  // The grid's query is closed before the close is accepted.
  grid_->Close();
  event->accept();
}

}  // namespace money
