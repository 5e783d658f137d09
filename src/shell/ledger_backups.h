#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <thread>

namespace money {

class MessageService;

// The backups of the program's ledger: one when the program ends and, while it runs, one whenever the
// newest is a day old (looked at every hour). A backup, copy and check, is made on a thread of its own,
// so no window waits for it; a failure is said once per run and stops nothing.
class LedgerBackups : public QObject {
  Q_OBJECT

 public:
  // An empty path (no ledger, or one opened for reading only) makes no backups.
  LedgerBackups(std::filesystem::path ledger, MessageService& messages, QObject* parent = nullptr);
  // Waits for a backup under way.
  ~LedgerBackups() override;

  // The backup at program end: after the one under way, if any, a new one; while it runs, events are
  // handled and, when it takes a while, a small window says that the books are being backed up.
  void BackUpNow();

 signals:
  // A backup's thread has ended (on this object's thread).
  void BackupEnded();

 private:
  void BackUpIfDue();
  // Starts a backup on its own thread.
  void Start();
  // Runs events until no backup is under way.
  void WaitForBackup();
  void Finished(const QString& failure);

  std::filesystem::path ledger_;
  MessageService& messages_;
  QTimer daily_;
  std::thread worker_;
  bool failure_said_ = false;
};

}  // namespace money
