/*
 * Adds a ledger's missing indexes on a worker thread. Meanwhile the calling thread runs a local
 * event loop, which keeps the windows painted and lets the timer show the note.
 */
#include "shell/ledger_indexing.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <thread>

#include "shell/shell_messages.h"
#include "storage/ledger_indexes.h"

namespace money {
namespace {

constexpr int kNoteAfterMs = 500;

}  // namespace

void AddIndexesWithNote(const std::filesystem::path& ledger) {
  if (!LacksIndexes(ledger)) return;
  QProgressDialog note(QString::fromUtf8(kAddingIndexesMessage), QString(), 0, 0);
  note.setWindowTitle(QString::fromUtf8(kProgramTitle));
  note.reset();  // shown by the timer below only
  QTimer::singleShot(kNoteAfterMs, &note, &QWidget::show);
  QEventLoop done;
  std::thread worker([&ledger, &done] {
    AddMissingIndexes(ledger);
    // Queued, so the waiting loop itself delivers the quit; a worker that ends before exec starts
    // still ends it.
    QMetaObject::invokeMethod(&done, &QEventLoop::quit, Qt::QueuedConnection);
  });
  done.exec();
  worker.join();
}

}  // namespace money
