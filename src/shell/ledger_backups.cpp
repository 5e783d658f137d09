/*
 * Runs ledger backups on a worker thread. The hourly timer starts one when BackupDue says so, and
 * BackUpNow starts one more at program end. The thread posts Finished back to this object's
 * thread, which joins it, reports the first failure and emits BackupEnded. WaitForBackup runs a
 * local event loop until that signal.
 */
#include "shell/ledger_backups.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QProgressDialog>

#include <ctime>
#include <exception>
#include <utility>

#include "shell/shell_messages.h"
#include "transactions/verified_backup.h"
#include "ui/message_service.h"

namespace money {

namespace {

constexpr int kLookEveryMs = 60 * 60 * 1000;
// A backup done sooner than this at program end shows no window.
constexpr int kNoteAfterMs = 700;

}  // namespace

LedgerBackups::LedgerBackups(std::filesystem::path ledger, MessageService& messages, QObject* parent)
    : QObject(parent), ledger_(std::move(ledger)), messages_(messages) {
  connect(&daily_, &QTimer::timeout, this, &LedgerBackups::BackUpIfDue);
  daily_.start(kLookEveryMs);
}

LedgerBackups::~LedgerBackups() {
  if (worker_.joinable()) worker_.join();
}

void LedgerBackups::Start() {
  // The path is copied into the thread; the destructor's join keeps the captured this valid.
  worker_ = std::thread([this, ledger = ledger_] {
    QString failure;
    try {
      BackUpLedger(ledger, std::time(nullptr));
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
    // Queued, so the join, the message and the signal run on this object's thread instead of the
    // worker's.
    QMetaObject::invokeMethod(this, [this, failure] { Finished(failure); }, Qt::QueuedConnection);
  });
}

void LedgerBackups::Finished(const QString& failure) {
  // After this join the thread is no longer joinable, which lets BackUpIfDue start the next
  // backup.
  worker_.join();
  if (!failure.isNull() && !failure_said_) {
    failure_said_ = true;
    messages_.ShowError(nullptr, QString::fromUtf8(kBackupFailedMessage) + QStringLiteral("\n") + failure);
  }
  emit BackupEnded();
}

void LedgerBackups::WaitForBackup() {
  if (!worker_.joinable()) return;
  QEventLoop ended;
  connect(this, &LedgerBackups::BackupEnded, &ended, &QEventLoop::quit);
  ended.exec();
}

void LedgerBackups::BackUpNow() {
  if (ledger_.empty()) return;
  // Stops the hourly check from starting a backup while this one runs.
  daily_.stop();
  QProgressDialog note(QString::fromUtf8(kBackingUpMessage), QString(), 0, 0);
  note.setWindowTitle(QString::fromUtf8(kProgramTitle));
  note.reset();  // shown by the timer below only
  // The note is the timer's context, so when BackUpNow returns before 700 ms, the note is gone and
  // is never shown.
  QTimer::singleShot(kNoteAfterMs, &note, &QWidget::show);
  WaitForBackup();
  Start();
  WaitForBackup();
}

void LedgerBackups::BackUpIfDue() {
  // The joinable check keeps two backups from running at once.
  if (!ledger_.empty() && !worker_.joinable() && BackupDue(ledger_, std::time(nullptr))) Start();
}

}  // namespace money
