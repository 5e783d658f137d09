/*
 * Runs the start-up login. The constructor builds the controls, fills the code from the settings
 * file, sets the date and time pickers to now and starts a one-second timer that advances the
 * clock. LogIn checks code and password with CheckLogin. On acceptance it saves the code, passes
 * the login state, status texts and stored look to the LoginTarget, clears login_pending_, enables
 * or disables the target's commands through ForEachGrantDecision and accepts. EndProgram is the
 * one path that ends the program: it stops the timer, closes a connected database and sets
 * program_ended_ for the caller. login_pending_ decides what the title-bar close and the clock's
 * focus-out do.
 */
#include "access/windows/login_dialog.h"

#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "access/grants.h"
#include "access/login_check.h"
#include "access/login_messages.h"
#include "access/windows/login_target.h"
#include "storage/ledger_database.h"
#include "storage/settings_file.h"
#include "ui/error_guard.h"
#include "ui/message_service.h"
#include "ui/named_widgets.h"
#include "ui/pictures.h"

namespace money {
namespace {

constexpr int kWidth = 394;
constexpr int kHeight = 382;
constexpr int kBannerHeight = 120;

// Converts field by field; month and day are cast to unsigned as the chrono types take them, and
// no validity check is made here.
std::chrono::year_month_day CalendarDate(const QDate& date) {
  return std::chrono::year{date.year()} / std::chrono::month{static_cast<unsigned>(date.month())} /
         std::chrono::day{static_cast<unsigned>(date.day())};
}

}  // namespace

LoginDialog::LoginDialog(LedgerDatabase& database, MessageService& messages, std::filesystem::path settings_file,
                         LoginTarget& target, QWidget* parent)
    : QDialog(parent),
      database_(database),
      messages_(messages),
      settings_file_(std::move(settings_file)),
      target_(target) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(QString::fromUtf8(kLoginCaption));
  setFixedSize(kWidth, kHeight);
  BuildControls();

  // With no stored value the box falls back to 9999, the administrator code; the focus is then put
  // on the password box.
  code_edit_->setText(QString::fromStdString(SettingsFile(settings_file_).ReadString("User", "Code", "9999")));
  date_picker_->setDate(QDate::currentDate());
  clock_->setTime(QTime::currentTime());
  // Each timeout adds one second to the clock (see Tick), so the clock runs on from whatever value
  // it holds.
  timer_->start();
  password_edit_->setFocus();
}

void LoginDialog::BuildControls() {
  auto* banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("Image1"));
  // The picture is asked for at the banner's size and is also scaled to fit it.
  banner->setPixmap(LoginBanner(QSize(kWidth, kBannerHeight)));
  banner->setFixedSize(kWidth, kBannerHeight);
  banner->setScaledContents(true);

  code_edit_ = new QLineEdit(this);
  code_edit_->setObjectName(QStringLiteral("Edit1"));
  hint_button_ = new QPushButton(QStringLiteral("?"), this);
  hint_button_->setObjectName(QStringLiteral("Button1"));
  hint_button_->setFixedWidth(24);
  password_edit_ = NamedPasswordEditor("Edit2", this);
  date_picker_ = new QDateEdit(this);
  date_picker_->setObjectName(QStringLiteral("DTP1"));
  date_picker_->setCalendarPopup(true);
  clock_ = new QTimeEdit(this);
  clock_->setObjectName(QStringLiteral("DTP2"));
  clock_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  // The dialog watches the clock's focus so that the timer can pause while the clock is being
  // edited.
  clock_->installEventFilter(this);
  login_button_ = new QPushButton(QStringLiteral("登录"), this);
  login_button_->setObjectName(QStringLiteral("BitBtn1"));
  // As the default button it is pressed by Enter in the dialog.
  login_button_->setDefault(true);
  exit_button_ = new QPushButton(QStringLiteral("退出"), this);
  exit_button_->setObjectName(QStringLiteral("BitBtn2"));
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(1000);

  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(8);
  fields->setVerticalSpacing(14);
  fields->addWidget(NamedLabel("Label1", "用户编号：", this), 0, 0);
  auto* code_row = new QHBoxLayout;
  code_row->addWidget(code_edit_);
  code_row->addWidget(hint_button_);
  fields->addLayout(code_row, 0, 1);
  fields->addWidget(NamedLabel("Label2", "口令：", this), 1, 0);
  fields->addWidget(password_edit_, 1, 1);
  fields->addWidget(NamedLabel("Label3", "时间：", this), 2, 0);
  auto* time_row = new QHBoxLayout;
  time_row->addWidget(date_picker_, 3);
  time_row->addWidget(clock_, 2);
  fields->addLayout(time_row, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(login_button_);
  buttons->addSpacing(24);
  buttons->addWidget(exit_button_);
  buttons->addStretch();

  auto* body = new QVBoxLayout;
  body->setContentsMargins(40, 18, 40, 18);
  body->addLayout(fields);
  body->addStretch();
  body->addLayout(buttons);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(banner);
  page->addLayout(body);

  setTabOrder(password_edit_, login_button_);
  setTabOrder(login_button_, exit_button_);
  setTabOrder(exit_button_, date_picker_);
  setTabOrder(date_picker_, clock_);
  setTabOrder(clock_, code_edit_);
  setTabOrder(code_edit_, hint_button_);

  connect(login_button_, &QPushButton::clicked, this, [this] { RunGuarded(messages_, this, [this] { LogIn(); }); });
  connect(exit_button_, &QPushButton::clicked, this, &LoginDialog::EndProgram);
  connect(hint_button_, &QPushButton::clicked, this, &LoginDialog::ShowAdministratorHint);
  connect(timer_, &QTimer::timeout, this, &LoginDialog::Tick);
}

