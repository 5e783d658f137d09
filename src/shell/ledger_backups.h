#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>

namespace money {

class MessageService;

// The backups of the program's ledger: one when the program ends and, while it runs, one whenever the
// newest is a day old (looked at every hour). A failure is said once per run and stops nothing.
class LedgerBackups : public QObject {
  Q_OBJECT

 public:
  // An empty path (no ledger could be opened at start-up) makes no backups.
  LedgerBackups(std::filesystem::path ledger, MessageService& messages, QObject* parent = nullptr);

  // The backup at program end.
  void BackUpNow();

 private:
  void BackUpIfDue();

  std::filesystem::path ledger_;
  MessageService& messages_;
  QTimer daily_;
  bool failure_said_ = false;
};

}  // namespace money
