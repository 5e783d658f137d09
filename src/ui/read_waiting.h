#pragma once

#include <QObject>
#include <QString>

class QProgressDialog;
class QTimer;
class QWidget;

namespace money {

// The button that stops a read running in the background.
inline constexpr const char* kStopReadingText = "取消";

// What the operator sees while a window's read runs in the background: for 0.3 s nothing, then the busy
// cursor over the window, after 1 s also a progress window (a bar without end; its label tells how far
// the read is) with 取消. The window answers all the while.
class ReadWaiting : public QObject {
  Q_OBJECT

 public:
  explicit ReadWaiting(QWidget& window);

  void Start(const QString& label);
  void SetLabel(const QString& label);
  // The read is over: no busy cursor, no progress.
  void End();
  QProgressDialog& Progress() const { return *progress_; }

 signals:
  // 取消 was pressed; the waiting has ended.
  void Canceled();

 private:
  QWidget& window_;
  QTimer* busy_timer_;
  QTimer* progress_timer_;
  QProgressDialog* progress_;
};

}  // namespace money
