/*
 * Gives the operator feedback in two stages while a window's read runs in the background. Start
 * arms two single-shot timers: the first sets the busy cursor after 300 ms and the second shows
 * the progress dialog after 1000 ms. End stops both timers, hides the dialog and unsets the
 * cursor. Pressing cancel runs End before Canceled is emitted.
 */
#include "ui/read_waiting.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

namespace money {
namespace {

constexpr int kBusyAfterMs = 300;
constexpr int kProgressAfterMs = 1000;

}  // namespace

ReadWaiting::ReadWaiting(QWidget& window)
    : QObject(&window),
      window_(window),
      busy_timer_(new QTimer(this)),
      progress_timer_(new QTimer(this)),
      progress_(new QProgressDialog(&window)) {
  busy_timer_->setSingleShot(true);
  busy_timer_->setInterval(kBusyAfterMs);
  connect(busy_timer_, &QTimer::timeout, this, [this] { window_.setCursor(Qt::BusyCursor); });
  progress_timer_->setSingleShot(true);
  progress_timer_->setInterval(kProgressAfterMs);
  connect(progress_timer_, &QTimer::timeout, progress_, &QWidget::show);
  progress_->setWindowModality(Qt::NonModal);
  progress_->setCancelButtonText(QString::fromUtf8(kStopReadingText));
  // A 0 to 0 range draws the bar as busy, with no end.
  progress_->setRange(0, 0);
  // The dialog never hides or resets itself; only End hides it.
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->cancel();  // made hidden, not shown after its own delay
  connect(progress_, &QProgressDialog::canceled, this, [this] {
    End();
    emit Canceled();
  });
}

void ReadWaiting::Start(const QString& label) {
  progress_->setLabelText(label);
  busy_timer_->start();
  progress_timer_->start();
}

void ReadWaiting::SetLabel(const QString& label) { progress_->setLabelText(label); }

void ReadWaiting::End() {
  busy_timer_->stop();
  progress_timer_->stop();
  progress_->hide();
  window_.unsetCursor();
}

}  // namespace money
