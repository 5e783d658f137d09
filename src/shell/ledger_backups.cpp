#include "shell/ledger_backups.h"

#include <QString>

#include <ctime>
#include <exception>
#include <utility>

#include "shell/shell_messages.h"
#include "transactions/verified_backup.h"
#include "ui/message_service.h"

namespace money {

namespace {

constexpr int kLookEveryMs = 60 * 60 * 1000;

}  // namespace

LedgerBackups::LedgerBackups(std::filesystem::path ledger, MessageService& messages, QObject* parent)
    : QObject(parent), ledger_(std::move(ledger)), messages_(messages) {
  connect(&daily_, &QTimer::timeout, this, &LedgerBackups::BackUpIfDue);
  daily_.start(kLookEveryMs);
}

void LedgerBackups::BackUpNow() {
  if (ledger_.empty()) return;
  try {
    BackUpLedger(ledger_, std::time(nullptr));
  } catch (const std::exception& error) {
    if (failure_said_) return;
    failure_said_ = true;
    messages_.ShowError(nullptr, QString::fromUtf8(kBackupFailedMessage) + QStringLiteral("\n") +
                                     QString::fromUtf8(error.what()));
  }
}

void LedgerBackups::BackUpIfDue() {
  if (!ledger_.empty() && BackupDue(ledger_, std::time(nullptr))) BackUpNow();
}

}  // namespace money
