/*
 * Builds a fixed-size modal dialog with two date pickers and confirm and cancel buttons, and turns
 * the picked dates into a range of "yyyy.MM.dd" texts. Each showing resets the pickers from the
 * login state's working date. Confirming first checks that each picker's typed text is a date. It
 * then calls the stored callback with Range() under the error guard, and accepts only when that
 * call succeeds, so a failing callback leaves the dialog open with its dates.
 */
#include "reports/windows/date_range_dialog.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/login_state.h"
#include "reports/query_messages.h"
#include "ui/date_picker.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"

namespace money {
namespace {

constexpr QSize kSize(251, 208);

// Converts the chrono date field by field: year converts to int directly, while month and day
// convert only to unsigned, hence the double cast.
QDate DateOf(const std::chrono::year_month_day& date) {
  return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
               static_cast<int>(static_cast<unsigned>(date.day())));
}

// The date text "yyyy.MM.dd", the same in every locale.
std::string RangeText(const QDate& date) { return date.toString(QStringLiteral("yyyy.MM.dd")).toStdString(); }

}  // namespace

DateRangeDialog::DateRangeDialog(const LoginState& login, MessageService& messages, RangeConfirmed confirmed,
                                 QWidget* parent)
    : QDialog(parent), login_(login), messages_(messages), confirmed_(std::move(confirmed)) {
  setObjectName(QStringLiteral("TForm14"));
  setWindowTitle(QString::fromUtf8(kDateRangeCaption));
  setFixedSize(kSize);
  BuildControls();
}

void DateRangeDialog::BuildControls() {
  start_ = new DatePicker("DateTimePicker1", this);
  end_ = new DatePicker("DateTimePicker2", this);
  auto* dates = new QGridLayout;
  dates->addWidget(NamedLabel("Label1", QStringLiteral("从："), this), 0, 0);
  dates->addWidget(start_, 0, 1);
  dates->addWidget(NamedLabel("Label2", QStringLiteral("到："), this), 1, 0);
  dates->addWidget(end_, 1, 1);

  QPushButton* confirm_button = NamedButton("BitBtn1", QStringLiteral("确定"), this);
  confirm_button->setDefault(true);
  QPushButton* cancel_button = NamedButton("BitBtn2", QStringLiteral("取消"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(confirm_button);
  buttons->addWidget(cancel_button);
  buttons->addStretch();

  auto* page = new QVBoxLayout(this);
  page->addStretch();
  page->addLayout(dates);
  page->addStretch();
  page->addLayout(buttons);

  connect(confirm_button, &QPushButton::clicked, this, &DateRangeDialog::Confirm);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

DateRange DateRangeDialog::Range() const { return {RangeText(start_->date()), RangeText(end_->date())}; }

void DateRangeDialog::showEvent(QShowEvent* event) {
  const QDate working_date = DateOf(login_.working_date);
  // The start is always day 1 of the working date's month. For a working date on the 17th, the
  // proposal runs from the 1st to the 17th of that month.
  start_->setDate(QDate(working_date.year(), working_date.month(), 1));
  end_->setDate(working_date);
  QDialog::showEvent(event);
}

void DateRangeDialog::Confirm() {
  // The start is checked before the end, and the loop stops at the first picker whose typed text
  // is refused. That picker gets the focus, and the callback is never called.
  for (DatePicker* picker : {start_, end_}) {
    if (picker->TakeTypedText()) continue;
    messages_.Inform(this, QString::fromStdString(NotADateMessage(picker->Text().toStdString())));
    picker->setFocus(Qt::OtherFocusReason);
    return;
  }
  // accept() is reached only when RunGuarded reports that the callback returned without failing.
  if (RunGuarded(messages_, this, [this] { confirmed_(Range()); })) accept();
}

}  // namespace money
