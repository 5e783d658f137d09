#pragma once

// The operator in front of a progress box: watches every widget of the application while alive, keeps the
// texts the box's label shows each time it is painted, and clicks the box's 取消 once two different texts
// were painted (the box has shown and repainted while the work goes on).

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <vector>

#include "ui/print_preview_texts.h"

namespace money::test {

class ProgressOperator : public QObject {
 public:
  ProgressOperator() { qApp->installEventFilter(this); }
  ~ProgressOperator() override { qApp->removeEventFilter(this); }
  ProgressOperator(const ProgressOperator&) = delete;
  ProgressOperator& operator=(const ProgressOperator&) = delete;

  // The label's texts as painted, each once in a row.
  const std::vector<QString>& Painted() const { return painted_; }
  bool Cancelled() const { return cancelled_; }

  // The first number of each painted text that matches `pattern` (whose first group is the number);
  // -1 for a text that does not match.
  std::vector<long long> PaintedCounts(const QString& pattern) const {
    const QRegularExpression expression(pattern);
    std::vector<long long> counts;
    for (const QString& text : painted_) {
      const QRegularExpressionMatch match = expression.match(text);
      counts.push_back(match.hasMatch() ? match.captured(1).toLongLong() : -1);
    }
    return counts;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() != QEvent::Paint || label == nullptr) return false;
    auto* box = qobject_cast<QProgressDialog*>(label->parentWidget());
    if (box == nullptr) return false;
    if (painted_.empty() || painted_.back() != label->text()) painted_.push_back(label->text());
    if (painted_.size() >= 2 && !cancelled_) {
      for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() != QString::fromUtf8(kCancel)) continue;
        // As a click would come: after the paint, from the event loop the box runs while it works.
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        cancelled_ = true;
      }
    }
    return false;
  }

 private:
  std::vector<QString> painted_;
  bool cancelled_ = false;
};

}  // namespace money::test