void LoginDialog::LogIn() {
  // The code is used exactly as typed: CheckLogin, the settings file, the status bar and the grant
  // lookup all get this same string.
  const std::string code = code_edit_->text().toStdString();
  const LoginResult result = CheckLogin(database_, code, password_edit_->text().toStdString());
  switch (result.outcome) {
    // An empty code is ignored without a message.
    case LoginOutcome::kEmptyCode:
      return;
    case LoginOutcome::kUnknownCode:
      messages_.Inform(this, QString::fromUtf8(kUnknownOperatorMessage));
      return;
    case LoginOutcome::kWrongPassword:
      messages_.Inform(this, QString::fromUtf8(kWrongPasswordMessage));
      return;
    case LoginOutcome::kAccepted:
      break;
  }
  // Reached only on kAccepted.
  SettingsFile settings(settings_file_);
  settings.WriteString("User", "Code", code);
  // Both look settings default to 1 when missing.
  const int style = settings.ReadInteger("Menu", "Style", 1);
  const int big_button = settings.ReadInteger("Menu", "BigButton", 1);
  // The login date comes from the date picker, which the operator may have changed; status panel 3
  // below always shows today's date.
  target_.SetLoginState({code, result.operator_name, CalendarDate(date_picker_->date())});
  target_.SetStatusText(1, QString::fromUtf8(kOperatorPanelPrefix) + QString::fromStdString(code) +
                               QStringLiteral("  ") + QString::fromStdString(result.operator_name));
  // The program's date conventions (Chinese, see main), as its date pickers show dates.
  target_.SetStatusText(3, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
  // Stopped for good: once login_pending_ is false, a later focus-out of the clock no longer
  // restarts it.
  timer_->stop();
  target_.ApplyStoredLook(style, big_button);
  // Cleared before the grants are applied and the dialog is accepted; from here on, reject() only
  // closes the dialog.
  login_pending_ = false;
  ApplyGrants(code);
  accept();
}

void LoginDialog::ApplyGrants(const std::string& operator_code) {
  // Decisions are applied as they arrive, so a later decision for the same button overrides an
  // earlier one; names the target does not find give nullptr and are skipped.
  ForEachGrantDecision(database_, operator_code, [this](const GrantDecision& decision) {
    if (QAction* command = target_.Command(QString::fromStdString(decision.button_name))) {
      command->setEnabled(decision.enabled);
    }
  });
}

void LoginDialog::ShowAdministratorHint() { messages_.Inform(this, QString::fromUtf8(kAdministratorHint)); }

// Shared by 退出, Esc and the title-bar close while the login is pending; it calls QDialog::reject
// directly, bypassing the override below, so the result is Rejected.
void LoginDialog::EndProgram() {
  timer_->stop();
  if (database_.Connected()) database_.Close();
  program_ended_ = true;
  QDialog::reject();
}

// The title-bar close: it ends the program only while the login is pending.
void LoginDialog::reject() {
  // After a successful login this only closes the dialog.
  if (login_pending_) {
    EndProgram();
  } else {
    QDialog::reject();
  }
}

void LoginDialog::keyPressEvent(QKeyEvent* event) {
  // Only a bare Esc ends the program; Esc with a modifier, like every other key, goes to QDialog's
  // own handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    EndProgram();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Adds a second to the shown time instead of reading the system clock, so a time the operator has
// set keeps running from that value.
void LoginDialog::Tick() { clock_->setTime(clock_->time().addSecs(1)); }

// The clock stands still while the operator sets it.
bool LoginDialog::eventFilter(QObject* watched, QEvent* event) {
  // Focus-in always stops the timer; focus-out restarts it only while the login is pending.
  if (watched == clock_ && event->type() == QEvent::FocusIn) timer_->stop();
  if (watched == clock_ && event->type() == QEvent::FocusOut && login_pending_) timer_->start();
  return QDialog::eventFilter(watched, event);
}

}  // namespace money
