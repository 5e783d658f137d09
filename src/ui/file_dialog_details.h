#pragma once

#include <QIdentityProxyModel>
#include <QObject>

namespace money {

// The sizes and dates a file dialog lists, in the program's conventions (QLocale()): Qt's file model
// writes them in the machine's own language ("105 bytes", "13 Dec 2026 05:50"), whatever the program
// speaks.
class FileDetailsInProgramLocale : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

// Watches the whole application and gives every file dialog, also those Qt opens by itself (the print
// dialog's output file), the details above when it is first shown (unless it has a model of its own).
class FileDialogDetails : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace money
